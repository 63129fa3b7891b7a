/*
 * Answers whether the online speech backup may be used; an unset preference counts as off, and an
 * empty route closure as not ready.
 */
#include "dictation/SpeechBackupSetting.h"

#include "dictation/RecorderClosures.h"
#include "runtime/UserDefaults.h"

namespace cantomelle {

bool SpeechBackupSetting::enabled(const UserDefaults& defaults)
{
    return defaults.boolean(enabledKey).valueOr(false);
}

bool SpeechBackupSetting::ready(const UserDefaults& defaults, const RecorderClosures& closures)
{
    return enabled(defaults) && closures.speechBackupRouteReady && closures.speechBackupRouteReady();
}

} // namespace cantomelle
