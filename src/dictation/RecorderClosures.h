#pragma once

#include "cleanup/CleanupOutcome.h"
#include "cleanup/CleanupStyle.h"
#include "cleanup/RecordingWritingContext.h"
#include "input/insertion/CleanupContext.h"
#include "input/insertion/InsertionResult.h"
#include "input/insertion/JoiningSpace.h"
#include "input/insertion/Target.h"
#include "personalize/AppStyleOverrides.h"
#include "personalize/CorrectionSnapshot.h"
#include "personalize/WritingPreferenceState.h"
#include "platform/SpeechRecognizer.h"
#include "runtime/CancelToken.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace cantomelle {

// What the recorder reads and asks of the rest of the application. The composition root
// gives the standard ones (standardRecorderClosures) and later replaces `canBeginCapture`,
// `presentRecovery` and `onListening`; tests give fakes. An empty closure reads as its
// neutral answer: no backup route, capture allowed, nothing inserted.
struct RecorderClosures {
    // The backup transcription of a WAV recording: its locale and hints in, the text out; it
    // throws SpeechBackupError, and stops at once when the token is cancelled.
    using SpeechBackup
        = std::function<QCoro::Task<QString>(QByteArray wav, QString locale, QStringList hints, CancelToken cancel)>;
    SpeechBackup speechBackup;
    std::function<bool()> speechBackupRouteReady;
    // Brings the review of an unconfirmed result to the front.
    std::function<void()> presentRecovery;
    std::function<bool()> canBeginCapture;
    // Inserts the delivered text and says what went in; a cancelled token stops the
    // insertion before it pastes.
    std::function<QCoro::Task<InsertionResult>(
        QString text, std::optional<Target> target, JoiningSpace spacing, CancelToken token)>
        insert;
    // The speech language, a BCP 47 identifier.
    std::function<QString()> language;
    std::function<CleanupStyle()> cleanupStyle;
    std::function<std::optional<RecordingWritingContext>()> writingContext;
    // Captures the destination for a dictation; `onSecureField` hears a refused secure field.
    std::function<QCoro::Task<std::optional<Target>>(QUuid captureID, std::function<void()> onSecureField)>
        captureTarget;
    std::function<QCoro::Task<std::optional<FocusedField>>()> readFocusedField;
    // When empty, the style, automatic flag and take-backs come from the two closures below.
    // Reads the writing preference once; the standard one takes its lock on a worker.
    std::function<QCoro::Task<WritingPreferenceState>()> writingPreferenceSnapshot;
    std::function<bool()> takeBacksSetting;
    std::function<AppStyleOverrides()> appStyleOverrides;
    std::function<AutomaticRoute(const AppStyleOverrides& styles, const CleanupContext& context)>
        resolveAutomaticRoute;
    SpeechRecognizerFactory makeRecognizer;
    // Told the system uptime in seconds when listening begins.
    std::function<void(double uptime)> onListening;
    // Reads the destination field back for the correction learning; none when it cannot be
    // read or must not be.
    std::function<QCoro::Task<std::optional<CorrectionSnapshot>>(Target target, CancelToken token)> readCorrection;
    // The spell checker does not know the word.
    std::function<bool(const QString& word)> misspelled;
    // Tells assistive technologies a sentence at medium priority.
    std::function<void(const QString& sentence)> announce;
    // Replaces the final cleanup when set.
    std::function<QCoro::Task<CleanupOutcome>(QString text, CleanupStyle style, QString locale)> cleanupOverride;
};

} // namespace cantomelle
