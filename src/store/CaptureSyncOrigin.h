#pragma once

#include "runtime/JsonValue.h"

#include <QUuid>

#include <optional>

namespace cantomelle {

// The account origin stamped on a dictation for sync; fixed once made.
struct CaptureSyncOrigin {
    enum class Source { newDictation, selectedHistory, remote };

    QUuid accountID;
    QUuid consentID;
    Source source = Source::newDictation;

    Json toJson() const;
    // Throws JsonDecodingError.
    static CaptureSyncOrigin fromJson(const JsonValue& value);

    bool operator==(const CaptureSyncOrigin&) const = default;
};

QString rawValue(CaptureSyncOrigin::Source source);
// Exact strings only: another letter case gives no value.
std::optional<CaptureSyncOrigin::Source> captureSyncSource(const QString& raw);

} // namespace cantomelle
