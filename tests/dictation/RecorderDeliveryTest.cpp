/*
 * Follows a finished dictation through delivery: the history gate, the insertion, the save, and
 * what the recorder then offers the user. Some tests speak a whole dictation through the fixture,
 * others hand a ready result straight to deliver, which allows them to change the privacy rules,
 * the preview or the disk beforehand or midway. The recurring question is whether the words exist
 * somewhere. If neither the field nor the history has them, they must be kept, offered for
 * copying, and hold up the next dictation until they are copied or saved.
 */
#include "StopSideFixture.h"

#include "store/LibraryFiles.h"
#include "store/LibraryWrites.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

namespace cantomelle::test {
namespace {

using namespace std::chrono_literals;

const QString kRemoved = QStringLiteral("This dictation was removed from history.");

class RecorderDeliveryTest : public StopSideTest {
protected:
    // Makes a result ready for delivery. The age is in seconds, counted back from the test clock,
    // so 8 * 86400 gives a dictation made eight days ago.
    CaptureResult finished(const QString& text, double age = 0) const
    {
        CaptureResult result;
        result.id = QUuid::createUuid();
        result.text = text;
        result.createdAt = clock.date() - age;
        result.originalText = text;
        result.cleanupState = QStringLiteral("cleaned");
        return result;
    }
    // Delivery as a final cleanup calls it.
    TaskHandle<void> startDelivery(const CaptureResult& result)
    {
        // No target is passed, so the fixture's insertion is asked without a destination. The task
        // may still be waiting on return when the insertion takes time on the clock.
        TaskHandle<void> delivery = spawn([this, result](CancelToken token) -> QCoro::Task<void> {
            co_await recorder->deliver(result, std::nullopt, token);
        });
        runUntilIdle();
        return delivery;
    }
    void deliverNow(const CaptureResult& result)
    {
        // For deliveries that need no clock time. One still waiting on the clock fails here,
        // instead of confusing the checks that follow.
        const TaskHandle<void> delivery = startDelivery(result);
        ASSERT_TRUE(delivery.isFinished());
    }
    bool inHistory(const QUuid& entry) const
    {
        const auto& history = store->data().history;
        return std::any_of(history.begin(), history.end(), [&](const CaptureResult& e) { return e.id == entry; });
    }
    // The state in which the words exist nowhere else. Recovery text alone can also be set for
    // words that are saved or inserted; requiresRecovery is what marks the only copy.
    void expectOfferedForCopying(const QString& text)
    {
        EXPECT_EQ(recorder->recoveryText(), text);
        EXPECT_TRUE(recorder->requiresRecovery());
        EXPECT_TRUE(recorder->needsCopyPopup());
    }
};

struct GateCase {
    const char* name;
    HistoryPrivacy privacy;
    // The result's ID is not known until the test body creates it, so a case sets this flag and
    // the test adds the ID to the deleted ones.
    bool deletedItself;
    double age;
};

void PrintTo(const GateCase& c, std::ostream* out)
{
    *out << c.name;
}

class HistoryGateTest : public RecorderDeliveryTest, public ::testing::WithParamInterface<GateCase> { };

TEST_P(HistoryGateTest, ADictationTheHistoryNoLongerKeepsIsOnlyOfferedForCopying)
{
    const auto& c = GetParam();
    const CaptureResult result = finished(QStringLiteral("Kept only for copying."), c.age);
    HistoryPrivacy privacy = c.privacy;
    if (c.deletedItself)
        privacy.deletedIDs.insert(result.id);
    // The privacy rules must be written before the delivery, because the gate decides from what
    // the store holds at that time.
    test::waitFor(store->writeHistoryPrivacy(privacy));
    // Gives the removed dictation a preview, so the check below can see it being cleared.
    recorder->setPreviewID(result.id, result.createdAt);
    deliverNow(result);

    EXPECT_TRUE(insertions.empty());
    EXPECT_FALSE(inHistory(result.id));
    EXPECT_EQ(recorder->state(), kRemoved);
    EXPECT_FALSE(recorder->previewID()) << "the preview of a removed dictation goes";
    expectOfferedForCopying(result.text.toString());
}

// The cases refuse for different reasons: the entry itself deleted, everything deleted, and age.
// In the last, eight days or 691200 s exceed the seven-day limit of 604800 s.
INSTANTIATE_TEST_SUITE_P(Refusals, HistoryGateTest,
    ::testing::Values(GateCase { "deleted", { HistoryRetention::forever, false, {} }, true, 0 },
        GateCase { "deleteAll", { HistoryRetention::forever, true, {} }, false, 0 },
        GateCase { "olderThanRetention", { HistoryRetention::sevenDays, false, {} }, false, 8 * 86400.0 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecorderDeliveryTest, SavedAndConfirmedLeavesNothingToRecover)
{
    dictate(QStringLiteral("hello there"));
    EXPECT_EQ(recorder->state(), QStringLiteral("Inserted into the original field."));
    EXPECT_EQ(recorder->deliveryOutcome(), InsertionOutcome::confirmed);
    EXPECT_FALSE(recorder->recoveryText());
    EXPECT_FALSE(recorder->requiresRecovery());
    EXPECT_FALSE(recorder->needsCopyPopup());
    EXPECT_EQ(recorder->previewID(), id);
    ASSERT_TRUE(historyEntry());
    EXPECT_NE(historyEntry()->cleanupState, QStringLiteral("pending"));

    // The receipt must agree with the recorder's state. It reports no target, since this dictation
    // had none, and still counts the insertion as confirmed.
    const auto json = finishedReceipt();
    EXPECT_EQ((*json)["deliveryOutcome"], "confirmed");
    EXPECT_EQ((*json)["inserted"], true);
    EXPECT_EQ((*json)["hasTarget"], false);
    for (const char* phase : { "stopToRecognition", "editing", "historySave", "insertion", "stopToDelivery" })
        EXPECT_TRUE((*json)["phaseMilliseconds"].contains(phase)) << phase;
    EXPECT_FALSE(recorder->busy());
    EXPECT_FALSE(recorder->session().pendingResult());
    EXPECT_FALSE(recorder->destination().target());
}

TEST_F(RecorderDeliveryTest, NotSavedButConfirmedKeepsTheTextWithoutAPopup)
{
    const CaptureResult result = finished(QStringLiteral("Inserted but not kept."));
    recorder->setPreviewID(result.id, result.createdAt);
    {
        // Makes the library write fail. The limit is tied to this block, so it is lifted again
        // before the checks.
        FileSizeLimit fullDisk(16);
        deliverNow(result);
    }
    EXPECT_FALSE(LibraryFiles::exists(store->files().library())) << "nothing reached the disk";
    EXPECT_EQ(recorder->state(), QStringLiteral("Inserted, but couldn’t save to history."));
    // The text is kept because the history does not have it, but it blocks nothing and raises no
    // popup, since the field does.
    EXPECT_EQ(recorder->recoveryText(), result.text);
    EXPECT_FALSE(recorder->requiresRecovery()) << "it reached the field";
    EXPECT_FALSE(recorder->needsCopyPopup());
}

TEST_F(RecorderDeliveryTest, AnUnconfirmedInsertionIsOfferedUntilALateConfirmation)
{
    insertionOutcome = InsertionOutcome::unconfirmed;
    const CaptureResult result = finished(QStringLiteral("Did it arrive?"));
    deliverNow(result);
    EXPECT_EQ(recorder->state(), QStringLiteral("Insertion unconfirmed. Check the text field before pasting again."));
    EXPECT_EQ(recorder->recoveryText(), result.text);
    EXPECT_FALSE(recorder->requiresRecovery()) << "the history has it";
    EXPECT_TRUE(recorder->needsCopyPopup());
    EXPECT_TRUE(recorder->offersRecoveryCopy());

    // A confirmation carries the ID of its dictation, and one for an unknown ID must not touch the
    // outcome on show.
    recorder->confirmLateInsertion(QUuid::createUuid(), true);
    EXPECT_EQ(recorder->deliveryOutcome(), InsertionOutcome::unconfirmed) << "another dictation";

    // The second argument says that the history has the text, so nothing is left to offer and the
    // recovery text can go.
    recorder->confirmLateInsertion(result.id, true);
    EXPECT_EQ(recorder->deliveryOutcome(), InsertionOutcome::confirmed);
    EXPECT_FALSE(recorder->recoveryText());
    EXPECT_FALSE(recorder->needsCopyPopup());
    EXPECT_EQ(recorder->state(), QStringLiteral("Inserted into the original field."));
}

struct LateConfirmationCase {
    const char* name;
    bool recording;
    bool busy;
    bool saved;
    // Null means the confirmation must leave the running status as it is.
    const char* stateAfter;
};

void PrintTo(const LateConfirmationCase& c, std::ostream* out)
{
    *out << c.name;
}

class LateConfirmationTest : public RecorderDeliveryTest,
                             public ::testing::WithParamInterface<LateConfirmationCase> { };

// A late confirmation never overwrites the status of a dictation that is running, and never
// lets go of a text that exists nowhere else.
TEST_P(LateConfirmationTest, ConfirmsWithoutTakingTheStatusOrTheOnlyCopy)
{
    const auto& c = GetParam();
    insertionOutcome = InsertionOutcome::unconfirmed;
    const CaptureResult result = finished(QStringLiteral("Did it arrive?"));
    deliverNow(result);
    // Turns the delivered text into an only copy, as if the history had not kept it.
    if (!c.saved)
        recorder->setRecovery(result.text.toString(), true);
    const QString running = QStringLiteral("Listening · Test Mic");
    recorder->setRecording(c.recording);
    recorder->setBusy(c.busy);
    // Set after the flags, so the text stands for the status that a running dictation would be
    // showing.
    recorder->setState(running);

    recorder->confirmLateInsertion(result.id, c.saved);
    EXPECT_EQ(recorder->deliveryOutcome(), InsertionOutcome::confirmed);
    EXPECT_EQ(recorder->state(), c.stateAfter ? QString::fromUtf8(c.stateAfter) : running);
    if (c.saved) {
        EXPECT_FALSE(recorder->recoveryText());
        EXPECT_FALSE(recorder->needsCopyPopup());
    } else {
        // The outcome is confirmed even so. Insertion alone does not release an unsaved text; it
        // stays until it is copied or written.
        expectOfferedForCopying(result.text.toString());
    }
}

INSTANTIATE_TEST_SUITE_P(Moments, LateConfirmationTest,
    ::testing::Values(LateConfirmationCase { "whileRecording", true, false, true, nullptr },
        LateConfirmationCase { "whileBusy", false, true, true, nullptr },
        LateConfirmationCase { "requiresRecovery", false, false, false, "Inserted, but couldn’t save to history." }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecorderDeliveryTest, ASecureFieldAtStopIsNeverPastedInto)
{
    // The words must reach the history but not the field. They are therefore offered with a popup,
    // while requiresRecovery stays false.
    targetIsSecure = true;
    dictate(QStringLiteral("my password is secret"));
    EXPECT_TRUE(insertions.empty());
    EXPECT_EQ(recorder->deliveryOutcome(), InsertionOutcome::blockedBySecureInput);
    EXPECT_EQ(recorder->state(),
        QStringLiteral("Secure Input blocked paste. Leave the password field, then copy and paste your dictation."));
    EXPECT_TRUE(recorder->recoveryText());
    EXPECT_FALSE(recorder->requiresRecovery()) << "saved to the history";
    EXPECT_TRUE(recorder->needsCopyPopup());
    EXPECT_EQ(receiptField("deliveryOutcome"), QStringLiteral("blockedBySecureInput"));
}

TEST_F(RecorderDeliveryTest, WithoutADestinationInsertionIsStillAsked)
{
    insertionOutcome = InsertionOutcome::notAttempted;
    dictate(QStringLiteral("hello there"));
    ASSERT_EQ(insertions.size(), 1u);
    // The second half of the recorded call is the target. It is empty, which shows that the
    // insertion is asked even then and that its answer shapes the status.
    EXPECT_FALSE(insertions.front().second);
    EXPECT_EQ(recorder->state(), QStringLiteral("Saved to history. Copy the result to paste it."));
    EXPECT_TRUE(recorder->needsCopyPopup());
    EXPECT_FALSE(recorder->requiresRecovery());
}

struct FailedInsertionCase {
    const char* name;
    // The two events are the only thing that differs between the cases before the insertion is
    // refused, so the status must get its reason from the recorded diagnostics.
    InputDiagnosticEvent atCapture;
    std::optional<InputDiagnosticEvent> atInsertion;
    QString status;
};

void PrintTo(const FailedInsertionCase& c, std::ostream* out)
{
    *out << c.name;
}

class FailedInsertionTest : public RecorderDeliveryTest, public ::testing::WithParamInterface<FailedInsertionCase> { };

TEST_P(FailedInsertionTest, TheStatusSaysWhyNothingWasPasted)
{
    const FailedInsertionCase c = GetParam();
    // Each capture, at Start and at Stop, tells the receipt how it went, as the real one does.
    captureTargetThrough = [this, c](QUuid captureID, std::function<void()>) {
        // Filed under the capture ID, so that the reason can be found again for this dictation.
        diagnostics.record(c.atCapture, captureID);
        std::optional<Target> target;
        // A target is returned just for the event that means success. The other events stand for a
        // lookup that found no field.
        if (c.atCapture == InputDiagnosticEvent::captured)
            target = Target { 42, FakeElement::textField(QString()), QString(), {}, captureID, {}, false };
        return answered(target);
    };
    insertThrough = [this, c](QString text, std::optional<Target> target, JoiningSpace, CancelToken) {
        // Without a target there is no capture ID to file an event under. A case with a captured
        // target and no event here plays an app that did not answer.
        if (c.atInsertion && target)
            diagnostics.record(*c.atInsertion, target->captureID);
        return answered(InsertionResult { InsertionOutcome::notAttempted, text });
    };
    dictate(QStringLiteral("hello there"));
    EXPECT_EQ(recorder->state(), c.status);
    EXPECT_EQ(recorder->deliveryOutcome(), InsertionOutcome::notAttempted);
    EXPECT_TRUE(recorder->needsCopyPopup());
    EXPECT_EQ(receiptField("deliveryOutcome"), QStringLiteral("notAttempted"));
}

// The leading space belongs to the text, because the sentence giving the reason is put directly in
// front of it.
const QString kSavedCopyIt = QStringLiteral(" Saved to history. Copy the result to paste it.");

INSTANTIATE_TEST_SUITE_P(Reasons, FailedInsertionTest,
    ::testing::Values(
        FailedInsertionCase { "noTextField", InputDiagnosticEvent::targetFocus, std::nullopt,
            QStringLiteral("Couldn’t find a focused text field in the app in front.") + kSavedCopyIt },
        FailedInsertionCase { "accessibilityOff", InputDiagnosticEvent::targetPermission, std::nullopt,
            QStringLiteral("The desktop’s accessibility is off, so Cantomelle can’t see the text field.") + kSavedCopyIt },
        FailedInsertionCase { "fieldChanged", InputDiagnosticEvent::captured, InputDiagnosticEvent::targetChangedField,
            QStringLiteral("The focus moved to another field before the paste.") + kSavedCopyIt },
        FailedInsertionCase { "stepUnanswered", InputDiagnosticEvent::captured, std::nullopt,
            QStringLiteral("The app in front didn’t answer in time.") + kSavedCopyIt }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecorderDeliveryTest, ANewerPreviewDuringTheInsertionDropsTheOldOutcome)
{
    // The insertion lasts a second on the test clock, so startDelivery returns while it is under
    // way and the next lines happen in the middle of it.
    insertionTakes = 1s;
    const CaptureResult result = finished(QStringLiteral("Old words."));
    const TaskHandle<void> delivery = startDelivery(result);
    // A newer dictation takes over the preview. When the old insertion ends it no longer owns the
    // preview, so its outcome and status must be dropped.
    recorder->setPreviewID(QUuid::createUuid(), clock.date());
    recorder->setState(QStringLiteral("Listening · Test Mic"));
    clock.advance(1s);
    EXPECT_TRUE(delivery.isFinished());
    EXPECT_EQ(recorder->deliveryOutcome(), InsertionOutcome::notAttempted);
    EXPECT_EQ(recorder->state(), QStringLiteral("Listening · Test Mic"));
}

TEST_F(RecorderDeliveryTest, ADictationRemovedDuringAnUnconfirmedInsertionIsOfferedForCopying)
{
    insertionTakes = 1s;
    insertionOutcome = InsertionOutcome::unconfirmed;
    const CaptureResult result = finished(QStringLiteral("Removed meanwhile."));
    const TaskHandle<void> delivery = startDelivery(result);
    // The delivery passed the history gate before this write. It has to look again after the
    // insertion, or it would report words as saved that the history has since removed.
    test::waitFor(store->writeHistoryPrivacy({ HistoryRetention::forever, true, {} }));
    clock.advance(1s);
    EXPECT_TRUE(delivery.isFinished());
    EXPECT_EQ(recorder->state(), kRemoved);
    expectOfferedForCopying(result.text.toString());
}

// Words that reached neither the field nor the history block the next dictation until they
// exist somewhere: copied by the person, or written by the store's own later try of the save
// it held back. Then a start goes ahead, and the words stay on offer.
struct HeldWordsCase {
    const char* name;
    bool copied;
};

class HeldWordsTest : public RecorderDeliveryTest, public ::testing::WithParamInterface<HeldWordsCase> { };

TEST_P(HeldWordsTest, StopBlockingTheNextDictationOnceTheyExistSomewhere)
{
    // Neither way out is open at first: the insertion is not attempted and, inside the block
    // below, the save fails as well.
    insertionOutcome = InsertionOutcome::notAttempted;
    const CaptureResult result = finished(QStringLiteral("Held until the disk takes it."));
    recorder->setPreviewID(result.id, result.createdAt);
    {
        FileSizeLimit fullDisk(16);
        deliverNow(result);
    }
    // The failed save is held by the store for a later try, which the second way below relies on.
    ASSERT_TRUE(store->holdsUnsaved());
    expectOfferedForCopying(result.text.toString());
    EXPECT_EQ(recorder->state(), QStringLiteral("Couldn’t insert or save. Copy the result before closing."));

    if (GetParam().copied) {
        // The callback stands for the clipboard, and returning true tells the recorder that the
        // copy was taken.
        EXPECT_TRUE(recorder->copyRecoveryText([](const QString&) { return true; }));
    } else {
        // The size limit is gone by now, so the store's first retry can write. The status then
        // changes to saved while the text stays on offer.
        clock.advance(LibraryWrites::firstHeldRetry);
        runUntilIdle();
        ASSERT_FALSE(store->holdsUnsaved()) << "the store's own retry wrote the library";
        EXPECT_EQ(recorder->recoveryText(), result.text) << "still on offer";
        EXPECT_EQ(recorder->state(), QStringLiteral("Saved to history. Copy the result to paste it."));
    }
    EXPECT_FALSE(recorder->requiresRecovery());
    // While recovery is required a start is held back. Being busy right after the call shows that
    // this one went ahead.
    recorder->start();
    EXPECT_TRUE(recorder->busy()) << recorder->state().toStdString();
    // Ends the dictation just started, so that none is left running when the fixture is torn down.
    recorder->cancel(QStringLiteral("Cancelled"));
}

INSTANTIATE_TEST_SUITE_P(Ways, HeldWordsTest,
    ::testing::Values(HeldWordsCase { "savedOnTheStoresRetry", false }, HeldWordsCase { "copied", true }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace cantomelle::test
