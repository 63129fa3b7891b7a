/*
 * Chooses the title, subtitle and symbol a page opens with. Four sections have fixed texts here;
 * the others borrow from the sidebar entries, and Settings tabs have a separate lookup.
 */
#include "app/workspace/PageHeadings.h"

#include "app/workspace/SidebarRows.h"
#include "app/workspace/WorkspacePages.h"

namespace cantomelle {

PageHeadingText pageHeading(Section section)
{
    switch (section) {
    case Section::usage:
        return { QStringLiteral("Usage"), QStringLiteral("Your saved dictations, measured locally."),
            QStringLiteral("chart.bar") };
    case Section::notes:
        return { QStringLiteral("Notes"), QStringLiteral("Keep a thought. Come back to it."),
            QStringLiteral("note.text") };
    case Section::setup:
        return { QStringLiteral("Ready when you are"), QStringLiteral("Connect your voice to the apps you use."),
            QStringLiteral("checkmark.shield") };
    case Section::account:
        return { QStringLiteral("Your Cantomelle account"),
            QStringLiteral("Manage your connection and cleanup choices."), QStringLiteral("person.crop.circle") };
    // A section without a case of its own goes on to the sidebar lookup, so the compiler won't
    // point out a newly added one.
    default:
        break;
    }
    for (const SidebarEntry& entry : sidebarEntries()) {
        // Scratchpad entries are passed over even when their target matches, so such an entry
        // can't lend its title to the section.
        if (entry.target == section && !entry.scratchpad)
            return { entry.title, QString(), entry.icon };
    }
    // With no matching entry the section's raw value becomes the title, so the heading still has
    // text but no subtitle or symbol.
    return { rawValue(section), QString(), QString() };
}

PageHeadingText settingsTabHeading(const QString& tab)
{
    if (tab == WorkspacePages::recordingTab)
        return { QStringLiteral("Stay in the flow"), QStringLiteral("Choose where recording controls live."),
            QStringLiteral("waveform") };
    if (tab == WorkspacePages::historyTab)
        return { QStringLiteral("Keep what matters"), QStringLiteral("Control this computer’s history and backups."),
            QStringLiteral("lock.shield") };
    // Any tab name other than the two tested above gets this heading, including an empty or
    // unknown one.
    return { QStringLiteral("Make it second nature"), QStringLiteral("Your language. Your shortcut."),
        QStringLiteral("keyboard") };
}

} // namespace cantomelle
