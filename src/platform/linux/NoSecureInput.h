#pragma once

#include "platform/SecureInput.h"

namespace cantomelle {

// Linux has no system-wide secure keyboard entry; password fields are refused by their role.
class NoSecureInput final : public SecureInput {
public:
    bool isEnabled() override { return false; }
    std::optional<qint64> holderProcessIdentifier() override { return std::nullopt; }
};

} // namespace cantomelle
