/*
 * Turns a finished transcript into the text that is delivered. The entry point sorts out
 * protected, snippet and literal jobs, which need no model; the rest go through the cloud gate,
 * the live tail, the contextual editor or the on-device cleaner, each falling through to the next
 * when it yields nothing. Every route records its path on the receipt and then ends in one shared
 * last step that restores written forms, applies the layout and delivers. The coroutines share one
 * guard object, which has to be asked again after a wait before the recorder is touched.
 */
#include "livecleanup/final/FinalCleanup.h"

#include "cleanup/DictationCleanup.h"
#include "cleanup/EditCheck.h"
#include "cleanup/EnglishLocale.h"
#include "cleanup/RulePasses.h"
#include "cleanup/TakeBackEditCheck.h"
#include "dictation/Recorder.h"
#include "input/shortcuts/InputDiagnostics.h"
#include "livecleanup/final/FinalCleanupRules.h"
#include "livecleanup/final/FinalEditing.h"
#include "personalize/SanitizedEmojiList.h"
#include "runtime/Clock.h"
#include "store/LibraryStore.h"

namespace cantomelle {

namespace {

using Path = DeliveryReceipt::CleanupPath;
using Stage = DeliveryReceipt::Stage;

// The one state that lets a speculative result be reused; a result marked cancelled or timeout
// fails this test and the text is cleaned afresh.
const QString kCleaned = QStringLiteral("cleaned");
// Caps how long a gate question still pending at Stop can hold up the delivery.
constexpr Seconds gateAnswerWait { 0.7 };
// Limit of the contextual edit on its own; that edit does not look at the job's deadline.
constexpr Seconds finalEditLimit { 4.0 };
constexpr qsizetype favoriteEmojiLimit = 12;

// For results no model produced: zero milliseconds and both optional fields empty.
CleanupOutcome outcomeOf(QString text, const QString& state)
{
    return { std::move(text), state, 0, std::nullopt, std::nullopt };
}

// Tells whether the dictation is still the one being finished. The recorder can vanish or start
// another dictation during any co_await, so ask again after one; receipt() dereferences the
// recorder without a check of its own.
struct Current {
    QPointer<Recorder> recorder;
    QUuid generation;
    CancelToken token;

    bool operator()() const { return recorder && !token.isCancelled() && recorder->generation() == generation; }
    DeliveryReceipt& receipt() const { return recorder->receipt(); }
};

// `replacesSpokenWords`: the text came from an edit that did not know the user's words.
QCoro::Task<void> finish(
    const Current& current, const FinalCleanupJob& job, CleanupOutcome outcome, bool replacesSpokenWords = false);

// Tries in turn the speculative result, an override, the final cleaner and, when time has run out,
// the plain rules.
QCoro::Task<void> cleanOnDevice(const Current& current, const FinalCleanupJob& job)
{
    const bool english = isEnglishLocale(job.locale);
    if (job.speculative) {
        std::optional<CleanupOutcome> speculative;
        try {
            speculative = co_await job.speculative->value();
        } catch (const Cancelled&) {
        }
        // The catch above only leaves the result empty, so this check separates a dead dictation
        // from a speculation that was merely cancelled.
        if (!current())
            co_return;
        current.recorder->cancelSpeculativeResult();
        if (speculative && speculative->state == kCleaned) {
            // The comparison starts from the transcript after the rule passes, so words those
            // passes changed are not held against the result.
            const QString spoken = DictationCleanup::preparedTranscript(
                job.text, english && job.style != CleanupStyle::unchanged, job.takeBacks);
            // A result that fails the first check may still pass in English with take-backs on,
            // where words the user took back are allowed to be missing.
            const bool keepsWords = CleanupRepair::keepsOriginalWords(spoken, speculative->text, english)
                || (english && job.takeBacks
                    && CleanupRepair::keepsWordsAfterTakeBacks(spoken, speculative->text, *job.takeBacks));
            if (keepsWords) {
                // The final cleaner will not run on this path, so what was prepared for it is
                // dropped.
                current.recorder->cleaner().clearPrepared();
                current.receipt().setCleanupPath(Path::speculative, job.captureID);
                co_await finish(current, job, std::move(*speculative));
                co_return;
            }
        }
    }

    // Stands in for the cleaner and skips the idle wait and the deadline below.
    if (const auto& override = current.recorder->closures().cleanupOverride) {
        current.receipt().setCleanupPath(
            job.style == CleanupStyle::unchanged ? Path::unchanged : Path::fresh, job.captureID);
        CleanupOutcome outcome = co_await override(job.text, job.style, job.locale);
        co_await finish(current, job, std::move(outcome));
        co_return;
    }

    // Read afresh at each use, since the waits in between use up time; it turns negative once the
    // deadline has passed.
    const auto left = [&] { return job.deadline - clock().now(); };
    std::optional<Path> path;
    if (job.style != CleanupStyle::unchanged && left() > Seconds(0)) {
        // The two cleaners share the model: the final one starts only once the other is idle.
        const bool idle = co_await current.recorder->speculativeCleaner().waitUntilIdle(
            std::min(left(), speculativeCleanerWait), current.token);
        if (!current())
            co_return;
        // The wait may have used up the remaining time, so it is measured again. A busy model or
        // no time left leaves the path empty, which leads to the rules at the end.
        if (idle && left() > Seconds(0))
            path = Path::fresh;
    } else {
        if (!current())
            co_return;
        // Unchanged text needs no wait for the model and keeps this path even past the deadline;
        // for other styles, being here means the time is up.
        if (job.style == CleanupStyle::unchanged)
            path = Path::unchanged;
    }

    if (path) {
        current.receipt().setCleanupPath(*path, job.captureID);
        // The clamp matters for the unchanged style, which can get here late: 0.2 s past the
        // deadline gives a limit of 0, not -0.2.
        CleanupOutcome outcome = co_await current.recorder->cleaner().run(
            job.text, job.style, job.locale, std::max(left(), Seconds(0)), job.takeBacks, current.token);
        co_await finish(current, job, std::move(outcome));
        co_return;
    }
    // Reached when no cleaner could start in time. The text still gets the rule passes in English
    // and stays as it is in other languages.
    current.receipt().setCleanupPath(Path::deadline, job.captureID);
    co_await finish(current, job,
        outcomeOf(fallbackRuleChain(job.text, job.style, job.locale, job.takeBacks), QStringLiteral("timeout")));
}

// The sentences cleaned while the user spoke serve the final text when the tail finish can
// join the cleaned rest to them; else the whole text is cleaned.
QCoro::Task<void> cleanWithTailOrOnDevice(const Current& current, const FinalCleanupJob& job)
{
    // The tail gets the same deadline that the on-device route would use afterwards, so a failed
    // attempt shortens the time left for that route.
    std::optional<CleanupOutcome> tail = co_await current.recorder->finishTail(
        job.captureID, job.text, job.style, job.locale, job.takeBacks, job.deadline, current.token);
    if (!current())
        co_return;
    if (!tail) {
        co_await cleanOnDevice(current, job);
        co_return;
    }
    // The tail supplied the text, so the speculative run and the prepared final cleaner are both
    // of no more use.
    current.recorder->cancelSpeculativeResult();
    current.recorder->cleaner().clearPrepared();
    current.receipt().setCleanupPath(Path::tail, job.captureID);
    co_await finish(current, job, std::move(*tail));
}

// The contextual edit of the whole text, once the live tail has had its edits; a failed edit
// delivers the rule-cleaned text.
QCoro::Task<void> cleanWithEditor(const Current& current, const FinalCleanupJob& job)
{
    const FinalEditing& editing = *job.editing;
    // Only the cloud permission waits here; an on-device edit starts at once.
    if (editing.permission == EditingPermission::cloudAllowed) {
        if (editing.live) {
            QCoro::Task<void> tailEnded = editing.live->awaitTailJob();
            co_await tailEnded;
        }
        // A tail edit abandoned before Stop may still be draining, too.
        QCoro::Task<void> idle = waitForEditorIdle(editing.editor, current.token);
        co_await idle;
    }
    if (!current())
        co_return;
    current.receipt().setCleanupPath(Path::contextual, job.captureID);

    // The old editor may still drain an abandoned tail edit: a fresh one takes this edit.
    std::shared_ptr<ContextualEditor> editor = editing.editor;
    // Replaced only when it is still busy, works in the cloud and the route has a gate to build a
    // new provider from. In other cases the same editor is used again.
    if (editor->isEditing() && editor->location() == EditingLocation::cloud && editing.route && editing.route->gate)
        editor = std::make_shared<ContextualEditor>(
            std::make_shared<CloudEditingProvider::RecordingProvider>(*editing.route->gate));

    // Comes after the waits and the receipt, so an unchanged text is also recorded as contextual,
    // but it is delivered raw and no request is sent.
    if (job.style == CleanupStyle::unchanged) {
        co_await finish(current, job, outcomeOf(job.raw, QStringLiteral("unchanged")));
        co_return;
    }
    const bool english = isEnglishLocale(job.locale);
    const auto takenBack
        = [&](const QString& text) { return SpokenTakeBack::applyEdits(text, *job.takeBacks).text; };
    // The text to fall back on if the edit fails: the job's text, less what the user took back
    // when that is on for English.
    const QString kept = english && job.takeBacks ? takenBack(job.text) : job.text;

    // Stands as the result when there is no valid dictionary, since the block below is then
    // skipped and nothing is sent.
    CleanupOutcome outcome = outcomeOf(kept, QStringLiteral("original:contextual:dictionaryInvalid"));
    bool replacesSpokenWords = false;
    if (editing.dictionary) {
        ContextualEditingRequest request;
        request.id = QUuid::createUuid();
        // The editor works from the raw transcript, not from job.text as the fallback does; the
        // user's words reach it through the dictionary instead.
        request.original = english && job.takeBacks ? takenBack(job.raw) : job.raw;
        // These two repairs run only for an English on-device edit. The weekday one is left out
        // when take-backs are on, because they have already been applied to the text.
        if (english && editor->location() == EditingLocation::onDevice)
            request.original
                = fixPluralSubjectVerb(job.takeBacks ? request.original : fixWeekdayExcuseMe(job.raw));
        request.surface = job.writingContext.surface;
        request.tone = job.writingContext.tone;
        request.locale = job.locale;
        request.dictionary = *editing.dictionary;
        // Only a social surface sends emojis, limited to 12.
        if (job.writingContext.surface == WritingSurface::social)
            request.favoriteEmojis = sanitizedEmojiList(job.favoriteEmojis, favoriteEmojiLimit);
        // Must be read before the request is moved into the edit below.
        const bool withoutWords = request.dictionary.entries.empty();

        const Seconds start = clock().now();
        QCoro::Task<ContextualEditingOutcome> editingTask
            = editor->edit(std::move(request), editing.permission, finalEditLimit, current.token);
        const ContextualEditingOutcome edited = co_await editingTask;
        // Seconds become whole milliseconds with the fraction cut off: 1.25 s is stored as 1250.
        const qint64 milliseconds = qint64((clock().now() - start).count() * 1000);
        const bool succeeded = edited.state == ContextualEditingOutcome::State::edited;
        outcome = { succeeded ? edited.text : kept, provenanceKey(edited.state, editor->location()), milliseconds,
            std::nullopt, std::nullopt };
        // An edit made with an empty dictionary may have left the user's words in spoken form, so
        // the last step has to replace them; a failed edit does not ask for that.
        replacesSpokenWords = succeeded && withoutWords;
    }
    // An English text whose edit failed gets the full rule chain in place of the take-back pass
    // alone. A cancelled edit keeps its text, and so does a language other than English.
    if (outcome.state.startsWith(QStringLiteral("original:"))
        && outcome.state != QStringLiteral("original:contextual:cancelled") && english)
        outcome.text = fallbackRuleChain(job.text, job.style, job.locale, job.takeBacks);
    co_await finish(current, job, std::move(outcome), replacesSpokenWords);
}

// The gate's answer that the text is clean, then the live tail finished in the cloud; else
// the contextual edit, or without an editor the routes of the device.
QCoro::Task<void> cleanAfterGate(const Current& current, const FinalCleanupJob& job)
{
    // The pointer is valid throughout, as the job owns the editing data and outlives this
    // coroutine.
    const FinalEditing* editing = job.editing.get();
    if (editing && editing->gate) {
        // Asks with the raw text, whose key has to equal that of a question asked during a pause;
        // if the user went on speaking after it, no answer is found and the edit goes ahead.
        QCoro::Task<bool> waiting = editing->gate->waitForAnswer(job.raw, gateAnswerWait, current.token);
        if (co_await waiting) {
            if (!current())
                co_return;
            current.receipt().setCleanupPath(Path::gated, job.captureID);
            // A clean verdict spares the model but not the rules, so English hesitation sounds
            // still go.
            co_await finish(current, job,
                outcomeOf(literalRouteText(job.text, job.style, job.locale, job.takeBacks), QStringLiteral("gate:clean")));
            co_return;
        }
    }
    // Safe to reach without asking the guard, because only the job's data is used and `live` turns
    // null together with its object.
    if (editing && editing->cloudTail && editing->live) {
        QCoro::Task<std::optional<CleanupOutcome>> finishing = editing->live->finishTail(job.captureID, job.text,
            job.style, job.locale, job.takeBacks, job.deadline, current.token, editing->cloudTail);
        std::optional<CleanupOutcome> tail = co_await finishing;
        if (tail) {
            if (!current())
                co_return;
            current.receipt().setCleanupPath(Path::cloudTail, job.captureID);
            co_await finish(current, job, std::move(*tail));
            co_return;
        }
    }
    // Covers both waits above when they gave no text.
    if (!current())
        co_return;
    if (editing)
        co_await cleanWithEditor(current, job);
    else
        co_await cleanWithTailOrOnDevice(current, job);
}

// The shared end of the routes. Marks the editing as finished, completes the text, then hands it
// over with what is known about how it was made.
QCoro::Task<void> finish(const Current& current, const FinalCleanupJob& job, CleanupOutcome outcome, bool replacesSpokenWords)
{
    if (!current())
        co_return;
    Recorder& recorder = *current.recorder;
    current.receipt().mark(Stage::editingFinished, job.captureID);
    const qint64 milliseconds = outcome.milliseconds;
    recorder.diagnostics().recordValue(
        InputDiagnosticEvent::cleanupFinished, job.captureID, [milliseconds] { return milliseconds; });

    QString text = outcome.text;
    // Protected and snippet texts must arrive exactly as they are, so neither word replacement nor
    // layout touches them.
    if (!job.isProtected && !job.snippet) {
        // Words the cleanup brought back to their spoken form get their written form again.
        if (!job.editing || replacesSpokenWords)
            text = recorder.store().replaceSpokenWords(text, WordField::spoken);
        // Layout follows the word replacement, so it sees the final words.
        if (job.style != CleanupStyle::unchanged)
            text = job.writingContext.applyLayout(text, job.locale);
    }
    CaptureResult result;
    result.id = job.captureID;
    result.text = text;
    result.createdAt = job.createdAt;
    result.originalText = OptionalStoredText::derivedFrom(result.text, StoredText(job.raw));
    result.cleanupState = outcome.state;
    result.cleanupMilliseconds = outcome.milliseconds;
    result.recognitionLocale = job.locale;
    result.recordingSeconds = job.recordingSeconds;
    result.cleanupStyle = rawValue(job.style);
    result.cleanupErrorKind = outcome.errorKind;

    co_await recorder.deliver(std::move(result), job.target, current.token);
    // Delivery can outlast the recorder, so the guard is asked again and the recorder reached
    // through it, not through the reference taken above.
    if (current())
        current.recorder->concludeDelivery(job.generation);
}

} // namespace

QCoro::Task<void> runFinalCleanup(QPointer<Recorder> recorder, FinalCleanupJob job, CancelToken token)
{
    // The helpers take this object and the job by reference. That holds because each is awaited
    // here, inside the frame that owns both.
    const Current current { recorder, job.generation, token };
    if (!current())
        co_return;
    current.receipt().mark(Stage::editingStarted, job.captureID);
    // The order decides when several flags are set: a protected destination gets the raw
    // transcript even if the text matched a snippet.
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
    } else {
        co_await cleanAfterGate(current, job);
    }
}

} // namespace cantomelle
