#pragma once

#include "dictation/RecorderHooks.h"
#include "livecleanup/live/CloudGate.h"
#include "livecleanup/live/CloudTailContext.h"
#include "livecleanup/live/LiveDictation.h"
#include "livecleanup/live/TailCleanup.h"
#include "runtime/TaskHandle.h"

#include <QObject>
#include <QPointer>
#include <QUuid>

#include <memory>
#include <optional>

namespace cantomelle {

// The recorder's cleanup while the user speaks: passes that watch the level and the live text
// ten times a second and clean the settled front sentence by sentence (the tail). On the
// device a longer pause also cleans the whole live text speculatively, so that Stop can
// deliver almost at once; on the cloud route the finished sentences go to the contextual
// editor and the pause watch asks the cloud gate ahead of Stop.
// Main thread. It must not outlive its dictation; its tasks hold it weakly.
class LiveCleanup final : public QObject {
    Q_OBJECT

public:
    // The speculation loop's pause: silence and a settled text.
    static constexpr Seconds pauseSilence { 0.3 };
    static constexpr Seconds pauseSettled { 0.4 };
    static constexpr int speculativeRunsPerDictation = 2;
    static constexpr Seconds speculativeDeadline { 4.0 };
    // The longest wait for each cleaner to become idle.
    static constexpr Seconds cleanerIdleWait { 0.3 };

    static constexpr int tailJobsPerDictation = 16;
    static constexpr int settledWordsNeeded = 24;
    static constexpr int pieceWordsNeeded = 8;
    static constexpr Seconds tailCleanLimit { 4.0 };
    // At Stop: how long a running tail job is waited for, and how often it is looked at.
    static constexpr Seconds finishJobWait { 1.5 };
    static constexpr Seconds finishJobPoll { 0.015 };
    static constexpr int cloudTailJobsPerDictation = 6;
    static constexpr Seconds cloudEditLimit { 4.0 };
    // The pause watch's pause: silence and a settled text.
    static constexpr Seconds watchSilence { 0.15 };
    static constexpr Seconds watchSettled { 0.25 };

    explicit LiveCleanup(LiveDictation& dictation, QObject* parent = nullptr);

    // A dictation starts: the previous one's gate goes with its questions.
    void dropCloudGate();
    // The recorder's cancel: the waiting edit of the route's editor ends `cancelled` and the
    // gate's questions stop; the gate stays.
    void cancelEditing();
    // Which loop runs once the microphone does; the pause watch makes the dictation's gate.
    LiveCleanupLoop chooseLoop();
    // The dictation's gate, made on first use when the route has one; none without.
    std::shared_ptr<CloudGate> cloudGateIfAvailable();

    // One pass of the loop chosen, which the recorder runs every 0.1 s while it listens. On
    // the device a pause after speech runs the tail cleanup of finished sentences, else a
    // speculative cleanup of the whole live text; the pause watch runs the tail cleanup and
    // asks the gate about the live text. False ends the loop.
    bool speculationPass(const QUuid& generation, const QString& locale);

    // Starts one tail job when the settled text has something to clean; true only then.
    bool runTailCleanup(const QUuid& generation);
    // A tail job of `captureID` is over.
    void endTailJob(const QUuid& captureID);
    // Cancels the tail job and forgets the record and the cloud tail's context: a new
    // dictation, a cancel, or recognition that ended without a stop.
    void resetTail();

    // At Stop: cleans only the rest after the tail record and joins it to the cleaned front,
    // waiting for (or, on the device, cancelling) a running tail job first. With `cloud` the
    // rest goes to the route's editor. None whenever the tail cannot serve the final text;
    // the final cleanup then cleans the whole text.
    QCoro::Task<std::optional<CleanupOutcome>> finishTail(QUuid captureID, QString finalText, CleanupStyle style,
        QString locale, std::optional<SpokenTakeBack::Context> takeBacks, Seconds deadline, CancelToken token,
        std::optional<CloudTailContext> cloud = std::nullopt);
    // Waits for the running tail job to end, however long its edit takes.
    QCoro::Task<void> awaitTailJob();

    const std::optional<TailCleanup>& tail() const { return m_tail; }
    // A tail job was started and has not ended.
    bool hasTailJob() const { return bool(m_tailJob); }
    int tailPasses() const { return m_tailPasses; }
    // The writing context of the dictation's first cloud tail job, kept for the rest.
    const std::optional<RecordingWritingContext>& cloudTailContext() const { return m_cloudTailContext; }
    const std::shared_ptr<CloudGate>& cloudGate() const { return m_cloudGate; }

private:
    // What one tail job works on, fixed when it starts.
    struct TailJob {
        QUuid captureID;
        QString piece;
        // The prepared text the piece was taken from.
        QString prepared;
        CleanupStyle style = CleanupStyle::light;
        QString locale;
        bool english = false;
        CleanupOverride cleanupOverride;
        // On the cloud route: the piece goes to the route's editor with this context.
        std::optional<CloudTailContext> cloud;
    };

    bool pauseWatchPass(const QUuid& generation);
    void startSpeculativeCleanup(const QString& locale);
    static QCoro::Task<CleanupOutcome> speculativeCleanup(QPointer<LiveCleanup> self, QString text, CleanupStyle style,
        QString locale, std::optional<SpokenTakeBack::Context> takeBacks, Seconds deadline, CancelToken token);

    static QCoro::Task<void> runTailEdit(QPointer<LiveCleanup> self, TailJob job, CancelToken token);
    static QCoro::Task<std::optional<CleanupOutcome>> cleanTailPiece(
        QPointer<LiveCleanup> self, const TailJob& job, CancelToken token);
    void acceptTailOutcome(const TailJob& job, const CleanupOutcome& outcome, const CancelToken& token);
    bool tailBelongsTo(const QUuid& captureID, CleanupStyle style, const QString& locale) const;

    // The piece edited as a cloud tail job edits it.
    static QCoro::Task<CleanupOutcome> editPiece(
        QString piece, CloudTailContext cloud, QString locale, bool english, CancelToken token);
    RecordingWritingContext cloudTailWritingContext(CleanupStyle style);

    QCoro::Task<bool> awaitTailJobAtStop(Seconds deadline, CancelToken token);
    QCoro::Task<std::optional<CleanupOutcome>> cleanRestAtStop(QString rest, CleanupStyle style, QString locale,
        std::optional<SpokenTakeBack::Context> takeBacks, Seconds deadline, CancelToken token);

    LiveDictation& m_dictation;

    std::optional<TailCleanup> m_tail;
    TaskHandle<void> m_tailJob;
    int m_tailPasses = 0;
    std::optional<RecordingWritingContext> m_cloudTailContext;
    std::optional<QString> m_lastCloudSegment;

    std::shared_ptr<CloudGate> m_cloudGate;
    // The gate the pause watch asks, and the text it asked about last.
    std::shared_ptr<CloudGate> m_watchGate;
    QString m_lastAskedText;
};

} // namespace cantomelle
