// SPDX-License-Identifier: MIT
#include "captionlabel.h"

#include <QPainter>

namespace QVcmd {

// Centred plain text: a caption containing tags or entities is shown as typed, never rendered as
// rich text.
CaptionLabel::CaptionLabel(QWidget* parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setTextFormat(Qt::PlainText);
}

// Always takes the Active group's WindowText, so the colour applyCaptionColour sets is used even
// while the label is disabled.
void CaptionLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Active, QPalette::WindowText));
    painter.setFont(font());
    painter.drawText(contentsRect(), int(alignment()), text());
}

} // namespace QVcmd
