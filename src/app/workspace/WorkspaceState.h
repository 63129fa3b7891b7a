#pragma once

#include "app/workspace/Section.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace cantomelle {

// One workspace window's own navigation and layout state; every window starts from these
// values. The settings it binds (the sidebar fold, the double tap) live in the user defaults.
struct WorkspaceState {
    static inline const QString inputTab = QStringLiteral("Input");

    std::optional<Section> section = Section::dictation;
    std::optional<QUuid> selected;
    QString query;
    bool showArchive = false;
    bool historyVisible = false;
    bool reading = false;
    bool originalVisible = false;
    double viewportWidth = 1200;
    double windowWidth = 1200;
    QString settingsTab = inputTab;
    bool newNoteRequested = false;
    bool scratchpadRequested = false;
    int searchRequest = 0;
    std::optional<qint64> windowNumber;
    bool edgeNavigationHandled = false;
    bool importing = false;
    bool exporting = false;
    bool exportIncludesHistory = true;

    // No section shows the Dictation page.
    Section shownSection() const { return section.value_or(Section::dictation); }
};

} // namespace cantomelle
