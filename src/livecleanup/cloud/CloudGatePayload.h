#pragma once

#include "cleanup/WritingSurface.h"
#include "runtime/JsonWriter.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace cantomelle {

// The body of a gate request.
struct CloudGatePayload {
    static Result<QByteArray, JsonWriteError> encode(const QString& text, WritingSurface surface, const QString& locale);
};

// The gate's answer; none when it does not decode.
struct CloudGateReply {
    qint64 version = 0;
    bool needsCloud = true;

    static std::optional<CloudGateReply> decode(const QByteArray& bytes);
};

} // namespace cantomelle
