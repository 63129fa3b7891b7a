#include "livecleanup/final/FinalCleanup.h"

#include "cleanup/DictationCleanup.h"
#include "cleanup/EditCheck.h"
#include "cleanup/EnglishLocale.h"
#include "cleanup/TakeBackEditCheck.h"
#include "dictation/Recorder.h"
#include "input/shortcuts/InputDiagnostics.h"
#include "livecleanup/final/FinalCleanupRules.h"
#include "runtime/Clock.h"
#include "store/LibraryStore.h"

namespace cantomelle {

namespace {

using Path = DeliveryReceipt::CleanupPath;
using Stage = DeliveryReceipt::Stage;

const QString kCleaned = QStringLiteral("cleaned");

// The cloud editing provider's routes (the gate's answer that no cloud editing is needed,
// the live tail finished in the cloud) and its contextual editor come with the account.
// Until then they are unavailable here: no dictation has a gate, a cloud tail or an editor,
// and the task goes on to the routes of the device.
std::optional<CleanupOutcome> cloudEditingOutcome(const FinalCleanupJob&)
{
    return std::nullopt;
}

CleanupOutcome outcomeOf(QString text, const QString& state)
{
    return { std::move(text), state, 0, std::nullopt, std::nullopt };
}

struct Current {
    QPointer<Recorder> recorder;
    QUuid generation;
    CancelToken token;

    bool operator()() const { return recorder && !token.isCancelled() && recorder->generation() == generation; }
    DeliveryReceipt& receipt() const { return recorder->receipt(); }
};

QCoro::Task<void> finish(const Current& current, const FinalCleanupJob& job, CleanupOutcome outcome);

QCoro::Task<void> cleanOnDevice(const Current& current, const FinalCleanupJob& job)
{
    const bool english = isEnglishLocale(job.locale);
    if (job.speculative) {
        std::optional<CleanupOutcome> speculative;
        try {
            speculative = co_await job.speculative->value();
        } catch (const Cancelled&) {
        }
        if (!current())
            co_return;
        current.recorder->cancelSpeculativeResult();
        if (speculative && speculative->state == kCleaned) {
            const QString spoken = DictationCleanup::preparedTranscript(
                job.text, english && job.style != CleanupStyle::unchanged, job.takeBacks);
            const bool keepsWords = CleanupRepair::keepsOriginalWords(spoken, speculative->text, english)
                || (english && job.takeBacks
                    && CleanupRepair::keepsWordsAfterTakeBacks(spoken, speculative->text, *job.takeBacks));
            if (keepsWords) {
                current.recorder->cleaner().clearPrepared();
                current.receipt().setCleanupPath(Path::speculative, job.captureID);
                co_await finish(current, job, std::move(*speculative));
                co_return;
            }
        }
    }

    if (const auto& override = current.recorder->closures().cleanupOverride) {
        current.receipt().setCleanupPath(
            job.style == CleanupStyle::unchanged ? Path::unchanged : Path::fresh, job.captureID);
        CleanupOutcome outcome = co_await override(job.text, job.style, job.locale);
        co_await finish(current, job, std::move(outcome));
        co_return;
    }

    const auto left = [&] { return job.deadline - clock().now(); };
    std::optional<Path> path;
    if (job.style != CleanupStyle::unchanged && left() > Seconds(0)) {
        // The two cleaners share the model: the final one starts only once the other is idle.
        const bool idle = co_await current.recorder->speculativeCleaner().waitUntilIdle(
            std::min(left(), speculativeCleanerWait), current.token);
        if (!current())
            co_return;
        if (idle && left() > Seconds(0))
            path = Path::fresh;
    } else {
        if (!current())
            co_return;
        if (job.style == CleanupStyle::unchanged)
            path = Path::unchanged;
    }

    if (path) {
        current.receipt().setCleanupPath(*path, job.captureID);
        CleanupOutcome outcome = co_await current.recorder->cleaner().run(
            job.text, job.style, job.locale, std::max(left(), Seconds(0)), job.takeBacks, current.token);
        co_await finish(current, job, std::move(outcome));
        co_return;
    }
    current.receipt().setCleanupPath(Path::deadline, job.captureID);
    co_await finish(current, job,
        outcomeOf(fallbackRuleChain(job.text, job.style, job.locale, job.takeBacks), QStringLiteral("timeout")));
}

// The sentences cleaned while the user spoke serve the final text when the tail finish can
// join the cleaned rest to them; else the whole text is cleaned.
QCoro::Task<void> cleanWithTailOrOnDevice(const Current& current, const FinalCleanupJob& job)
{
    std::optional<CleanupOutcome> tail = co_await current.recorder->finishTail(
        job.captureID, job.text, job.style, job.locale, job.takeBacks, job.deadline, current.token);
    if (!current())
        co_return;
    if (!tail) {
        co_await cleanOnDevice(current, job);
        co_return;
    }
    current.recorder->cancelSpeculativeResult();
    current.recorder->cleaner().clearPrepared();
    current.receipt().setCleanupPath(Path::tail, job.captureID);
    co_await finish(current, job, std::move(*tail));
}

QCoro::Task<void> finish(const Current& current, const FinalCleanupJob& job, CleanupOutcome outcome)
{
    if (!current())
        co_return;
    Recorder& recorder = *current.recorder;
    current.receipt().mark(Stage::editingFinished, job.captureID);
    const qint64 milliseconds = outcome.milliseconds;
    recorder.diagnostics().recordValue(
        InputDiagnosticEvent::cleanupFinished, job.captureID, [milliseconds] { return milliseconds; });

    QString text = outcome.text;
    if (!job.isProtected && !job.snippet) {
        // Words the cleanup brought back to their spoken form get their written form again.
        text = recorder.store().replaceSpokenWords(text, WordField::spoken);
        if (job.style != CleanupStyle::unchanged)
            text = job.writingContext.applyLayout(text, job.locale);
    }
    CaptureResult result;
    result.id = job.captureID;
    result.text = text;
    result.createdAt = job.createdAt;
    result.originalText = job.raw;
    result.cleanupState = outcome.state;
    result.cleanupMilliseconds = outcome.milliseconds;
    result.recognitionLocale = job.locale;
    result.recordingSeconds = job.recordingSeconds;
    result.cleanupStyle = rawValue(job.style);
    result.cleanupErrorKind = outcome.errorKind;

    co_await recorder.deliver(std::move(result), job.target, current.token);
    if (current())
        current.recorder->concludeDelivery(job.generation);
}

} // namespace

QCoro::Task<void> runFinalCleanup(QPointer<Recorder> recorder, FinalCleanupJob job, CancelToken token)
{
    const Current current { recorder, job.generation, token };
    if (!current())
        co_return;
    current.receipt().mark(Stage::editingStarted, job.captureID);
    if (job.isProtected) {
        current.receipt().setCleanupPath(Path::protectedDestination, job.captureID);
        co_await finish(current, job, outcomeOf(job.raw, QStringLiteral("unchanged")));
    } else if (job.snippet) {
        current.receipt().setCleanupPath(Path::snippet, job.captureID);
        co_await finish(current, job, outcomeOf(job.text, QStringLiteral("snippet")));
    } else if (job.literal) {
        current.receipt().setCleanupPath(Path::literal, job.captureID);
        co_await finish(current, job,
            outcomeOf(literalRouteText(job.text, job.style, job.locale, job.takeBacks), QStringLiteral("literal")));
    } else if (auto cloud = cloudEditingOutcome(job)) {
        co_await finish(current, job, std::move(*cloud));
    } else {
        co_await cleanWithTailOrOnDevice(current, job);
    }
}

} // namespace cantomelle
