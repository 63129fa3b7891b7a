#pragma once

#include "net/HttpFailure.h"
#include "updates/UpdateGateError.h"

namespace cantomelle {

// Why the gate's own download of an archive gave no archive.
class UpdateDownloadFailure final : public UpdateGateError {
public:
    enum class Kind { status, url, redirected, tooLarge };

    explicit UpdateDownloadFailure(Kind kind, int status = 0) : kind(kind), status(status) { }

    // The case name; `status` with its number in parentheses.
    QString text() const override;
    bool operator==(const UpdateDownloadFailure& other) const { return kind == other.kind && status == other.status; }

    Kind kind;
    // The reply's status, or 0 when the reply was not an HTTP reply.
    int status;
};

// A transport failure of the download, passed on as the exchange gave it.
class UpdateTransportError final : public UpdateGateError {
public:
    explicit UpdateTransportError(HttpFailure failure) : failure(failure) { }
    QString text() const override { return failure.text(); }

    HttpFailure failure;
};

} // namespace cantomelle
