#include "app/LaunchCommand.h"

namespace cantomelle {

TrayAction launchCommandIn(const QStringList& arguments)
{
    // Cancelling wins: a launch that says both must not start a recording.
    if (arguments.contains(QStringLiteral("--cancel-dictation")))
        return TrayAction::cancelDictation;
    if (arguments.contains(QStringLiteral("--toggle-dictation")))
        return TrayAction::toggleDictation;
    return TrayAction::none;
}

} // namespace cantomelle
