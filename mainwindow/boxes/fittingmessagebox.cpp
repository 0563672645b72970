// SPDX-License-Identifier: MIT
#include "boxes/fittingmessagebox.h"

#include "boxes/windowplacement.h"
#include "look/nameelider.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStyle>
#include <QTextEdit>

#include <algorithm>

namespace {

// The frame a window manager is taken to add, until the main window's own
// tells better.
const QMargins kDefaultFrame(8, 32, 8, 8);
// A wrapped text reads best in lines of about this width.
constexpr int kWrapWidth = 520;
// Lines as the text has them up to this width; wider ones wrap.
constexpr int kLongestLine = kWrapWidth + 200;
// What the title bar needs besides the title: its buttons and margins.
constexpr int kTitleBarRoom = 110;
// Width the layout measures with, to learn what is not text.
constexpr int kTrialWidth = 1000;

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
        // Lines break at blanks only: a name stays whole, and a cut one is
        // not split at its "…".
        out += NameElider::unbreakable(NameElider::elide(match.captured(), metrics, width));
        done = match.capturedEnd();
    }
    return out + text.mid(done);
}

QString FittingMessageBox::shortenRules(const QString& text, const QFontMetrics& metrics, int width)
{
    QStringList lines = text.split(u'\n');
    for (QString& line : lines) {
        const bool rule = line.size() > 1 && line.count(line.front()) == line.size() && line.front().isPunct();
        while (rule && line.size() > 1 && metrics.horizontalAdvance(line) > width)
            line.chop(1);
    }
    return lines.join(u'\n');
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
    // Shortened, if need be, once the box knows its width (settle()).
    fullText_ = toDisplayText(text);
    setText(fullText_);
}

QRect FittingMessageBox::availableGeometry() const
{
    return WindowPlacement::availableGeometry(parentWidget() ? parentWidget()->window() : nullptr);
}

QMargins FittingMessageBox::expectedFrame() const
{
    // The box's own frame is not known before it is shown: the main
    // window's stands for it.
    const QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
    const QMargins frame = over ? WindowPlacement::frameOf(*over) : QMargins();
    return frame.isNull() ? kDefaultFrame : frame;
}

int FittingMessageBox::heightFor(int width) const
{
    layout()->activate();
    return layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : layout()->totalSizeHint().height();
}

void FittingMessageBox::setVisible(bool visible)
{
    if (visible && !isVisible() && layout())
        settle();
    QMessageBox::setVisible(visible);
}

// Size, wrap and place, decided here once, before the box shows.
void FittingMessageBox::settle()
{
    QLabel* label = textLabel(*this);
    if (!label)
        return;
    const QRect screen = availableGeometry();
    const QMargins frame = expectedFrame();
    const int maxWidth = screen.width() - frame.left() - frame.right();
    const int maxHeight = screen.height() - frame.top() - frame.bottom();
    const QFontMetrics metrics(label->font());

    // What the box needs besides its text: icon, margins, spacing.
    label->setText(fullText_);
    label->setWordWrap(true);
    layout()->activate();
    layout()->setGeometry(QRect(0, 0, kTrialWidth, heightFor(kTrialWidth)));
    const int room = kTrialWidth - label->contentsRect().width() + 4;

    int widest = 0;
    for (const QString& line : fullText_.split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const int titleWidth =
        std::min(maxWidth, QFontMetrics(font()).horizontalAdvance(windowTitle()) * 5 / 4 + kTitleBarRoom);
    wrapped_ = widest + room > std::min(maxWidth, kLongestLine);
    int width = std::clamp(std::max(wrapped_ ? kWrapWidth : widest + room, titleWidth), 1, maxWidth);

    bool shortened = false;
    const auto fitText = [&](int textWidth) {
        const QString ruled = wrapped_ ? shortenRules(fullText_, metrics, textWidth) : fullText_;
        const QString kept = wrapped_ ? NameElider::keepUnitsWithNumbers(ruled) : ruled;
        const QString shown = wrapped_ ? elideLongWords(kept, metrics, textWidth) : kept;
        // The word joiners hide nothing: only a cut word sends the text to
        // the details.
        shortened = QString(shown).remove(QChar(0x2060)) != kept;
        label->setWordWrap(wrapped_);
        label->setText(shown);
        // Screen readers get the whole text, without the word joiners.
        label->setAccessibleName(shown != fullText_ ? fullText_ : QString());
    };
    fitText(width - room);
    // A tall text takes the screen's whole width before it runs off the
    // bottom; taller still, it scrolls between the icon and the buttons.
    if (wrapped_ && heightFor(width) > maxHeight && width < maxWidth) {
        width = maxWidth;
        fitText(width - room);
    }
    const bool scrolled = heightFor(width) > maxHeight;
    if (scrolled)
        fitText(width - room - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
    // QMessageBox lays itself out anew here: the scroll area comes after.
    setDetailedText(shortened ? fullText_ : QString());
    if (scrolled)
        scrollText(*label);
    reachDetailsByKeyboard();
    stackButtonsIfTooWide(maxWidth);
    width = std::clamp(std::max(width, layout()->totalMinimumSize().width()), 1, maxWidth);
    settledSize_ = QSize(width, std::min(heightFor(width), maxHeight));

    const QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
    const QPoint centre = over && over->isVisible() ? over->frameGeometry().center() : screen.center();
    const QSize framed = settledSize_.grownBy(frame);
    settledCorner_ =
        WindowPlacement::keptOnScreen(centre - QPoint(framed.width() / 2, framed.height() / 2), framed, screen);
    applySettled();
}

void FittingMessageBox::applySettled()
{
    if (QLabel* label = textLabel(*this))
        label->setWordWrap(wrapped_);
    setFixedSize(settledSize_);
    move(settledCorner_);
    layout()->activate();
    // The size is final: no layout pass is to size the box again.
    QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
}

void FittingMessageBox::scrollText(QLabel& label)
{
    auto* grid = qobject_cast<QGridLayout*>(layout());
    const int at = grid ? grid->indexOf(&label) : -1;
    if (at < 0)
        return;
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(at, &row, &column, &rows, &columns);
    grid->removeWidget(&label);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("textScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setWidget(&label);
    grid->addWidget(scroll, row, column, rows, columns);
}

void FittingMessageBox::stackButtonsIfTooWide(int maxWidth)
{
    // Side by side wider than the screen, the buttons would be cut
    // ("quer les déta"): they stand one above the other instead.
    layout()->activate();
    auto* row = findChild<QDialogButtonBox*>();
    if (!row || layout()->totalMinimumSize().width() <= maxWidth)
        return;
    row->setOrientation(Qt::Vertical);
    layout()->activate();
}

void FittingMessageBox::reachDetailsByKeyboard()
{
    // Qt leaves the details out of the Tab chain; a keyboard user reads
    // them there, Tab going on to the buttons.
    for (QTextEdit* details : findChildren<QTextEdit*>()) {
        details->setFocusPolicy(Qt::StrongFocus);
        details->setTabChangesFocus(true);
        details->setAccessibleName(QStringLiteral("Détails"));
    }
}

bool FittingMessageBox::event(QEvent* event)
{
    // QMessageBox would size the box again on every layout pass: the size
    // settle() gave it stays.
    if (event->type() == QEvent::LayoutRequest)
        return QDialog::event(event);
    return QMessageBox::event(event);
}

void FittingMessageBox::makeRoomForDetails()
{
    // QMessageBox has just sized the box its own way: the width and the
    // wrapping stay ours, the height follows what is shown.
    const QRect screen = availableGeometry();
    const QMargins frame = expectedFrame();
    if (QLabel* label = textLabel(*this))
        label->setWordWrap(wrapped_);
    const int height = std::min(heightFor(settledSize_.width()), screen.height() - frame.top() - frame.bottom());
    setFixedSize(settledSize_.width(), height);
    move(WindowPlacement::keptOnScreen(pos(), size().grownBy(frame), screen));
    QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
}

void FittingMessageBox::showEvent(QShowEvent* event)
{
    // QMessageBox sizes itself here, its own way: the settled size wins.
    QMessageBox::showEvent(event);
    if (settledSize_.isValid())
        applySettled();
    // The details button, in the row from now on: the user's click is the
    // one change of size.
    for (QAbstractButton* button : buttons()) {
        if (buttonRole(button) == QMessageBox::ActionRole)
            connect(button, &QAbstractButton::clicked, this, &FittingMessageBox::makeRoomForDetails,
                    Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
    }
}
