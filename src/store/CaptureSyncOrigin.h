#pragma once

#include "runtime/JsonValue.h"
#include "runtime/RawValueEnum.h"

#include <QUuid>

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

template <> struct RawValueCases<CaptureSyncOrigin::Source> {
    using S = CaptureSyncOrigin::Source;
    static constexpr std::array<RawValueCase<S>, 3> cases { {
        { S::newDictation, "newDictation" },
        { S::selectedHistory, "selectedHistory" },
        { S::remote, "remote" },
    } };
};

} // namespace cantomelle
