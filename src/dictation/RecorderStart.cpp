#include "dictation/Recorder.h"

#include "dictation/LiveText.h"
#include "dictation/SpeechFailureText.h"
#include "input/insertion/PendingClipboardRestore.h"
#include "input/insertion/TargetCapture.h"
#include "platform/SpeechAuthorization.h"
#include "platform/SecureInput.h"
#include "platform/Workspace.h"
#include "runtime/Clock.h"
#include "runtime/LocaleNames.h"
#include "runtime/Logging.h"
#include "runtime/UserDefaults.h"
#include "store/LibraryStore.h"

#include <QLocale>

namespace cantomelle {

namespace {

// Applications whose focused field may not be ready when the dictation starts.
bool retriesTargetCapture(const std::optional<RunningApplication>& application)
{
    const std::optional<QString> id = application ? application->bundleIdentifier : std::nullopt;
    return id == QLatin1String("com.anthropic.claudefordesktop") || id == QLatin1String("com.t3tools.t3code");
}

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
    snapshotWritingSettings(generation);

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

void Recorder::snapshotWritingSettings(const QUuid& generation)
{
    m_writingPreferenceRead.reset();
    if (m_closures.writingPreferenceSnapshot) {
        const OneShot<> read;
        m_writingPreferenceRead = read;
        // Runs at once up to its first wait, so a preference known at once is adopted here.
        (void)readWritingPreference(QPointer<Recorder>(this), generation, read);
    } else {
        m_capturedManualStyle = m_closures.cleanupStyle ? m_closures.cleanupStyle() : CleanupStyle::light;
        m_captureAutomatic = false;
        m_capturedTakeBacks = m_closures.takeBacksSetting ? m_closures.takeBacksSetting() : true;
    }
    m_capturedAppStyles = m_closures.appStyleOverrides ? m_closures.appStyleOverrides() : AppStyleOverrides();
    m_capturedWritingContext = m_closures.writingContext ? m_closures.writingContext() : std::nullopt;
}

QCoro::Task<void> Recorder::readWritingPreference(QPointer<Recorder> self, QUuid generation, OneShot<> read)
{
    const auto snapshot = self->m_closures.writingPreferenceSnapshot;
    const WritingPreferenceState preference = co_await snapshot();
    if (self && self->m_session.generation() == generation)
        self->adoptWritingPreference(preference);
    read.complete();
}

void Recorder::adoptWritingPreference(const WritingPreferenceState& preference)
{
    const auto manualStyle
        = [this] { return m_closures.cleanupStyle ? m_closures.cleanupStyle() : CleanupStyle::light; };
    m_capturedManualStyle = fromRawValue<CleanupStyle>(rawValue(preference.style)).value_or(manualStyle());
    m_captureAutomatic = preference.automatic;
    m_capturedTakeBacks = preference.takeBacksLeftOut();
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
    if (m_writingPreferenceRead) {
        const OneShot<> read = *m_writingPreferenceRead;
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

    std::optional<Target> target = co_await captureStartTarget(self, generation);
    if (!self || startWasLeft(generation, *choice))
        co_return;
    std::optional<FocusedField> field;
    if (!target && m_captureAutomatic && m_closures.readFocusedField) {
        const auto readFocusedField = m_closures.readFocusedField;
        field = co_await readFocusedField();
        if (!self || startWasLeft(generation, *choice))
            co_return;
    }
    adoptStartTarget(std::move(target), std::move(field));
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

QCoro::Task<std::optional<Target>> Recorder::captureStartTarget(QPointer<Recorder> self, QUuid generation)
{
    SecureInput& secureInput = m_services.secureInput;
    Workspace& workspace = m_services.workspace;
    const std::optional<RunningApplication> front = workspace.frontmostApplication();
    const bool retrying = !secureInput.isEnabled() && retriesTargetCapture(front);
    const std::optional<qint64> frontPid = front ? std::optional(front->processIdentifier) : std::nullopt;

    auto attempt = [self, generation] { return captureTargetFor(self, generation, true); };
    auto keepTrying = [self, generation, retrying, frontPid, &secureInput, &workspace] {
        if (!retrying || !self || !self->m_session.isStartCurrent(generation))
            return false;
        const auto now = workspace.frontmostApplication();
        const std::optional<qint64> pid = now ? std::optional(now->processIdentifier) : std::nullopt;
        return pid == frontPid && !secureInput.isEnabled();
    };
    co_return co_await TargetCapture::retryTargetCapture(attempt, keepTrying, CancelToken());
}

QCoro::Task<std::optional<Target>> Recorder::captureTargetFor(
    QPointer<Recorder> self, QUuid captureID, bool recordsBlocked)
{
    if (!self || !self->m_closures.captureTarget)
        co_return std::nullopt;
    const auto captureTarget = self->m_closures.captureTarget;
    auto blocked = std::make_shared<bool>(false);
    const auto onSecureField = [blocked] { *blocked = true; };
    std::optional<Target> target = co_await captureTarget(captureID, onSecureField);
    if (self && recordsBlocked)
        self->m_targetBlockedBySecureInput = *blocked;
    co_return target;
}

bool Recorder::startWasLeft(const QUuid& generation, const EngineChoice& choice)
{
    if (m_session.isStartCurrent(generation))
        return false;
    if (choice.kind == EngineChoice::Kind::newer && m_transcription == choice.transcription)
        dropNewerEngine();
    return true;
}

void Recorder::adoptStartTarget(std::optional<Target> target, std::optional<FocusedField> field)
{
    m_target = target;
    m_initialTarget = std::move(target);
    m_initialField = std::move(field);
    std::optional<CleanupContext> context;
    if (m_target)
        context = m_target->cleanupContext;
    else if (m_initialField)
        context = m_initialField->context;
    m_capturedAutomaticRoute = context && m_closures.resolveAutomaticRoute
        ? m_closures.resolveAutomaticRoute(m_capturedAppStyles, *context)
        : AutomaticRoute { CleanupStyle::light, false, false };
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
    m_target.reset();
    m_initialTarget.reset();
    m_initialField.reset();
}

bool Recorder::isLiteralCapture() const
{
    return m_captureAutomatic && m_capturedAutomaticRoute.literal && !m_capturedAutomaticRoute.isProtected;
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
