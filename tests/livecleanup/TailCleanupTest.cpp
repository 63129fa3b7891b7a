/*
 * Runs the tail job of LiveCleanup against a fake dictation and scripted cleaners: while recording
 * goes on, the settled words are cleaned and their finished sentences taken over into the tail
 * record. runTailCleanup only starts a job and says whether it did; the outcome shows in the
 * record once runUntilIdle or a clock advance has let the job finish. A job handles one piece, and
 * what it leaves over waits for a later call. The record, the running job and the count of jobs
 * belong to one dictation until resetTail clears them.
 */
#include "LiveCleanupFixture.h"
#include "ScriptedEditingProvider.h"

using namespace cantomelle;
using namespace cantomelle::test;
using namespace Qt::StringLiterals;

namespace {

TEST_F(LiveCleanupTest, TailCleansTheSettledFrontUpToItsLastFinishedSentence)
{
    acceptFront();
    EXPECT_EQ(live.tail()->captureID, *dictation.currentCaptureID);
    EXPECT_EQ(live.tail()->source, firstWords + u' ' + secondWords);
    EXPECT_EQ(live.tail()->continuation, u" after"_s);
    EXPECT_EQ(live.tailPasses(), 1);

    ASSERT_EQ(speculativeCleaner.runs().size(), 1u);
    const ScriptedCleaner::Run& run = speculativeCleaner.runs()[0];
    EXPECT_EQ(run.text, firstWords + u' ' + secondWords + u' ' + thirdWords);
    EXPECT_EQ(run.style, CleanupStyle::light);
    EXPECT_EQ(run.timeout, LiveCleanup::tailCleanLimit);
    EXPECT_FALSE(run.takeBacks);
    ASSERT_EQ(speculativeCleaner.prewarms().size(), 1u);
    EXPECT_FALSE(speculativeCleaner.prewarms()[0].takeBacks);
    // The speculative cleaner does all the work; the other one gets no run.
    EXPECT_TRUE(cleaner.runs().empty());
}

TEST_F(LiveCleanupTest, TailNeedsTwentyFourSettledWords)
{
    dictation.settle(firstWords);
    dictation.settle(secondWords);
    // An utterance still being revised is not settled.
    dictation.utterances.partial = u"after lunch we took"_s;
    dictation.utterances.partialSpan.emplace(2.0, 3.0);
    // The four words of the partial do not count. One more settled word then tips the balance, so
    // the two utterances alone are one word short of 24.
    EXPECT_FALSE(live.runTailCleanup(dictation.currentGeneration));
    dictation.settle(u"finally"_s);
    EXPECT_TRUE(live.runTailCleanup(dictation.currentGeneration));
}

TEST_F(LiveCleanupTest, TailNeedsAPieceOfEightWords)
{
    dictation.settle(firstWords);
    dictation.settle(secondWords);
    dictation.settle(u"after lunch we took the train back"_s);
    // No end mark follows the third sentence, so the front alone is taken and its seven words stay
    // pending. With "home" there are eight, and the piece is long enough.
    speculativeCleaner.script({ cleanedFront + u" After lunch we took the train back"_s });
    ASSERT_TRUE(live.runTailCleanup(dictation.currentGeneration));
    runUntilIdle();
    ASSERT_EQ(live.tail()->cleaned, cleanedFront);
    EXPECT_FALSE(live.runTailCleanup(dictation.currentGeneration));
    dictation.settle(u"home"_s);
    EXPECT_TRUE(live.runTailCleanup(dictation.currentGeneration));
    runUntilIdle();
    EXPECT_EQ(speculativeCleaner.runs().back().text, u"after lunch we took the train back home"_s);
}

struct RefusalCase {
    const char* name;
    // A plain function pointer, so the lambdas of the cases cannot capture and work only on the
    // dictation they are given.
    void (*arrange)(FakeLiveDictation&);
};

class TailRefusalTest : public LiveCleanupTest, public ::testing::WithParamInterface<RefusalCase> { };

TEST_P(TailRefusalTest, NoJobStarts)
{
    settleThreeUtterances();
    // Read before the change, as the case with another generation has to ask with the outdated
    // one.
    const QUuid generation = dictation.currentGeneration;
    GetParam().arrange(dictation);
    EXPECT_FALSE(live.runTailCleanup(generation));
    runUntilIdle();
    EXPECT_FALSE(live.hasTailJob());
    EXPECT_EQ(live.tailPasses(), 0);
    EXPECT_TRUE(speculativeCleaner.runs().empty());
}

// The set-up has enough settled words for a job, so what the case changes is what stops it. The
// snippet case turns the whole settled text into a phrase in capitals, as phrases are compared
// without regard to case.
INSTANTIATE_TEST_SUITE_P(Dictations, TailRefusalTest,
    ::testing::Values(RefusalCase { "OnDeviceOnlyRoute",
                          [](FakeLiveDictation& d) {
                              d.route = RecordingEditingRoute { std::make_shared<ContextualEditor>(
                                                                    std::make_shared<ScriptedEditingProvider>(
                                                                        EditingLocation::onDevice)),
                                  EditingPermission::onDeviceOnly, true, std::nullopt };
                          } },
        RefusalCase { "InjectedEditor", [](FakeLiveDictation& d) { d.injectedEditor = true; } },
        RefusalCase { "LiteralDestination", [](FakeLiveDictation& d) { d.literal = true; } },
        RefusalCase { "EmailStyle", [](FakeLiveDictation& d) { d.style = CleanupStyle::email; } },
        RefusalCase { "NotesStyle", [](FakeLiveDictation& d) { d.style = CleanupStyle::notes; } },
        RefusalCase { "UnchangedStyle", [](FakeLiveDictation& d) { d.style = CleanupStyle::unchanged; } },
        RefusalCase { "SnippetPhrase", [](FakeLiveDictation& d) { d.snippetPhrases << d.settledText().toUpper(); } },
        RefusalCase { "TakeBackInTheText",
            [](FakeLiveDictation& d) {
                d.takeBacks.emplace(QStringList(), false);
                // Closes the third utterance, so that the one with the take-back is a sentence of
                // its own.
                d.utterances.completed.back().text += u'.';
                d.settle(u"Let's meet on Tuesday, no wait, Wednesday at noon"_s);
            } },
        RefusalCase { "NotRecording", [](FakeLiveDictation& d) { d.isRecording = false; } },
        RefusalCase { "NoCapture", [](FakeLiveDictation& d) { d.currentCaptureID.reset(); } },
        RefusalCase { "OtherGeneration", [](FakeLiveDictation& d) { d.currentGeneration = QUuid::createUuid(); } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LiveCleanupTest, TheSeventeenthTailJobOfADictationNeverStarts)
{
    settleThreeUtterances();
    for (int job = 0; job < LiveCleanup::tailJobsPerDictation; ++job) {
        // Nothing taken over, so every pause finds the same piece again.
        speculativeCleaner.script({ u"So we met the new team and took the train back home"_s });
        // A job counts even if nothing is taken over. Without the limit, a piece whose answers
        // keep being refused would be sent again at every pause.
        ASSERT_TRUE(live.runTailCleanup(dictation.currentGeneration)) << job;
        runUntilIdle();
    }
    EXPECT_FALSE(live.runTailCleanup(dictation.currentGeneration));
    EXPECT_EQ(live.tailPasses(), 16);
    live.resetTail();
    EXPECT_TRUE(live.runTailCleanup(dictation.currentGeneration));
}

TEST_F(LiveCleanupTest, ACleanedPieceWhoseOnlySentenceEndIsItsLastCharacterTakesNothing)
{
    settleThreeUtterances();
    // The answer has one full stop, at its very end, where no next word shows that the sentence is
    // really over. The record is made but stays empty.
    speculativeCleaner.script(
        { u"So we met the new team at the station on Monday morning, then we walked over to the old "
          "market by the river, after lunch we took the train back home."_s });
    ASSERT_TRUE(live.runTailCleanup(dictation.currentGeneration));
    runUntilIdle();
    ASSERT_TRUE(live.tail());
    EXPECT_EQ(live.tail()->source, QString());
    EXPECT_EQ(live.tail()->cleaned, QString());
}

TEST_F(LiveCleanupTest, AbbreviationsAndNumbersEndNoSentenceOfTheTail)
{
    dictation.settle(u"we saw doctor Smith at 5 p.m. near the station"_s);
    dictation.settle(u"it was fig 2 of the report that he showed us then"_s);
    dictation.settle(u"we all went home to rest for a while"_s);
    // The replacement is made before the cleaner gets the text, so the source below holds "Dr."
    // and the cleaned words can match it.
    dictation.words = { { u"doctor"_s, u"Dr."_s } };
    // "Dr.", "p.m." and "fig." carry full stops that end no sentence. The last real end is after
    // "showed us", because "Then" follows it, and the front reaches up to there.
    speculativeCleaner.script(
        { u"We saw Dr. Smith at 5 p.m. near the station. It was fig. 2 of the report that he showed "
          "us. Then we all went home to rest for a while"_s });
    ASSERT_TRUE(live.runTailCleanup(dictation.currentGeneration));
    runUntilIdle();
    EXPECT_EQ(live.tail()->cleaned,
        u"We saw Dr. Smith at 5 p.m. near the station. It was fig. 2 of the report that he showed us."_s);
    EXPECT_EQ(live.tail()->source,
        u"we saw Dr. Smith at 5 p.m. near the station it was fig 2 of the report that he showed us"_s);
    EXPECT_EQ(live.tail()->continuation, u" then"_s);
}

TEST_F(LiveCleanupTest, HesitationWordsMayDropFromTheCleanedPieceOnlyInEnglish)
{
    for (const QString& locale : { u"en-US"_s, u"nl-NL"_s }) {
        // Both rounds share one fixture, so the record of the first has to go before the second
        // starts.
        live.resetTail();
        dictation.utterances = {};
        dictation.locale = locale;
        dictation.settle(u"um so we met the new team at the station on Monday morning"_s);
        dictation.settle(secondWords);
        dictation.settle(thirdWords);
        speculativeCleaner.script({ frontAnswer });
        ASSERT_TRUE(live.runTailCleanup(dictation.currentGeneration));
        runUntilIdle();
        // In the Dutch round the spoken "um" is missing from the answer, so the words do not line
        // up and nothing is taken.
        EXPECT_EQ(live.tail()->cleaned, locale == u"en-US"_s ? cleanedFront : QString()) << locale.toStdString();
    }
}

TEST_F(LiveCleanupTest, NewWordsDuringATailJobArePickedUpByTheNextJob)
{
    startFrontJob(Seconds(1.0));
    clock.advance(Seconds(0.5));
    // A call is refused while a job runs. Words settled meanwhile are not part of its piece and
    // wait, together with the unfinished third sentence, for the next one.
    EXPECT_FALSE(live.runTailCleanup(dictation.currentGeneration));
    dictation.settle(u"and we slept well that night"_s);
    clock.advance(Seconds(0.5));
    ASSERT_EQ(live.tail()->cleaned, cleanedFront);

    ASSERT_TRUE(live.runTailCleanup(dictation.currentGeneration));
    runUntilIdle();
    EXPECT_EQ(speculativeCleaner.runs().back().text, thirdWords + u" and we slept well that night"_s);
}

TEST_F(LiveCleanupTest, ARevisionOfTheCleanedFrontStopsTheTail)
{
    startFrontJob(Seconds(1.0));
    // One revised word, river to lake, is enough, since the accepted source has to be the exact
    // beginning of the live text.
    dictation.utterances.completed[1].text = u"then we walked over to the old market by the lake"_s;
    dictation.settle(u"and we slept well that night"_s);
    clock.advance(Seconds(1.0));
    // Accepted against the text the job was given ...
    ASSERT_EQ(live.tail()->cleaned, cleanedFront);
    // ... which the live text no longer begins with.
    EXPECT_FALSE(live.runTailCleanup(dictation.currentGeneration));
}

TEST_F(LiveCleanupTest, ATailJobOfAnEarlierDictationIsDiscarded)
{
    startFrontJob(Seconds(1.0));
    clock.advance(Seconds(0.5));

    // The next dictation starts while the job runs.
    live.resetTail();
    dictation.currentGeneration = QUuid::createUuid();
    dictation.currentCaptureID = QUuid::createUuid();
    // Takes much longer than what is left of the old job, so that the old one's time runs out
    // while this one is under way.
    speculativeCleaner.script({ u"Unused"_s, u"cleaned"_s, Seconds(5.0) });
    ASSERT_TRUE(live.runTailCleanup(dictation.currentGeneration));
    clock.advance(Seconds(1.0));
    // The old job must neither clear the new one nor write its front into the new record, and the
    // count covers the new job alone.
    EXPECT_TRUE(live.hasTailJob());
    EXPECT_EQ(live.tail()->captureID, *dictation.currentCaptureID);
    EXPECT_EQ(live.tail()->cleaned, QString());
    EXPECT_EQ(live.tailPasses(), 1);
}

TEST_F(LiveCleanupTest, ABusyCleanerEndsTheTailJobWithoutAnOutcome)
{
    settleThreeUtterances();
    // Either cleaner being busy holds the job up. It waits for about 0.3 s: still there at 0.29 s,
    // gone at 0.34 s.
    for (ScriptedCleaner* busy : { &cleaner, &speculativeCleaner }) {
        busy->beBusyFor(Seconds(1.0));
        ASSERT_TRUE(live.runTailCleanup(dictation.currentGeneration));
        clock.advance(Seconds(0.29));
        EXPECT_TRUE(live.hasTailJob());
        clock.advance(Seconds(0.05));
        EXPECT_FALSE(live.hasTailJob());
        // Lets the busy second run out, so that the next round tests the other cleaner alone.
        clock.advance(Seconds(1.0));
    }
    EXPECT_TRUE(speculativeCleaner.runs().empty());
    EXPECT_EQ(live.tail()->cleaned, QString());
}

TEST_F(LiveCleanupTest, AnInjectedCleanupTakesThePlaceOfTheCleaners)
{
    QStringList asked;
    dictation.override = [&asked](QString text, CleanupStyle, QString) -> QCoro::Task<CleanupOutcome> {
        asked << text;
        co_return CleanupOutcome {
            u"So we met the new team at the station on Monday morning. Then we walked over to the old market by the "
            "river. After lunch we took the train back home"_s,
            u"cleaned"_s, 3, std::nullopt, std::nullopt
        };
    };
    // Ten seconds would outlast the job's wait, so an accepted front shows that an injected
    // cleanup does not wait for the cleaners.
    cleaner.beBusyFor(Seconds(10));
    settleThreeUtterances();
    ASSERT_TRUE(live.runTailCleanup(dictation.currentGeneration));
    runUntilIdle();
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(live.tail()->cleaned, cleanedFront);
    EXPECT_TRUE(speculativeCleaner.runs().empty());
}

} // namespace
