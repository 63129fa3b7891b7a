#pragma once

#include "FakeLiveDictation.h"
#include "ScriptedCleaner.h"

#include "livecleanup/live/LiveCleanup.h"
#include "support/Fixtures.h"
#include "support/TextPrinter.h"

#include <gtest/gtest.h>

namespace cantomelle::test {

// A dictation with its live cleanup and the two scripted cleaners, on the manual clock.
class LiveCleanupTest : public ManualClockTest {
protected:
    // Cancelled tasks end on a later turn of the event loop: let them end while what they
    // use still exists.
    void TearDown() override
    {
        loop.reset();
        dictation.result.cancel();
        live.resetTail();
        ManualClockTest::TearDown();
    }

    // Three closed utterances, 31 words: two finished sentences when cleaned, and a third
    // that the recogniser's words do not end yet.
    static inline const QString firstWords = QStringLiteral("so we met the new team at the station on Monday morning");
    static inline const QString secondWords = QStringLiteral("then we walked over to the old market by the river");
    static inline const QString thirdWords = QStringLiteral("after lunch we took the train back home");
    static inline const QString cleanedFront = QStringLiteral(
        "So we met the new team at the station on Monday morning. Then we walked over to the old market by the river.");

    // The cleaned piece of the three utterances: two finished sentences and the third.
    static inline const QString frontAnswer = cleanedFront + QStringLiteral(" After lunch we took the train back home");

    void settleThreeUtterances()
    {
        dictation.settle(firstWords);
        dictation.settle(secondWords);
        dictation.settle(thirdWords);
    }

    // Starts the first tail job of the three utterances; after `delay` it accepts the front
    // up to "river.".
    void startFrontJob(Seconds delay = Seconds(0))
    {
        settleThreeUtterances();
        speculativeCleaner.script({ frontAnswer, QStringLiteral("cleaned"), delay });
        ASSERT_TRUE(live.runTailCleanup(dictation.currentGeneration));
    }

    void acceptFront()
    {
        startFrontJob();
        runUntilIdle();
        ASSERT_FALSE(live.hasTailJob());
        ASSERT_TRUE(live.tail());
        ASSERT_EQ(live.tail()->cleaned, cleanedFront);
    }

    // The recorder's loop on the device: from a fresh gate, a pass every 0.1 s until a pass
    // ends it or the handle is dropped.
    TaskHandle<void> loopOver(LiveCleanup& cleanup)
    {
        dictation.gate = SpeculationGate { clock.now(), std::nullopt, 0 };
        return spawn([cleanup = QPointer<LiveCleanup>(&cleanup), generation = dictation.currentGeneration,
                         locale = dictation.locale](CancelToken token) -> QCoro::Task<void> {
            for (;;) {
                try {
                    co_await cantomelle::clock().sleepFor(Seconds(0.1), token);
                } catch (const Cancelled&) {
                    co_return;
                }
                if (!cleanup || !cleanup->speculationPass(generation, locale))
                    co_return;
            }
        });
    }
    void startLoop() { loop = loopOver(live); }
    void quietFor(Seconds duration)
    {
        dictation.level = 0;
        clock.advance(duration);
    }
    void speakFor(Seconds duration)
    {
        dictation.level = 0.5f;
        clock.advance(duration);
    }

    template <class T> static T valueOf(const TaskHandle<T>& task)
    {
        EXPECT_TRUE(task.isFinished());
        QCoro::Task<T> value = task.value();
        return test::waitFor(value);
    }

    FakeLiveDictation dictation;
    ScriptedCleaner& cleaner = dictation.mainCleaner;
    ScriptedCleaner& speculativeCleaner = dictation.liveCleaner;
    LiveCleanup live { dictation };
    TaskHandle<void> loop;
};

} // namespace cantomelle::test
