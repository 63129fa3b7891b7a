/*
 * Cleans a long dictation in two stages against a scripted backend: finished sentences are sent
 * while the dictation is open, and at Stop the rest is edited and joined to the edit already held.
 * Each test settles sentences, queues the replies the backend will give, calls `runTailCleanup`
 * and drains the loop before it looks at what was sent. A reply has to be queued before the job
 * that uses it runs. The step at Stop also depends on an earlier job, because it reads the writing
 * context which that job left in `live`.
 */
#include "CloudLiveCleanupFixture.h"

using namespace cantomelle;
using namespace cantomelle::test;
using namespace Qt::StringLiterals;

namespace {

// A long dictation on the cloud route: two finished sentences and one the recogniser has not
// ended, 31 words.
class CloudTail : public CloudLiveCleanupTest {
protected:
    // A sentence counts as finished once it has an end mark and another sentence after it. The
    // third utterance has neither, so it stays out of `finished` and becomes the rest that Stop
    // has to edit.
    void settleSentences()
    {
        dictation.settle(u"So we met the new team at the station on Monday morning."_s);
        dictation.settle(u"Then we walked over to the old market by the river."_s);
        dictation.settle(u"After lunch we took the train back home"_s);
    }

    static inline const QString finished
        = u"So we met the new team at the station on Monday morning. Then we walked over to the old market by the river."_s;
    // Merges both sentences into one, so a test that finds this text knows the edit was stored
    // whole and not matched back sentence by sentence.
    static inline const QString edited
        = u"So we met the new team at the station on Monday morning, then walked to the old market by the river."_s;

    // Needs a route, a capture ID and the context of an earlier tail job, since all three are
    // dereferenced. The deadline is 4 s ahead on a clock that does not move here, so only a reply
    // without delay can arrive.
    std::optional<CleanupOutcome> finishAtStop(const QString& finalText)
    {
        // The outer optional tells whether the coroutine ended; the inner one is its answer, empty
        // when `finishTail` gives no edit.
        std::optional<std::optional<CleanupOutcome>> outcome;
        CloudTailContext cloud { *dictation.route, *live.cloudTailContext(),
            dictation.route->dictionaryFor(dictation.dictionaryWords()) };
        QCoro::Task<void> finishing = awaitInto(live.finishTail(*dictation.currentCaptureID, finalText,
                                                    dictation.style, dictation.locale, std::nullopt,
                                                    clock.now() + Seconds(4), CancelToken {}, cloud),
            outcome);
        runUntilIdle();
        EXPECT_TRUE(outcome.has_value());
        return outcome.value_or(std::nullopt);
    }
};

TEST_F(CloudTail, OnlyFinishedSentencesLeaveTheDeviceAndTheirEditIsTakenWhole)
{
    settleSentences();
    backend.cleanupReplies.push_back({ edited });
    ASSERT_TRUE(live.runTailCleanup(dictation.currentGeneration));
    runUntilIdle();
    // Joining with a bar checks the count as well: a second request would put a bar into the
    // string and fail the comparison.
    EXPECT_EQ(backend.transcripts().join(u'|').toStdString(), finished.toStdString());
    ASSERT_TRUE(live.tail());
    EXPECT_EQ(live.tail()->cleaned, edited);
    EXPECT_FALSE(live.hasTailJob());
    // The first job's writing context: the style's surface, the tone kept.
    EXPECT_EQ(live.cloudTailContext(), (RecordingWritingContext { WritingSurface::plain, WritingTone::preserve, false }));
    const QByteArray body = backend.cleanupBodies.front();
    EXPECT_TRUE(body.contains(R"("dictionary":[])")) << body.toStdString();
}

TEST_F(CloudTail, NoFinishedSentenceStartsNoJob)
{
    // Three times 11 words make 33, more than the 31 that start a job in the other tests, so it is
    // the missing end marks that hold this one back.
    for (int utterance = 0; utterance < 3; ++utterance)
        dictation.settle(u"so we met the new team at the station on monday"_s);
    EXPECT_FALSE(live.runTailCleanup(dictation.currentGeneration));
    EXPECT_TRUE(backend.cleanupBodies.empty());
}

TEST_F(CloudTail, AFailedPieceIsNotSentAgainUntilAnotherSentenceSettles)
{
    settleSentences();
    backend.cleanupReplies.push_back({ std::nullopt, Seconds(0), true, true });
    ASSERT_TRUE(live.runTailCleanup(dictation.currentGeneration));
    runUntilIdle();
    // Nothing has settled since the failure, so the piece would be the same one and is refused.
    EXPECT_FALSE(live.runTailCleanup(dictation.currentGeneration));
    // This edits the buffer directly and leaves the live text behind; the `settle` that follows
    // rebuilds the live text from all utterances.
    dictation.utterances.completed.back().text += u'.';
    dictation.settle(u"It was a long and happy day for all of us."_s);
    EXPECT_TRUE(live.runTailCleanup(dictation.currentGeneration));
    runUntilIdle();
    ASSERT_EQ(backend.transcripts().size(), 2);
    // The longer piece: up to the sentence that now has another after it.
    EXPECT_EQ(backend.transcripts().back().toStdString(), (finished + u" After lunch we took the train back home."_s).toStdString());
}

TEST_F(CloudTail, TheSeventhCloudJobIsNeverStarted)
{
    settleSentences();
    for (int job = 0; job < LiveCleanup::cloudTailJobsPerDictation; ++job) {
        // Every edit fails, and a new sentence settles each time.
        backend.cleanupReplies.push_back({ std::nullopt, Seconds(0), true, true });
        dictation.settle(u"And then number %1 of the pieces came."_s.arg(job));
        ASSERT_TRUE(live.runTailCleanup(dictation.currentGeneration)) << job;
        runUntilIdle();
    }
    // The new sentence makes a new piece, so the refusal can only come from the job count. Failed
    // jobs use up that count too.
    dictation.settle(u"And one more piece came after all of them."_s);
    EXPECT_FALSE(live.runTailCleanup(dictation.currentGeneration));
    EXPECT_EQ(backend.cleanupBodies.size(), 6u);
}

TEST_F(CloudTail, WordsThatFailValidationSendNothing)
{
    backend.grant(true);
    dictation.route = RecordingEditingRoute::make(nullptr, backend.provider);
    // A written form of spaces alone is refused by the dictionary's validation. The job still
    // starts and returns true; it ends before any request is made, leaving a tail with no edit.
    dictation.words = { { u"kaz"_s, u"   "_s } };
    settleSentences();
    ASSERT_TRUE(live.runTailCleanup(dictation.currentGeneration));
    runUntilIdle();
    EXPECT_TRUE(backend.cleanupBodies.empty());
    EXPECT_TRUE(live.tail()->cleaned.isEmpty());
}

TEST_F(CloudTail, StopEditsOnlyTheRestAndJoinsIt)
{
    settleSentences();
    backend.cleanupReplies.push_back({ edited });
    ASSERT_TRUE(live.runTailCleanup(dictation.currentGeneration));
    runUntilIdle();
    backend.cleanupReplies.push_back({ u"After lunch we took the train back home."_s });
    // The final text starts with exactly the words the held edit was made from, which leaves the
    // open sentence as the rest. It is sent without its leading space, and the join puts one back.
    const std::optional<CleanupOutcome> outcome = finishAtStop(finished + u" After lunch we took the train back home"_s);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->state, u"contextual:cloud:edited"_s);
    EXPECT_EQ(outcome->text, edited + u" After lunch we took the train back home."_s);
    EXPECT_EQ(backend.transcripts().back().toStdString(), "After lunch we took the train back home");
}

TEST_F(CloudTail, AnEditThatTimesOutAtStopGivesNone)
{
    settleSentences();
    backend.cleanupReplies.push_back({ edited });
    ASSERT_TRUE(live.runTailCleanup(dictation.currentGeneration));
    runUntilIdle();
    // The reply needs 5 s and the deadline is 4 s away. `finishAtStop` cannot be used here,
    // because the clock has to move while the call is waiting.
    backend.cleanupReplies.push_back({ std::nullopt, Seconds(5) });
    std::optional<std::optional<CleanupOutcome>> outcome;
    CloudTailContext cloud { *dictation.route, *live.cloudTailContext(), ContextualDictionary::empty() };
    QCoro::Task<void> finishing = awaitInto(live.finishTail(*dictation.currentCaptureID,
                                                finished + u" After lunch we took the train back home"_s,
                                                dictation.style, dictation.locale, std::nullopt,
                                                clock.now() + Seconds(4), CancelToken {}, cloud),
        outcome);
    clock.advance(Seconds(4));
    runUntilIdle();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_FALSE(outcome->has_value());
    // Takes the clock to 6 s, past the 5 s of the scripted reply, so that no call is still
    // sleeping when the test ends.
    clock.advance(Seconds(2));
    runUntilIdle();
}

} // namespace
