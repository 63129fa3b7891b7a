#pragma once

#include "runtime/JsonValue.h"
#include "runtime/RawValueEnum.h"
#include "store/PrivacyMarker.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace cantomelle {

// The baseline that ties one history dictation to its synced record: which account,
// revision and state this device last agreed with, and digests of the value and record.
struct HistorySyncLink {
    enum class State { active, deleted, purged };

    QUuid accountID;
    // At least 1.
    qint64 revision = 1;
    State state = State::active;
    // Present exactly when the state is active; 64 lowercase hexadecimal digits.
    std::optional<QString> valueDigest;
    // The record's digest, or the tombstone digest when deleted or purged.
    QString recordDigest;
    // The capture has been taken off this device while the record lives on.
    bool removedFromDevice = false;
    // The last remote adoption applied to the capture.
    std::optional<QUuid> appliedDecisionID;
    std::optional<PrivacyMarker> privacyMarker;
    // The record is to be deleted on every device.
    std::optional<bool> deleteEverywhere;
    // The capture's text was edited here and the edit must be sent.
    std::optional<bool> sendEdit;

    Json toJson() const;
    // Throws JsonDecodingError.
    static HistorySyncLink fromJson(const JsonValue& value);

    bool operator==(const HistorySyncLink& other) const;
};

template <> struct RawValueCases<HistorySyncLink::State> {
    using S = HistorySyncLink::State;
    static constexpr std::array<RawValueCase<S>, 3> cases { {
        { S::active, "active" },
        { S::deleted, "deleted" },
        { S::purged, "purged" },
    } };
};

} // namespace cantomelle
