#pragma once

#include "livecleanup/live/LiveDictation.h"
#include "livecleanup/live/TailCleanup.h"
#include "runtime/TaskHandle.h"

#include <QObject>
#include <QPointer>
#include <QUuid>

#include <optional>

namespace cantomelle {

// The recorder's cleanup while the user speaks: on the device, passes that watch the level
// and the live text ten times a second, clean the settled front sentence by sentence (the
// tail) and, in a longer pause, clean the whole live text speculatively so that Stop can
// deliver almost at once. The cloud route (tail edits through the contextual editor) comes
// with the account; until then a dictation with an editing route cleans nothing while
// speaking.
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

    explicit LiveCleanup(LiveDictation& dictation, QObject* parent = nullptr);

    // One pass of the speculation loop, which the recorder runs every 0.1 s while it
    // listens on the device: a pause after speech runs the tail cleanup of finished
    // sentences, else a speculative cleanup of the whole live text. False ends the loop.
    bool speculationPass(const QUuid& generation, const QString& locale);

    // Starts one tail job when the settled text has something to clean; true only then.
    bool runTailCleanup(const QUuid& generation);
    // A tail job of `captureID` is over.
    void endTailJob(const QUuid& captureID);
    // Cancels the tail job and forgets the record: a new dictation, a cancel, or
    // recognition that ended without a stop.
    void resetTail();

    // At Stop: cleans only the rest after the tail record and joins it to the cleaned front,
    // waiting for (or cancelling) a running tail job first. None whenever the tail cannot
    // serve the final text; the final cleanup then cleans the whole text.
    QCoro::Task<std::optional<CleanupOutcome>> finishTail(QUuid captureID, QString finalText, CleanupStyle style,
        QString locale, std::optional<SpokenTakeBack::Context> takeBacks, Seconds deadline, CancelToken token);

    const std::optional<TailCleanup>& tail() const { return m_tail; }
    // A tail job was started and has not ended.
    bool hasTailJob() const { return bool(m_tailJob); }
    int tailPasses() const { return m_tailPasses; }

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
    };

    void startSpeculativeCleanup(const QString& locale);
    static QCoro::Task<CleanupOutcome> speculativeCleanup(QPointer<LiveCleanup> self, QString text, CleanupStyle style,
        QString locale, std::optional<SpokenTakeBack::Context> takeBacks, Seconds deadline, CancelToken token);

    static QCoro::Task<void> runTailEdit(QPointer<LiveCleanup> self, TailJob job, CancelToken token);
    static QCoro::Task<std::optional<CleanupOutcome>> cleanTailPiece(
        QPointer<LiveCleanup> self, const TailJob& job, CancelToken token);
    void acceptTailOutcome(const TailJob& job, const CleanupOutcome& outcome, const CancelToken& token);
    bool tailBelongsTo(const QUuid& captureID, CleanupStyle style, const QString& locale) const;

    QCoro::Task<bool> awaitTailJobAtStop(Seconds deadline, CancelToken token);
    QCoro::Task<std::optional<CleanupOutcome>> cleanRestAtStop(QString rest, CleanupStyle style, QString locale,
        std::optional<SpokenTakeBack::Context> takeBacks, Seconds deadline, CancelToken token);

    LiveDictation& m_dictation;

    std::optional<TailCleanup> m_tail;
    TaskHandle<void> m_tailJob;
    int m_tailPasses = 0;
};

} // namespace cantomelle
