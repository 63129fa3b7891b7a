#pragma once

#include <QString>

namespace cantomelle {

struct RecorderClosures;
class UserDefaults;

// Whether the online speech backup may take over a dictation: the user turned it on and its
// route is ready.
struct SpeechBackupSetting {
    static inline const QString enabledKey = QStringLiteral("speechBackupEnabled");

    static bool enabled(const UserDefaults& defaults);
    static bool ready(const UserDefaults& defaults, const RecorderClosures& closures);
};

} // namespace cantomelle
