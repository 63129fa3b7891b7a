/*
 * Carries the reason an archive was refused as a thrown error that can be compared by value and
 * turned into text.
 */
#pragma once

#include "updates/UpdateGateError.h"

namespace cantomelle {

// Why a downloaded archive failed its check.
class ArchiveCheckFailure final : public UpdateGateError {
public:
    enum class Kind {
        codeSignature,
        unreadable,
        tooLarge,
        length,
        signature,
        extraction,
        layout,
        bundleIdentifier,
        version
    };

    explicit ArchiveCheckFailure(Kind kind, QString detail = {}) : kind(kind), detail(std::move(detail)) { }

    QString text() const override;
    // Detail counts too: two codeSignature failures with different reasons are not equal.
    bool operator==(const ArchiveCheckFailure& other) const { return kind == other.kind && detail == other.detail; }

    Kind kind;
    // The code signature's reason.
    QString detail;
};

} // namespace cantomelle
