/*
 * These tests drive three coroutine-based models, for consent, page summaries and questions,
 * against one scripted backend whose delays pass on a manual clock. A test sets the backend's
 * replies or failures, starts a task that runs until it ends or waits, checks the state in
 * between, then moves the clock and checks the outcome. The summary and question models share a
 * consent model with the fixture: a refusal leaves a request in it, and a later allow runs the
 * callback stored there. Replies must be set before the work that uses them starts, and later
 * changes to a page or draft stand for what the user does meanwhile.
 */
#include "ScriptedNotesAI.h"

#include "notes/ai/NoteSummaryController.h"
#include "notes/ai/NotesAIConsentModel.h"
#include "notes/ai/NotesAskThread.h"
#include "store/LibraryStoreError.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <future>

using namespace cantomelle;
using namespace cantomelle::test;
using StateKind = NotesAIConsentModel::State::Kind;
using PhaseKind = NoteSummaryController::Phase::Kind;
using ErrorKind = NotesAIError::Kind;
using State = NotesAIConsentModel::State;

namespace {

// Runs tasks to their end, the backend's delays passing on the manual clock.
class NotesAIModelsTest : public ManualClockTest {
protected:
    // The order matters: pending delays end first, so tasks finish while the fixture's members
    // still exist, then their frames are freed, and the clock is taken down last.
    void TearDown() override
    {
        settle();
        running.clear();
        ManualClockTest::TearDown();
    }

    // The task is kept in `running` and goes on until it ends or waits for the clock. A test can
    // therefore see states such as checking or working before it lets time pass.
    void start(QCoro::Task<void> task)
    {
        running.push_back(std::move(task));
        runUntilIdle();
    }

    // Lets `seconds` of the backend's delays pass.
    void pass(double seconds) { clock.advance(Seconds(seconds)); }
    // 100 seconds outlasts the delays set here, such as the 5 of `consentDelay`, so a started
    // request has its answer afterwards.
    void settle() { pass(100); }

    // Passing false gives a model with no client, which is the signed-out case. Otherwise the
    // model talks to the fixture's backend, so its calls are counted there.
    std::shared_ptr<NotesAIConsentModel> consent(bool withClient = true)
    {
        return std::make_shared<NotesAIConsentModel>(withClient ? std::optional(scriptedClient(backend)) : std::nullopt);
    }

    std::shared_ptr<ScriptedNotesAI> backend = std::make_shared<ScriptedNotesAI>();
    // Finished tasks stay here too, and their frames can keep objects alive until the vector is
    // cleared.
    std::vector<QCoro::Task<void>> running;
};

// The three steps try refresh, then setEnabled, then allow, and each ends in the same failure. The
// request outlives the failed allow; decline drops it and turns the state to off, without running
// a callback.
TEST_F(NotesAIModelsTest, AConsentModelWithoutAClientFailsSignedOut)
{
    const auto model = consent(false);
    int retried = 0;
    for (int step = 0; step < 3; ++step) {
        model->requestConsent([&] { ++retried; });
        start(step == 0 ? model->refresh() : step == 1 ? model->setEnabled(true) : model->allow());
        EXPECT_EQ(model->state(), (State { StateKind::failed, ErrorKind::signedOut }));
    }
    EXPECT_TRUE(model->request());
    model->decline();
    EXPECT_FALSE(model->request());
    EXPECT_EQ(model->state().kind, StateKind::off);
    EXPECT_EQ(retried, 0);
}

// Only one write runs at a time, and it wins over a read that is already under way. The refresh
// and the second setEnabled made during the write never reach the backend, so it has counted one
// read and one set.
TEST_F(NotesAIModelsTest, AWriteBlocksReadsAndWritesAndAReadDoesNotUndoIt)
{
    const auto model = consent();
    start(model->refresh());
    EXPECT_EQ(model->state().kind, StateKind::checking);
    // Set after the read has started, so the write is the slower of the two and the read's answer
    // arrives at a model that is still updating.
    backend->consentDelay = 5;
    start(model->setEnabled(true));
    EXPECT_EQ(model->state().kind, StateKind::updating) << "a read does not block a write";
    start(model->refresh());
    start(model->setEnabled(false));
    EXPECT_EQ(backend->reads, 1);
    EXPECT_EQ(backend->sets, std::vector { true });
    pass(1);
    EXPECT_EQ(model->state().kind, StateKind::updating) << "the earlier read's answer is dropped";
    settle();
    EXPECT_EQ(model->state().kind, StateKind::on);
}

// A failed change to off still shows as off, while a failed change to on shows as failed. In both
// cases failedChange() holds the value that was wanted, until a successful read clears it.
TEST_F(NotesAIModelsTest, AFailedChangeIsKeptUntilAReadWorks)
{
    const auto model = consent();
    backend->setFails = ErrorKind::offline;
    start(model->setEnabled(false));
    settle();
    EXPECT_EQ(model->state().kind, StateKind::off);
    // This compares an optional with false, so it passes only when the optional holds false. The
    // EXPECT_FALSE at the end of the test checks instead that it is empty.
    EXPECT_EQ(model->failedChange(), false);
    start(model->setEnabled(true));
    settle();
    EXPECT_EQ(model->state(), (State { StateKind::failed, ErrorKind::offline }));
    EXPECT_EQ(model->failedChange(), true);
    backend->readFails = ErrorKind::unavailable;
    start(model->refresh());
    settle();
    EXPECT_EQ(model->failedChange(), true) << "a failed read leaves it";
    // Only reads work again from here; `setFails` stays set, so it is the read alone that clears
    // the failed change.
    backend->readFails.reset();
    start(model->refresh());
    settle();
    EXPECT_FALSE(model->failedChange());
}

// One request is kept at a time and the first one wins: "question" and "later" arrive while
// "summary" is pending and are dropped. A failed allow keeps the request, a successful one uses it
// up.
TEST_F(NotesAIModelsTest, TheFirstRefusedWorkIsRepeatedOnceAfterAllow)
{
    const auto model = consent();
    std::vector<std::string> ran;
    // With no request pending, allow leaves the state as it was, at unknown.
    start(model->allow());
    EXPECT_EQ(model->state().kind, StateKind::unknown) << "nothing pending";
    // The checks inside the callback fix the order within allow: the state is on and the request
    // is gone before the callback runs, so repeated work finds consent given and no old request in
    // its way.
    model->requestConsent([&] {
        ran.push_back("summary");
        EXPECT_EQ(model->state().kind, StateKind::on);
        EXPECT_FALSE(model->request());
    });
    model->requestConsent([&] { ran.push_back("question"); });
    EXPECT_EQ(model->state().kind, StateKind::off);
    backend->setFails = ErrorKind::offline;
    start(model->allow());
    settle();
    EXPECT_EQ(model->state(), (State { StateKind::failed, ErrorKind::offline }));
    EXPECT_TRUE(model->request()) << "kept for another try";
    model->requestConsent([&] { ran.push_back("later"); });
    EXPECT_EQ(model->state(), (State { StateKind::failed, ErrorKind::offline }));
    backend->setFails.reset();
    start(model->allow());
    settle();
    EXPECT_EQ(ran, std::vector<std::string> { "summary" });
    model->decline();
    EXPECT_EQ(model->state().kind, StateKind::on) << "Not now keeps an on";
}

// After decline the second allow has nothing to act on. The backend's count of sets stays at 1,
// from the attempt that failed, even though a set would now succeed.
TEST_F(NotesAIModelsTest, NotNowAfterAFailedAllowDropsTheRequest)
{
    const auto model = consent();
    int retried = 0;
    model->requestConsent([&] { ++retried; });
    backend->setFails = ErrorKind::unavailable;
    start(model->allow());
    settle();
    model->decline();
    EXPECT_FALSE(model->request());
    EXPECT_EQ(model->state().kind, StateKind::off);
    backend->setFails.reset();
    start(model->allow());
    settle();
    EXPECT_EQ(retried, 0);
    EXPECT_EQ(backend->sets.size(), 1u);
}

// Each call makes a new id with the same texts and time, so two calls give notes that differ by id
// only.
SavedNote savedNote()
{
    SavedNote note;
    note.id = QUuid::createUuid();
    note.title = QStringLiteral("Launch");
    note.body = QStringLiteral("We ship on Friday.");
    note.updatedAt = 10;
    return note;
}

// A page over one note: its library copy, its working copy and what was written.
struct FakePage {
    // Empty when the library has no such note, either because it is new or because it was deleted.
    std::optional<SavedNote> library;
    SavedNote working;
    std::vector<NoteSummary> written;
    bool writeFails = false;
};

// The page and the summary are taken by value, so the coroutine's frame owns them for as long as
// it waits. The failure is thrown inside the coroutine and so reaches whoever awaits the write.
QCoro::Task<void> writeInto(std::shared_ptr<FakePage> page, NoteSummary summary)
{
    if (page->writeFails)
        throw LibraryStoreError(LibraryError::unavailable);
    page->written.push_back(std::move(summary));
    co_return;
}

// The outer optional tells whether the task has ended, the inner one whether it gave a placement.
// `into` is a reference held across the wait, so its target must outlive the task.
QCoro::Task<void> placeInto(QCoro::Task<std::optional<NoteSummaryController::PagePlacement>> task,
    std::optional<std::optional<NoteSummaryController::PagePlacement>>& into)
{
    into.emplace(co_await task);
}

class SummaryControllerTest : public NotesAIModelsTest {
protected:
    // `note` is a snapshot taken now, while the two copy functions read the page when they are
    // called. That difference lets the controller notice edits or a deletion made while the
    // request runs.
    NoteSummaryController::PageRequest pageRequest(bool exists = true)
    {
        NoteSummaryController::PageRequest r;
        r.note = page->working;
        r.existsInLibrary = exists;
        r.libraryCopy = [p = page] { return p->library; };
        r.workingCopy = [p = page] { return p->working; };
        r.write = [p = page](NoteSummary summary) { return writeInto(p, std::move(summary)); };
        r.retry = [this] { ++retries; };
        return r;
    }

    void summarize(bool exists = true)
    {
        // Cleared first, so that an answer left by an earlier call is not mistaken for this one's.
        placement.reset();
        start(placeInto(controller->summarizeForPage(pageRequest(exists)), placement));
    }

    // Declared before `controller`, whose initializer uses it; members are initialized in order of
    // declaration.
    std::shared_ptr<NotesAIConsentModel> consentModel = consent();
    std::shared_ptr<NoteSummaryController> controller
        = std::make_shared<NoteSummaryController>(scriptedClient(backend), consentModel, QStringLiteral("en-US"));
    std::shared_ptr<FakePage> page = [] {
        auto p = std::make_shared<FakePage>();
        p->library = savedNote();
        // Both copies start with the same id and content, so a case has to change one of them to
        // make them differ.
        p->working = *p->library;
        return p;
    }();
    std::optional<std::optional<NoteSummaryController::PagePlacement>> placement;
    int retries = 0;
};

// The second call ends at once with an empty inner optional. When the first call finishes later,
// it puts its own placement into the same member, which is what the checks after settle() see.
TEST_F(SummaryControllerTest, ASummaryOfTheSavedNoteIsStoredAndShown)
{
    backend->replies = { ScriptedNotesAI::summary() };
    summarize();
    EXPECT_EQ(controller->phase().kind, PhaseKind::working);
    summarize();
    ASSERT_TRUE(placement);
    EXPECT_FALSE(*placement) << "a second request while working starts nothing";
    settle();
    ASSERT_TRUE(placement && *placement);
    EXPECT_TRUE((*placement)->stored);
    EXPECT_TRUE((*placement)->showOnPage);
    EXPECT_EQ(page->written.size(), 1u);
    EXPECT_EQ(backend->posts.size(), 1u);
    EXPECT_EQ(controller->phase().kind, PhaseKind::idle);
}

// `exists` is what the page claims when it asks. `stored` and `shown` are separate results, since
// a summary can be shown on the page without being written to the library.
struct PlacementCase {
    const char* name;
    // What happens to the page before and while the request runs.
    std::function<void(FakePage&)> before;
    std::function<void(FakePage&)> during;
    bool exists;
    bool stored;
    bool shown;
};

class SummaryPlacement : public SummaryControllerTest, public ::testing::WithParamInterface<PlacementCase> { };

// `before` must run ahead of summarize(), which takes the snapshot. `during` runs after the
// request has started and before the clock moves, so its change lands while the answer is awaited.
TEST_P(SummaryPlacement, FollowsTheLibraryAndThePage)
{
    const PlacementCase& c = GetParam();
    backend->replies = { ScriptedNotesAI::summary() };
    c.before(*page);
    summarize(c.exists);
    c.during(*page);
    settle();
    ASSERT_TRUE(placement && *placement);
    EXPECT_EQ((*placement)->stored, c.stored);
    EXPECT_EQ((*placement)->showOnPage, c.shown);
    EXPECT_EQ(page->written.size(), c.stored ? 1u : 0u);
    EXPECT_EQ(controller->phase().kind, PhaseKind::idle);
}

const auto kNothing = [](FakePage&) {};

// Storing needs a library copy with the same content as the snapshot; showing needs the working
// copy to match it. With unsaved thoughts "mine", the page still matches its snapshot but the
// library does not, so the summary is shown and not stored.
INSTANTIATE_TEST_SUITE_P(Table, SummaryPlacement,
    ::testing::Values(PlacementCase { "new_note", [](FakePage& p) { p.library.reset(); }, kNothing, false, false, true },
        PlacementCase { "unsaved_edits", [](FakePage& p) { p.working.thoughts = QStringLiteral("mine"); }, kNothing, true, false, true },
        PlacementCase { "edited_and_saved_meanwhile", kNothing,
            [](FakePage& p) {
                // Both copies now differ from the snapshot, so the summary fits neither and is
                // dropped without a failure.
                p.working.body = QStringLiteral("changed");
                p.library = p.working;
            },
            true, false, false },
        PlacementCase { "deleted_meanwhile", kNothing, [](FakePage& p) { p.library.reset(); }, true, false, true },
        PlacementCase { "only_times_and_summary_changed", kNothing,
            [](FakePage& p) {
                // A new time and another summary are not content, so the copies still match and
                // the new summary is written.
                p.library->updatedAt = 99;
                p.library->summary = NoteSummary { QStringLiteral("old"), {}, 1, {} };
            },
            true, true, true }),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

// The failed write is reported in the placement and not as a failed phase, because the summary
// itself was made and can be shown.
TEST_F(SummaryControllerTest, AStoreFailureIsToldAndTheSummaryStillShown)
{
    backend->replies = { ScriptedNotesAI::summary() };
    page->writeFails = true;
    summarize();
    settle();
    ASSERT_TRUE(placement && *placement);
    EXPECT_FALSE((*placement)->stored);
    EXPECT_TRUE((*placement)->showOnPage);
    EXPECT_TRUE((*placement)->storeFailure);
    EXPECT_EQ(controller->phase().kind, PhaseKind::idle);
}

// Without a client the failure comes at once, with no time passing. The 429 reply takes a request
// first and ends as the limit error, and nothing is written in either case.
TEST_F(SummaryControllerTest, FailuresShowAsThePhase)
{
    const auto offline = std::make_shared<NoteSummaryController>(std::nullopt, consentModel, QStringLiteral("en-US"));
    start(placeInto(offline->summarizeForPage(pageRequest()), placement));
    EXPECT_EQ(offline->phase(), (NoteSummaryController::Phase { PhaseKind::failed, ErrorKind::signedOut }));
    backend->replies = { { 429, "{}", 1 } };
    summarize();
    settle();
    EXPECT_EQ(controller->phase(), (NoteSummaryController::Phase { PhaseKind::failed, ErrorKind::limit }));
    EXPECT_TRUE(page->written.empty());
}

// A refusal for lack of consent is not a failure: the phase returns to idle and the page's `retry`
// waits in the consent model. Here it only counts, so the one scripted reply is enough.
TEST_F(SummaryControllerTest, AConsentRefusalAsksOnceAndAllowRetries)
{
    backend->replies = { ScriptedNotesAI::refusedForConsent() };
    summarize();
    settle();
    EXPECT_EQ(controller->phase().kind, PhaseKind::idle);
    ASSERT_TRUE(consentModel->request());
    start(consentModel->allow());
    settle();
    EXPECT_EQ(retries, 1);
    EXPECT_EQ(consentModel->state().kind, StateKind::on);
}

// An absent library copy never matches. A different id, time or event is ignored, so the caller
// must already know that both copies are of the same note.
TEST(NoteContent, ComparesTheTextsAndTurnsOnly)
{
    const SavedNote note = savedNote();
    EXPECT_FALSE(NoteSummaryController::sameNoteContent(std::nullopt, note));
    SavedNote other = note;
    other.id = QUuid::createUuid();
    other.updatedAt = 1;
    other.event = NoteEvent {};
    EXPECT_TRUE(NoteSummaryController::sameNoteContent(other, note));
    // Each change is made to a fresh copy, so each field is shown to count by itself. The last one
    // sets an empty list of turns, which differs from having no turns at all.
    for (const auto& change : std::vector<std::function<void(SavedNote&)>> { [](SavedNote& n) { n.title += u'!'; },
             [](SavedNote& n) { n.body += u'!'; }, [](SavedNote& n) { n.thoughts += u'!'; },
             [](SavedNote& n) { n.turns = std::vector<NoteTurn> {}; } }) {
        SavedNote changed = note;
        change(changed);
        EXPECT_FALSE(NoteSummaryController::sameNoteContent(changed, note));
    }
}

class AskThreadTest : public NotesAIModelsTest {
protected:
    // Picking has two steps: the outer function is called with the question and counts the call,
    // and the work it returns does the picking. That work holds copies and not the fixture, so it
    // can run on another thread.
    NotesAskThread::PickFunction pickOf(std::vector<SavedNote> notes)
    {
        return [this, notes](const QString& question) -> NotesAskThread::PickWork {
            ++picks;
            return [question, notes] { return NotesAIPicker::pickForQuestion(question, notes); };
        };
    }

    // The draft is the question: ask() takes no text of its own, so the draft must be set first.
    void ask(const QString& draft, std::vector<SavedNote> notes = { savedNote() })
    {
        thread->setDraft(draft);
        start(thread->ask(pickOf(std::move(notes))));
    }

    std::shared_ptr<NotesAIConsentModel> consentModel = consent();
    std::shared_ptr<NotesAskThread> thread
        = std::make_shared<NotesAskThread>(scriptedClient(backend), consentModel, QStringLiteral("en-US"));
    int picks = 0;
};

// A blank draft is ignored without a failure, 1,001 characters are too long and 1,000 are
// accepted. A blank note leaves nothing to send, which gives the empty error.
TEST_F(AskThreadTest, TheQuestionIsCheckedBeforeAnythingIsPicked)
{
    ask(QStringLiteral(" \n "));
    EXPECT_FALSE(thread->failure());
    ask(QString(1'001, u'q'));
    EXPECT_EQ(thread->failure(), ErrorKind::tooLong);
    SavedNote blank;
    ask(QStringLiteral("Why?"), { blank });
    EXPECT_EQ(thread->failure(), ErrorKind::empty);
    const auto signedOut = std::make_shared<NotesAskThread>(std::nullopt, consentModel, QStringLiteral("en-US"));
    signedOut->setDraft(QStringLiteral("Why?"));
    // Earlier asks in this test may have counted picks already, so the check compares with this
    // value and not with zero.
    const int before = picks;
    start(signedOut->ask(pickOf({ savedNote() })));
    EXPECT_EQ(signedOut->failure(), ErrorKind::signedOut);
    EXPECT_EQ(picks, before) << "nothing picked without a client";
    EXPECT_TRUE(backend->posts.empty());
    backend->replies = { ScriptedNotesAI::answer(R"("n1")") };
    ask(QString(1'000, u'q'));
    settle();
    EXPECT_EQ(thread->entries().size(), 1u);
}

// Keys follow the order of picking. The two notes tie in text and time, so they keep their order
// in the list: n1 is notes[0] and n2 is notes[1].
TEST_F(AskThreadTest, SourcesMapToTheirNotesInTheAnswersOrder)
{
    const std::vector<SavedNote> notes { savedNote(), savedNote() };
    backend->replies = { ScriptedNotesAI::answer(R"("n2","n1","n7","n2")") };
    ask(QStringLiteral("What ships?"), notes);
    EXPECT_TRUE(thread->working());
    thread->setDraft(QStringLiteral("What ships? "));
    ask(QStringLiteral("What ships?"), notes);
    EXPECT_EQ(backend->posts.size(), 1u) << "one question at a time";
    settle();
    ASSERT_EQ(thread->entries().size(), 1u);
    const NotesAskThread::Entry& entry = thread->entries().front();
    EXPECT_EQ(entry.question, QStringLiteral("What ships?"));
    // From n2, n1, n7, n2 the unknown n7 is dropped, while the repeated n2 stays.
    EXPECT_EQ(entry.sources, (std::vector { notes[1].id, notes[0].id, notes[1].id }));
    EXPECT_FALSE(entry.shortened);
    EXPECT_TRUE(thread->draft().isEmpty());
    EXPECT_FALSE(thread->working());
}

// A thread counts as working only once its notes are picked, so a second question is accepted
// before that and replaces the first. Two replies are ready, so a first question sent after all
// would show up as a second post.
TEST_F(AskThreadTest, AQuestionAskedAgainWhileNotesArePickedSendsOnlyTheLaterOne)
{
    backend->replies = { ScriptedNotesAI::answer(R"("n1")"), ScriptedNotesAI::answer(R"("n1")") };
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    {
        HeldWorker slowPick;
        thread->setDraft(QStringLiteral("First?"));
        const std::vector<SavedNote> notes { savedNote() };
        start(thread->ask([notes, released](const QString& question) -> NotesAskThread::PickWork {
            return [question, notes, released] {
                // Blocks the picking until the test releases it, which keeps the first question
                // unsent while the second is asked.
                released.wait();
                return NotesAIPicker::pickForQuestion(question, notes);
            };
        }));
        EXPECT_FALSE(thread->working()) << "the notes are still being picked";
        ask(QStringLiteral("Second?"));
        EXPECT_TRUE(thread->working());
        release.set_value();
    }
    settle();
    ASSERT_EQ(backend->posts.size(), 1u);
    ASSERT_EQ(thread->entries().size(), 1u);
    EXPECT_EQ(thread->entries().front().question, QStringLiteral("Second?"));
    EXPECT_FALSE(thread->working());
}

// The 21 answers are numbered 0 to 20 and 20 entries are kept, so the oldest, "Answer 0", falls
// out and "Answer 1" becomes the front.
TEST_F(AskThreadTest, ADraftTypedMeanwhileStaysAndTwentyEntriesAreKept)
{
    for (int i = 0; i < 21; ++i)
        backend->replies.push_back(ScriptedNotesAI::answer(R"("n1")", "Answer " + std::to_string(i)));
    ask(QStringLiteral("First?"));
    // The draft no longer equals the question that was sent, so the answer must not clear it.
    thread->setDraft(QStringLiteral("Next one"));
    settle();
    EXPECT_EQ(thread->draft(), QStringLiteral("Next one"));
    for (int i = 1; i < 21; ++i) {
        ask(QStringLiteral("Q") + QString::number(i));
        settle();
    }
    ASSERT_EQ(thread->entries().size(), 20u);
    EXPECT_EQ(thread->entries().front().answer, QStringLiteral("Answer 1"));
    EXPECT_EQ(thread->entries().back().answer, QStringLiteral("Answer 20"));
}

// The retry asks whatever the draft holds when consent is given, not the question that was
// refused, so "Second?" is the one entry.
TEST_F(AskThreadTest, AConsentRefusalAsksTheDraftAgainAfterAllow)
{
    backend->replies = { ScriptedNotesAI::refusedForConsent(), ScriptedNotesAI::answer(R"("n1")") };
    ask(QStringLiteral("First?"));
    settle();
    EXPECT_FALSE(thread->failure());
    ASSERT_TRUE(consentModel->request());
    thread->setDraft(QStringLiteral("Second?"));
    start(consentModel->allow());
    settle();
    ASSERT_EQ(thread->entries().size(), 1u);
    EXPECT_EQ(thread->entries().front().question, QStringLiteral("Second?"));
}

TEST_F(AskThreadTest, ARetryForAThreadThatIsGoneDoesNothing)
{
    backend->replies = { ScriptedNotesAI::refusedForConsent() };
    ask(QStringLiteral("First?"));
    settle();
    // The finished task's frame holds the thread too.
    running.clear();
    // With the task frames gone, this releases the thread, so the callback waiting in
    // `consentModel` must cope without it. One that kept the thread alive would post a second
    // time.
    thread.reset();
    start(consentModel->allow());
    settle();
    EXPECT_EQ(backend->posts.size(), 1u);
}

} // namespace
