#include "input/shortcuts/ShortcutRoadLine.h"

#include "input/shortcuts/HotKey.h"
#include "input/shortcuts/ShortcutRoad.h"
#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"

#include <QLabel>
#include <QVBoxLayout>

namespace cantomelle {

ShortcutRoadLine::ShortcutRoadLine(HotKey& hotKey, ShortcutOwner owner, QString toggleCommand, QWidget* parent)
    : QWidget(parent), m_hotKey(&hotKey), m_owner(owner), m_toggleCommand(std::move(toggleCommand))
{
    setObjectName(QStringLiteral("setup.shortcutRoad"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_line = plainLabel(QString(), StudioFont::sized(StudioFont::callout), this);
    m_line->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setTextColor(m_line, studioSecondaryText());
    layout->addWidget(m_line);
    connect(&hotKey, &HotKey::statusChanged, this, &ShortcutRoadLine::refresh);
    connect(&hotKey, &HotKey::shortcutChanged, this, &ShortcutRoadLine::refresh);
    connect(&hotKey, &HotKey::applyingChanged, this, &ShortcutRoadLine::refresh);
    refresh();
}

QString ShortcutRoadLine::text() const
{
    return m_line->text();
}

void ShortcutRoadLine::refresh()
{
    if (!m_hotKey)
        return;
    m_line->setText(shortcutRoadText(shortcutRoadFacts(*m_hotKey, m_owner, m_toggleCommand)));
}

} // namespace cantomelle
