#pragma once

#include "syncrecords/SyncCoding.h"
#include "syncrecords/SyncValue.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace cantomelle {

// The device's note that it takes, or is taking, a record's cloud value into its local data.
// Its rules against the rest of the state are checked by the device state.
struct SyncRemoteAdoption {
    // How many a device state holds at most.
    static constexpr std::size_t mostPerState = 64;

    QUuid id;
    QUuid recordID;
    SyncValue::Kind kind = SyncValue::Kind::vocabulary;
    qint64 remoteRevision = 0;
    // Lower-case hexadecimal SHA-256 of the device's local copy.
    QString nativeFingerprint;
    // False is kept as written; the device state itself only ever writes true.
    std::optional<bool> permitsDeviceDownload;
    // The last four only in a writing-style choice.
    std::optional<sync::UuidMap<qint64>> supersededWritingRevisions;
    std::optional<SyncValue::WritingStyle> chosenWritingStyle;
    std::optional<bool> pausesLibraryAfterWritingChoice;
    std::optional<sync::UuidMap<qint64>> writingPauseRevisions;

    Json toJson() const;
    // Checks the shape only; throws JsonDecodingError.
    static SyncRemoteAdoption fromJson(const JsonValue& value);

    bool operator==(const SyncRemoteAdoption& other) const;

    // Exactly 64 lower-case hexadecimal digits.
    static bool isFingerprint(const QString& text);
};

} // namespace cantomelle
