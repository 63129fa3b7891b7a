#pragma once

#include "platform/LiveTranscription.h"
#include "runtime/Clock.h"

#include <qcoro/qcorotask.h>

#include <memory>

namespace cantomelle {

// Starts the newer speech engine under a time limit and answers exactly once: a ready
// transcription that has not started analysing, or why the engine cannot be used.
struct LiveTranscriberStart {
    struct Answer {
        std::shared_ptr<LiveTranscription> transcription; // set when ready
        LiveTranscriptionUnavailable reason = LiveTranscriptionUnavailable::noAnswer;

        bool isReady() const { return bool(transcription); }
    };

    // Never fails. A transcription prepared after the limit has answered is cancelled at once.
    static QCoro::Task<Answer> prepare(LiveTranscriberSource source, QLocale locale, QStringList hints,
                                       Seconds within);
};

} // namespace cantomelle
