#pragma once

#include "runtime/JsonValue.h"
#include "runtime/OptionalStoredText.h"
#include "runtime/PackedOptional.h"
#include "runtime/SharedOptional.h"
#include "runtime/StoredLabel.h"
#include "runtime/StoredText.h"
#include "store/CaptureSyncOrigin.h"
#include "store/PrivateStorage.h"

#include <QString>
#include <QUuid>

namespace cantomelle {

// One finished (or checkpointed) dictation. Dates are seconds since 2001-01-01 UTC.
struct CaptureResult {
    QUuid id;
    // The final text that was delivered.
    StoredText text;
    // Orders the history (newest first); retention tests it.
    double createdAt = 0;
    // The text as first recognised, before cleanup.
    OptionalStoredText originalText;
    // Provenance key of the cleanup outcome, kept verbatim ("cleaned", "pending", "original:…").
    StoredLabel cleanupState;
    StoredLabel recognitionLocale;
    StoredLabel cleanupStyle;
    StoredLabel cleanupErrorKind;
    // The numbers side by side, so that their presence flags pack together.
    PackedOptional<qint64> cleanupMilliseconds;
    PackedOptional<double> stopRequestedAt;
    PackedOptional<qint64> recognitionMilliseconds;
    // Must stay finite: the JSON writer refuses other numbers.
    PackedOptional<double> recordingSeconds;
    // Coded only with the private-storage flag.
    SharedOptional<CaptureSyncOrigin> localSyncOrigin;

    Json toJson(PrivateStorage flag = PrivateStorage::off) const;
    // Throws JsonDecodingError; without the flag a stored sync origin is not even looked at.
    static CaptureResult fromJson(const JsonValue& value, PrivateStorage flag = PrivateStorage::off);

    // All thirteen fields; texts compare as canonically equivalent Unicode, numbers as
    // numbers (so a record whose recordingSeconds is not a number equals nothing).
    bool operator==(const CaptureResult& other) const;
};

} // namespace cantomelle
