#include "dictation/AudioTap.h"

namespace cantomelle {

QString AudioTap::Failure::description() const
{
    return QStringLiteral("exception(name: %1, reason: %2)").arg(name, reason.value_or(QStringLiteral("nil")));
}

Result<void, AudioTap::Failure> AudioTap::install(AudioInputNode& node, std::uint32_t bufferFrames,
                                                       const AudioFormat& format, AudioTapBlock block)
{
    if (auto refusal = node.installTap(bufferFrames, format, std::move(block)))
        return failure(Failure{refusal->name, refusal->reason});
    return {};
}

} // namespace cantomelle
