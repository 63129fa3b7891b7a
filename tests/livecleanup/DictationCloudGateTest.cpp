/*
 * Tests the gate that asks whether a short text needs the cloud and keeps each answer under a key
 * without end marks. At Stop it waits a limited time, and only an answer that the cloud is not
 * needed counts as clean. The first tests give the gate a question function that the fixture
 * controls; the table then checks which captures qualify, and the last tests run the live loop
 * with speech and pauses against a scripted backend.
 */
#include "CloudLiveCleanupFixture.h"
#include "ScriptedEditingProvider.h"

#include "livecleanup/live/CloudGate.h"

using namespace cantomelle;
using namespace cantomelle::test;
using namespace Qt::StringLiterals;

namespace {

class CloudGateQuestions : public ManualClockTest {
protected:
    static QCoro::Task<bool> answerAfter(CloudGateQuestions* self, QString text, CancelToken token)
    {
        // Noted before the wait, so `asked` holds the questions that were started, including those
        // cancelled before they were answered.
        self->asked << text;
        // With no delay the answer needs no clock movement. The call below is qualified because
        // the fixture's own `clock` member hides the function of that name.
        if (self->delay > Seconds(0))
            co_await cantomelle::clock().sleepFor(self->delay, token);
        co_return self->needsCloud;
    }

    void TearDown() override
    {
        // Open questions hold a pointer to this fixture, so they are cancelled and the loop is
        // drained before it goes away.
        gate->cancelAll();
        runUntilIdle();
        ManualClockTest::TearDown();
    }

    // The wait at Stop, run to its end on the manual clock.
    bool waitAtStop(const QString& text, Seconds answerIn)
    {
        std::optional<bool> clean;
        QCoro::Task<void> waiting = awaitInto(gate->waitForAnswer(text, Seconds(0.7), CancelToken {}), clean);
        // First moves to the moment the answer is due, then a further second, which is past the
        // 0.7 s wait, so a wait that gets no answer ends as well.
        clock.advance(answerIn);
        runUntilIdle();
        clock.advance(Seconds(1));
        runUntilIdle();
        EXPECT_TRUE(clean.has_value());
        return clean.value_or(false);
    }

    QStringList asked;
    Seconds delay { 0 };
    bool needsCloud = false;
    // Its function reads the three members above, so it is declared after them and destroyed
    // before them.
    std::shared_ptr<CloudGate> gate = std::make_shared<CloudGate>(
        [this](QString text, CancelToken token) { return answerAfter(this, std::move(text), token); });
};

TEST(CloudGateKey, DropsTrailingEndMarksOnly)
{
    EXPECT_EQ(CloudGate::keyOf(u"Hello there!"_s), u"Hello there"_s);
    EXPECT_EQ(CloudGate::keyOf(u"  Hello there.\n"_s), u"Hello there"_s);
    EXPECT_EQ(CloudGate::keyOf(u"Wait...?!"_s), u"Wait"_s);
    EXPECT_EQ(CloudGate::keyOf(u"?!"_s), QString());
    // Outer white space goes first and end marks after it, with no second trim, so the space
    // before the mark stays in the key.
    EXPECT_EQ(CloudGate::keyOf(u"word !"_s), u"word "_s);
}

TEST_F(CloudGateQuestions, ATextAndItWithAFinalMarkAreOneQuestion)
{
    gate->ask(u"Hello there!"_s);
    gate->ask(u"Hello there"_s);
    // Only end marks, so its key is empty and no question is asked.
    gate->ask(u"?!"_s);
    runUntilIdle();
    EXPECT_EQ(asked, QStringList { u"Hello there!"_s });
    // The default is true, so a missing answer would fail here as well as a wrong one.
    EXPECT_EQ(gate->answers().value(u"Hello there"_s, true), false);
}

TEST_F(CloudGateQuestions, TheNinthTextIsNotAsked)
{
    // Nine different keys, numbered 0 to 8. The first eight use up the limit, so number 8 gets no
    // answer.
    for (int text = 0; text < 9; ++text)
        gate->ask(u"text number %1"_s.arg(text));
    runUntilIdle();
    EXPECT_EQ(asked.size(), 8);
    EXPECT_EQ(gate->asks(), CloudGate::maxAsks);
    EXPECT_FALSE(gate->answers().contains(u"text number 8"_s));
}

TEST_F(CloudGateQuestions, CancelAllDropsTheAnswerAndLetsTheKeyBeAskedAgain)
{
    delay = Seconds(1);
    gate->ask(u"Hello there"_s);
    runUntilIdle();
    gate->cancelAll();
    // Goes past the 1 s the answer would have taken, to show that it is not stored late.
    clock.advance(Seconds(2));
    runUntilIdle();
    EXPECT_TRUE(gate->answers().isEmpty());
    EXPECT_FALSE(gate->isPending(u"Hello there"_s));
    gate->ask(u"Hello there."_s);
    runUntilIdle();
    EXPECT_EQ(asked.size(), 2);
    // The cancelled question still counts, so cancelling does not give an ask back.
    EXPECT_EQ(gate->asks(), 2);
}

TEST_F(CloudGateQuestions, StopUsesAnAnswerGivenWithinTheWait)
{
    delay = Seconds(0.5);
    gate->ask(u"Hello there"_s);
    runUntilIdle();
    // The answer at 0.5 s falls within the 0.7 s wait, and the full stop does not matter because
    // the key is the same.
    EXPECT_TRUE(waitAtStop(u"Hello there."_s, Seconds(0.5)));
}

TEST_F(CloudGateQuestions, StopGivesUpAfterTheWaitAndCancelsTheQuestion)
{
    delay = Seconds(0.8);
    gate->ask(u"Hello there"_s);
    runUntilIdle();
    // The answer would come at 0.8 s, after the 0.7 s wait. The helper moves the clock to 1.7 s in
    // all, and still no answer is stored, because giving up cancelled the question.
    EXPECT_FALSE(waitAtStop(u"Hello there"_s, Seconds(0.7)));
    EXPECT_FALSE(gate->isPending(u"Hello there"_s));
    EXPECT_TRUE(gate->answers().isEmpty());
}

TEST_F(CloudGateQuestions, AnAnswerThatTheTextNeedsTheCloudIsNoCleanAnswer)
{
    needsCloud = true;
    gate->ask(u"Hello there"_s);
    runUntilIdle();
    EXPECT_FALSE(waitAtStop(u"Hello there"_s, Seconds(0)));
    EXPECT_FALSE(waitAtStop(u"Never asked"_s, Seconds(0)));
}

struct AppliesCase {
    const char* name;
    CleanupStyle style;
    WritingSurface surface;
    QString locale;
    QString text;
    bool applies;
};

class CloudGateEligibility : public ::testing::TestWithParam<AppliesCase> { };

TEST_P(CloudGateEligibility, AsksOnlyShortEnglishMessages)
{
    const AppliesCase& c = GetParam();
    EXPECT_EQ(cloudGateApplies(c.style, c.surface, c.locale, c.text), c.applies);
}

const QString kEnglish = u"en-US"_s;
const QString kShort = u"see you at noon"_s;

// Style, surface, locale and length must all qualify. The email rows test style and surface apart:
// an email style fails on a message surface, and a light style fails on an email surface. The size
// limit includes 600 bytes and shuts out 601.
INSTANTIATE_TEST_SUITE_P(Texts, CloudGateEligibility,
    ::testing::Values(AppliesCase { "Light", CleanupStyle::light, WritingSurface::plain, kEnglish, kShort, true },
        AppliesCase { "Message", CleanupStyle::message, WritingSurface::message, kEnglish, kShort, true },
        AppliesCase { "Social", CleanupStyle::social, WritingSurface::social, kEnglish, kShort, true },
        AppliesCase { "Notes", CleanupStyle::notes, WritingSurface::plain, kEnglish, kShort, false },
        AppliesCase { "Email", CleanupStyle::email, WritingSurface::message, kEnglish, kShort, false },
        AppliesCase { "Unchanged", CleanupStyle::unchanged, WritingSurface::plain, kEnglish, kShort, false },
        AppliesCase { "EmailSurface", CleanupStyle::light, WritingSurface::email, kEnglish, kShort, false },
        AppliesCase { "German", CleanupStyle::light, WritingSurface::plain, u"de-DE"_s, kShort, false },
        AppliesCase { "Blank", CleanupStyle::light, WritingSurface::plain, kEnglish, u" \n"_s, false },
        AppliesCase { "SixHundredBytes", CleanupStyle::light, WritingSurface::plain, kEnglish, QString(600, u'a'), true },
        AppliesCase { "SixHundredOneBytes", CleanupStyle::light, WritingSurface::plain, kEnglish, QString(601, u'a'),
            false }),
    [](const auto& info) { return std::string(info.param.name); });

class CloudRouteLive : public CloudLiveCleanupTest {
protected:
    // The second of quiet after the speech is what the pause watch reacts to; the text has to be
    // heard before it.
    void pauseAfter(const QString& text)
    {
        dictation.hear(text);
        speakFor(Seconds(0.3));
        quietFor(Seconds(1));
        runUntilIdle();
    }
};

TEST_F(CloudRouteLive, ThePauseWatchAsksAboutATextOnce)
{
    ASSERT_EQ(live.chooseLoop(), LiveCleanupLoop::pauseWatch);
    backend.gateReplies.push_back({ std::nullopt, Seconds(0), false });
    startLoop();
    pauseAfter(u"see you at noon"_s);
    // The same text again does not move the gate's revision in the fake dictation, and its answer
    // is already held, so the second pause sends nothing.
    pauseAfter(u"see you at noon"_s);
    quietFor(Seconds(2));
    runUntilIdle();
    EXPECT_EQ(backend.gateBodies.size(), 1u);
    ASSERT_TRUE(live.cloudGate());
    EXPECT_EQ(live.cloudGate()->answers().value(u"see you at noon"_s, true), false);
}

TEST_F(CloudRouteLive, ANotesCaptureIsNotAsked)
{
    dictation.style = CleanupStyle::notes;
    // The loop is chosen as before; it is the notes style that keeps the question from being
    // asked.
    ASSERT_EQ(live.chooseLoop(), LiveCleanupLoop::pauseWatch);
    startLoop();
    pauseAfter(u"see you at noon"_s);
    EXPECT_TRUE(backend.gateBodies.empty());
}

TEST_F(LiveCleanupTest, WithoutARouteTheDeviceLoopRunsAndNoGateIsMade)
{
    EXPECT_EQ(live.chooseLoop(), LiveCleanupLoop::speculation);
    EXPECT_FALSE(live.cloudGateIfAvailable());
    // An on-device route rules out both sides: the speculation loop no longer runs, and there is
    // no cloud to make a gate for.
    dictation.route = RecordingEditingRoute { std::make_shared<ContextualEditor>(std::make_shared<ScriptedEditingProvider>(
                                                  EditingLocation::onDevice)),
        EditingPermission::onDeviceOnly, true, std::nullopt };
    EXPECT_EQ(live.chooseLoop(), LiveCleanupLoop::none);
    EXPECT_FALSE(live.cloudGateIfAvailable());
}

} // namespace
