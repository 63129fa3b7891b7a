#pragma once

#include "updates/Updater.h"

namespace cantomelle {

// The "Check for Updates…" command: shown only while the updater runs, enabled only while it
// can check, and a check the user asked for when chosen.
namespace CheckForUpdatesCommand {
inline const QString title = QStringLiteral("Check for Updates…");

inline bool shown(const Updater* updater)
{
    return updater && updater->available();
}

inline bool enabled(const Updater* updater)
{
    return shown(updater) && updater->canCheckForUpdates();
}

inline void perform(Updater& updater)
{
    if (enabled(&updater))
        updater.checkForUpdates();
}
} // namespace CheckForUpdatesCommand

} // namespace cantomelle
