#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace cantomelle {

// The code signature of an unpacked application, checked against requirement texts. Safe to
// call on any thread: the archive check asks it on a worker.
class CodeSignature {
public:
    virtual ~CodeSignature() = default;

    // None when `folder` carries a valid signature that meets every requirement, in order;
    // else why not: "no code signature", "requirement text is not valid" or "status " and the
    // check's status in decimal. The first failing requirement ends the check.
    virtual std::optional<QString> check(const QString& folder, const std::vector<QString>& requirements) const = 0;
    // The running application's own designated requirement as text; none when it cannot be read.
    virtual std::optional<QString> ownDesignatedRequirement() const = 0;
};

} // namespace cantomelle
