/*
 * Checks how the recorder learns spellings from corrections the user makes after a delivery. A
 * delivery may open a watch that reads the field again at intervals; a changed word is saved to
 * the store, announced, and gathered into a recap shown when the watch ends. The fixture scripts
 * the field as a snapshot that the recorder's read closure returns, so tests alternate between
 * setting the field and advancing the clock. Other tests skip the watch and announce words
 * directly, to check the lists of saved and already known words that the recap draws on. Busy and
 * recording flags hold back notices throughout, since a running dictation owns the status.
 */
#include "StopSideFixture.h"

#include "input/insertion/JoiningSpace.h"
#include "personalize/DictionarySettings.h"
#include "store/LibraryStoreMessages.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

namespace cantomelle::test {
namespace {

using namespace Qt::StringLiterals;

// The name in lower case stands for a misheard word; the tests turn it into "Zebulon" as the
// user's correction.
const QString kDictated = u"I met zebulun today"_s;

// Answers a field read at once. It takes a pointer, so each call copies the field as it stands at
// that time, not as it was when the closure was installed. The pointee must outlive the task; here
// it is a member of the fixture.
QCoro::Task<std::optional<CorrectionSnapshot>> snapshotOf(std::optional<CorrectionSnapshot>* field)
{
    const std::optional<CorrectionSnapshot> answer = *field;
    co_return answer;
}

class RecorderCorrectionLearningTest : public StopSideTest {
protected:
    void SetUp() override
    {
        StopSideTest::SetUp();
        // Besides answering, each read records its element, so tests can count the reads and see
        // which field they went to.
        recorder->closures().readCorrection = [this](Target target, CancelToken) {
            readTargets.push_back(target.element);
            return snapshotOf(&field);
        };
        // With every word counted as misspelled, the outcome does not depend on a dictionary
        // installed on the machine.
        recorder->closures().misspelled = [](const QString&) { return true; };
        recorder->closures().announce = [this](const QString& sentence) { announced.push_back(sentence); };
        element = FakeElement::textField(u""_s, -1, true);
    }

    // Builds a finished English dictation unless another locale is given. The ID is fresh on each
    // call, so two calls with the same text are two dictations.
    CaptureResult result(const QString& text, const QString& locale = u"en-US"_s) const
    {
        CaptureResult r;
        r.id = QUuid::createUuid();
        r.text = text;
        r.createdAt = clock.date();
        r.originalText = text;
        r.cleanupState = u"cleaned"_s;
        r.recognitionLocale = locale;
        return r;
    }
    // Uses the current element, so assigning a new one to the member sends the next delivery to
    // another field. The defaults describe an empty field with the caret at its start.
    Target target(const QString& value = {}, AccessibilityRange range = {}) const
    {
        Target t;
        t.pid = 42;
        t.element = element;
        t.value = value;
        t.range = range;
        return t;
    }
    void deliver(const CaptureResult& r, std::optional<Target> t)
    {
        // The delivery runs as a task with its own cancel token, as deliver expects. Running the
        // loop until idle takes it as far as it can go without the clock moving.
        delivery = spawn([this, r, t](CancelToken token) -> QCoro::Task<void> {
            co_await recorder->deliver(r, t, token);
        });
        runUntilIdle();
    }
    void setField(const QString& text, qint64 caret = -1)
    {
        field = CorrectionSnapshot { text, { caret < 0 ? text.size() : caret, 0 } };
    }
    QStringList learned() const
    {
        QStringList words;
        for (const WordEntry& entry : store->learnedHints())
            words << entry.written;
        return words;
    }
    // Enters at the point where a word has already been picked for saving, without a watch or a
    // field, and waits until the save has been answered.
    void announce(const QString& word)
    {
        test::waitFor(recorder->corrections().announceSavedWord(word, false));
    }

    // Empty until a test calls setField, so until then a read answers that there is no snapshot.
    std::optional<CorrectionSnapshot> field;
    std::vector<ElementRef> readTargets;
    QStringList announced;
    std::shared_ptr<FakeElement> element;
    TaskHandle<void> delivery;
};

TEST_F(RecorderCorrectionLearningTest, AWordFixedInTheFieldIsSavedAndTheRecapFollowsTheSend)
{
    deliver(result(kDictated), target());
    ASSERT_TRUE(recorder->corrections().correctionLearner().watching());
    // The first read sees the text just as it was delivered, which gives the learner something to
    // compare the later edit with.
    setField(kDictated);
    clock.advance(Seconds(0.4));
    ASSERT_EQ(readTargets.size(), 1u);
    EXPECT_EQ(readTargets.front(), element);

    setField(u"I met Zebulon today"_s);
    // The corrected text stands for four steps of 0.4 s, 1.6 s in all, before the save is
    // expected.
    for (int i = 0; i < 4; ++i)
        clock.advance(Seconds(0.4));
    runUntilIdle();
    EXPECT_EQ(recorder->state(), u"Word saved"_s);
    EXPECT_EQ(recorder->savedWord(), u"Zebulon"_s);
    EXPECT_EQ(learned(), QStringList { u"Zebulon"_s });
    EXPECT_EQ(recorder->corrections().messageSaved(), QStringList { u"Zebulon"_s });

    // An emptied field is what sending a message leaves behind. It closes the watch and turns the
    // single notice into the recap, which also empties the list of saved words.
    setField(u""_s);
    clock.advance(Seconds(0.4));
    runUntilIdle();
    EXPECT_EQ(recorder->state(), u"Words saved"_s);
    EXPECT_EQ(recorder->savedRecap(), QStringList { u"Zebulon"_s });
    EXPECT_EQ(announced, QStringList { u"Saved to your Dictionary: Zebulon"_s });
    EXPECT_FALSE(recorder->corrections().openWatch());
    EXPECT_TRUE(recorder->corrections().messageSaved().isEmpty());
}

struct TextBeforeCase {
    const char* name;
    const char16_t* before; // the field's text before the caret, where the dictation goes
};

void PrintTo(const TextBeforeCase& c, std::ostream* out)
{
    *out << c.name;
}

// Deliveries into a field that already holds text: the insertion puts a joining space in
// front of the dictation where it would run into the word before it.
class CorrectionAfterTextTest : public RecorderCorrectionLearningTest,
                                public ::testing::WithParamInterface<TextBeforeCase> {
protected:
    QString before() const { return QString::fromUtf16(GetParam().before); }
    QString fieldAfterDelivery() const
    {
        return before() + textJoinedToField(before(), { before().size(), 0 }, kDictated);
    }
    void fixTheWordAndWatch()
    {
        // Corrects the word inside the whole field text, so what stood before the dictation stays
        // the same and the name is the one difference the learner can find.
        QString fixed = fieldAfterDelivery();
        fixed.replace(u"zebulun"_s, u"Zebulon"_s);
        setField(fixed);
        for (int i = 0; i < 4; ++i)
            clock.advance(Seconds(0.4));
        runUntilIdle();
    }
};

TEST_P(CorrectionAfterTextTest, AWordFixedAfterAConfirmedInsertionIsSaved)
{
    // The caret sits at the end of the existing text, so the learner has to work out from value
    // and range whether a joining space went in.
    deliver(result(kDictated), target(before(), { before().size(), 0 }));
    ASSERT_TRUE(recorder->corrections().correctionLearner().watching()) << "a window for the text as it went in";
    setField(fieldAfterDelivery());
    clock.advance(Seconds(0.4));
    fixTheWordAndWatch();
    EXPECT_EQ(learned(), QStringList { u"Zebulon"_s });
    EXPECT_EQ(recorder->state(), u"Word saved"_s);
}

TEST_P(CorrectionAfterTextTest, AWordFixedAfterAnUnconfirmedInsertionIsSaved)
{
    insertionOutcome = InsertionOutcome::unconfirmed;
    // The field must be set before the delivery: an unconfirmed insertion is looked for in the
    // field straight away, before the clock moves.
    setField(fieldAfterDelivery());
    deliver(result(kDictated), target(before(), { before().size(), 0 }));
    EXPECT_EQ(recorder->deliveryOutcome(), InsertionOutcome::confirmed) << "found in the field as it went in";
    fixTheWordAndWatch();
    EXPECT_EQ(learned(), QStringList { u"Zebulon"_s });
}

// Six of the seven texts end in a character that a dictation could run into; the last ends in a
// space already. The lambda turns each name into a test suffix, so names must be unique and free
// of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(FieldText, CorrectionAfterTextTest,
    ::testing::Values(TextBeforeCase { "afterALetter", u"Hello" }, TextBeforeCase { "afterADigit", u"Room 4" },
        TextBeforeCase { "afterAFullStop", u"Done." }, TextBeforeCase { "afterAComma", u"Yes," },
        TextBeforeCase { "afterAParenthesis", u"(see note)" }, TextBeforeCase { "afterAClosingQuote", u"He said \u201Cwait\u201D" },
        TextBeforeCase { "afterASpace", u"Hello " }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecorderCorrectionLearningTest, NoWatchWhenTheDeliveryCannotBeLearnedFrom)
{
    // Five deliveries follow, each with one obstacle: a German locale, an excluded kind of field,
    // a very long text before the caret, no target at all, and the setting switched off. Apart
    // from that obstacle each resembles a delivery that is watched.
    Target outlook = target();
    outlook.cleanupContext.kind = CleanupContext::Kind::outlookField;
    deliver(result(kDictated, u"de-DE"_s), target());
    EXPECT_FALSE(recorder->corrections().correctionLearner().watching());
    deliver(result(kDictated), outlook);
    EXPECT_FALSE(recorder->corrections().correctionLearner().watching());
    deliver(result(kDictated), target(QString(40000, u' '), { 40000, 0 }));
    EXPECT_FALSE(recorder->corrections().correctionLearner().watching());
    deliver(result(kDictated), std::nullopt);
    EXPECT_FALSE(recorder->corrections().correctionLearner().watching());
    (*defaults).setBoolean(u"learnCorrectedSpellings"_s, false);
    deliver(result(kDictated), target());
    EXPECT_FALSE(recorder->corrections().correctionLearner().watching());
    EXPECT_FALSE(recorder->corrections().openWatch());
    // Watching being false is not enough; five quiet seconds also show that no read was left
    // scheduled.
    clock.advance(Seconds(5));
    EXPECT_TRUE(readTargets.empty());
}

TEST_F(RecorderCorrectionLearningTest, AnUnconfirmedInsertionFoundInTheFieldBecomesConfirmed)
{
    insertionOutcome = InsertionOutcome::unconfirmed;
    // The dictation is only part of the field here, so finding it must not depend on the two texts
    // being equal.
    setField(u"Hi. "_s + kDictated);
    deliver(result(kDictated), target());
    // The one read happened without the clock moving, so the confirmation came from a look made
    // during the delivery itself.
    EXPECT_EQ(readTargets.size(), 1u);
    EXPECT_EQ(recorder->deliveryOutcome(), InsertionOutcome::confirmed);
    EXPECT_EQ(recorder->state(), u"Inserted into the original field."_s);
    EXPECT_TRUE(recorder->corrections().correctionLearner().watching());
}

TEST_F(RecorderCorrectionLearningTest, AnUnconfirmedInsertionNotFoundEndsTheWatchSilently)
{
    insertionOutcome = InsertionOutcome::unconfirmed;
    setField(u"Something else"_s);
    deliver(result(kDictated), target());
    // Kept because the end of the watch must leave the unconfirmed status in place, without a
    // recap or another notice.
    const QString shown = recorder->state();
    clock.advance(Seconds(2));
    // The first read belongs to the delivery; eight more follow within two seconds, and then the
    // watch gives up.
    EXPECT_EQ(readTargets.size(), 9u);
    EXPECT_FALSE(recorder->corrections().correctionLearner().watching());
    EXPECT_EQ(recorder->deliveryOutcome(), InsertionOutcome::unconfirmed);
    EXPECT_EQ(recorder->state(), shown);
}

TEST_F(RecorderCorrectionLearningTest, DeliveriesIntoOneFieldShareTheirNoticesForTwoMinutes)
{
    setField(kDictated);
    deliver(result(kDictated), target());
    announce(u"Zebulon"_s);
    // A watch that ends while the recorder is busy keeps its notices.
    recorder->setBusy(true);
    clock.advance(Seconds(0.4));
    recorder->setBusy(false);
    EXPECT_FALSE(recorder->corrections().correctionLearner().watching());

    // Together with the 0.4 s above this makes 30 s since the first delivery, well inside the two
    // minutes, and the target is the same element.
    clock.advance(Seconds(29.6));
    deliver(result(kDictated), target());
    EXPECT_EQ(recorder->corrections().messageSaved(), QStringList { u"Zebulon"_s });

    recorder->setBusy(true);
    clock.advance(Seconds(0.4));
    recorder->setBusy(false);
    // Now more than two minutes pass, 130 s plus 0.4 s, so the same field starts again with an
    // empty list.
    clock.advance(Seconds(130));
    deliver(result(kDictated), target());
    EXPECT_TRUE(recorder->corrections().messageSaved().isEmpty());
}

TEST_F(RecorderCorrectionLearningTest, AnotherFieldClearsTheNotices)
{
    setField(kDictated);
    deliver(result(kDictated), target());
    announce(u"Zebulon"_s);
    // The new element has the same process and the same empty text as the old one. The element
    // alone tells the recorder that this is another field.
    element = FakeElement::textField(u""_s, -1, true);
    deliver(result(kDictated), target());
    EXPECT_TRUE(recorder->corrections().messageSaved().isEmpty());
}

TEST_F(RecorderCorrectionLearningTest, AWordFoundAlreadySavedMovesWhenItIsSaved)
{
    // Puts the word in the store without a notice, so the announcement that follows meets a
    // spelling already known.
    test::waitFor(store->learnCorrectedWords(u"Zebulon"_s, false));
    announce(u"Zebulon"_s);
    // Surrounding spaces and lower case do not make a new word: the list keeps one entry, in the
    // stored spelling.
    announce(u" zebulon "_s);
    EXPECT_EQ(recorder->state(), u"Already saved"_s);
    EXPECT_EQ(recorder->corrections().messageAlready(), QStringList { u"Zebulon"_s });
    // Capitals placed differently do count as a new spelling. It is saved, and its entry leaves
    // the already-known list for the saved one, so the recap cannot name the word twice.
    announce(u"ZebuLon"_s);
    EXPECT_EQ(recorder->state(), u"Word saved"_s);
    EXPECT_TRUE(recorder->corrections().messageAlready().isEmpty());
    EXPECT_EQ(recorder->corrections().messageSaved(), QStringList { u"ZebuLon"_s });
    EXPECT_EQ(haptics.performed.back(), HapticPattern::levelChange);
}

TEST_F(RecorderCorrectionLearningTest, ARecapOfKnownWordsOnlySaysAlreadySaved)
{
    test::waitFor(store->learnCorrectedWords(u"Zebulon"_s, false));
    test::waitFor(store->learnCorrectedWords(u"Quillan"_s, false));
    announce(u"Zebulon"_s);
    announce(u"Quillan"_s);
    // With no newly saved word to report, the recap joins the known ones into one notice, empties
    // their list and makes no announcement.
    recorder->corrections().announceSavedWords();
    EXPECT_EQ(recorder->state(), u"Already saved"_s);
    EXPECT_EQ(recorder->savedWord(), u"Zebulon, Quillan"_s);
    EXPECT_TRUE(recorder->corrections().messageAlready().isEmpty());
    EXPECT_TRUE(announced.isEmpty());
}

TEST_F(RecorderCorrectionLearningTest, TheRecapWaitsWhileTheRecorderIsBusy)
{
    announce(u"Zebulon"_s);
    recorder->setBusy(true);
    // A recap asked for while busy must keep the list, or the second call below would have nothing
    // left to show.
    recorder->corrections().announceSavedWords();
    EXPECT_EQ(recorder->corrections().messageSaved(), QStringList { u"Zebulon"_s });
    recorder->setBusy(false);
    recorder->corrections().announceSavedWords();
    EXPECT_EQ(recorder->savedRecap(), QStringList { u"Zebulon"_s });
}

struct NewDictationCase {
    const char* name;
    bool recording;
    bool busy;
    bool known; // the store already had the spelling
};

void PrintTo(const NewDictationCase& c, std::ostream* out)
{
    *out << c.name;
}

class SavedDuringNewDictationTest : public RecorderCorrectionLearningTest,
                                    public ::testing::WithParamInterface<NewDictationCase> { };

TEST_P(SavedDuringNewDictationTest, AWordWhoseSaveEndsAfterANewDictationStartedWaitsForTheRecap)
{
    const NewDictationCase& c = GetParam();
    if (c.known)
        test::waitFor(store->learnCorrectedWords(u"Zebulon"_s, false));
    // This outcome and the status on the next line stand for the new dictation's own. The late
    // save must leave both as they are.
    recorder->setDeliveryOutcome(InsertionOutcome::unconfirmed);
    recorder->setState(u"Listening · Test Mic"_s);
    const auto nextDictation = [&] {
        recorder->setRecording(c.recording);
        recorder->setBusy(c.busy);
    };
    // A new spelling is written on a worker, and the next dictation starts meanwhile; one the
    // store knows is answered at once, so that dictation started first.
    if (c.known)
        nextDictation();
    // A QCoro task starts running as soon as it is called. For a new spelling it suspends while
    // the store writes, and the flags set below are what it finds on resuming.
    QCoro::Task<void> saving = recorder->corrections().announceSavedWord(u"Zebulon"_s, false);
    if (!c.known)
        nextDictation();
    test::waitFor(saving);
    EXPECT_EQ(recorder->state(), u"Listening · Test Mic"_s);
    EXPECT_FALSE(recorder->savedWord());
    EXPECT_TRUE(haptics.performed.empty());
    EXPECT_EQ(recorder->deliveryOutcome(), InsertionOutcome::unconfirmed) << "the new dictation's outcome is its own";
    // The word is held back, not lost: it waits in the list that matches whether the store knew
    // it.
    EXPECT_EQ(c.known ? recorder->corrections().messageAlready() : recorder->corrections().messageSaved(),
        QStringList { u"Zebulon"_s });

    // Once the new dictation is over, the recap may take the status and show the word that was
    // held back.
    recorder->setRecording(false);
    recorder->setBusy(false);
    recorder->corrections().announceSavedWords();
    EXPECT_EQ(recorder->state(), c.known ? u"Already saved"_s : u"Words saved"_s) << "the word came with the recap";
}

INSTANTIATE_TEST_SUITE_P(NewDictation, SavedDuringNewDictationTest,
    ::testing::Values(NewDictationCase { "recording", true, false, false }, NewDictationCase { "busy", false, true, false },
        NewDictationCase { "recordingAKnownWord", true, false, true }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecorderCorrectionLearningTest, NothingIsLearnedWhileBusyOrOnceTheEntryIsGone)
{
    const CaptureResult r = result(kDictated);
    deliver(r, target());
    // Learning is allowed here because the delivery put the entry in the history and the recorder
    // is idle. The steps below take away one condition at a time.
    EXPECT_TRUE(recorder->corrections().mayLearnCorrection(r));
    recorder->setBusy(true);
    EXPECT_FALSE(recorder->corrections().mayLearnCorrection(r));
    recorder->setBusy(false);
    HistoryPrivacy privacy = store->privacy();
    privacy.deletedIDs.insert(r.id);
    test::waitFor(store->writeHistoryPrivacy(privacy));
    EXPECT_FALSE(recorder->corrections().mayLearnCorrection(r));
    // This result was built but not delivered, so the history holds no entry for it either.
    EXPECT_FALSE(recorder->corrections().mayLearnCorrection(result(kDictated)));
}

TEST_F(RecorderCorrectionLearningTest, AStoreFailureIsShownOnTheDictionaryPage)
{
    // After finishing its writes the store takes no further ones, which makes the next save fail.
    ASSERT_TRUE(test::waitFor(store->finishWrites(Seconds(1))));
    announce(u"Zebulon"_s);
    EXPECT_EQ(store->learningError(), LibraryStoreMessages::correctedSpellingUnsaved());
    EXPECT_TRUE(recorder->corrections().messageSaved().isEmpty());
    EXPECT_FALSE(recorder->savedWord());
}

TEST_F(RecorderCorrectionLearningTest, ANewDictationCancelsTheWatchWithoutARecap)
{
    setField(kDictated);
    deliver(result(kDictated), target());
    // Gives the recap something to show, so its absence after the cancel means something.
    announce(u"Zebulon"_s);
    recorder->cancelCorrectionLearning();
    // Just over a minute passes, so a watch or recap left running by the cancel would have time to
    // show itself.
    clock.advance(Seconds(61));
    EXPECT_FALSE(recorder->corrections().correctionLearner().watching());
    EXPECT_TRUE(recorder->savedRecap().isEmpty());
}

} // namespace
} // namespace cantomelle::test
