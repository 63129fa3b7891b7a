/*
 * Builds a settings card whose constructor stacks a header, a divider and an initially empty box
 * for rows. The addRow overloads append to that inner box, so the header and divider stay on top.
 * The card's background and outline are painted by the widget itself, beneath its children.
 */
#include "ui/StudioSettingsGroup.h"

#include "ui/HairlineDivider.h"
#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace cantomelle {

StudioSettingsGroup::StudioSettingsGroup(const QString& title, const QString& subtitle, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("settings-group"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(spacing);

    auto* header = new QVBoxLayout;
    header->setSpacing(5);
    m_title = plainLabel(title, StudioFont::sized(titleSize, QFont::DemiBold), this);
    m_title->setObjectName(QStringLiteral("settings-group-title"));
    header->addWidget(m_title);
    m_subtitle = plainLabel(subtitle, StudioFont::sized(StudioFont::callout), this);
    m_subtitle->setObjectName(QStringLiteral("settings-group-subtitle"));
    setTextColor(m_subtitle, studioSecondaryText());
    header->addWidget(m_subtitle);
    layout->addLayout(header);
    layout->addWidget(new HairlineDivider(this));

    m_rows = new QVBoxLayout;
    m_rows->setSpacing(rowSpacing);
    // Nesting the box in the card's layout gives it a parent widget, and that is what moves later
    // rows into this widget.
    layout->addLayout(m_rows);

    setAccessibleName(title);
    setAccessibleDescription(subtitle);
}

QString StudioSettingsGroup::title() const
{
    return m_title->text();
}

QString StudioSettingsGroup::subtitle() const
{
    return m_subtitle->text();
}

void StudioSettingsGroup::addRow(QWidget* row)
{
    m_rows->addWidget(row);
}

// The layout must not belong to another widget or layout yet, since Qt refuses to add one that
// already has a parent.
void StudioSettingsGroup::addRow(QLayout* row)
{
    m_rows->addLayout(row);
}

void StudioSettingsGroup::addRow(const QString& label, QWidget* field)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    QLabel* caption = plainLabel(label, StudioFont::sized(13), this);
    caption->setWordWrap(false);
    setTextColor(caption, studioSecondaryText());
    // The buddy link tells accessibility tools that this caption labels the field.
    caption->setBuddy(field);
    row->addWidget(caption);
    row->addWidget(field, 1);
    // The row has no parent until this call, which also reparents the field to the group.
    addRow(row);
}

// Counts what was added as one item each: a caption with its field is one row, and the header and
// divider are not included.
int StudioSettingsGroup::rowCount() const
{
    return m_rows->count();
}

void StudioSettingsGroup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen one unit wide is centred on its path, so half a unit of inset keeps the line inside
    // the widget. At 200 × 100 the path runs from 0.5 to 199.5 across and the stroke ends exactly
    // at 200.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(card, cornerRadius, cornerRadius);
    painter.fillPath(outline, Qt::black);
    painter.setPen(QPen(studioHairline(palette()), 1.0));
    painter.drawPath(outline);
}

} // namespace cantomelle
