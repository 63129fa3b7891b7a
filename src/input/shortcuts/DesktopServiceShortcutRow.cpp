/*
 * Stacks the program's own shortcut row, a reason label and a row of desktop instructions. Both
 * signals of the hot key lead to refresh(), which works out all texts and visibility afresh from
 * the hot key, so the order in which the signals arrive does not matter.
 */
#include "input/shortcuts/DesktopServiceShortcutRow.h"

#include "input/shortcuts/DesktopShortcutSettings.h"
#include "input/shortcuts/HotKey.h"
#include "input/shortcuts/ShortcutSettings.h"
#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"

#include <QLabel>
#include <QVBoxLayout>

namespace cantomelle {

DesktopServiceShortcutRow::DesktopServiceShortcutRow(HotKey& hotKey, KeyPositionLookup keyPosition, ShortcutOwner owner,
    QString toggleCommand, DesktopKeybindings* keybindings, QWidget* parent)
    : QWidget(parent), m_hotKey(&hotKey)
{
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    m_own = new ShortcutSettings(hotKey, std::move(keyPosition), this);
    rows->addWidget(m_own);
    m_reason = plainLabel(QString(), StudioFont::sized(StudioFont::callout), this);
    m_reason->setObjectName(QStringLiteral("settings.shortcutServiceReason"));
    setTextColor(m_reason, studioSecondaryText());
    rows->addWidget(m_reason);
    // The empty confirm argument leaves the question to the row's default message box.
    auto* fallback = new DesktopShortcutSettings(owner, std::move(toggleCommand), keybindings, {}, this);
    fallback->setHeadingHidden(true);
    m_fallback = fallback;
    rows->addWidget(m_fallback);
    connect(&hotKey, &HotKey::statusChanged, this, &DesktopServiceShortcutRow::refresh);
    connect(&hotKey, &HotKey::applyingChanged, this, &DesktopServiceShortcutRow::refresh);
    // The signals report only later changes, so the present state is taken here.
    refresh();
}

bool DesktopServiceShortcutRow::showsFallback() const
{
    // Reads the flag refresh() set on the widget itself, so the answer holds even while the window
    // is not on screen.
    return !m_fallback->isHidden();
}

void DesktopServiceShortcutRow::refresh()
{
    if (!m_hotKey)
        return;
    // While a change is being applied nothing counts as refused yet, so the fallback does not
    // flash up in between.
    const bool refused
        = !m_hotKey->applying() && !m_hotKey->registered() && m_hotKey->status() == HotKey::Status::unavailable;
    const std::optional<QString> reason = refused ? m_hotKey->unavailableReason() : std::nullopt;
    m_reason->setText(reason.value_or(QString()));
    // A refusal may come without a reason; the fallback still shows then.
    m_reason->setHidden(!reason);
    m_fallback->setHidden(!refused);
    // The desktop's own shortcut is how this session works then, not a fault to retry.
    m_own->setRefusalExplainedBelow(refused);
}

} // namespace cantomelle
