#pragma once

#include <QString>

namespace cantomelle {

// What the account route reads of the signed-in session.
struct SpeechBackupSession {
    QString accessToken;
    // Seconds since 2001-01-01 UTC.
    double expiresAt = 0;
};

} // namespace cantomelle
