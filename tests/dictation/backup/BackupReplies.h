#pragma once

#include "support/net/LoopbackReplies.h"

#include <QString>

#include <string>

namespace cantomelle::test {

// What the backup tests plant and where the backend answers them.
inline const QString kPlantedPublishableKey = QStringLiteral("sb_publishable_planted_key_5f2a");
inline const QString kPlantedToken = QStringLiteral("planted.access-token_7c1e0b9d");
inline const std::string kTranscribePath = "/functions/v1/transcribe-dictation";
inline const std::string kConsentPath = "/rest/v1/rpc/cantomelle_set_speech_backup_consent";
inline const std::string kModelsPath = "/v1/models/gpt-4o-mini-transcribe";
inline const std::string kTranscriptionsPath = "/v1/audio/transcriptions";

} // namespace cantomelle::test
