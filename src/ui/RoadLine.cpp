/*
 * Wraps one selectable label whose text and visibility a subclass sets together through setRoad;
 * the layout has no margins, so the line adds no space of its own.
 */
#include "ui/RoadLine.h"

#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"

#include <QLabel>
#include <QVBoxLayout>

namespace cantomelle {

RoadLine::RoadLine(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_line = plainLabel(QString(), StudioFont::sized(StudioFont::callout), this);
    m_line->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setTextColor(m_line, studioSecondaryText());
    layout->addWidget(m_line);
}

QString RoadLine::text() const
{
    return m_line->text();
}

void RoadLine::setRoad(const std::optional<QString>& road)
{
    m_line->setText(road.value_or(QString()));
    // Visibility follows whether there is a value, not whether it has characters: an empty string
    // still leaves the line shown.
    m_line->setVisible(road.has_value());
}

} // namespace cantomelle
