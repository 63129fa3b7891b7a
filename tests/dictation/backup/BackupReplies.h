#pragma once

#include "support/net/LoopbackBackend.h"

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
// The redirect target the tests route to another server, which must never be asked.
inline const std::string kElsewhere = "@other@";

inline LoopbackReply backupReply(int status, std::string body = "{}", LoopbackReply::Mode mode = LoopbackReply::Mode::whole)
{
    LoopbackReply r;
    r.status = status;
    r.body = std::move(body);
    r.mode = mode;
    return r;
}

inline LoopbackReply redirectElsewhere()
{
    LoopbackReply r = backupReply(302, "");
    r.headers.push_back({ "Location", kElsewhere });
    return r;
}

// Points a redirect elsewhere at `other`'s "/landed".
inline LoopbackReply aimedAt(LoopbackReply reply, const LoopbackBackend& other)
{
    for (auto& [name, value] : reply.headers) {
        if (value == kElsewhere)
            value = other.url(QStringLiteral("/landed")).toString().toStdString();
    }
    return reply;
}

} // namespace cantomelle::test
