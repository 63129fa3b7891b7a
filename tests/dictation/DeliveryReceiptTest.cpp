/*
 * A receipt collects stages, events and choices for one dictation, from begin() until serialized()
 * turns them into JSON and ends it. Calls carry the dictation's id, and those with another id or
 * none change nothing. The receipt tests move a clock by hand, so the durations are exact. The
 * store tests need no live receipt: they put small JSON objects into temporary user defaults and
 * check the last receipt and the bounded list of recent ones.
 */
#include "dictation/CapturePerformance.h"
#include "dictation/DeliveryReceipt.h"
#include "input/shortcuts/InputDiagnostics.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

using Stage = DeliveryReceipt::Stage;
using End = DeliveryReceipt::RecognitionEnd;
using Path = DeliveryReceipt::CleanupPath;
using Engine = DeliveryReceipt::SpeechEngine;
using Event = InputDiagnosticEvent;

class DeliveryReceiptTest : public ::testing::Test {
protected:
    // Serialises the dictation named by `id`, which also ends it, so a second call needs a new
    // begin(). If nothing comes back the expectation fails and a null value is returned, so the
    // test can go on.
    Json finish(InsertionOutcome outcome = InsertionOutcome::confirmed)
    {
        auto serialized = receipt.serialized(id, outcome, true, nullptr);
        EXPECT_TRUE(serialized);
        return serialized.value_or(Json());
    }

    double now = 500;
    // The clock reads `now` through the fixture at the moment of the call, so adding to `now`
    // moves time for the receipt. The unit is seconds.
    DeliveryReceipt receipt { [this] { return now; } };
    QUuid id = QUuid::createUuid();
};

TEST_F(DeliveryReceiptTest, AFreshReceiptCarriesUnknownsAndNoOptionalKeys)
{
    receipt.begin(id);
    // 0.9 ms is reported as 0: elapsed time is cut to whole milliseconds, not rounded.
    now += 0.0009;
    const Json json = finish(InsertionOutcome::unconfirmed);
    // Comparing the dumped text fixes the order of the keys as well as their values.
    EXPECT_EQ(json.dump(),
        R"({"schema":6,"cleanupPath":"unknown","capturePerformance":{},)"
        R"("recognitionEnd":"unknown","inserted":false,"deliveryOutcome":"unconfirmed",)"
        R"("hasTarget":true,"elapsedMilliseconds":0,"events":[],"phaseMilliseconds":{}})");
}

TEST_F(DeliveryReceiptTest, OnlyTheActiveDictationWritesAndSerialisingEndsIt)
{
    receipt.begin(id);
    const QUuid other = QUuid::createUuid();
    receipt.mark(Stage::stopped, other);
    receipt.mark(Stage::stopped, std::nullopt);
    receipt.end(End::error, other);
    receipt.setSpeechEngine(Engine::backup, LiveTranscriptionUnavailable::off, other);
    receipt.recordEvent(int(Event::captured), other);
    receipt.recordEvent(int(Event::captured), std::nullopt);
    EXPECT_FALSE(receipt.stageTime(Stage::stopped));
    // Asking with the wrong id gives nothing and does not end the active dictation, which finish()
    // can still serialise below.
    EXPECT_FALSE(receipt.serialized(other, InsertionOutcome::confirmed, true, nullptr));

    Json json = finish();
    EXPECT_EQ(json["recognitionEnd"], "unknown");
    EXPECT_FALSE(json.contains("speechEngine"));
    EXPECT_EQ(json["events"], Json::array());

    receipt.mark(Stage::stopped, id);
    receipt.end(End::final, id);
    EXPECT_FALSE(receipt.stageTime(Stage::stopped)) << "after serialising, the finished dictation writes nothing";
    EXPECT_FALSE(receipt.serialized(id, InsertionOutcome::confirmed, true, nullptr));
}

TEST_F(DeliveryReceiptTest, FirstMarkEndAndPathStayButTheLastEngineWinsKeepingItsReason)
{
    receipt.begin(id);
    receipt.mark(Stage::stopped, id);
    now += 2;
    // Had this second mark replaced the first, the phase from stop to recognition would be 0
    // instead of 2000 ms.
    receipt.mark(Stage::stopped, id);
    receipt.mark(Stage::recognitionReady, id);
    receipt.end(End::earlyFinal, id);
    receipt.end(End::timeout, id);
    receipt.setCleanupPath(Path::protectedDestination, id);
    receipt.setCleanupPath(Path::fresh, id);
    receipt.setSpeechEngine(Engine::recognizer, LiveTranscriptionUnavailable::noAnswer, id);
    // The later engine replaces the earlier one, but passing no reason does not erase the noAnswer
    // given before.
    receipt.setSpeechEngine(Engine::recognizerAfterAnalyzer, std::nullopt, id);
    receipt.setRecognitionError(1110, true, id);
    receipt.setRecognitionError(7, true, id);

    const Json json = finish();
    EXPECT_EQ(json["phaseMilliseconds"], (Json { { "stopToRecognition", 2000 } }));
    EXPECT_EQ(json["recognitionEnd"], "earlyFinal");
    EXPECT_EQ(json["cleanupPath"], "protected");
    EXPECT_EQ(json["speechEngine"], "recognizerAfterAnalyzer");
    EXPECT_EQ(json["analyzerUnavailable"], "noAnswer");
    EXPECT_EQ(json["recognitionErrorCode"], 1110);
    EXPECT_EQ(json["elapsedMilliseconds"], 2000);
}

TEST_F(DeliveryReceiptTest, AnErrorOutsideTheSpeechDomainsIsStoredAsMinusOne)
{
    receipt.begin(id);
    // With the flag false the code 201 is dropped and -1 takes its place.
    receipt.setRecognitionError(201, false, id);
    EXPECT_EQ(finish()["recognitionErrorCode"], -1);
}

TEST_F(DeliveryReceiptTest, OnlyTargetAndInsertionEventsAreKeptAndTheyMarkThePaste)
{
    receipt.begin(id);
    // These three are real events, but not about the target or the insertion, so they are left out
    // of the list. The two numbers after them lie outside the enumeration and are ignored.
    receipt.recordEvent(int(Event::toggle), id);
    receipt.recordEvent(int(Event::recognitionFinished), id);
    receipt.recordEvent(int(Event::speechPacket), id);
    receipt.recordEvent(inputDiagnosticEventCount, id);
    receipt.recordEvent(-1, id);
    EXPECT_FALSE(receipt.stageTime(Stage::pastePosted));

    receipt.recordEvent(int(Event::captured), id);
    receipt.recordEvent(int(Event::insertion), id);
    const double pasted = now;
    now += 1;
    // Both insertion and pastePosted mark the paste stage. The first to come wins, so the stage
    // stays at 500 although this event arrives a second later and is still listed.
    receipt.recordEvent(int(Event::pastePosted), id);
    EXPECT_EQ(receipt.stageTime(Stage::pastePosted), pasted);
    EXPECT_EQ(finish()["events"], (Json { "captured", "insertion", "pastePosted" }));
}

TEST_F(DeliveryReceiptTest, TheFortyNinthKeptEventDropsTheOldest)
{
    receipt.begin(id);
    receipt.recordEvent(int(Event::targetSecure), id);
    // With the secure event that makes 49 kept events for a list of 48, so the secure one, being
    // the oldest, falls out.
    for (int i = 0; i < 48; ++i)
        receipt.recordEvent(int(Event::noTarget), id);
    const Json events = finish()["events"];
    EXPECT_EQ(events.size(), 48u);
    EXPECT_EQ(events.front(), "noTarget");
}

TEST_F(DeliveryReceiptTest, PhasesNeedBothStagesInOrder)
{
    receipt.begin(id);
    // The end is marked at 500 and the start at 501. That phase would be negative, so it is left
    // out instead of being reported.
    receipt.mark(Stage::insertionFinished, id);
    now += 1;
    receipt.mark(Stage::insertionStarted, id);
    receipt.mark(Stage::editingStarted, id);
    // 12.6 ms becomes 13: phases are rounded, unlike the elapsed time. The paste phase gets the
    // same number because the insertion and editing starts were both marked at 501.
    now += 0.0126;
    receipt.mark(Stage::editingFinished, id);
    receipt.mark(Stage::pastePosted, id);
    const Json phases = finish()["phaseMilliseconds"];
    EXPECT_EQ(phases, (Json { { "editing", 13 }, { "pasteDispatch", 13 } })) << "insertion ran backwards";
}

TEST_F(DeliveryReceiptTest, ABeginDropsWhatThePreviousDictationLeft)
{
    receipt.begin(id);
    receipt.mark(Stage::stopped, id);
    receipt.recordEvent(int(Event::captured), id);
    // `id` is changed too, since finish() serialises whichever dictation it names.
    id = QUuid::createUuid();
    receipt.begin(id);
    const Json json = finish();
    EXPECT_EQ(json["events"], Json::array());
    EXPECT_EQ(json["phaseMilliseconds"], Json::object());
}

TEST_F(DeliveryReceiptTest, TheCapturePerformanceGoesInWithTheReceipt)
{
    CapturePerformance performance;
    // One handoff gives two figures: 4 ms as the longest and 1 recognition callback.
    performance.recordHandoff(1.0, 1.004);
    receipt.begin(id);
    const auto json = receipt.serialized(id, InsertionOutcome::notAttempted, false, &performance);
    ASSERT_TRUE(json);
    EXPECT_EQ((*json)["capturePerformance"],
        (Json { { "audioCallbacks", 0 }, { "maxRecognitionHandoffMs", 4 }, { "recognitionCallbacks", 1 },
            { "waveformUpdates", 0 } }));
    EXPECT_EQ((*json)["hasTarget"], false);
    EXPECT_EQ((*json)["deliveryOutcome"], "notAttempted");
}

class DeliveryReceiptStoreTest : public ::testing::Test {
protected:
    // The number `n` has no meaning to the store; it shows which receipts survive and in what
    // order.
    static Json receiptNumber(int n) { return Json { { "schema", 6 }, { "n", n } }; }

    test::TemporaryUserDefaults defaults;
};

TEST_F(DeliveryReceiptStoreTest, TheListKeepsTheElevenNewestAndTheNewReceipt)
{
    Json twelve = Json::array();
    for (int n = 1; n <= 12; ++n)
        twelve.push_back(receiptNumber(n));
    defaults->setArray(DeliveryReceipt::recentReceiptsKey, twelve);

    // Twelve stored receipts and a new one make 13, so number 1 is dropped and 2 to 13 remain,
    // oldest first.
    DeliveryReceipt::store(receiptNumber(13), *defaults, 10.5);

    const Json last = *defaults->dictionary(DeliveryReceipt::lastReceiptKey).value;
    EXPECT_EQ(last["n"], 13);
    // The finishing time is not stored as passed in: 978307200 seconds are added to the 10.5.
    EXPECT_DOUBLE_EQ(last["finishedAtEpochSeconds"].get<double>(), 978307210.5);
    const Json recent = *defaults->array(DeliveryReceipt::recentReceiptsKey).value;
    ASSERT_EQ(recent.size(), 12u);
    EXPECT_EQ(recent.front()["n"], 2);
    EXPECT_EQ(recent.back(), last);
}

TEST_F(DeliveryReceiptStoreTest, AStoredListOfTheWrongShapeIsReplaced)
{
    // One entry that is not an object spoils the whole list: the valid receipt 1 is discarded with
    // it, and the new receipt stands alone.
    defaults->setArray(DeliveryReceipt::recentReceiptsKey, Json { receiptNumber(1), "not a receipt" });
    DeliveryReceipt::store(receiptNumber(2), *defaults, 0);
    const Json recent = *defaults->array(DeliveryReceipt::recentReceiptsKey).value;
    ASSERT_EQ(recent.size(), 1u);
    EXPECT_EQ(recent[0]["n"], 2);

    // A value that is not a list at all is treated the same way.
    defaults->setString(DeliveryReceipt::recentReceiptsKey, QStringLiteral("damaged"));
    DeliveryReceipt::store(receiptNumber(3), *defaults, 0);
    EXPECT_EQ(defaults->array(DeliveryReceipt::recentReceiptsKey).value->size(), 1u);
}

} // namespace
