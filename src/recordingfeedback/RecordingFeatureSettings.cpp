/*
 * Looks up a recording switch in the stored defaults at every call, so a changed setting takes
 * effect without restarting.
 */
#include "recordingfeedback/RecordingFeatureSettings.h"

#include "runtime/UserDefaults.h"

namespace cantomelle {

bool recordingFeatureEnabled(const UserDefaults& defaults, const QString& key)
{
    return defaults.boolean(key).valueOr(true);
}

bool hapticsEnabled(const UserDefaults& defaults)
{
    return recordingFeatureEnabled(defaults, kHapticsKey);
}

} // namespace cantomelle
