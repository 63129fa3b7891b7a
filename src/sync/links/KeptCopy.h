#pragma once

#include "runtime/RawValueEnum.h"
#include "store/PrivacyMarker.h"
#include "syncrecords/SyncValue.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace cantomelle {

// A copy that exists only on this device after its cloud record was deleted and the user
// chose to keep this device's copy.
struct KeptCopy {
    // Where the copy lives on this device.
    enum class Source { archive, history, library, writing };

    QUuid recordID;
    Source source = Source::library;
    SyncValue value;
    PrivacyMarker marker;
    // Lower-case hexadecimal SHA-256 of the copy's value and provenance.
    QString fingerprint;

    // The source's raw value, a colon and the upper-case record identifier.
    QString id() const;

    bool operator==(const KeptCopy&) const = default;
};

template <> struct RawValueCases<KeptCopy::Source> {
    using S = KeptCopy::Source;
    static constexpr std::array<RawValueCase<S>, 4> cases { {
        { S::archive, "archive" },
        { S::history, "history" },
        { S::library, "library" },
        { S::writing, "writing" },
    } };
};

} // namespace cantomelle
