#pragma once

#include "app/workspace/Section.h"

#include <QKeySequence>
#include <QString>

#include <optional>
#include <vector>

namespace cantomelle {

// One navigation entry of the sidebar: what it shows, where a click goes and its shortcut.
struct SidebarEntry {
    enum class Group { main, lower };

    QString title;
    QString icon;
    Section target = Section::dictation;
    // Opens the notes page on its scratchpad; never shown as the active row.
    bool scratchpad = false;
    QKeySequence shortcut;
    Group group = Group::main;

    // "navigate-" and the title in lower case.
    QString identifier() const;
    bool isActive(std::optional<Section> section) const;
    // The Setup row needs attention while a permission is missing; unknown permissions give none.
    bool hasBadge(std::optional<bool> permissionsAllGranted) const;
};

// The rows in display order; the "Personalize" heading comes before `personalizeIndex`.
const std::vector<SidebarEntry>& sidebarEntries();
inline constexpr std::size_t personalizeIndex = 3;
inline const QString personalizeTitle = QStringLiteral("Personalize");

} // namespace cantomelle
