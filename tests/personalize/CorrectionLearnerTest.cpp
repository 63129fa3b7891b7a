/*
 * Runs CorrectionLearner on a hand-moved clock over a scripted text field and checks what it saves
 * and how a watch ends. start() begins with a known window, while startSearching() passes a
 * function that has to find the window in the field. Both hand over a CorrectionWatch whose
 * callbacks read the field, store corrections and count calls in the fixture. The tests then edit
 * the field and advance the clock in turn; reads come 0.4 seconds apart, so an edit is noticed
 * only at the next one.
 */
#include "personalize/CorrectionLearner.h"

#include "support/EventLoop.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <deque>

using namespace cantomelle;
using namespace cantomelle::test;
using namespace Qt::StringLiterals;

namespace {

// The misheard word takes up positions 6 to 12. Both texts are 19 characters long, so the same
// caret positions fit either one.
const QString kDictated = u"I met zebulun today"_s;
const QString kFixed = u"I met Zebulon today"_s;
// The caret right after the corrected word.
constexpr qint64 kAfterWord = 13;

// A field the test edits between reads; every read is counted.
struct ScriptedField {
    std::optional<CorrectionSnapshot> now;
    // Answers used before `now`, one per read.
    std::deque<std::optional<CorrectionSnapshot>> queued;
    int reads = 0;

    void set(const QString& text, qint64 caret) { now = CorrectionSnapshot { text, { caret, 0 } }; }
};

// Takes a pointer, so a later read sees what the test has changed in the meantime. Queued answers
// go first and leave `now` untouched; a queued nullopt plays a failed read.
QCoro::Task<std::optional<CorrectionSnapshot>> readField(ScriptedField* field)
{
    ++field->reads;
    if (!field->queued.empty()) {
        auto answer = field->queued.front();
        field->queued.pop_front();
        co_return answer;
    }
    // A copy: QCoro moves from a non-const lvalue given to co_return.
    const std::optional<CorrectionSnapshot> answer = field->now;
    co_return answer;
}

// The correction is taken by value so that the coroutine frame owns it, whenever the body runs.
QCoro::Task<void> noteSaved(std::vector<SpellingCorrection>* saved, SpellingCorrection correction)
{
    saved->push_back(std::move(correction));
    co_return;
}

class CorrectionLearnerTest : public ManualClockTest {
protected:
    // Every corrected word counts as a fix of a misrecognised word.
    CorrectionLearner learner { [](const QString&) { return true; } };
    // Declared after the learner and so destroyed before it. TearDown has to end the watch first,
    // or a read could reach a dead field.
    ScriptedField field;

    void TearDown() override
    {
        // A watch still running ends on the loop, not with the test.
        learner.cancel();
        runUntilIdle();
        ManualClockTest::TearDown();
    }

    std::vector<SpellingCorrection> saved;
    int finished = 0;
    int confirmed = 0;
    bool current = true;

    CorrectionWatch watch(std::optional<CorrectionWindow> window)
    {
        CorrectionWatch w;
        w.window = std::move(window);
        w.read = [this](CancelToken) { return readField(&field); };
        w.isCurrent = [this] { return current; };
        w.save = [this](SpellingCorrection correction) { return noteSaved(&saved, std::move(correction)); };
        w.finish = [this] { ++finished; };
        w.confirmInsertion = [this] { ++confirmed; };
        return w;
    }

    // The default window has empty text on both sides, so the dictation fills the whole field. The
    // caret starts at its end.
    void start(std::optional<CorrectionWindow> window = CorrectionWindow { {}, kDictated, {}, false })
    {
        field.set(kDictated, kDictated.size());
        learner.watch(watch(std::move(window)));
        runUntilIdle();
    }

    // Leaves the field alone, so the test must set it first. The inserted text is captured by
    // value because the search can go on after this call returns.
    void startSearching(const QString& inserted)
    {
        CorrectionWatch w = watch(std::nullopt);
        w.makeWindow = [inserted](const QString& text, AccessibilityRange selection) {
            return makeCorrectionWindowFromRead(text, selection, inserted);
        };
        learner.watch(std::move(w));
        runUntilIdle();
    }

    void advance(double seconds) { clock.advance(Seconds(seconds)); }
    QStringList savedSpellings() const
    {
        QStringList list;
        for (const auto& c : saved)
            list << c.spelling;
        return list;
    }
};

TEST_F(CorrectionLearnerTest, FirstReadComesAfterOneInterval)
{
    start();
    advance(0.39);
    EXPECT_EQ(field.reads, 0);
    advance(0.01);
    EXPECT_EQ(field.reads, 1);
}

TEST_F(CorrectionLearnerTest, WaitsUntilTheCaretLeavesTheWordThenOneSecond)
{
    start();
    advance(0.4);
    // Position 13 is the end of the word, which still counts as touching it, so even three seconds
    // of waiting save nothing.
    field.set(kFixed, kAfterWord);
    advance(3.0);
    EXPECT_TRUE(saved.empty());

    field.set(kFixed, kFixed.size());
    advance(0.4); // first seen
    advance(0.8);
    EXPECT_TRUE(saved.empty());
    // Now 1.2 seconds after the correction was first seen clear of the caret. The read before came
    // at 0.8 seconds, short of the full second.
    advance(0.4);
    EXPECT_EQ(savedSpellings(), QStringList { u"Zebulon"_s });
    EXPECT_EQ(saved.front().original, u"zebulun"_s);
    advance(5.0);
    EXPECT_EQ(saved.size(), 1u);
    EXPECT_EQ(finished, 0);
}

// The fix is seen at 0.4 and the selection at 1.6. The wait starts again at 2.0, so the read at
// 2.8 saves nothing and the one at 3.2 does. Without the restart it would have been saved by 2.0.
TEST_F(CorrectionLearnerTest, ASelectionRestartsTheWait)
{
    start();
    field.set(kFixed, kFixed.size());
    advance(1.2);
    field.now->selection = { 0, 2 };
    advance(0.4);
    field.set(kFixed, kFixed.size());
    advance(1.2);
    EXPECT_TRUE(saved.empty());
    advance(0.4);
    EXPECT_EQ(saved.size(), 1u);
}

// A field with only white space counts as emptied. The correction is saved at once, although the
// caret was touching it and no second had passed, because no later read could show it again. The
// read count stays at two, so the watch has ended.
TEST_F(CorrectionLearnerTest, EmptyingTheFieldSavesWhatTheLastReadShowedAndFinishes)
{
    start();
    field.set(kFixed, kAfterWord);
    advance(0.4);
    field.set(u" \n"_s, 0);
    advance(0.4);
    EXPECT_EQ(savedSpellings(), QStringList { u"Zebulon"_s });
    EXPECT_EQ(finished, 1);
    advance(2.0);
    EXPECT_EQ(field.reads, 2);
}

// The first failure is followed by a good read, which has to reset the count. Otherwise the first
// of the next two failures would already end the watch. When the second one does, the correction
// last seen is saved even though the caret touched it.
TEST_F(CorrectionLearnerTest, OneFailedReadIsRetriedTwoEndTheWatch)
{
    start();
    field.set(kFixed, kAfterWord);
    advance(0.4);
    field.queued = { std::nullopt };
    advance(0.8);
    EXPECT_EQ(finished, 0);
    field.queued = { std::nullopt, std::nullopt };
    advance(0.4);
    EXPECT_EQ(finished, 0);
    advance(0.4);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(savedSpellings(), QStringList { u"Zebulon"_s });
}

// The watch ends between 59.5 and 60.1 seconds. Unlike an emptied field, the deadline leaves out a
// word that may still be half typed. No sleepers left means that no coroutine is still waiting.
TEST_F(CorrectionLearnerTest, TheDeadlineFinishesWithoutSavingWhatIsUnderTheCaret)
{
    start();
    field.set(kFixed, kAfterWord);
    advance(59.5);
    EXPECT_EQ(finished, 0);
    advance(0.6);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(saved.empty());
    EXPECT_EQ(clock.sleeperCount(), 0u);
}

TEST_F(CorrectionLearnerTest, CancellingEndsWithoutFinishing)
{
    start();
    field.set(kFixed, kFixed.size());
    advance(0.8);
    learner.cancel();
    advance(5.0);
    EXPECT_TRUE(saved.empty());
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(clock.sleeperCount(), 0u);
}

// The field is emptied as well, which would normally save and finish. Nothing happens, so
// isCurrent has to be asked before the text is acted on.
TEST_F(CorrectionLearnerTest, ADictationNoLongerCurrentEndsWithoutFinishing)
{
    start();
    field.set(kFixed, kFixed.size());
    advance(0.8);
    current = false;
    field.set(u""_s, 0);
    advance(5.0);
    EXPECT_TRUE(saved.empty());
    EXPECT_EQ(finished, 0);
}

// The first watch has seen the fix but not saved it yet. The new window expects a different text,
// so a saved word could only come from the old watch.
TEST_F(CorrectionLearnerTest, ANewerWatchReplacesTheRunningOne)
{
    start();
    field.set(kFixed, kFixed.size());
    advance(0.4);
    learner.watch(watch(CorrectionWindow { {}, u"something else"_s, {}, false }));
    runUntilIdle();
    advance(5.0);
    EXPECT_TRUE(saved.empty());
}

// The second spelling stays long enough to be saved, and the field is then emptied, yet the first
// spelling remains the only one.
TEST_F(CorrectionLearnerTest, AWordFixedTwiceIsSavedOnce)
{
    start();
    field.set(kFixed, kFixed.size());
    advance(1.6);
    ASSERT_EQ(saved.size(), 1u);
    field.set(u"I met Zebulonne today"_s, 21);
    advance(3.0);
    field.set(u""_s, 0);
    advance(0.4);
    EXPECT_EQ(savedSpellings(), QStringList { u"Zebulon"_s });
}

TEST_F(CorrectionLearnerTest, TheWindowSearchConfirmsTheInsertionItFinds)
{
    field.set(u"Hi. "_s + kDictated, 4 + kDictated.size());
    startSearching(kDictated);
    EXPECT_EQ(field.reads, 1);
    EXPECT_EQ(confirmed, 1);
    field.set(u"Hi. "_s + kFixed, 4 + kFixed.size());
    advance(1.6);
    EXPECT_EQ(savedSpellings(), QStringList { u"Zebulon"_s });
    EXPECT_EQ(confirmed, 1);
}

// The search reads at once and then every 0.25 seconds: 1 + 7 reads by 1.75 seconds and a ninth at
// 2.0, which still counts. The second search adds nine more, making 18, and then stops without
// calling finish.
TEST_F(CorrectionLearnerTest, TheWindowSearchGivesUpAfterTwoSeconds)
{
    field.set(u"nothing of it"_s, 13);
    startSearching(kDictated);
    advance(1.75);
    EXPECT_EQ(field.reads, 8);
    field.set(kDictated, kDictated.size());
    advance(0.25);
    EXPECT_EQ(field.reads, 9);
    EXPECT_EQ(confirmed, 1);

    field.set(u"nothing of it"_s, 13);
    startSearching(kDictated);
    advance(2.0);
    EXPECT_EQ(field.reads, 18);
    advance(5.0);
    EXPECT_EQ(field.reads, 18);
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(finished, 0);
}

TEST_F(CorrectionLearnerTest, TextFoundTwiceIsNoWindow)
{
    field.set(kDictated + u" "_s + kDictated, 2 * kDictated.size() + 1);
    startSearching(kDictated);
    advance(2.0);
    EXPECT_EQ(confirmed, 0);
    advance(60.0);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(clock.sleeperCount(), 0u);
}

TEST_F(CorrectionLearnerTest, WithoutAWindowOrASearchNothingIsRead)
{
    learner.watch(watch(std::nullopt));
    runUntilIdle();
    advance(5.0);
    EXPECT_EQ(field.reads, 0);
    EXPECT_EQ(finished, 0);
}

// The word covers 6 to 13, and both edges count as touching. Carets at 5 and 14 are clear, and the
// list comes back unchanged.
TEST(CorrectionsClearOfCaretTest, NoneWhileTheCaretTouchesACorrectedWord)
{
    const std::vector<SpellingCorrection> list { { u"Zebulon"_s, u"zebulun"_s, { 6, 7 }, false, false } };
    EXPECT_TRUE(CorrectionLearner::correctionsClearOfCaret(list, 6).empty());
    EXPECT_TRUE(CorrectionLearner::correctionsClearOfCaret(list, 10).empty());
    EXPECT_TRUE(CorrectionLearner::correctionsClearOfCaret(list, 13).empty());
    EXPECT_EQ(CorrectionLearner::correctionsClearOfCaret(list, 5), list);
    EXPECT_EQ(CorrectionLearner::correctionsClearOfCaret(list, 14), list);
}

} // namespace
