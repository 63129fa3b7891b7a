/*
 * Drives the recorder mostly through its setters and queries and checks what it publishes: status,
 * recovery text, dictionary messages, live preview, backup audio, hints and speculative cleanup.
 * The fixture supplies the recorder with a clock the test moves by hand, a library store, user
 * defaults and the live text, so a test changes one of these and asks the recorder again. Most
 * tests need no dictation; those about values tied to one call startListening() or start() first.
 * Writes of the history privacy are waited for before the recorder is asked about them.
 */
#include "RecorderFixture.h"

#include "support/platform/AudioSamples.h"
#include "support/EventLoop.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace cantomelle::test {
namespace {

using namespace std::chrono_literals;

TEST_F(RecorderTest, TheRecorderStartsReadyAndIdle)
{
    EXPECT_EQ(recorder->state(), QStringLiteral("Ready"));
    EXPECT_FALSE(recorder->recording());
    EXPECT_FALSE(recorder->busy());
    EXPECT_FALSE(recorder->generation().isNull());
    EXPECT_EQ(recorder->deliveryOutcome(), InsertionOutcome::notAttempted);
    EXPECT_EQ(recorder->captureCleanupStyle(), CleanupStyle::notes) << "outside a dictation: the setting now";
    EXPECT_TRUE(recorder->captureTakeBacks());
}

// The recorder starts at "Ready", so the first call repeats the current value and must emit
// nothing. The next two calls carry one new value between them, so the count ends at 1 and not 2.
TEST_F(RecorderTest, PublishedChangesAreSignalledOnce)
{
    QSignalSpy spy(recorder.get(), &Recorder::changed);
    recorder->setState(QStringLiteral("Ready"));
    EXPECT_EQ(spy.count(), 0);
    recorder->setState(QStringLiteral("Copied to clipboard."));
    recorder->setState(QStringLiteral("Copied to clipboard."));
    EXPECT_EQ(spy.count(), 1);
}

// Goes through three cases: no recovery text, a copier that fails and a copier that succeeds. With
// no text the answer is false even though the copier would return true, and the status stays as it
// was. A failed copy must leave the text and the recovery flag in place, or the words would be
// lost without having reached the clipboard.
TEST_F(RecorderTest, TheRecoveryTextIsCopiedOnlyWhenTheCopySucceeds)
{
    EXPECT_FALSE(recorder->copyRecoveryText([](const QString&) { return true; }));
    EXPECT_EQ(recorder->state(), QStringLiteral("Ready"));

    recorder->setRecovery(QStringLiteral("unconfirmed words"), true);
    recorder->setNeedsCopyPopup(true);
    recorder->setDeliveryOutcome(InsertionOutcome::unconfirmed);
    EXPECT_TRUE(recorder->offersRecoveryCopy());
    EXPECT_FALSE(recorder->copyRecoveryText([](const QString&) { return false; }));
    EXPECT_EQ(recorder->recoveryText(), QStringLiteral("unconfirmed words"));
    EXPECT_TRUE(recorder->requiresRecovery());

    QString copied;
    EXPECT_TRUE(recorder->copyRecoveryText([&](const QString& text) {
        copied = text;
        return true;
    }));
    EXPECT_EQ(copied, QStringLiteral("unconfirmed words"));
    // One successful copy ends the whole recovery: the text, the requirement, the popup and the
    // offer go together, and the status reports the copy.
    EXPECT_FALSE(recorder->recoveryText());
    EXPECT_FALSE(recorder->requiresRecovery());
    EXPECT_FALSE(recorder->needsCopyPopup());
    EXPECT_FALSE(recorder->offersRecoveryCopy());
    EXPECT_EQ(recorder->state(), QStringLiteral("Copied to clipboard."));
}

TEST_F(RecorderTest, DictionarySaveTexts)
{
    // Cantomelle is passed both as the first argument and in the list of saved words, yet both
    // messages name it once.
    recorder->setSavedWords(QStringLiteral("Cantomelle"), { QStringLiteral("Cantomelle"), QStringLiteral("Zeno") }, {});
    EXPECT_EQ(recorder->dictionarySaveMessage(), QStringLiteral("Saved to your Dictionary: Cantomelle, Zeno"));
    EXPECT_EQ(recorder->dictionarySaveShortMessage(), QStringLiteral("Saved Cantomelle, Zeno"));
    // With words in both lists the long message becomes two sentences, and the short one joins its
    // two parts with a middle dot.
    recorder->setSavedWords(std::nullopt, { QStringLiteral("Zeno") }, { QStringLiteral("Ada"), QStringLiteral("Bo") });
    EXPECT_EQ(recorder->dictionarySaveMessage(),
        QStringLiteral("Saved to your Dictionary: Zeno. Already in your Dictionary: Ada, Bo"));
    EXPECT_EQ(recorder->dictionarySaveShortMessage(), QStringLiteral("Saved Zeno · Ada, Bo already saved"));
}

// A clear that carries an identifier acts only when that identifier is the one shown, so late work
// for another dictation can't wipe the current preview. A matching clear also drops the recovery
// text and the held speculation. A clear with std::nullopt matches whatever is shown, even text
// that has no identifier.
TEST_F(RecorderTest, ThePreviewIsClearedForItsOwnDictationOrForAny)
{
    const QUuid shown = QUuid::createUuid();
    recorder->setPreviewText(QStringLiteral("delivered text"));
    recorder->setPreviewID(shown, clock.date());
    recorder->setRecovery(QStringLiteral("delivered text"), false);
    holdSpeculation();

    recorder->clearPreview(QUuid::createUuid());
    EXPECT_EQ(liveText.text(), QStringLiteral("delivered text"));
    EXPECT_TRUE(speculationHeld());

    recorder->clearPreview(shown);
    EXPECT_EQ(liveText.text(), QString());
    EXPECT_FALSE(recorder->previewID());
    EXPECT_FALSE(recorder->recoveryText());
    EXPECT_FALSE(speculationHeld());

    recorder->setPreviewText(QStringLiteral("other"));
    recorder->clearPreview(QUuid::createUuid());
    EXPECT_EQ(liveText.text(), QStringLiteral("other")) << "an identifier while none is shown does nothing";
    recorder->clearPreview(std::nullopt);
    EXPECT_EQ(liveText.text(), QString());
}

// Tries three reasons for removal in turn: age, a deleted identifier and a full deletion. Each
// drop takes the preview away, so show() has to put it back before the next step, with the same
// identifier but a creation time chosen for that step.
TEST_F(RecorderTest, ThePreviewOfARemovedDictationIsDropped)
{
    const QUuid shown = QUuid::createUuid();
    const auto show = [&](double createdAt) {
        recorder->setPreviewText(QStringLiteral("delivered"));
        recorder->setPreviewID(shown, createdAt);
    };

    // 8 * 86400 is 691200 seconds, so this preview is eight days old, one day past the seven-day
    // window set below. It stays while no retention limit is set.
    show(clock.date() - 8 * 86400);
    recorder->dropPreviewIfRemoved();
    EXPECT_TRUE(recorder->previewID()) << "kept forever";

    HistoryPrivacy privacy;
    privacy.retention = HistoryRetention::sevenDays;
    // The write must finish first, so that the next call judges the preview by the new retention.
    test::waitFor(store->writeHistoryPrivacy(privacy));
    recorder->dropPreviewIfRemoved();
    EXPECT_FALSE(recorder->previewID()) << "older than the retention window";

    show(clock.date());
    recorder->dropPreviewIfRemoved();
    EXPECT_TRUE(recorder->previewID());
    // The seven-day retention still holds, but this preview was created now, so only its deleted
    // identifier can remove it.
    privacy.deletedIDs.insert(shown);
    test::waitFor(store->writeHistoryPrivacy(privacy));
    recorder->dropPreviewIfRemoved();
    EXPECT_FALSE(recorder->previewID());
    EXPECT_EQ(liveText.text(), QString());

    show(clock.date());
    // Emptying the identifiers leaves deleteAll as the sole reason for the drop that follows.
    privacy.deletedIDs.clear();
    privacy.deleteAll = true;
    test::waitFor(store->writeHistoryPrivacy(privacy));
    recorder->dropPreviewIfRemoved();
    EXPECT_FALSE(recorder->previewID());
}

// The limit is 16000 frames. At two bytes a frame, 15999 frames give 31998 bytes and are refused,
// and one more frame gives 32000 bytes and is accepted. The route and the setting are looked at on
// each call, not remembered from the start of the dictation.
TEST_F(RecorderTest, TheBackupAudioIsUsableFromOneSecondOfAudioRecordedFromTheStart)
{
    // Both the setting and the route are in place before listening starts, so the backup records
    // this dictation from its beginning.
    defaults->setBoolean(Recorder::speechBackupEnabledKey, true);
    backupRouteReady = true;
    startListening();
    const auto silence = [](std::uint32_t frames) { return constantBuffer(AudioFormat::speech16k(), frames, 0.0); };

    backupAudio->append(*silence(15999));
    EXPECT_EQ(backupAudio->byteCount(), 31998);
    EXPECT_FALSE(recorder->backupAudioUsable());
    backupAudio->append(*silence(1));
    EXPECT_EQ(backupAudio->byteCount(), 32000);
    EXPECT_TRUE(recorder->backupAudioUsable());

    // The 32000 bytes are still there; only the route has changed, and that alone makes the audio
    // unusable.
    backupRouteReady = false;
    EXPECT_FALSE(recorder->backupAudioUsable());
    backupRouteReady = true;
    defaults->setBoolean(Recorder::speechBackupEnabledKey, false);
    EXPECT_FALSE(recorder->backupAudioUsable()) << "switched off since";
}

TEST_F(RecorderTest, TheCleanupDictionaryListsBothFormsForEnglishWithTakeBacksOn)
{
    LibraryData library = store->data();
    // The second entry has only white space as its first form, which must not become a protected
    // term. Two entries therefore give three terms and not four.
    library.words = { WordEntry { QUuid::createUuid(), QStringLiteral("canto mel"), QStringLiteral("Cantomelle") },
        WordEntry { QUuid::createUuid(), QStringLiteral(" \n"), QStringLiteral("Zeno") } };
    store->setData(library);

    const auto takeBacks = recorder->cleanupDictionary(QStringLiteral("en-GB"));
    ASSERT_TRUE(takeBacks);
    EXPECT_EQ(takeBacks->protectedTerms(),
        (QStringList { QStringLiteral("canto mel"), QStringLiteral("Cantomelle"), QStringLiteral("Zeno") }));
    EXPECT_FALSE(takeBacks->keepsEveryWord());
    EXPECT_FALSE(recorder->cleanupDictionary(QStringLiteral("de-DE")));

    // The preference is changed before start(), so the new dictation takes it over. The locale is
    // English again, which leaves the take-backs as the only reason for the missing dictionary.
    preference.leaveOutTakeBacks = false;
    recorder->start();
    EXPECT_FALSE(recorder->cleanupDictionary(QStringLiteral("en-US"))) << "take-backs are off for this dictation";
}

// 700 words exceed both limits, so 100 and 600 show that each list is really cut. The cut keeps
// the front of the library, beginning with Word0.
TEST_F(RecorderTest, TheEnginesGetAHundredHintsAndTheBackupSixHundred)
{
    EXPECT_TRUE(recorder->recognitionHints(100).isEmpty());
    LibraryData library = store->data();
    for (int i = 0; i < 700; ++i)
        library.words.push_back(WordEntry { QUuid::createUuid(), QString(), QStringLiteral("Word%1").arg(i) });
    store->setData(library);
    const QStringList hints = recorder->recognitionHints(100);
    ASSERT_EQ(hints.size(), 100);
    EXPECT_EQ(hints.front(), QStringLiteral("Word0"));
    EXPECT_EQ(recorder->backupRecognitionHints().size(), 600);
}

// Compares new live text with the text before it. Adding only a full stop updates what is shown
// but keeps the speculation and the time of the last revision; adding a word cancels the
// speculation and sets that time to now.
TEST_F(RecorderTest, AnEndMarkKeepsTheSpeculativeCleanupAndOtherChangesCancelIt)
{
    holdSpeculation();
    recorder->engines().updateLivePreview(QStringLiteral("hello there"), 0, 0, true, false);
    EXPECT_FALSE(speculationHeld());
    holdSpeculation();
    const Seconds revised = recorder->speculationGate().lastRevision;

    // Without this second, a revision time wrongly set again would equal the old one and the check
    // below couldn't tell.
    clock.advance(1s);
    recorder->engines().updateLivePreview(QStringLiteral("hello there."), 0, 0, true, false);
    EXPECT_EQ(liveText.text(), QStringLiteral("hello there."));
    EXPECT_TRUE(speculationHeld());
    EXPECT_EQ(recorder->speculationGate().lastRevision, revised);

    recorder->engines().updateLivePreview(QStringLiteral("hello there."), 0, 0, true, false);
    EXPECT_TRUE(speculationHeld()) << "the same text";

    recorder->engines().updateLivePreview(QStringLiteral("hello there. Friend"), 0, 0, true, false);
    EXPECT_FALSE(speculationHeld());
    EXPECT_EQ(recorder->speculationGate().lastRevision, clock.now());
    EXPECT_EQ(recorder->lastText(), QStringLiteral("hello there. Friend"));
}

} // namespace
} // namespace cantomelle::test
