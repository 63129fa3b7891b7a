#pragma once

#include <QString>

namespace cantomelle {

class UserDefaults;

inline const QString kRecordingSoundsKey = QStringLiteral("macRecordingSounds");
inline const QString kHapticsKey = QStringLiteral("macHaptics");
inline const QString kEdgeLauncherEnabledKey = QStringLiteral("macEdgeLauncherEnabled");

// The Boolean settings of the recording features are on unless a Boolean false is stored:
// a missing value, or one of another type, counts as on.
bool recordingFeatureEnabled(const UserDefaults& defaults, const QString& key);

// Every haptic of the application asks this first.
bool hapticsEnabled(const UserDefaults& defaults);

} // namespace cantomelle
