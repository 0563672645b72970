#include "qtmessageboxservice.h"

#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>

namespace {

// Qt wraps the text of a box wider than about 500 pixels; here a line ends
// only where the text ends it, as long as the longest line fits on the
// screen. Longer lines are left to Qt's wrapping.
class LineBreakingMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    // Qt sizes the box, wrapping long lines, when it is shown and whenever
    // its layout is redone; each time, the lines are put back whole.
    bool event(QEvent* event) override
    {
        const bool handled = QMessageBox::event(event);
        if (event->type() == QEvent::LayoutRequest)
            keepLinesWhole();
        return handled;
    }
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        keepLinesWhole();
    }

private:
    void keepLinesWhole()
    {
        auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (!label || !label->wordWrap() || !screen())
            return;
        label->setWordWrap(false);
        const QSize before = size();
        const QSize after = sizeHint();
        if (after.width() > screen()->availableGeometry().width()) {
            label->setWordWrap(true);
            return;
        }
        setFixedSize(after);
        // Still centred where Qt placed it.
        move(pos() - QPoint((after.width() - before.width()) / 2, (after.height() - before.height()) / 2));
    }
};

} // namespace

QString QtMessageBoxService::toDisplayText(const QString& text)
{
    QString out = text;
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(u'\r', u'\n');
    return out;
}

MessageBoxService::Result QtMessageBoxService::show(const QString& text, const QString& title, Icon icon, Buttons buttons)
{
    LineBreakingMessageBox box(parent_);
    box.setWindowTitle(title);
    box.setTextFormat(Qt::PlainText);
    box.setText(toDisplayText(text));
    switch (icon) {
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    }
    if (buttons == Buttons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    const int pressed = box.exec();
    if (buttons == Buttons::Ok)
        return Result::Ok;
    return pressed == QMessageBox::Yes ? Result::Yes : Result::No;
}
