// SPDX-License-Identifier: MIT
#include "look/menupictures.h"

#include <QAction>
#include <QBitmap>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QMenuBar>
#include <QString>
#include <QWidget>

// A file that cannot be read gives a null pixmap, which gets no mask.
QPixmap MenuPictures::load(const QString& file, const QColor& transparent)
{
    QPixmap pixmap = QPixmap::fromImage(QImage(file));
    if (!pixmap.isNull())
        pixmap.setMask(pixmap.createMaskFromColor(transparent, Qt::MaskInColor));
    return pixmap;
}

// Entries are numbered from 1 to "bmpcount"; a missing count reads as 0, and then no entry is
// looked at.
int MenuPictures::apply(const QWidget& settings, QWidget& window)
{
    const int count = settings.property("bmpcount").toInt();
    int applied = 0;
    for (int n = 1; n <= count; ++n) {
        const QString key = settings.property(QByteArray("key:") + QByteArray::number(n)).toString();
        const QString file = settings.property(QByteArray("bmp:") + QByteArray::number(n)).toString();
        const QColor mask = settings.property(QByteArray("mask:") + QByteArray::number(n)).value<QColor>();
        // Entries whose key does not begin with "#" are skipped; the rest of the key is the object
        // name of a QAction, searched for among all of the window's descendants.
        if (!key.startsWith(u'#'))
            continue;
        auto* action = window.findChild<QAction*>(key.mid(1));
        const QPixmap picture = load(file, mask);
        // An entry is counted only when both the action was found and its picture loaded.
        if (action && !picture.isNull()) {
            action->setIcon(QIcon(picture));
            ++applied;
        }
    }
    const QString font = settings.property("font").toString();
    QFont menuFont;
    // The font is applied only when it is set and can be parsed, and only to the menu bar and
    // menus that exist at this moment.
    if (!font.isEmpty() && menuFont.fromString(font)) {
        for (QWidget* menuWidget : window.findChildren<QMenuBar*>())
            menuWidget->setFont(menuFont);
        for (QWidget* menuWidget : window.findChildren<QMenu*>())
            menuWidget->setFont(menuFont);
    }
    return applied;
}
