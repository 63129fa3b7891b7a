/*
 * Drives a DictationCleaner with a scripted fake model and a clock moved by hand, and checks the
 * outcome's text, state and milliseconds along with the sessions the model opened. A test scripts
 * the answers, starts a run through the fixture, then moves the clock or lets the loop go idle,
 * which fills the shared outcome. The first tests cover cleaned and merged replies, the fallback
 * to the rules and the returns without the model. The later ones follow what a cleaner keeps
 * between runs: a prepared session, and a call in progress that blocks new work until it ends or
 * is abandoned.
 */
#include "cleanup/DictationCleaner.h"
#include "cleanup/CleanerInstructions.h"

#include "support/FakeLanguageModel.h"
#include "support/Fixtures.h"

#include "TextCase.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace std::chrono_literals;
using Answer = test::FakeLanguageModel::Answer;

namespace {

const QString english = QStringLiteral("en-US");
const QString german = QStringLiteral("de-DE");

// Holds one model, one cleaner and one outcome slot for each test. Timed tests call start and
// advance the clock themselves; the others use runNow, which suits answers that need no time to
// pass.
class DictationCleanerTest : public test::ManualClockTest {
protected:
    // Starts a run on the next turn of the loop; the handle's token is the caller's.
    TaskHandle<> start(QString original, CleanupStyle style = CleanupStyle::light, QString locale = english,
        std::optional<SpokenTakeBack::Context> takeBacks = std::nullopt, Seconds timeout = 4s)
    {
        // The arguments are captured by value because the coroutine runs after start has returned;
        // references to them would dangle.
        return spawn([=, this](CancelToken token) -> QCoro::Task<void> {
            outcome = co_await cleaner.run(original, style, locale, timeout, takeBacks, token);
        });
    }

    // A run that ends without the clock moving on.
    CleanupOutcome runNow(const QString& original, CleanupStyle style = CleanupStyle::light,
        const QString& locale = english, std::optional<SpokenTakeBack::Context> takeBacks = std::nullopt)
    {
        // Clearing the slot keeps an earlier run's outcome from passing as this one's when a test
        // calls runNow several times.
        outcome.reset();
        const TaskHandle<> run = start(original, style, locale, std::move(takeBacks));
        test::runUntilIdle();
        EXPECT_TRUE(outcome) << "the run did not end";
        // A fatal assertion cannot be used in a function that returns a value, so a run that did
        // not end is reported above and an empty outcome is returned.
        return outcome.value_or(CleanupOutcome {});
    }

    // The cleaner goes first, so that the tasks it cancels settle while the clock still stands.
    void TearDown() override
    {
        owned.reset();
        ManualClockTest::TearDown();
    }

    test::FakeLanguageModel model;
    // Declared after the model it is built on, so the model is constructed first and destroyed
    // last. The pointer lets TearDown destroy the cleaner early.
    std::unique_ptr<DictationCleaner> owned = std::make_unique<DictationCleaner>(model);
    // Refers to the object in owned, so it must be declared after it and not be used once TearDown
    // has reset owned.
    DictationCleaner& cleaner = *owned;
    std::optional<CleanupOutcome> outcome;
};

TEST_F(DictationCleanerTest, StyleUnchangedReturnsTheRecognisedTextUntouched)
{
    model.supportedLocales = { english };
    // The text is over the length limit and German is unsupported, yet the state is still
    // "unchanged": the style decides before those checks.
    const QString original = test::paddedToBytes(QStringLiteral("  um they is ready "), 6000);
    EXPECT_EQ(runNow(original, CleanupStyle::unchanged, german),
        (CleanupOutcome { original, QStringLiteral("unchanged"), 0 }));
    EXPECT_TRUE(model.sessions().empty());
}

TEST_F(DictationCleanerTest, AcceptedEditIsRepairedAgainstTheSpokenWords)
{
    // One reply carries several faults to repair: the outer quotes go, "So." joins the sentence as
    // "So,", "Iphone" gets its spoken spelling and "it is" becomes the spoken "it's".
    model.script(Answer::reply(QStringLiteral("“So. We bought an Iphone, it is great.”"), 0.8s));
    const TaskHandle<> run = start(QStringLiteral("so we bought an iPhone it's great"));
    // The outcome's third value is the elapsed time in milliseconds, so a 0.8 s answer gives 800.
    clock.advance(0.8s);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(*outcome,
        (CleanupOutcome { QStringLiteral("So, we bought an iPhone, it's great."), QStringLiteral("cleaned"), 800 }));
    EXPECT_FALSE(cleaner.isWorking());
}

TEST_F(DictationCleanerTest, ModelIsAskedForTheJsonTranscriptWithGreedyLimitedOutput)
{
    model.script(Answer::reply(QStringLiteral("See a/b, he said \"hi\".")));
    runNow(QStringLiteral("see a/b he said \"hi\""));
    ASSERT_EQ(model.sessions().size(), 1u);
    const test::FakeLanguageModel::SessionLog& session = model.sessions()[0];
    EXPECT_EQ(session.instructions, cleanerInstructions(english, false) + u'\n' + stylePrompt(CleanupStyle::light));
    // The transcript goes out as a JSON string, with its quotes and also the slash escaped: a/b
    // becomes a\/b.
    EXPECT_EQ(session.prompts,
        QStringList { QStringLiteral("Edit this transcript JSON string:\n\"see a\\/b he said \\\"hi\\\"\"") });
    ASSERT_EQ(session.options.size(), 1u);
    EXPECT_EQ(session.options[0].sampling, SamplingMode::greedy);
    EXPECT_EQ(session.options[0].temperature, std::nullopt);
    EXPECT_EQ(session.options[0].maximumResponseTokens, 1800);
    EXPECT_EQ(session.prewarms, 0) << "a session made for the run is not prewarmed";
}

TEST_F(DictationCleanerTest, TranscriptIsPreparedBeforeTheModelSeesIt)
{
    model.script(Answer::reply(QStringLiteral("They are ready, see you Tuesday.")));
    const CleanupOutcome result = runNow(QStringLiteral("they is ready see you monday excuse me tuesday"));
    // The verb and the weekday correction are settled by the rules beforehand, so "monday excuse
    // me" does not reach the model.
    EXPECT_EQ(model.sessions()[0].prompts,
        QStringList { QStringLiteral("Edit this transcript JSON string:\n\"they are ready see you tuesday\"") });
    EXPECT_EQ(result.state, QStringLiteral("cleaned"));
}

TEST_F(DictationCleanerTest, TakeBacksAreAppliedAndNamedInTheInstructions)
{
    model.script(Answer::reply(QStringLiteral("Let's meet on Wednesday.")));
    const CleanupOutcome result = runNow(QStringLiteral("let's meet on Tuesday, no wait, Wednesday"),
        CleanupStyle::light, english, SpokenTakeBack::Context({}, false));
    // Passing a context, even one without terms, sets the instructions' take-back flag to true,
    // and the prompt already holds the corrected sentence.
    EXPECT_EQ(model.sessions()[0].instructions,
        cleanerInstructions(english, true) + u'\n' + stylePrompt(CleanupStyle::light));
    EXPECT_EQ(model.sessions()[0].prompts,
        QStringList { QStringLiteral("Edit this transcript JSON string:\n\"let's meet on Wednesday\"") });
    EXPECT_EQ(result, (CleanupOutcome { QStringLiteral("Let's meet on Wednesday."), QStringLiteral("cleaned"), 0 }));
}

TEST_F(DictationCleanerTest, RestoredConjunctionLeavesNoFalseCapital)
{
    // The reply dropped "and". Putting it back as "And" moves "She" away from the sentence start,
    // so its capital has to go as well.
    model.script(Answer::reply(QStringLiteral("I called. She answered.")));
    EXPECT_EQ(runNow(QStringLiteral("i called and she answered")).text, QStringLiteral("I called. And she answered."));
}

TEST_F(DictationCleanerTest, EmailReplyLosesItsInventedSignOff)
{
    // "Thanks" and the name placeholder were not spoken and are removed, while the greeting
    // returns from "Hi" to the spoken "Hey".
    model.script(Answer::reply(QStringLiteral("Hi Alex,\n\nThe file is attached.\n\nThanks,\n[Name]")));
    const CleanupOutcome result = runNow(QStringLiteral("hey alex the file is attached"), CleanupStyle::email);
    EXPECT_EQ(result,
        (CleanupOutcome { QStringLiteral("Hey Alex,\n\nThe file is attached."), QStringLiteral("cleaned"), 0 }));
}

TEST_F(DictationCleanerTest, RefusedReplyIsMergedIntoTheSpokenWords)
{
    // The reply lost the spoken "tomorrow". Instead of being thrown away whole, it gives its
    // punctuation and capitals to the spoken words, and the state says "merged".
    model.script(Answer::reply(QStringLiteral("We will meet at noon. And eat.")));
    EXPECT_EQ(runNow(QStringLiteral("we will meet at noon tomorrow and eat")),
        (CleanupOutcome { QStringLiteral("We will meet at noon. Tomorrow and eat."), QStringLiteral("merged"), 0 }));
}

TEST_F(DictationCleanerTest, ModelFailureFallsBackToTheRules)
{
    // On failure the rules still drop "um" and join "So,", but no final stop is added. The fourth
    // value stays empty as there was no reply, and the fifth names the error.
    model.script(Answer::fail(LanguageModelError::enumerationCase("GenerationError", "guardrailViolation", true)));
    EXPECT_EQ(runNow(QStringLiteral("um so. we went home")),
        (CleanupOutcome { QStringLiteral("So, we went home"), QStringLiteral("failed"), 0, std::nullopt,
            QStringLiteral("GenerationError.guardrailViolation") }));
}

// One run that ends before a session is opened: how the model is set up, what is spoken, and the
// text and state expected back.
struct EarlyCase {
    const char* name;
    bool available;
    QStringList supportedLocales;
    QString locale;
    const char16_t* original;
    const char16_t* text;
    const char* state;
};

// Lets GoogleTest print the case name instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const EarlyCase& c)
{
    return os << c.name;
}

// Adds the parameter through the interface class, because the fixture it inherits is not itself a
// parameterised one.
class DictationCleanerEarlyTest : public DictationCleanerTest, public ::testing::WithParamInterface<EarlyCase> { };

TEST_P(DictationCleanerEarlyTest, ReturnsWithoutTheModel)
{
    model.available = GetParam().available;
    model.supportedLocales = GetParam().supportedLocales;
    EXPECT_EQ(runNow(QString::fromUtf16(GetParam().original), CleanupStyle::light, GetParam().locale),
        (CleanupOutcome { QString::fromUtf16(GetParam().text), QString::fromUtf8(GetParam().state), 0 }));
    EXPECT_TRUE(model.sessions().empty());
}

// English text still goes through the rules, so "um so. we" becomes "So, we". German text comes
// back as recognised, with "original:" before the state. The last row fails both checks and shows
// that the language is reported first. An empty locale list does not count as unsupported, since
// those rows end as unavailable.
INSTANTIATE_TEST_SUITE_P(Cases, DictationCleanerEarlyTest,
    ::testing::Values(EarlyCase { "English unsupported", true, { german }, english, u"um so. we went home",
                          u"So, we went home", "unsupportedLanguage" },
        EarlyCase { "German unsupported", true, { english }, german, u"ähm also. wir gehen", u"ähm also. wir gehen",
            "original:unsupportedLanguage" },
        EarlyCase { "English unavailable", false, {}, english, u"they is ready um", u"they are ready", "unavailable" },
        EarlyCase { "German unavailable", false, {}, german, u"wir gehen", u"wir gehen", "original:unavailable" },
        EarlyCase { "unsupported before unavailable", false, { german }, english, u"we went", u"we went",
            "unsupportedLanguage" }));

TEST_F(DictationCleanerTest, LongTranscriptsNeverGoToTheModel)
{
    // Builds a text exactly at the byte limit: 500 words of 9 letters, 499 spaces and a full stop
    // make 4500 + 499 + 1 = 5000 bytes. One more full stop is too long.
    QStringList longWords;
    for (int i = 0; i < 500; ++i)
        longWords << QStringLiteral("wonderful");
    const QString longest = longWords.join(u' ') + u'.';
    ASSERT_EQ(longest.toUtf8().size(), 5000);
    EXPECT_EQ(runNow(longest + u'.').state, QStringLiteral("tooLong"));
    EXPECT_EQ(runNow(longest + u'.', CleanupStyle::light, german).state, QStringLiteral("original:tooLong"));
    EXPECT_TRUE(model.sessions().empty());

    // The word limit is separate: 501 times "go" is only 501 * 2 + 500 = 1502 bytes but is still
    // refused, while 500 words pass.
    QStringList words;
    for (int i = 0; i < 501; ++i)
        words << QStringLiteral("go");
    EXPECT_EQ(runNow(words.join(u' ')).state, QStringLiteral("tooLong"));
    words.removeLast();
    model.script(Answer::reply(words.join(u' ')));
    EXPECT_EQ(runNow(words.join(u' ')).state, QStringLiteral("cleaned"));
    model.script(Answer::reply(longest));
    EXPECT_EQ(runNow(longest).state, QStringLiteral("cleaned"));
}

TEST_F(DictationCleanerTest, OtherLanguagesKeepTheRecognisedTextWhenTheModelIsLate)
{
    // The answer would come at 5 s, after the default timeout of 4 s. The German text keeps its
    // "ähm", since the English rules are not applied to it.
    model.script(Answer::reply(QStringLiteral("Wir gehen."), 5s));
    const TaskHandle<> run = start(QStringLiteral("ähm wir gehen"), CleanupStyle::light, german);
    clock.advance(4s);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(*outcome, (CleanupOutcome { QStringLiteral("ähm wir gehen"), QStringLiteral("original:timeout"), 4000 }));
}

TEST_F(DictationCleanerTest, CancelledRunFallsBackToTheRules)
{
    model.script(Answer::reply(QStringLiteral("We went home."), 3s));
    TaskHandle<> run = start(QStringLiteral("uh we went home"));
    clock.advance(0.5s);
    // Cancelling the caller's task still yields an outcome, made by the rules and timed at the
    // moment of the cancel, 500 ms.
    run.cancel();
    test::runUntilIdle();
    ASSERT_TRUE(outcome);
    EXPECT_EQ(*outcome, (CleanupOutcome { QStringLiteral("We went home"), QStringLiteral("cancelled"), 500 }));
    EXPECT_FALSE(cleaner.isWorking()) << "the model stopped when asked";
}

TEST_F(DictationCleanerTest, PrewarmedSessionServesTheNextMatchingRunOnly)
{
    cleaner.prewarm(CleanupStyle::light, english, true);
    ASSERT_EQ(model.sessions().size(), 1u);
    EXPECT_EQ(model.sessions()[0].prewarms, 1);
    EXPECT_EQ(model.sessions()[0].instructions,
        cleanerInstructions(english, true) + u'\n' + stylePrompt(CleanupStyle::light));
    // Style, locale and take-back flag are the same as before, so the prepared session is kept and
    // not warmed up twice.
    cleaner.prewarm(CleanupStyle::light, english, true);
    EXPECT_EQ(model.sessions().size(), 1u) << "a matching session stays";

    model.script(Answer::reply(QStringLiteral("We went.")));
    model.script(Answer::reply(QStringLiteral("We went.")));
    // The context makes this run ask for take-backs, which matches the flag given to prewarm.
    // Without it the prepared session would not fit.
    runNow(QStringLiteral("we went"), CleanupStyle::light, english, SpokenTakeBack::Context({}, false));
    EXPECT_EQ(model.sessions()[0].prompts.size(), 1);
    EXPECT_FALSE(cleaner.hasPrepared());
    runNow(QStringLiteral("we went"), CleanupStyle::light, english, SpokenTakeBack::Context({}, false));
    ASSERT_EQ(model.sessions().size(), 2u) << "a session serves one run";
    EXPECT_EQ(model.sessions()[1].prompts.size(), 1);
}

TEST_F(DictationCleanerTest, RunWithOtherSettingsMakesItsOwnSessionAndDropsThePreparedOne)
{
    // Prepared for email, while the run below uses the light style. The prepared session is
    // dropped without having seen a prompt, so it cannot serve a later email run.
    cleaner.prewarm(CleanupStyle::email, english, false);
    model.script(Answer::reply(QStringLiteral("We went.")));
    runNow(QStringLiteral("we went"));
    ASSERT_EQ(model.sessions().size(), 2u);
    EXPECT_TRUE(model.sessions()[0].prompts.isEmpty());
    EXPECT_EQ(model.sessions()[1].prompts.size(), 1);
    EXPECT_FALSE(cleaner.hasPrepared());
}

TEST_F(DictationCleanerTest, PrewarmStoresNoTakeBackFlagOutsideEnglish)
{
    const QString french = QStringLiteral("fr-FR");
    cleaner.prewarm(CleanupStyle::message, french, true);
    ASSERT_EQ(model.sessions().size(), 1u);
    // The flag was passed as true but is stored as false for French. Otherwise the run below,
    // which counts as one without take-backs despite its context, would not match and would open a
    // second session.
    EXPECT_EQ(model.sessions()[0].instructions,
        cleanerInstructions(french, false) + u'\n' + stylePrompt(CleanupStyle::message));
    model.script(Answer::reply(QStringLiteral("On y va.")));
    runNow(QStringLiteral("on y va"), CleanupStyle::message, french, SpokenTakeBack::Context({}, false));
    EXPECT_EQ(model.sessions().size(), 1u) << "the run without take-backs used the prewarmed session";
}

TEST_F(DictationCleanerTest, PrewarmDoesNothingWithoutAModelToUse)
{
    // The three calls each meet one obstacle: the unchanged style, then an unsupported locale,
    // then an unavailable model. The last uses a supported locale so that only availability can
    // stop it.
    cleaner.prewarm(CleanupStyle::unchanged, english, false);
    model.supportedLocales = { english };
    cleaner.prewarm(CleanupStyle::light, german, false);
    model.available = false;
    cleaner.prewarm(CleanupStyle::light, english, false);
    EXPECT_TRUE(model.sessions().empty());
    EXPECT_FALSE(cleaner.hasPrepared());
}

TEST_F(DictationCleanerTest, ModelCallThatNeverReturnsIsAbandoned)
{
    // The timeout answers the caller at 4 s, but the call itself has not returned, so the cleaner
    // still counts as working.
    model.script(Answer::never());
    const TaskHandle<> first = start(QStringLiteral("uh we went home"));
    clock.advance(4s);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(*outcome, (CleanupOutcome { QStringLiteral("We went home"), QStringLiteral("timeout"), 4000 }));
    EXPECT_TRUE(cleaner.isWorking()) << "the call goes on for a while";

    // A run started meanwhile does not queue: it ends at once as "unavailable" and opens no
    // session, which the count of 1 below confirms.
    EXPECT_EQ(runNow(QStringLiteral("we went")).state, QStringLiteral("unavailable"));
    cleaner.prewarm(CleanupStyle::light, english, false);
    EXPECT_EQ(model.sessions().size(), 1u) << "no prewarm while working";

    // After this grace the cleaner gives up on the hung call and takes new work, although the call
    // has still not returned.
    clock.advance(DictationCleaner::abandonAfter);
    EXPECT_FALSE(cleaner.isWorking());
    model.script(Answer::reply(QStringLiteral("We went.")));
    EXPECT_EQ(runNow(QStringLiteral("we went")).state, QStringLiteral("cleaned"));

    model.endHungCalls();
    test::runUntilIdle();
    EXPECT_FALSE(cleaner.isWorking()) << "the abandoned call's end changes nothing";
}

TEST_F(DictationCleanerTest, AbandonedCallEndingLateDoesNotEndANewerCall)
{
    // Brings the cleaner to the point where the first call is given up but still hanging in the
    // model.
    model.script(Answer::never());
    const TaskHandle<> first = start(QStringLiteral("we went home"));
    clock.advance(4s);
    clock.advance(DictationCleaner::abandonAfter);
    ASSERT_FALSE(cleaner.isWorking());

    model.script(Answer::reply(QStringLiteral("We went."), 2s));
    const TaskHandle<> second = start(QStringLiteral("we went"));
    test::runUntilIdle();
    ASSERT_TRUE(cleaner.isWorking());
    // The old call returns while the new one waits for its 2 s answer. Its end must not clear the
    // working state, or a third run could start beside the second.
    model.endHungCalls();
    test::runUntilIdle();
    EXPECT_TRUE(cleaner.isWorking()) << "the newer call is still in progress";
    clock.advance(2s);
    EXPECT_FALSE(cleaner.isWorking());
}

TEST_F(DictationCleanerTest, SlowCallThatEndsWithinTheGraceFreesTheCleanerAtItsEnd)
{
    // This model ignores the cancel sent at the 4 s timeout and returns at 4.5 s. The cleaner is
    // free from that moment and does not wait out the whole grace.
    model.script(Answer::reply(QStringLiteral("We went."), 4.5s).ignoringCancellation());
    const TaskHandle<> run = start(QStringLiteral("we went"));
    clock.advance(4s);
    EXPECT_TRUE(cleaner.isWorking());
    clock.advance(0.5s);
    EXPECT_FALSE(cleaner.isWorking());
}

TEST_F(DictationCleanerTest, WaitUntilIdle)
{
    // Each wait answers into its own slot, so that a replaced wait cannot answer for the next.
    std::vector<std::shared_ptr<std::optional<bool>>> answers;
    std::vector<TaskHandle<>> waits;
    const auto wait = [&](Seconds timeout, CancelToken token) {
        auto answer = std::make_shared<std::optional<bool>>();
        answers.push_back(answer);
        // Copies the slot, timeout and token, because the coroutine outlives the call to wait. The
        // slot stays empty until the wait has answered, which tells "no answer yet" from false.
        waits.push_back(spawn([this, answer, timeout, token]() -> QCoro::Task<void> {
            *answer = co_await cleaner.waitUntilIdle(timeout, token);
        }));
        return answer;
    };
    const auto idle = wait(0s, CancelToken {});
    test::runUntilIdle();
    EXPECT_EQ(*idle, true) << "idle";

    // From here the call needs 3 s. The steps below put the clock at 0.6, 0.7, 2.9 and 3.1 s, so
    // the call ends during the last one.
    model.script(Answer::reply(QStringLiteral("We went."), 3s));
    const TaskHandle<> run = start(QStringLiteral("we went"));
    test::runUntilIdle();
    const auto atOnce = wait(0s, CancelToken {});
    test::runUntilIdle();
    EXPECT_EQ(*atOnce, false) << "a timeout of 0 while working";

    const auto late = wait(0.5s, CancelToken {});
    clock.advance(0.6s);
    EXPECT_EQ(*late, false) << "the timeout passed first";

    CancelToken token;
    const auto cancelled = wait(5s, token);
    clock.advance(0.1s);
    token.cancel();
    test::runUntilIdle();
    EXPECT_EQ(*cancelled, false) << "cancelled";

    // Starts at 0.7 s and could last until 5.7 s, so the true below comes from the end of the call
    // and not from a timeout.
    const auto ended = wait(5s, CancelToken {});
    clock.advance(2.2s);
    EXPECT_EQ(*ended, std::nullopt) << "the call is still in progress";
    clock.advance(0.2s);
    EXPECT_EQ(*ended, true) << "the call ended";
}

} // namespace
