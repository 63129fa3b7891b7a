#pragma once

#include "runtime/JsonValue.h"
#include "runtime/RawValueEnum.h"

#include <QUuid>

#include <optional>

namespace cantomelle {

// The server's answer to a privacy deletion; also kept on disk inside privacy markers.
struct SyncPrivacyReceipt {
    enum class Status { notFound, conflict, deleted, purged };

    QUuid accountID;
    QUuid id;
    Status status = Status::notFound;
    // Present (and at least 1) for every status but notFound.
    std::optional<qint64> revision;
    // Present exactly for deleted.
    std::optional<double> deletedAt;

    // Whether `revision` and `deletedAt` are present exactly as the status calls for, the
    // revision at least 1 and the date finite: the receipts the reader accepts.
    bool fitsStatus() const;

    Json toJson() const;
    // A missing or malformed field throws JsonDecodingError; a receipt whose fields or keys do
    // not fit its status throws SyncHTTPFailureError(invalidResponse), also when read from disk.
    static SyncPrivacyReceipt fromJson(const JsonValue& value);

    bool operator==(const SyncPrivacyReceipt&) const = default;
};

template <> struct RawValueCases<SyncPrivacyReceipt::Status> {
    using S = SyncPrivacyReceipt::Status;
    static constexpr std::array<RawValueCase<S>, 4> cases { {
        { S::notFound, "notFound" },
        { S::conflict, "conflict" },
        { S::deleted, "deleted" },
        { S::purged, "purged" },
    } };
};

} // namespace cantomelle
