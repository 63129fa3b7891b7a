#pragma once

#include "livecleanup/cloud/ContextualEditingRequest.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <optional>

namespace cantomelle {

// The body of a cleanup request: compact JSON, "favoriteEmojis" only for the social surface
// with a list. Throws JsonEncodingError when it cannot be written.
struct CloudEditingPayload {
    static QByteArray encode(const ContextualEditingRequest& request);
};

// The members of a cleanup reply that are read; none when they do not decode.
struct CloudEditingReply {
    qint64 version = 0;
    QUuid requestID;
    QString text;

    static std::optional<CloudEditingReply> decode(const QByteArray& bytes);
};

} // namespace cantomelle
