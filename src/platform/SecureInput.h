#pragma once

#include <QtGlobal>

#include <optional>

namespace cantomelle {

// The system-wide secure keyboard entry: while one application holds it, synthetic
// keystrokes must not reach another. Main thread only.
class SecureInput {
public:
    virtual ~SecureInput() = default;

    virtual bool isEnabled() = 0;
    // The process that holds it, when exactly one console session of this user names one.
    virtual std::optional<qint64> holderProcessIdentifier() = 0;
};

} // namespace cantomelle
