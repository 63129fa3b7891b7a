#pragma once

#include "platform/AudioEngine.h"
#include "runtime/Result.h"

namespace cantomelle {

// Installing the tap on an input node; a refusal by the platform becomes a typed failure.
struct AudioTap {
    struct Failure {
        QString name;
        std::optional<QString> reason;

        bool operator==(const Failure&) const = default;
        // For the log: exception(name: …, reason: …).
        QString description() const;
    };

    static Result<void, Failure> install(AudioInputNode& node, std::uint32_t bufferFrames, const AudioFormat& format,
                                         AudioTapBlock block);
};

} // namespace cantomelle
