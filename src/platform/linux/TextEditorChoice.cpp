/*
 * Builds an ordered list of editors from three sources: the default, the well-known ids and the
 * remaining installed entries. Each source goes through the same add step, so an entry found twice
 * keeps its earlier, better place.
 */
#include "platform/linux/TextEditorChoice.h"

#include <algorithm>
#include <array>

namespace cantomelle {

namespace {

constexpr std::array<const char*, 13> wellKnownEditors { {
    "org.gnome.TextEditor.desktop",
    "org.gnome.gedit.desktop",
    "gedit.desktop",
    "org.xfce.mousepad.desktop",
    "mousepad.desktop",
    "org.kde.kate.desktop",
    "org.kde.kwrite.desktop",
    "featherpad.desktop",
    "pluma.desktop",
    "xed.desktop",
    "org.x.editor.desktop",
    "l3afpad.desktop",
    "leafpad.desktop",
} };

bool showsReadOnly(const DesktopEntry& entry)
{
    return entry.inCategory(QStringLiteral("WebBrowser")) || entry.inCategory(QStringLiteral("Viewer"));
}

// Asked only of entries not known by id; the default and the well-known editors need not state the
// TextEditor category.
bool graphicalEditor(const DesktopEntry& entry)
{
    return entry.inCategory(QStringLiteral("TextEditor")) && !entry.terminal && !showsReadOnly(entry);
}

} // namespace

std::vector<DesktopEntry> textEditorCandidates(
    const std::optional<DesktopEntry>& plainTextDefault, const std::vector<DesktopEntry>& installed)
{
    std::vector<DesktopEntry> candidates;
    // Entries are the same when their ids are: a default of gedit.desktop is not listed again by
    // the loops below.
    const auto add = [&candidates](const DesktopEntry& entry) {
        const bool listed = std::any_of(
            candidates.begin(), candidates.end(), [&entry](const DesktopEntry& other) { return other.id == entry.id; });
        if (!listed)
            candidates.push_back(entry);
    };
    if (plainTextDefault && !showsReadOnly(*plainTextDefault))
        add(*plainTextDefault);
    // The outer loop runs over the well-known ids, so their order decides the rank, not the order
    // of installed.
    for (const char* id : wellKnownEditors) {
        const auto found = std::find_if(installed.begin(), installed.end(),
            [id](const DesktopEntry& entry) { return entry.id == QLatin1String(id); });
        if (found != installed.end() && !showsReadOnly(*found))
            add(*found);
    }
    for (const DesktopEntry& entry : installed) {
        if (graphicalEditor(entry))
            add(entry);
    }
    return candidates;
}

} // namespace cantomelle
