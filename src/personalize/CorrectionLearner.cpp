/*
 * Watches one field after a dictation and saves the spelling fixes made there by hand. Each watch
 * is a coroutine that finds its window if it was given none, then reads the field at an interval
 * until the time limit, a cancellation, or an empty or unreadable field ends it. A correction is
 * saved after it has stayed unchanged for a while with the caret away from it, or at once when the
 * field empties or can no longer be read. Starting a watch drops the one before.
 */
#include "personalize/CorrectionLearner.h"

#include "personalize/CorrectionAlignment.h"
#include "runtime/Text.h"

namespace cantomelle {

// The state of one watch; it lives in the watch's frame and goes with it.
class CorrectionLearner::Run {
public:
    Run(CorrectionWatch watch, MisspelledLookup misspelled, CancelToken token)
        : m_watch(std::move(watch)), m_misspelled(std::move(misspelled)), m_token(std::move(token))
    {
    }

    QCoro::Task<void> watchField()
    {
        // Set before the window search, so time spent searching counts towards the limit.
        m_deadline = clock().now() + m_watch.limit;
        if (!m_watch.window) {
            if (!m_watch.makeWindow)
                co_return;
            const bool found = co_await findWindow();
            if (!found)
                co_return;
        }
        co_await mainLoop();
    }

private:
    // Needs asking again after a co_await, since the watch can be cancelled or superseded while
    // suspended.
    bool stopped() const { return m_token.isCancelled() || !m_watch.isCurrent(); }

    // False when cancelled during the sleep.
    QCoro::Task<bool> pause(Seconds duration)
    {
        try {
            co_await clock().sleepFor(duration, m_token);
        } catch (const Cancelled&) {
            co_return false;
        }
        co_return true;
    }

    QCoro::Task<bool> findWindow()
    {
        const Seconds searchDeadline = clock().now() + windowSearchLimit;
        while (true) {
            if (stopped())
                co_return false;
            const std::optional<CorrectionSnapshot> snapshot = co_await m_watch.read(m_token);
            if (snapshot) {
                if (stopped())
                    co_return false;
                m_watch.window = m_watch.makeWindow(snapshot->value, snapshot->selection);
                if (m_watch.window) {
                    m_watch.confirmInsertion();
                    co_return true;
                }
            }
            // Tested after the read, so a search that is not stopped makes at least one attempt.
            if (clock().now() >= searchDeadline)
                co_return false;
            const bool slept = co_await pause(windowSearchStep);
            if (!slept)
                co_return false;
        }
    }

    QCoro::Task<void> mainLoop()
    {
        while (true) {
            const bool slept = co_await pause(m_watch.interval);
            if (!slept || stopped())
                co_return;
            if (clock().now() >= m_deadline) {
                m_watch.finish();
                co_return;
            }
            const std::optional<CorrectionSnapshot> snapshot = co_await m_watch.read(m_token);
            if (stopped())
                co_return;
            // The first failed read sets the flag and is passed over; a second in a row falls
            // through and ends the watch. take() clears the flag after a good read.
            if (!snapshot && !std::exchange(m_lastReadFailed, true))
                continue;
            if (!snapshot || snapshot->value.trimmed().isEmpty()) {
                // Uses m_full from the last good read, not m_held: with the text gone there is no
                // caret to wait for, so corrections that were not yet clear or stable are
                // considered too.
                const bool saved = co_await saveEach(m_full);
                if (saved)
                    m_watch.finish();
                co_return;
            }
            const bool going = co_await take(*snapshot);
            if (!going || m_token.isCancelled())
                co_return;
        }
    }

    // One good read: the corrections it shows, saved once they stood clear of the caret
    // for a second. False when cancelled while saving.
    QCoro::Task<bool> take(const CorrectionSnapshot& snapshot)
    {
        // With the same text and selection as last time, the diff is skipped and m_full and m_held
        // keep their values.
        if (!m_last || m_last->value != snapshot.value || m_last->selection != snapshot.selection) {
            m_full = diffCorrections(snapshot.value, snapshot.selection, kCorrectionSplitBudget, *m_watch.window);
            m_held = correctionsClearOfCaret(m_full, snapshot.selection.location);
        }
        bool going = true;
        // The first sight of a set only starts the clock, so saving takes at least two reads, and
        // a changed set starts it anew. After a save the set stays pending, and m_handled keeps
        // later reads from saving it again.
        if (!m_held.empty() && m_held == m_pending) {
            if (clock().now() - m_pendingSince >= stableFor)
                going = co_await saveEach(m_held);
        } else if (!m_held.empty()) {
            m_pending = m_held;
            m_pendingSince = clock().now();
        } else {
            m_pending.clear();
        }
        m_last = snapshot;
        m_lastReadFailed = false;
        co_return going;
    }

    // Each dictated word is considered once per watch. False when cancelled while saving.
    QCoro::Task<bool> saveEach(std::vector<SpellingCorrection> corrections)
    {
        for (SpellingCorrection& correction : corrections) {
            const QString key = foldCaseAndDiacritics(correction.original);
            // The insertion comes first, so a word that is turned down as not worth learning also
            // counts as handled.
            if (!m_handled.insert(key).second || !correctionWorthLearning(correction, m_misspelled))
                continue;
            // The list was passed by value, so moving out of it leaves m_held and m_full intact.
            co_await m_watch.save(std::move(correction));
            if (m_token.isCancelled())
                co_return false;
        }
        co_return true;
    }

    CorrectionWatch m_watch;
    MisspelledLookup m_misspelled;
    CancelToken m_token;
    Seconds m_deadline {};
    std::optional<CorrectionSnapshot> m_last;
    std::vector<SpellingCorrection> m_full;
    std::vector<SpellingCorrection> m_held;
    std::vector<SpellingCorrection> m_pending;
    Seconds m_pendingSince {};
    bool m_lastReadFailed = false;
    std::set<QString> m_handled;
};

// The arguments are taken by value and live in the coroutine's frame, so the watch needs nothing
// from the learner object.
QCoro::Task<void> CorrectionLearner::runWatch(CorrectionWatch watch, MisspelledLookup misspelled, CancelToken token)
{
    Run run(std::move(watch), std::move(misspelled), std::move(token));
    co_await run.watchField();
}

CorrectionLearner::CorrectionLearner(MisspelledLookup misspelled) : m_misspelled(std::move(misspelled)) { }

void CorrectionLearner::watch(CorrectionWatch watch)
{
    // Lets go of the old watch before the new one is spawned; assignment alone would spawn first.
    m_work.reset();
    m_work = spawn([watch = std::move(watch), misspelled = m_misspelled](CancelToken token) mutable {
        return runWatch(std::move(watch), std::move(misspelled), std::move(token));
    });
}

std::vector<SpellingCorrection> CorrectionLearner::correctionsClearOfCaret(
    const std::vector<SpellingCorrection>& corrections, qint64 caret)
{
    // Both ends count as touching: for a range from 5 to 9, a caret at 5 or at 9 blocks. One
    // touched correction holds back the whole list.
    for (const SpellingCorrection& correction : corrections) {
        if (caret >= correction.range.start && caret <= correction.range.end())
            return {};
    }
    return corrections;
}

} // namespace cantomelle
