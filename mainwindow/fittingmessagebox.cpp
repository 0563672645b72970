// SPDX-License-Identifier: MIT
#include "fittingmessagebox.h"

#include "windowplacement.h"

#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QRegularExpression>
#include <QStyle>

#include <algorithm>

namespace {

// Room left around the box for the window manager's frame.
constexpr int kFrameRoom = 16;
// A wrapped text reads best in lines of about this width.
constexpr int kWrapWidth = 520;
// What the title bar needs besides the title: its buttons and margins.
constexpr int kTitleBarRoom = 110;

QLabel* textLabel(const QMessageBox& box)
{
    return box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
}

} // namespace

FittingMessageBox::FittingMessageBox(QWidget* parent)
    : QMessageBox(parent)
{
    // A dialog of the main window: a title and a close button, nothing to
    // minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setTextFormat(Qt::PlainText);
}

QString FittingMessageBox::elideLongWords(const QString& text, const QFontMetrics& metrics, int width)
{
    static const QRegularExpression word(QStringLiteral("[^ \\t\\n]+"));
    QString out;
    qsizetype done = 0;
    for (const auto& match : word.globalMatch(text)) {
        out += text.mid(done, match.capturedStart() - done);
        const QString piece = match.captured();
        out += metrics.horizontalAdvance(piece) > width ? metrics.elidedText(piece, Qt::ElideMiddle, width) : piece;
        done = match.capturedEnd();
    }
    return out + text.mid(done);
}

QString FittingMessageBox::toDisplayText(const QString& text)
{
    QString out = text;
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(u'\r', u'\n');
    return out;
}

void FittingMessageBox::setBoxText(const QString& text)
{
    fullText_ = toDisplayText(text);
    // The icon and the margins take the rest of the width.
    const int iconRoom = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this) + 60;
    const int boxWidth = std::min(availableGeometry().width() - 2 * kFrameRoom, kWrapWidth);
    const int textWidth = std::max(120, boxWidth - iconRoom - 20);
    const QString shown = elideLongWords(fullText_, fontMetrics(), textWidth);
    setText(shown);
    if (shown != fullText_)
        setDetailedText(fullText_);
}

QRect FittingMessageBox::availableGeometry() const
{
    return WindowPlacement::availableGeometry(parentWidget() ? parentWidget()->window() : nullptr);
}

int FittingMessageBox::widestLine() const
{
    int widest = 0;
    const QFontMetrics metrics(textLabel(*this) ? textLabel(*this)->font() : font());
    for (const QString& line : text().split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

bool FittingMessageBox::event(QEvent* event)
{
    // Qt sizes the box again whenever its layout is redone.
    const bool handled = QMessageBox::event(event);
    if (event->type() == QEvent::LayoutRequest)
        fit();
    return handled;
}

void FittingMessageBox::showEvent(QShowEvent* event)
{
    QMessageBox::showEvent(event);
    fit();
}

void FittingMessageBox::fit()
{
    QLabel* label = textLabel(*this);
    if (fitting_ || !label || !isVisible() || !layout())
        return;
    fitting_ = true;
    const QRect screen = availableGeometry();
    const int maxWidth = screen.width() - 2 * kFrameRoom;
    const int titleWidth =
        std::min(maxWidth, QFontMetrics(font()).horizontalAdvance(windowTitle()) * 5 / 4 + kTitleBarRoom);
    // Lines as the text has them while they fit; wrapped otherwise.
    label->setWordWrap(false);
    layout()->activate();
    int width = layout()->totalSizeHint().width();
    if (width > std::min(maxWidth, kWrapWidth + 200) && widestLine() > 0) {
        label->setWordWrap(true);
        layout()->activate();
        width = std::clamp(layout()->totalMinimumSize().width(), std::min(maxWidth, kWrapWidth), maxWidth);
    }
    width = std::clamp(std::max(width, titleWidth), 0, maxWidth);
    const int height =
        layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : layout()->totalSizeHint().height();
    setFixedSize(width, std::min(height, screen.height() - 2 * kFrameRoom));
    placeOverParent();
    fitting_ = false;
}

void FittingMessageBox::placeOverParent()
{
    const QRect screen = availableGeometry();
    const QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
    const QPoint centre = over && over->isVisible() ? over->frameGeometry().center() : screen.center();
    // The box's frame is not known before it is shown: the main window's
    // stands for it.
    const QSize framed = size().grownBy(over ? WindowPlacement::frameOf(*over) : QMargins());
    move(WindowPlacement::keptOnScreen(centre - QPoint(framed.width() / 2, framed.height() / 2), framed, screen));
}
