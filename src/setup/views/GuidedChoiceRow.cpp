/*
 * Shows one choice as a single button: the icon, labels and selection mark are child widgets in a
 * layout, and `paintEvent` draws the card behind them. The selection is fixed at construction and
 * decides the mark, the accessible description and the card's colours together, so these agree for
 * the life of the row.
 */
#include "setup/views/GuidedChoiceRow.h"

#include "setup/views/GuidedSymbolLabel.h"
#include "ui/PlainLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace cantomelle {

GuidedChoiceRow::GuidedChoiceRow(const QString& title, const std::optional<QString>& detail, bool selected,
    const QString& identifier, QWidget* icon, const GuidedSetupTheme& theme, QWidget* parent)
    : QAbstractButton(parent), m_theme(theme), m_title(title), m_selected(selected)
{
    setObjectName(identifier);
    // The button itself carries the full spoken text: the title "Email" with the detail "Letters"
    // is announced as "Email, Letters".
    setAccessibleName(detail ? title + QStringLiteral(", ") + *detail : title);
    setAccessibleDescription(selected ? QStringLiteral("Selected") : QString());
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(14);
    if (detail)
        layout->setContentsMargins(16, 16, 16, 16);
    else
        layout->setContentsMargins(16, 14, 16, 14);
    // With a detail the text column is taller, so the icon and the mark stay at the top beside the
    // title; a lone title has them centred.
    const Qt::Alignment alignment = detail ? Qt::AlignTop : Qt::AlignVCenter;
    // `icon` is dereferenced without a test, so it must not be null. As a child it is deleted with
    // the row.
    icon->setParent(this);
    icon->setFixedSize(iconBox, iconBox);
    layout->addWidget(icon, 0, alignment);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    QLabel* titleLabel = plainLabel(title, GuidedFont::sized(GuidedFont::headline, QFont::DemiBold), this);
    setTextColor(titleLabel, theme.ink);
    texts->addWidget(titleLabel);
    if (detail) {
        QLabel* detailLabel = plainLabel(*detail, GuidedFont::sized(GuidedFont::subheadline), this);
        setTextColor(detailLabel, theme.secondary());
        texts->addWidget(detailLabel);
    }
    layout->addLayout(texts, 1);
    layout->addSpacing(8);
    QColor unselected = theme.secondary();
    // This scales the alpha the theme colour already has: 0.5 would become 0.3.
    unselected.setAlphaF(unselected.alphaF() * 0.6f);
    layout->addWidget(guidedSymbolLabel(selected ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"),
                          GuidedFont::title3, selected ? theme.accent : unselected, this),
        0, alignment);
}

QSize GuidedChoiceRow::sizeHint() const
{
    return layout()->sizeHint();
}

// `QAbstractButton` leaves painting to its subclasses, so the whole card is drawn here; the
// children paint over it afterwards.
void GuidedChoiceRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal line = m_selected ? 2 : 1;
    // A pen is centred on its path, so the path is inset by half the line width. The selected line
    // of 2 is inset by 1 and covers 0 to 2 from the edge; without the inset its outer half would
    // be clipped.
    const QRectF inner = QRectF(rect()).adjusted(line / 2, line / 2, -line / 2, -line / 2);
    QPainterPath shape;
    shape.addRoundedRect(inner, cornerRadius, cornerRadius);
    QColor fill = m_theme.accent;
    fill.setAlphaF(0.1f);
    painter.fillPath(shape, m_selected ? fill : m_theme.surface);
    painter.setPen(QPen(m_selected ? m_theme.accent : m_theme.border, line));
    painter.drawPath(shape);
    // The dotted ring marks keyboard focus. Its radius shrinks by the same 3 as its inset, 16 to
    // 13, so its corners run parallel to the card's.
    if (hasFocus()) {
        painter.setPen(QPen(m_theme.accent, 1, Qt::DotLine));
        painter.drawRoundedRect(inner.adjusted(3, 3, -3, -3), cornerRadius - 3, cornerRadius - 3);
    }
}

} // namespace cantomelle
