/*
 * Stacks a styled header and any later content in one vertical layout. The title goes in first, so
 * whatever add appends comes below it.
 */
#include "accountui/AccountSection.h"

#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"

#include <QLabel>
#include <QVBoxLayout>

namespace cantomelle {

AccountSection::AccountSection(const QString& header, QWidget* parent) : QWidget(parent), m_header(header)
{
    // Passing `this` installs the layout on the section, which then owns it.
    m_content = new QVBoxLayout(this);
    m_content->setContentsMargins(0, 0, 0, 0);
    m_content->setSpacing(spacing);
    QLabel* title = plainLabel(header, StudioFont::sized(StudioFont::headline, QFont::DemiBold), this);
    title->setObjectName(QStringLiteral("section-header"));
    setTextColor(title, studioSecondaryText());
    m_content->addWidget(title);
}

QString AccountSection::header() const
{
    return m_header;
}

void AccountSection::add(QWidget* content)
{
    // As a child, the widget is deleted with the section, so the caller must not delete it
    // afterwards or pass null.
    content->setParent(this);
    m_content->addWidget(content);
}

} // namespace cantomelle
