#pragma once

#include "dictation/MacDeliveryReceipt.h"
#include "input/insertion/Target.h"
#include "platform/MacLiveTranscription.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace cantomelle {

// The end of a dictation, which the recorder hands over to once capture stops or
// recognition ends: stopping, the wait for the last words, finishing, the backup
// transcription and delivery. Until it is given, a dictation ends in the finishing phase.
struct RecorderStopSide {
    // Stops capture and takes the dictation through finishing to delivery.
    std::function<void(bool playSound)> stop;
    // Turns the dictation into a recording for the backup transcription alone, when it can.
    std::function<bool(MacDeliveryReceipt::RecognitionEnd end)> continueForBackup;
    std::function<void(const QUuid& generation, MacDeliveryReceipt::RecognitionEnd end, bool noSpeech)>
        completeRecognition;
    // An engine's final result arrived after Stop.
    std::function<void(const QUuid& generation)> finishWithFinalResult;
    // Recomputes the automatic route from the destination found now.
    std::function<void(const std::optional<Target>& target, bool refresh)> refreshAutomaticRoute;
    // The status sentence for a speech error; without it the error's own description.
    std::function<QString(const SpeechEngineError& error)> speechFailureMessage;
    // The error needs a restart of the computer.
    std::function<bool(const SpeechEngineError& error)> isStuckSpeechEngineError;
};

// The cleanup that runs while the user speaks and the correction learner, as far as a
// dictation's start and cancel touch them. Any hook may be empty: the dictation then runs
// without that step.
struct RecorderCleanupHooks {
    std::function<void()> cancelCorrectionLearning;
    // Cancels the speculative cleanup and forgets what it was computed for.
    std::function<void()> cancelSpeculativeResult;
    // Cancels the cleanup of finished sentences and forgets its record.
    std::function<void()> resetTail;
    // One pass of the live cleanup, every 0.1 s while listening.
    std::function<void(const QUuid& generation, const QString& locale)> speculationPass;
};

} // namespace cantomelle
