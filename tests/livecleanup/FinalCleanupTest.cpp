/*
 * Drives a recorder from live words through Stop to the inserted text, and checks which way the
 * final cleanup took. A test sets the style, closures and model answers, then `stopAfter` speaks
 * and stops, `holdSpeculation` may plant a cleanup of the live text, and the final result sets off
 * the delivery. The outcome is read from the insertion, the history entry, the receipt's path and
 * the number of model prompts. Tests that must act between the final result and the delivery call
 * `hear` themselves, because `finish` returns only when the recorder is no longer busy.
 */
#include "dictation/StopSideFixture.h"

#include <gtest/gtest.h>

namespace cantomelle::test {
namespace {

using namespace std::chrono_literals;

// The final cleanup of a dictation in English with the light style, on the device.
class FinalCleanupTest : public StopSideTest {
protected:
    // Listens, hears `text`, stops; the final result follows with `finish`.
    void stopAfter(const QString& text)
    {
        // The words are heard before the toggle, so they are already live text when Stop begins.
        // The recorder is then left waiting for its final result, which gives a test room to plant
        // a speculation.
        listen();
        hear(text);
        recorder->toggle();
    }
    void finish(const QString& text)
    {
        // The flag marks the final result. Pumping until the recorder is no longer busy makes the
        // insertion and the history entry ready to check when this returns.
        hear(text, true);
        pumpUntil([this] { return !recorder->busy(); });
    }
    // A cleanup of the live text that ends after `takes` with `outcome`.
    void holdSpeculation(const QString& raw, CleanupOutcome outcome, Seconds takes = Seconds(0),
        CleanupStyle style = CleanupStyle::light)
    {
        // The key ties the outcome to this dictation, text, style and locale. It goes in after
        // `stopAfter`, so it describes the live words just heard; a test with another style has to
        // pass that style here too.
        recorder->speculation().key = SpeculativeResult::Key { id, raw, raw, style, QStringLiteral("en-US") };
        recorder->speculation().task = std::make_shared<TaskHandle<CleanupOutcome>>(
            spawn([outcome, takes](CancelToken token) -> QCoro::Task<CleanupOutcome> {
                // With zero the task never touches the clock and ends as soon as the event loop
                // runs it. Any longer time needs the test to move the clock, or to cancel.
                if (takes > Seconds(0))
                    co_await cantomelle::clock().sleepFor(takes, token);
                co_return outcome;
            }));
    }
    QString path() { return receiptField("cleanupPath"); }
};

TEST_F(FinalCleanupTest, TheOnDeviceCleanerCleansWithinTheDeadline)
{
    languageModel.script(FakeLanguageModel::Answer::reply(QStringLiteral("Hello there, how are you?")));
    stopAfter(QStringLiteral("hello there how are you"));
    finish(QStringLiteral("hello there how are you"));

    EXPECT_EQ(inserted(), QStringLiteral("Hello there, how are you?"));
    EXPECT_EQ(historyEntry()->cleanupState, QStringLiteral("cleaned"));
    EXPECT_EQ(historyEntry()->originalText, QStringLiteral("hello there how are you"));
    EXPECT_EQ(historyEntry()->cleanupStyle, QStringLiteral("light"));
    EXPECT_EQ(path(), QStringLiteral("fresh"));
    EXPECT_EQ(modelPrompts(), 1);
}

TEST_F(FinalCleanupTest, TheUnchangedStyleSkipsTheIdleWaitAndTheLayout)
{
    // The email surface would invite a layout with greeting and closing on lines of their own. The
    // text has both, so getting it back on one line shows that this style keeps the layout out.
    preference.style = WritingPreferenceStyle::unchanged;
    recorder->closures().writingContext = [] {
        return RecordingWritingContext { WritingSurface::email, WritingTone::preserve, true };
    };
    stopAfter(QStringLiteral("Hi Sam, the report is attached. Thanks, Alex"));
    finish(QStringLiteral("Hi Sam, the report is attached. Thanks, Alex"));

    EXPECT_EQ(inserted(), QStringLiteral("Hi Sam, the report is attached. Thanks, Alex"));
    EXPECT_EQ(historyEntry()->cleanupState, QStringLiteral("unchanged"));
    EXPECT_EQ(path(), QStringLiteral("unchanged"));
}

TEST_F(FinalCleanupTest, AMatchingSpeculativeCleanupIsDeliveredWithoutTheModel)
{
    stopAfter(QStringLiteral("hello there"));
    // No model answer is scripted: the text can only come from this outcome. Its 120 ms also have
    // to reach the history entry, which shows that the speculation's own time is reported.
    holdSpeculation(QStringLiteral("hello there"), { QStringLiteral("Hello there."), QStringLiteral("cleaned"), 120 });
    finish(QStringLiteral("hello there"));

    EXPECT_EQ(inserted(), QStringLiteral("Hello there."));
    EXPECT_EQ(historyEntry()->cleanupState, QStringLiteral("cleaned"));
    EXPECT_EQ(historyEntry()->cleanupMilliseconds, 120);
    EXPECT_EQ(path(), QStringLiteral("speculative"));
    EXPECT_EQ(modelPrompts(), 0);
    EXPECT_FALSE(recorder->cleaner().hasPrepared()) << "the next dictation prepares afresh";
    EXPECT_FALSE(speculationHeld());
}

TEST_F(FinalCleanupTest, AnEndMarkAddedAfterTheSpeculationIsCarriedOver)
{
    stopAfter(QStringLiteral("see you tomorrow"));
    // The final text differs from the speculation's raw text only by its full stop. The cleaned
    // words are kept and the final mark wins over the model's: "See you tomorrow!" becomes "See
    // you tomorrow."
    holdSpeculation(
        QStringLiteral("see you tomorrow"), { QStringLiteral("See you tomorrow!"), QStringLiteral("cleaned") });
    finish(QStringLiteral("see you tomorrow."));

    EXPECT_EQ(inserted(), QStringLiteral("See you tomorrow."));
    EXPECT_EQ(path(), QStringLiteral("speculative"));
    EXPECT_EQ(modelPrompts(), 0);
}

// One speculation that must not be delivered: the live text it was made from, its outcome, and the
// final text that arrives after it.
struct RejectedSpeculationCase {
    const char* name;
    QString speculativeRaw;
    CleanupOutcome speculative;
    QString finalText;
};

void PrintTo(const RejectedSpeculationCase& c, std::ostream* out)
{
    *out << c.name;
}

// `FinalCleanupTest` is already a fixture, so the parameter comes in through `WithParamInterface`;
// `TestWithParam` would bring in a second `::testing::Test` base.
class RejectedSpeculationTest : public FinalCleanupTest,
                                public ::testing::WithParamInterface<RejectedSpeculationCase> { };

TEST_P(RejectedSpeculationTest, TheTextIsCleanedAfresh)
{
    const auto& c = GetParam();
    // The model answers with the final text itself, so the check rests on the path and the single
    // prompt, not on the wording.
    languageModel.script(FakeLanguageModel::Answer::reply(c.finalText));
    stopAfter(c.speculativeRaw);
    holdSpeculation(c.speculativeRaw, c.speculative);
    finish(c.finalText);

    EXPECT_EQ(path(), QStringLiteral("fresh"));
    EXPECT_EQ(modelPrompts(), 1);
    EXPECT_FALSE(speculationHeld());
}

// Each row breaks one condition for reuse. "Hello there." has lost "friend"; a "timeout" outcome
// is not a cleaned one. "See you tomorrow" has no end mark of its own to replace. The dot after
// "dr" may belong to the abbreviation, and a question mark after "you," follows a comma. "soon" is
// a new word, not an end mark. The names become test names, so they must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Speculations, RejectedSpeculationTest,
    ::testing::Values(
        RejectedSpeculationCase { "lostAWord", QStringLiteral("hello there friend"),
            { QStringLiteral("Hello there."), QStringLiteral("cleaned") }, QStringLiteral("hello there friend") },
        RejectedSpeculationCase { "notCleaned", QStringLiteral("hello there"),
            { QStringLiteral("Hello there."), QStringLiteral("timeout") }, QStringLiteral("hello there") },
        RejectedSpeculationCase { "unsettledEnd", QStringLiteral("see you tomorrow"),
            { QStringLiteral("See you tomorrow"), QStringLiteral("cleaned") }, QStringLiteral("see you tomorrow.") },
        RejectedSpeculationCase { "abbreviation", QStringLiteral("say hi to dr"),
            { QStringLiteral("Say hi to Dr."), QStringLiteral("cleaned") }, QStringLiteral("say hi to dr.") },
        RejectedSpeculationCase { "endMarkAfterAComma", QStringLiteral("see you,"),
            { QStringLiteral("See you,"), QStringLiteral("cleaned") }, QStringLiteral("see you,?") },
        RejectedSpeculationCase { "moreThanAnEndMark", QStringLiteral("see you"),
            { QStringLiteral("See you."), QStringLiteral("cleaned") }, QStringLiteral("see you soon") }),
    [](const auto& info) { return std::string(info.param.name); });

struct CarriedTakeBackCase {
    const char* name;
    QString spoken;
    QString speculative;
    const char* path;
};

void PrintTo(const CarriedTakeBackCase& c, std::ostream* out)
{
    *out << c.name;
}

class CarriedTakeBackTest : public FinalCleanupTest, public ::testing::WithParamInterface<CarriedTakeBackCase> { };

// With the unchanged style the rules take nothing back, so a speculative text that carried
// out a take-back is measured against the spoken words less that take-back.
TEST_P(CarriedTakeBackTest, ASpeculativeTakeBackIsUsedOnlyWithTheSameSigns)
{
    const auto& c = GetParam();
    preference.style = WritingPreferenceStyle::unchanged;
    stopAfter(c.spoken);
    // The key carries the unchanged style as well, to agree with the preference. Left at the
    // default light style, the rows could be turned down for their key and would prove nothing
    // about signs.
    holdSpeculation(c.spoken, { c.speculative, QStringLiteral("cleaned") }, Seconds(0), CleanupStyle::unchanged);
    finish(c.spoken);

    EXPECT_EQ(path(), QString::fromUtf8(c.path));
    // For a rejected speculation the path alone is checked. The inserted text is compared only
    // where the speculation was used.
    if (path() == QStringLiteral("speculative")) {
        EXPECT_EQ(inserted(), c.speculative);
    }
}

// In the first row "Tuesday, no wait," goes and "Wednesday" stays, so the speculative text matches
// what is left. In the others the take-back is right but a sign is lost: -5 turns into 5, and $25
// into 25. Those fall back to the unchanged path.
INSTANTIATE_TEST_SUITE_P(Speculations, CarriedTakeBackTest,
    ::testing::Values(CarriedTakeBackCase { "takenBack", QStringLiteral("let's meet on Tuesday, no wait, Wednesday"),
                          QStringLiteral("Let's meet on Wednesday."), "speculative" },
        CarriedTakeBackCase { "signDropped", QStringLiteral("set it to -3, no wait, -5"), QStringLiteral("Set it to 5."),
            "unchanged" },
        CarriedTakeBackCase { "currencyDropped", QStringLiteral("the total is $20, no wait, $25"),
            QStringLiteral("The total is 25."), "unchanged" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FinalCleanupTest, ACancelledSpeculationCountsAsNoOutcome)
{
    languageModel.script(FakeLanguageModel::Answer::reply(QStringLiteral("Hello there.")));
    stopAfter(QStringLiteral("hello there"));
    holdSpeculation(QStringLiteral("hello there"), { QStringLiteral("Hello there!"), QStringLiteral("cleaned") }, 2s);
    // A handle of the test's own keeps the task reachable for the cancel below, whatever the
    // recorder does with its speculation meanwhile.
    const auto held = recorder->speculation().task;
    // The cancel has to land while the final cleanup waits for the 2 s speculation, so the result
    // is sent with `hear`; `finish` would pump until the delivery. The scripted model reply ends
    // in a full stop and the speculation in an exclamation mark, which tells the two apart.
    hear(QStringLiteral("hello there"), true);
    held->cancel();
    pumpUntil([this] { return !recorder->busy(); });

    EXPECT_EQ(path(), QStringLiteral("fresh"));
    EXPECT_EQ(inserted(), QStringLiteral("Hello there."));
    EXPECT_EQ(modelPrompts(), 1);
}

TEST_F(FinalCleanupTest, AnOverrideWithTheUnchangedStyleTakesTheUnchangedPath)
{
    preference.style = WritingPreferenceStyle::unchanged;
    recorder->closures().cleanupOverride = [](QString text, CleanupStyle, QString) -> QCoro::Task<CleanupOutcome> {
        // The override still runs with this style: its own state reaches the history entry, while
        // the path names the style's route.
        co_return CleanupOutcome { text, QStringLiteral("override"), 3 };
    };
    stopAfter(QStringLiteral("hello there"));
    finish(QStringLiteral("hello there"));

    EXPECT_EQ(path(), QStringLiteral("unchanged"));
    EXPECT_EQ(historyEntry()->cleanupState, QStringLiteral("override"));
    EXPECT_EQ(modelPrompts(), 0);
}

TEST_F(FinalCleanupTest, PastTheDeadlineTheRulesAloneMakeTheText)
{
    stopAfter(QStringLiteral("um so we meet on monday"));
    // The speculation takes as long as the clock is moved, so the deadline passes before it can
    // help. Its text, "We meet.", must not show up. The rules drop "um" and capitalise the start,
    // but leave "monday" small and add no full stop.
    holdSpeculation(
        QStringLiteral("um so we meet on monday"), { QStringLiteral("We meet."), QStringLiteral("cleaned") }, 5s);
    hear(QStringLiteral("um so we meet on monday"), true);
    clock.advance(5s);
    pumpUntil([this] { return !recorder->busy(); });

    EXPECT_EQ(inserted(), QStringLiteral("So we meet on monday"));
    EXPECT_EQ(historyEntry()->cleanupState, QStringLiteral("timeout"));
    EXPECT_EQ(historyEntry()->cleanupMilliseconds, 0);
    EXPECT_EQ(path(), QStringLiteral("deadline"));
    EXPECT_EQ(modelPrompts(), 0);
}

TEST_F(FinalCleanupTest, ABusySpeculativeCleanerLeavesTheRules)
{
    languageModel.script(FakeLanguageModel::Answer::never());
    stopAfter(QStringLiteral("hello there"));
    // Occupies the speculative cleaner with a run whose model call never answers. Its 10 s timeout
    // lies far beyond the clock steps below, so the run cannot end by itself during the wait.
    TaskHandle<CleanupOutcome> busy = spawn([this](CancelToken token) {
        return recorder->speculativeCleaner().run(
            QStringLiteral("hello there"), CleanupStyle::light, QStringLiteral("en-US"), 10s, std::nullopt, token);
    });
    // The spawned run starts on the event loop. It has to be under way before the final result
    // arrives, or there would be nothing to wait for.
    runUntilIdle();
    ASSERT_TRUE(recorder->speculativeCleaner().isWorking());
    hear(QStringLiteral("hello there"), true);
    // The two steps enclose the end of the wait: at 0.28 s the recorder is still busy, and by 0.28
    // + 0.04 = 0.32 s it may give up and let the rules make the text.
    clock.advance(0.28s);
    EXPECT_TRUE(recorder->busy()) << "waiting for the model to be free";
    clock.advance(0.04s);
    pumpUntil([this] { return !recorder->busy(); });

    EXPECT_EQ(historyEntry()->cleanupState, QStringLiteral("timeout"));
    EXPECT_EQ(path(), QStringLiteral("deadline"));
    EXPECT_EQ(modelPrompts(), 1) << "only the busy one";
    // The cleaner's run ends before the recorder that owns the cleaner.
    busy.cancel();
    // A call scripted with `never` has to be ended by hand. Only then can the loop finish the
    // cancelled run, which uses the recorder's cleaner and so must not outlive the test body.
    languageModel.endHungCalls();
    runUntilIdle();
    EXPECT_TRUE(busy.isFinished());
}

TEST_F(FinalCleanupTest, ACleanupOverrideReplacesTheCleanerAndTheDictionaryFollows)
{
    LibraryData library = store->data();
    library.words.push_back({ QUuid::createUuid(), QStringLiteral("cantomel"), QStringLiteral("Cantomelle") });
    store->setData(library);
    QString given;
    // `given` is captured by reference and read after `finish`, when the override has run. The
    // answer spells the word "cantomel" again on purpose: only a second pass of the dictionary can
    // turn it into "Cantomelle".
    recorder->closures().cleanupOverride
        = [&given](QString text, CleanupStyle, QString) -> QCoro::Task<CleanupOutcome> {
        given = text;
        co_return CleanupOutcome { QStringLiteral("I use cantomel daily."), QStringLiteral("override"), 7 };
    };
    stopAfter(QStringLiteral("i use cantomel daily"));
    finish(QStringLiteral("i use cantomel daily"));

    EXPECT_EQ(given, QStringLiteral("i use Cantomelle daily")) << "after the dictionary";
    EXPECT_EQ(inserted(), QStringLiteral("I use Cantomelle daily.")) << "the dictionary once more after the cleanup";
    EXPECT_EQ(historyEntry()->cleanupState, QStringLiteral("override"));
    EXPECT_EQ(path(), QStringLiteral("fresh"));
    EXPECT_EQ(modelPrompts(), 0);
}

TEST_F(FinalCleanupTest, ACancelWhileTheCleanupWaitsDeliversNothing)
{
    stopAfter(QStringLiteral("hello there"));
    holdSpeculation(QStringLiteral("hello there"), { QStringLiteral("Hello there."), QStringLiteral("cleaned") }, 2s);
    hear(QStringLiteral("hello there"), true);
    // One second in, the 2 s speculation is still running, so the cancel meets a waiting cleanup.
    // The 5 s afterwards go well past its end, to show that a late outcome is not inserted either.
    clock.advance(1s);
    recorder->cancel(QStringLiteral("Cancelled"));
    clock.advance(5s);
    runUntilIdle();

    EXPECT_TRUE(insertions.empty());
    EXPECT_EQ(recorder->state(), QStringLiteral("Cancelled"));
    // Stops the test here if there is no entry, because the next line reads through it.
    ASSERT_TRUE(historyEntry());
    EXPECT_EQ(historyEntry()->cleanupState, QStringLiteral("cancelled")) << "kept as far as it got";
}

} // namespace
} // namespace cantomelle::test
