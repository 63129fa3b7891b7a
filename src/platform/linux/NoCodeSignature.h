#pragma once

#include "platform/CodeSignature.h"

namespace cantomelle {

// Linux applications carry no code signature to check an unpacked one against, so every
// check fails and the running application has no requirement of its own.
class NoCodeSignature final : public CodeSignature {
public:
    std::optional<QString> check(const QString& folder, const std::vector<QString>& requirements) const override;
    std::optional<QString> ownDesignatedRequirement() const override;
};

} // namespace cantomelle
