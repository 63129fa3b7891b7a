/*
 * Provides sync bindings whose closures answer from a script instead of doing any sync work. Each
 * closure runs a small coroutine that first goes through arrive(), where the call is recorded by
 * name, optionally held and optionally failed, and only then gives its answer or notes its
 * argument. The closures share one State with the fake, so a test can change answers, failures and
 * holds between calls or while one is waiting. Names tie the parts together: the string a closure
 * records is the one that count, failWith, hold, release and waiting expect.
 */
#include "support/sync/FakeSyncBindings.h"

#include "runtime/OneShot.h"
#include "runtime/RawValueEnum.h"

#include <algorithm>
#include <set>

namespace cantomelle::test {

// Shared by the fake, its closures and their running coroutines. `waiters` is a multimap because
// several calls of one name can be held at once.
struct FakeSyncBindings::State {
    Answers answers;
    std::vector<QString> calls;
    std::map<QString, std::exception_ptr> failures;
    std::set<QString> held;
    std::multimap<QString, OneShot<>> waiters;
    std::vector<QUuid> appliedPrivacy;
    std::vector<SyncWritingChoice> writingChoices;
    std::vector<std::optional<QString>> keptCursors;
};

namespace {

using State = FakeSyncBindings::State;
using Client = std::shared_ptr<SyncClient>;

// The common entry of the calls. The order matters: recording comes first, so a held or failing
// call is already visible in calls(), and the failure is looked up last, so one set during the
// hold still applies.
QCoro::Task<void> arrive(std::shared_ptr<State> state, QString name, CancelToken token)
{
    state->calls.push_back(name);
    if (state->held.contains(name)) {
        const OneShot<> released;
        state->waiters.emplace(name, released);
        // Lets the caller's token end the wait too; the registration must live until the co_await
        // is done.
        const CancelRegistration cancelling = released.cancelOn(token);
        co_await released;
    }
    // The entry is left in place, so the call goes on failing until failWith is given a null error
    // for that name.
    const auto failure = state->failures.find(name);
    if (failure != state->failures.end())
        std::rethrow_exception(failure->second);
}

template <class T, class Answer>
QCoro::Task<T> answer(std::shared_ptr<State> state, QString name, Answer give, CancelToken token)
{
    QCoro::Task<void> arriving = arrive(state, name, token);
    co_await std::move(arriving);
    // `give` runs only after arrival and reads the live state, so an answer changed while the call
    // was held is the one returned.
    co_return give(*state);
}

// For calls without a result: they finish or throw, and their arguments are not kept.
QCoro::Task<void> noAnswer(std::shared_ptr<State> state, QString name, CancelToken token)
{
    QCoro::Task<void> arriving = arrive(std::move(state), std::move(name), token);
    co_await std::move(arriving);
}

QCoro::Task<void> applyPrivacy(std::shared_ptr<State> state, SyncPrivacyDeletion deletion, CancelToken token)
{
    QCoro::Task<void> arriving = arrive(state, QStringLiteral("applyPrivacy"), token);
    co_await std::move(arriving);
    // Noted only after arrival. A deletion whose call failed or is still held appears in calls()
    // but not here, which lets a test tell an attempt from a completed one.
    state->appliedPrivacy.push_back(deletion.id);
}

QCoro::Task<void> chooseWriting(std::shared_ptr<State> state, SyncWritingChoice choice, CancelToken token)
{
    QCoro::Task<void> arriving = arrive(state, QStringLiteral("chooseWriting"), token);
    co_await std::move(arriving);
    // As with applyPrivacy, only a choice whose call got through is kept.
    state->writingChoices.push_back(choice);
}

// A call the model's passes never make: recorded, and refused as the store's bindings refuse
// without a store.
template <class T> QCoro::Task<T> unused(std::shared_ptr<State> state, QString name, CancelToken token)
{
    QCoro::Task<void> arriving = arrive(state, name, token);
    co_await std::move(arriving);
    // Reached only if no failure was scripted for the name; such an error is thrown by arrive()
    // first.
    throw std::logic_error("not scripted");
}

// An answer the test scripted, or the refusal of an unscripted call.
template <class T, class Scripted>
QCoro::Task<T> scripted(std::shared_ptr<State> state, QString name, Scripted field, CancelToken token)
{
    QCoro::Task<void> arriving = arrive(state, name, token);
    co_await std::move(arriving);
    // `field` points to an optional member of Answers. It is read after arrival, so a test may
    // hold the call first and fill in the answer before releasing it.
    const std::optional<T>& given = state->answers.*field;
    if (!given)
        throw std::logic_error("not scripted");
    co_return *given;
}

QCoro::Task<KeptCopyPage> keptCopies(std::shared_ptr<State> state, std::optional<QString> cursor, CancelToken token)
{
    // Unlike the privacy deletions, the cursor is noted before arrival, so a held or failed page
    // request leaves its cursor too.
    state->keptCursors.push_back(cursor);
    QCoro::Task<void> arriving = arrive(state, QStringLiteral("keptCopies"), token);
    co_await std::move(arriving);
    // A call without a cursor looks for the page stored under a default QString. A cursor with no
    // stored page gets a default KeptCopyPage rather than an error.
    const auto page = state->answers.keptPages.find(cursor.value_or(QString()));
    co_return page == state->answers.keptPages.end() ? KeptCopyPage {} : page->second;
}

} // namespace

FakeSyncBindings::FakeSyncBindings() : m_state(std::make_shared<State>()) { }

// The closures hold the State themselves, so they can outlive this object, and sets made by
// separate calls share the same script and record. They ignore the client they are passed.
SyncBindings FakeSyncBindings::bindings() const
{
    const std::shared_ptr<State> s = m_state;
    // Makes a closure for one outcome field. It keeps a pointer to the member, not its value, so
    // later changes through answers() are seen. The name is kept as a bare pointer and converted
    // at call time, so it has to be a string literal.
    auto outcome = [s](const char* name, LibrarySyncOutcome Answers::*field) {
        return [s, name, field](Client, CancelToken token) {
            return answer<LibrarySyncOutcome>(
                s, QString::fromLatin1(name), [field](State& state) { return state.answers.*field; }, token);
        };
    };
    // The same for the bindings that answer with a number.
    auto count = [s](const char* name, int Answers::*field) {
        return [s, name, field](Client, CancelToken token) {
            return answer<int>(s, QString::fromLatin1(name), [field](State& state) { return state.answers.*field; }, token);
        };
    };
    // Each entry picks its helper by what the call should give back: answer for values with a
    // default, scripted for those a test must supply first, noAnswer for calls without a result
    // and unused for the two history reviews, which throw.
    return SyncBindings {
        .stageLibrary = outcome("stageLibrary", &Answers::stageLibrary),
        .applyLibrary = outcome("applyLibrary", &Answers::applyLibrary),
        .stageHistory = count("stageHistory", &Answers::stageHistory),
        .applyHistory = outcome("applyHistory", &Answers::applyHistory),
        .decisions = SyncDecisions {
            .review =
                [s](Client, QUuid, CancelToken token) {
                    return scripted<SyncConflictReview>(s, QStringLiteral("review"), &Answers::conflictReview, token);
                },
            .useLocal = [s](Client, SyncConflictReview, CancelToken token) { return noAnswer(s, QStringLiteral("useLocal"), token); },
            .useCloud = [s](Client, SyncConflictReview, CancelToken token) { return noAnswer(s, QStringLiteral("useCloud"), token); },
            .recover =
                [s](Client, SyncScope scope, CancelToken token) {
                    // The scope is part of the recorded name, so one scope can be held or failed
                    // while another goes through. Holding plain "recover" has no effect.
                    return answer<LibrarySyncOutcome>(s, QStringLiteral("recover:") + rawValue(scope),
                        [](State& state) { return state.answers.recover; }, token);
                },
        },
        .reviewHistory = [s](Client, qint64, CancelToken token) { return unused<HistorySelectionReview>(s, QStringLiteral("reviewHistory"), token); },
        .reviewArchive = [s](Client, qint64, CancelToken token) { return unused<HistorySelectionReview>(s, QStringLiteral("reviewArchive"), token); },
        .includeArchive = [s](Client, HistorySelectionReview, sync::UuidSet, CancelToken token) { return noAnswer(s, QStringLiteral("includeArchive"), token); },
        .includeHistory = [s](Client, HistorySelectionReview, sync::UuidSet, CancelToken token) { return noAnswer(s, QStringLiteral("includeHistory"), token); },
        .applyPrivacy = [s](Client, SyncPrivacyDeletion deletion, CancelToken token) { return applyPrivacy(s, std::move(deletion), token); },
        .reviewPrivacyLocal = [s](Client, SyncPrivacyDeletion, CancelToken token) {
            return scripted<SyncPrivacyLocalReview>(s, QStringLiteral("reviewPrivacyLocal"), &Answers::privacyLocal, token);
        },
        .resolvePrivacyLocal = [s](Client, SyncPrivacyLocalReview, SyncPrivacyLocalChoice, CancelToken token) { return noAnswer(s, QStringLiteral("resolvePrivacyLocal"), token); },
        .keptCopies = [s](Client, std::optional<QString> cursor, CancelToken token) { return keptCopies(s, std::move(cursor), token); },
        .reviewKeptCopy = [s](Client, KeptCopy, CancelToken token) {
            return scripted<KeptCopyReview>(s, QStringLiteral("reviewKeptCopy"), &Answers::keptReview, token);
        },
        .removeKeptCopy = [s](Client, KeptCopyReview, CancelToken token) { return noAnswer(s, QStringLiteral("removeKeptCopy"), token); },
        .reviewWritingChoice = [s](Client, CancelToken token) {
            return answer<SyncWritingChoiceReview>(s, QStringLiteral("reviewWritingChoice"), [](State& state) { return state.answers.writingReview; }, token);
        },
        .chooseWriting = [s](Client, SyncWritingChoiceReview, SyncWritingChoice choice, CancelToken token) { return chooseWriting(s, choice, token); },
        .heldWritingChoice = [s](Client, CancelToken token) {
            return answer<std::optional<QUuid>>(s, QStringLiteral("heldWritingChoice"), [](State& state) { return state.answers.heldWritingChoice; }, token);
        },
        .stagePreferences = count("stagePreferences", &Answers::stagePreferences),
        .applyPreferences = count("applyPreferences", &Answers::applyPreferences),
        .pauseWritingChoice = [s](Client, SyncWritingChoiceReview, SyncWritingPauseChoice, CancelToken token) { return noAnswer(s, QStringLiteral("pauseWritingChoice"), token); },
    };
}

const std::vector<std::optional<QString>>& FakeSyncBindings::keptCursors() const
{
    return m_state->keptCursors;
}

// A live reference: what a test writes through it is what the closures read when they next answer.
FakeSyncBindings::Answers& FakeSyncBindings::answers()
{
    return m_state->answers;
}

const std::vector<QString>& FakeSyncBindings::calls() const
{
    return m_state->calls;
}

// Compares whole names, so a recover call is found only with its scope attached.
int FakeSyncBindings::count(const QString& name) const
{
    return int(std::count(m_state->calls.begin(), m_state->calls.end(), name));
}

// Forgets the recorded names only. Scripted failures, holds, waiting calls, kept cursors and
// applied deletions remain.
void FakeSyncBindings::clearCalls()
{
    m_state->calls.clear();
}

// One error per name: a second replaces the first and a null one removes it. Calls already past
// their lookup are not affected.
void FakeSyncBindings::failWith(const QString& name, std::exception_ptr error)
{
    if (error)
        m_state->failures[name] = std::move(error);
    else
        m_state->failures.erase(name);
}

// Applies to calls that arrive from now on; the name stays held until release().
void FakeSyncBindings::hold(const QString& name)
{
    m_state->held.insert(name);
}

void FakeSyncBindings::release(const QString& name)
{
    // Unheld before anyone wakes, so a resumed caller that makes the same call again is not
    // stopped by the old hold.
    m_state->held.erase(name);
    const auto [first, last] = m_state->waiters.equal_range(name);
    // The waiters are copied out and erased before the first is completed. Completing one can
    // resume code that holds the name and adds a waiter again, and a later erase could take that
    // new one with it. With nobody waiting, both loops are empty.
    std::vector<OneShot<>> released;
    for (auto it = first; it != last; ++it)
        released.push_back(it->second);
    m_state->waiters.erase(first, last);
    for (const OneShot<>& waiter : released)
        waiter.complete();
}

// A wait ended by its token stays in the map until release(), so completed entries are skipped:
// with two calls held and one cancelled, the result is 1.
int FakeSyncBindings::waiting(const QString& name) const
{
    int pending = 0;
    const auto [first, last] = m_state->waiters.equal_range(name);
    for (auto it = first; it != last; ++it)
        pending += it->second.isCompleted() ? 0 : 1;
    return pending;
}

const std::vector<QUuid>& FakeSyncBindings::appliedPrivacy() const
{
    return m_state->appliedPrivacy;
}

const std::vector<SyncWritingChoice>& FakeSyncBindings::writingChoices() const
{
    return m_state->writingChoices;
}

} // namespace cantomelle::test
