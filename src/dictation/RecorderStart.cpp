#include "dictation/Recorder.h"

#include "dictation/LiveText.h"
#include "dictation/SpeechFailureText.h"
#include "input/insertion/PendingClipboardRestore.h"
#include "platform/SpeechAuthorization.h"
#include "runtime/Clock.h"
#include "runtime/LocaleNames.h"
#include "runtime/Logging.h"
#include "runtime/UserDefaults.h"
#include "store/LibraryStore.h"

#include <QLocale>

namespace cantomelle {

namespace {

QString unavailableLanguageText(const QString& locale)
{
    const QString name = localeDisplayName(locale, QLocale().bcp47Name()).value_or(locale);
    return QStringLiteral("On-device recognition is unavailable for ") + name
        + QStringLiteral(". Choose another language in Settings.");
}

} // namespace

void Recorder::start()
{
    if (m_session.busy() || m_session.recording())
        return;
    if (m_closures.canBeginCapture && !m_closures.canBeginCapture()) {
        setState(QStringLiteral("Finish the recorded note before starting dictation."));
        return;
    }
    if (m_session.requiresRecovery()) {
        setState(QStringLiteral("Copy the last result before starting another dictation."));
        return;
    }
    clearPreviousDictation();

    const QUuid generation = m_session.acceptStart();

    m_services.store.beginCapture(generation);
    m_session.recordingClock() = {};
    m_services.receipt.begin(generation);
    m_services.clipboardRestore.setCurrentCapture(generation);
    m_destination->snapshotWritingSettings(generation);

    m_session.setCaptureID(generation);
    m_session.setCaptureBegan(clock().date());
    m_session.setCaptureLocale(m_closures.language ? m_closures.language() : QStringLiteral("en-US"));
    m_session.pendingResult().reset();
    m_backupOnly = false;
    const QStringList hints = recognitionHints(100);

    m_olderEngineAnswer = launchOlderEngineCheck();
    spawnDetached([self = QPointer<Recorder>(this), generation, locale = m_session.captureLocale(), hints,
                      source = m_services.liveTranscriber, older = m_olderEngineAnswer]() -> QCoro::Task<void> {
        if (self)
            co_await self->runCaptureStart(self, generation, locale, hints, source, older);
    });
}

void Recorder::clearPreviousDictation()
{
    cancelCorrectionLearning();
    setNeedsCopyPopup(false);
    setSpeechFailure(std::nullopt);
    m_speculationTimer.reset();
    cancelSpeculativeResult();
    forgetPreparedSession(m_speculativeCleaner);
    m_speculationGate = { clock().now(), std::nullopt, 0 };
    resetTail();
    m_session.setNeedsDictationSettings(false);
}

Recorder::OlderEngineCheck Recorder::launchOlderEngineCheck()
{
    // The probe runs the check on a thread of its own, so the recognizer is made there.
    auto check = [makeRecognizer = m_closures.makeRecognizer,
                     locale = QLocale(m_session.captureLocale())]() -> std::optional<std::shared_ptr<SpeechRecognizer>> {
        std::shared_ptr<SpeechRecognizer> recognizer = makeRecognizer ? makeRecognizer(locale) : nullptr;
        if (recognizer && recognizer->supportsOnDeviceRecognition() && recognizer->isAvailable())
            return recognizer;
        return std::nullopt;
    };
    auto* probe = &m_services.engineProbe;
    return std::make_shared<TaskHandle<OlderEngineAnswer>>(
        spawn([probe, deadline = m_services.engineDeadline, check]() -> QCoro::Task<OlderEngineAnswer> {
            co_return co_await probe->ask(deadline, check);
        }));
}

QCoro::Task<void> Recorder::runCaptureStart(QPointer<Recorder> self, QUuid generation, QString locale,
    QStringList hints, LiveTranscriberSource source, OlderEngineCheck olderEngine)
{
    if (m_destination->writingPreferenceRead()) {
        const OneShot<> read = *m_destination->writingPreferenceRead();
        co_await read;
        if (!self || !m_session.isStartCurrent(generation))
            co_return;
    }
    const Seconds deadline = m_services.engineDeadline;
    LiveTranscriberStart::Answer newer
        = co_await LiveTranscriberStart::prepare(std::move(source), QLocale(locale), hints, deadline);
    if (!self || !m_session.isStartCurrent(generation)) {
        if (newer.transcription) {
            auto late = newer.transcription;
            co_await late->cancel();
        }
        co_return;
    }
    const std::optional<EngineChoice> choice = co_await chooseEngine(self, generation, newer, olderEngine);
    if (!self || !choice)
        co_return;

    QCoro::Task<std::optional<Target>> capturing = m_destination->captureStartTarget(generation);
    std::optional<Target> target = co_await capturing;
    if (!self || startWasLeft(generation, *choice))
        co_return;
    std::optional<FocusedField> field;
    if (!target && m_destination->captureAutomatic() && m_closures.readFocusedField) {
        const auto readFocusedField = m_closures.readFocusedField;
        field = co_await readFocusedField();
        if (!self || startWasLeft(generation, *choice))
            co_return;
    }
    m_destination->adoptStartTarget(std::move(target), std::move(field));
    if (!m_session.requiresRecovery()) {
        setRecovery(std::nullopt, false);
        setNeedsCopyPopup(false);
    }
    m_preview.startOver();
    checkPermissions(generation, *choice);
}

QCoro::Task<std::optional<Recorder::EngineChoice>> Recorder::chooseEngine(
    QPointer<Recorder> self, QUuid generation, LiveTranscriberStart::Answer newer, OlderEngineCheck olderEngine)
{
    if (newer.transcription) {
        m_transcription = newer.transcription;
        co_return EngineChoice { EngineChoice::Kind::newer, newer.transcription, nullptr, std::nullopt };
    }
    if (newer.reason != LiveTranscriptionUnavailable::off)
        qCInfo(lcRecognition(), "Newer speech engine not used reason=%s", qUtf8Printable(rawValue(newer.reason)));

    OlderEngineAnswer older = OlderEngineAnswer::silent();
    try {
        older = co_await olderEngine->value();
    } catch (const Cancelled&) {
    }
    if (!self || !m_session.isStartCurrent(generation))
        co_return std::nullopt;

    switch (older.kind) {
    case OlderEngineAnswer::Kind::ready:
        co_return EngineChoice { EngineChoice::Kind::older, nullptr, *older.value, newer.reason };
    case OlderEngineAnswer::Kind::unavailable:
        failStart(unavailableLanguageText(m_session.captureLocale()));
        co_return std::nullopt;
    case OlderEngineAnswer::Kind::silent:
        break;
    }
    const bool backupReady = m_services.defaults.boolean(speechBackupEnabledKey).valueOr(false)
        && m_closures.speechBackupRouteReady && m_closures.speechBackupRouteReady();
    if (backupReady)
        co_return EngineChoice { EngineChoice::Kind::backupOnly, nullptr, nullptr, newer.reason };
    qCWarning(lcRecognition(), "Speech engine gave no answer at start");
    failStart(QStringLiteral(
        "The speech engine didn’t answer. Restart the computer, or turn on the online speech backup in Settings."));
    setSpeechFailure(speechRestartNotice());
    co_return std::nullopt;
}

bool Recorder::startWasLeft(const QUuid& generation, const EngineChoice& choice)
{
    if (m_session.isStartCurrent(generation))
        return false;
    if (choice.kind == EngineChoice::Kind::newer && m_transcription == choice.transcription)
        dropNewerEngine();
    return true;
}

void Recorder::checkPermissions(const QUuid& generation, const EngineChoice& choice)
{
    SpeechAuthorization& permissions = m_services.permissions;
    const bool microphone = permissions.microphoneStatus() == AuthorizationStatus::authorized;
    if (choice.kind == EngineChoice::Kind::backupOnly) {
        qCInfo(lcRecognition(), "Speech engine gave no answer at start; recording for the backup");
        if (microphone)
            startMicrophone(generation, choice);
        else
            requestMicrophone(generation, choice);
        return;
    }
    if (microphone && permissions.speechRecognitionStatus() == AuthorizationStatus::authorized) {
        startMicrophone(generation, choice);
        return;
    }
    permissions.requestSpeechRecognition(
        [self = QPointer<Recorder>(this), generation, choice](AuthorizationStatus status) {
            postToMain([self, generation, choice, status] {
                if (!self || self->m_session.generation() != generation)
                    return;
                if (status == AuthorizationStatus::authorized)
                    self->requestMicrophone(generation, choice);
                else
                    self->failStart(
                        QStringLiteral("Speech recognition is unavailable. Install the package pocketsphinx-en-us."));
            });
        });
}

void Recorder::requestMicrophone(const QUuid& generation, const EngineChoice& choice)
{
    m_services.permissions.requestMicrophone([self = QPointer<Recorder>(this), generation, choice](bool granted) {
        postToMain([self, generation, choice, granted] {
            if (!self || self->m_session.generation() != generation)
                return;
            if (granted) {
                self->startMicrophone(generation, choice);
                return;
            }
            self->failStart(
                QStringLiteral("Check that a microphone is connected and not muted in the sound settings."));
            self->setSpeechFailure(QStringLiteral("Microphone is blocked.\nCheck sound settings."));
        });
    });
}

void Recorder::failStart(const QString& text)
{
    dropNewerEngine();
    m_session.failStart(text);
    m_destination->forgetTargets();
}

void Recorder::startLiveCleanup(const QUuid& generation)
{
    if (isLiteralCapture())
        return;
    const CleanupStyle style = captureCleanupStyle();
    const bool takeBacks = captureTakeBacks();
    cleaner().prewarm(style, m_session.captureLocale(), takeBacks);
    speculativeCleaner().prewarm(style, m_session.captureLocale(), takeBacks);
    m_speculationGate = { clock().now(), std::nullopt, 0 };
    m_speculationTimer.reset();
    if (!m_cleanup.speculationPass)
        return;
    m_speculationTimer = spawn([self = QPointer<Recorder>(this), generation, locale = m_session.captureLocale()](
                                   CancelToken token) -> QCoro::Task<void> {
        for (;;) {
            co_await clock().sleepFor(Seconds(0.1), token);
            if (!self || !self->m_cleanup.speculationPass(generation, locale))
                co_return;
        }
    });
}

} // namespace cantomelle
