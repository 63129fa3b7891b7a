/*
 * Supplies a source whose preparation fails with `off`.
 */
#include "platform/LiveTranscription.h"

namespace cantomelle {

LiveTranscriberSource LiveTranscriberSource::disabled()
{
    return {[](QLocale, QStringList) -> QCoro::Task<std::shared_ptr<LiveTranscription>> {
        throw LiveTranscriptionUnavailableError(LiveTranscriptionUnavailable::off);
        // Never reached, but it makes the lambda a coroutine, so the exception surfaces on await.
        co_return std::shared_ptr<LiveTranscription>();
    }};
}

} // namespace cantomelle
