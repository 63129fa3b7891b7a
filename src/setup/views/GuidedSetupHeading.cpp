/*
 * Stacks up to three labels in a column, in the order eyebrow, title, detail. The constructor
 * fixes texts and colours, and an absent optional leaves its pointer null, which detail() and
 * eyebrow() turn back into an empty optional. The title always exists, so title() and announce()
 * need no check.
 */
#include "setup/views/GuidedSetupHeading.h"

#include "ui/AccessibleHeading.h"
#include "ui/PlainLabel.h"

#include <QLabel>
#include <QVBoxLayout>

namespace cantomelle {

GuidedSetupHeading::GuidedSetupHeading(const QString& title, const std::optional<QString>& detail,
    const std::optional<QString>& eyebrow, const GuidedSetupTheme& theme, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    if (eyebrow) {
        m_eyebrow = plainLabel(*eyebrow, GuidedFont::sized(GuidedFont::footnote, QFont::DemiBold), this);
        m_eyebrow->setObjectName(QStringLiteral("guide.eyebrow"));
        setTextColor(m_eyebrow, theme.accent);
        layout->addWidget(m_eyebrow);
    }
    m_title = plainLabel(title, GuidedFont::title(), this);
    m_title->setObjectName(QStringLiteral("guide.title"));
    // A starting name; a page's announcement can replace it through titleLabel() while title()
    // still returns the visible text.
    m_title->setAccessibleName(title);
    markAsHeading(m_title);
    // A label takes no Tab focus by default; this lets the keyboard come back to the title after
    // leaving it.
    m_title->setFocusPolicy(Qt::TabFocus);
    setTextColor(m_title, theme.ink);
    layout->addWidget(m_title);
    if (detail) {
        m_detail = plainLabel(*detail, GuidedFont::sized(GuidedFont::body), this);
        m_detail->setObjectName(QStringLiteral("guide.detail"));
        setTextColor(m_detail, theme.secondary());
        layout->addWidget(m_detail);
    }
}

QString GuidedSetupHeading::title() const
{
    return m_title->text();
}

std::optional<QString> GuidedSetupHeading::detail() const
{
    return m_detail ? std::optional(m_detail->text()) : std::nullopt;
}

std::optional<QString> GuidedSetupHeading::eyebrow() const
{
    return m_eyebrow ? std::optional(m_eyebrow->text()) : std::nullopt;
}

void GuidedSetupHeading::announce()
{
    m_title->setFocus(Qt::OtherFocusReason);
}

} // namespace cantomelle
