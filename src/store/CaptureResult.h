#pragma once

#include "runtime/JsonValue.h"
#include "runtime/StoredLabel.h"
#include "runtime/StoredText.h"
#include "store/CaptureSyncOrigin.h"
#include "store/PrivateStorage.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace cantomelle {

// One finished (or checkpointed) dictation. Dates are seconds since 2001-01-01 UTC.
struct CaptureResult {
    QUuid id;
    // The final text that was delivered.
    StoredText text;
    // Orders the history (newest first); retention tests it.
    double createdAt = 0;
    // The text as first recognised, before cleanup.
    std::optional<StoredText> originalText;
    // Provenance key of the cleanup outcome, kept verbatim ("cleaned", "pending", "original:…").
    StoredLabel cleanupState;
    std::optional<qint64> cleanupMilliseconds;
    std::optional<double> stopRequestedAt;
    std::optional<qint64> recognitionMilliseconds;
    StoredLabel recognitionLocale;
    // Must stay finite: the JSON writer refuses other numbers.
    std::optional<double> recordingSeconds;
    // Coded only with the private-storage flag.
    std::optional<CaptureSyncOrigin> localSyncOrigin;
    StoredLabel cleanupStyle;
    StoredLabel cleanupErrorKind;

    Json toJson(PrivateStorage flag = PrivateStorage::off) const;
    // Throws JsonDecodingError; without the flag a stored sync origin is not even looked at.
    static CaptureResult fromJson(const JsonValue& value, PrivateStorage flag = PrivateStorage::off);

    // All thirteen fields; texts compare as canonically equivalent Unicode, numbers as
    // numbers (so a record whose recordingSeconds is not a number equals nothing).
    bool operator==(const CaptureResult& other) const;
};

} // namespace cantomelle
