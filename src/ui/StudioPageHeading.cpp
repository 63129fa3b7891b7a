/*
 * Lays out a page's heading as a row: a tinted symbol at the left, then the title above the
 * subtitle. Everything is built in the constructor, and the getters read the texts back from the
 * two labels, so the labels are the one place the texts are kept.
 */
#include "ui/StudioPageHeading.h"

#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"
#include "ui/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace cantomelle {

StudioPageHeading::StudioPageHeading(
    const QString& title, const QString& subtitle, const QString& icon, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("page-heading"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(24, 18, 24, 18);
    row->setSpacing(14);
    row->setAlignment(Qt::AlignTop);

    auto* symbol = new QLabel(this);
    symbol->setContentsMargins(0, 4, 0, 0);
    // The symbol is rendered here once, with the accent colour and pixel ratio of this moment.
    symbol->setPixmap(Symbols::pixmap(icon, iconSize, studioAccent(), devicePixelRatioF()));
    // The fixed width keeps the texts at the same indent even when no theme has the icon and the
    // pixmap is empty.
    symbol->setFixedWidth(iconSize);
    symbol->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    row->addWidget(symbol, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(7);
    m_title = plainLabel(title, StudioFont::sized(titleSize, QFont::DemiBold), this);
    m_title->setObjectName(QStringLiteral("page-heading-title"));
    texts->addWidget(m_title);
    m_subtitle = plainLabel(subtitle, StudioFont::sized(subtitleSize), this);
    m_subtitle->setObjectName(QStringLiteral("page-heading-subtitle"));
    setTextColor(m_subtitle, studioSecondaryText());
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);

    setAccessibleName(title);
    setAccessibleDescription(subtitle);
}

QString StudioPageHeading::title() const
{
    return m_title->text();
}

QString StudioPageHeading::subtitle() const
{
    return m_subtitle->text();
}

} // namespace cantomelle
