/*
 * Draws a status message as a symbol and a text over a rounded tint. The tone is resolved once, in
 * the constructor, into a symbol name and m_color, and the symbol, the label and paintEvent()
 * share that colour. A new status therefore needs a new widget.
 */
#include "setup/views/GuidedStatusLine.h"

#include "setup/views/GuidedSymbolLabel.h"
#include "ui/PlainLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace cantomelle {

GuidedStatusLine::GuidedStatusLine(GuidedStatusTone tone, const QString& text, const GuidedSetupTheme& theme, QWidget* parent)
    : QWidget(parent), m_tone(tone), m_text(text), m_color(color(tone, theme))
{
    setObjectName(QStringLiteral("guide.status"));
    setAccessibleName(text);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 9, 12, 9);
    layout->setSpacing(8);
    layout->addWidget(guidedSymbolLabel(symbol(tone), 14, m_color, this), 0, Qt::AlignTop);
    QLabel* label = plainLabel(text, GuidedFont::sized(GuidedFont::subheadline, QFont::Medium), this);
    setTextColor(label, m_color);
    // The stretch gives the text all the width that the symbol leaves over.
    layout->addWidget(label, 1);
}

QString GuidedStatusLine::symbol(GuidedStatusTone tone)
{
    switch (tone) {
    case GuidedStatusTone::done:
        return QStringLiteral("checkmark.circle.fill");
    case GuidedStatusTone::waiting:
        return QStringLiteral("hourglass");
    case GuidedStatusTone::off:
        return QStringLiteral("exclamationmark.circle.fill");
    case GuidedStatusTone::info:
        break;
    }
    // Info ends here, as would a value outside the listed tones.
    return QStringLiteral("info.circle");
}

QColor GuidedStatusLine::color(GuidedStatusTone tone, const GuidedSetupTheme& theme)
{
    switch (tone) {
    case GuidedStatusTone::done:
        return GuidedSetupTheme::green();
    case GuidedStatusTone::waiting:
        return theme.accent;
    case GuidedStatusTone::off:
        return GuidedSetupTheme::orange();
    case GuidedStatusTone::info:
        break;
    }
    return theme.secondary();
}

void GuidedStatusLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor tint = m_color;
    // A tenth of the text colour's own opacity: info text at 0.6 gets a tint of 0.06, an opaque
    // colour one of 0.1.
    tint.setAlphaF(0.1f * m_color.alphaF());
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(shape, tint);
}

} // namespace cantomelle
