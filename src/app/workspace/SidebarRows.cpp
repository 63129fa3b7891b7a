/*
 * Holds the fixed table of navigation entries and the rules that derive an object name, the active
 * state and the badge from one. The table's order is the display order, and the sidebar relies on
 * it by index.
 */
#include "app/workspace/SidebarRows.h"

namespace cantomelle {

QString SidebarEntry::identifier() const
{
    return QStringLiteral("navigate-") + title.toLower();
}

bool SidebarEntry::isActive(std::optional<Section> section) const
{
    // Without the flag, Scratchpad would light up together with Notes, whose target it shares. An
    // empty section equals no target, so then no row is active.
    return !scratchpad && section == target;
}

bool SidebarEntry::hasBadge(std::optional<bool> permissionsAllGranted) const
{
    // An optional equals false only when it holds false; empty and true both give no badge.
    return target == Section::setup && permissionsAllGranted == false;
}

const std::vector<SidebarEntry>& sidebarEntries()
{
    using G = SidebarEntry::Group;
    auto ctrl = [](int key) { return QKeySequence(int(Qt::CTRL) | key); };
    // Built on the first call and shared afterwards. Adding or removing an entry before Dictionary
    // shifts what personalizeIndex points at, and the lower entries must stay last, because the
    // sidebar puts its single gap before the first of them.
    static const std::vector<SidebarEntry> entries {
        { QStringLiteral("Dictation"), QStringLiteral("waveform"), Section::dictation, false, ctrl(Qt::Key_1), G::main },
        { QStringLiteral("Notes"), QStringLiteral("note.text"), Section::notes, false, ctrl(Qt::Key_2), G::main },
        { QStringLiteral("Scratchpad"), QStringLiteral("square.and.pencil"), Section::notes, true, ctrl(Qt::Key_3),
            G::main },
        { QStringLiteral("Dictionary"), QStringLiteral("character.book.closed"), Section::dictionary, false,
            ctrl(Qt::Key_4), G::main },
        { QStringLiteral("Snippets"), QStringLiteral("text.insert"), Section::snippets, false, ctrl(Qt::Key_5), G::main },
        { QStringLiteral("Style"), QStringLiteral("slider.horizontal.3"), Section::style, false, ctrl(Qt::Key_6),
            G::main },
        { QStringLiteral("Context"), QStringLiteral("text.badge.checkmark"), Section::context, false, ctrl(Qt::Key_7),
            G::main },
        { QStringLiteral("Usage"), QStringLiteral("chart.bar"), Section::usage, false, ctrl(Qt::Key_8), G::lower },
        { QStringLiteral("Setup"), QStringLiteral("checkmark.shield"), Section::setup, false, {}, G::lower },
        { QStringLiteral("Account"), QStringLiteral("person.crop.circle"), Section::account, false, {}, G::lower },
        { QStringLiteral("Settings"), QStringLiteral("gearshape"), Section::settings, false, ctrl(Qt::Key_Comma),
            G::lower },
    };
    return entries;
}

} // namespace cantomelle
