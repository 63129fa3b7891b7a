#include "input/insertion/InsertionRoadLine.h"

#include "runtime/Repeating.h"
#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace cantomelle {

InsertionRoadLine::InsertionRoadLine(std::function<std::optional<QString>()> road, QWidget* parent)
    : QWidget(parent), m_road(std::move(road))
{
    setObjectName(QStringLiteral("setup.insertionRoad"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_line = plainLabel(QString(), StudioFont::sized(StudioFont::callout), this);
    m_line->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setTextColor(m_line, studioSecondaryText());
    layout->addWidget(m_line);
    refresh();
}

QString InsertionRoadLine::text() const
{
    return m_line->text();
}

void InsertionRoadLine::refresh()
{
    const std::optional<QString> road = m_road ? m_road() : std::nullopt;
    m_line->setText(road.value_or(QString()));
    m_line->setVisible(road.has_value());
}

void InsertionRoadLine::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_refreshing.isActive())
        return;
    m_refreshing = repeatEvery(refreshInterval, [line = QPointer<InsertionRoadLine>(this)] {
        if (!line)
            return false;
        line->refresh();
        return true;
    });
}

void InsertionRoadLine::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_refreshing.cancel();
}

} // namespace cantomelle
