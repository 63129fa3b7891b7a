/*
 * Drives a LibraryStore through the life of a dictation and checks both its memory and its files.
 * writeDictationCheckpoint puts a stopped dictation alone in the pending file, commitDictation
 * moves its final form into the library file, and a later open() merges whatever an interrupted
 * run left behind. The two files are tied by the dictation's id, which decides whether a write
 * replaces an entry, adds one or leaves a checkpoint alone. Failures are produced on the real
 * files, with size limits, a read-only folder or damaged bytes, and a relaunch is a store.reset()
 * or a closed scope followed by open().
 */
#include "LibraryStoreFixture.h"
#include "support/EventLoop.h"

#include "runtime/JsonWriter.h"
#include "store/PrivateStorage.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>

using namespace cantomelle;
using namespace cantomelle::test::sentences;

namespace {

class LibraryStoreCheckpointTest : public test::LibraryStoreTest {
protected:
    // A dictation as the recorder hands it over at stop, and its final form.
    CaptureResult stopped(const QString& text) const { return dictation(text, 0, QStringLiteral("pending")); }
    // Takes its capture by value, so the caller keeps the stopped form to compare with. The id is
    // unchanged, which is what lets the store treat the result as the same dictation: "Kept" in
    // state "pending" becomes "Kept (cleaned)" in state "cleaned".
    static CaptureResult finished(CaptureResult capture, const QString& state = QStringLiteral("cleaned"))
    {
        capture.text = capture.text.toString() + QStringLiteral(" (cleaned)");
        capture.cleanupState = state;
        return capture;
    }
};

TEST_F(LibraryStoreCheckpointTest, AStoppedDictationIsCheckpointedAloneThenCommitted)
{
    auto store = open();
    const CaptureSyncOrigin account = origin();
    // Has to be set before beginCapture, which notes the origin for this id at the start of the
    // dictation. The checkpoint and the stored entry carry it later, although the captures passed
    // in are not given one here.
    store->setSyncHistoryOrigin([&] { return std::optional(account); });
    const CaptureResult a = stopped(QStringLiteral("Dear team"));
    store->beginCapture(a.id);

    ASSERT_TRUE(test::waitFor(store->writeDictationCheckpoint(a)));
    EXPECT_EQ(checkpointOnDisk().id, a.id);
    EXPECT_EQ(checkpointOnDisk().localSyncOrigin, account);
    EXPECT_FALSE(exists(libraryPath())) << "the stop writes only the small checkpoint";
    EXPECT_EQ(localChanges, 0);

    // Again when the final result is built: the same entry, in place.
    CaptureResult built = a;
    // Same id, other text, so the second checkpoint overwrites the first and the history stays at
    // one entry.
    built.text = QStringLiteral("Dear team,");
    ASSERT_TRUE(test::waitFor(store->writeDictationCheckpoint(built)));
    EXPECT_EQ(checkpointOnDisk().text, built.text);
    ASSERT_EQ(store->data().history.size(), 1u);

    // Built from the stopped capture and not from the second checkpoint: the library must end with
    // "Dear team (cleaned)", which shows that the commit's own text wins over the checkpointed
    // one.
    const CaptureResult final = finished(a);
    ASSERT_TRUE(test::waitFor(store->commitDictation(final)));
    // The files are looked at after the store's outstanding writes, so the checks see the end
    // state and not a step on the way.
    test::waitFor(store->writesFinished());
    EXPECT_FALSE(exists(files().pending()));
    ASSERT_EQ(libraryOnDisk().history.size(), 1u);
    EXPECT_EQ(libraryOnDisk().history.front().text, final.text);
    EXPECT_EQ(libraryOnDisk().history.front().localSyncOrigin, account);
    EXPECT_EQ(localChanges, 1);
}

TEST_F(LibraryStoreCheckpointTest, ACancelAfterTheCheckpointStoresTheDictationAsCancelled)
{
    auto store = open();
    const CaptureResult a = stopped(QStringLiteral("Never mind"));
    ASSERT_TRUE(test::waitFor(store->writeDictationCheckpoint(a)));
    // A cancelled dictation takes the same path as a cleaned one: its entry stays in the history
    // with the state it was committed with, and its checkpoint goes.
    ASSERT_TRUE(test::waitFor(store->commitDictation(finished(a, QStringLiteral("cancelled")))));
    test::waitFor(store->writesFinished());
    EXPECT_FALSE(exists(files().pending()));
    EXPECT_EQ(libraryOnDisk().history.front().cleanupState, QStringLiteral("cancelled"));
}

TEST_F(LibraryStoreCheckpointTest, ACommitIsSavedInItsCheckpointWhenTheLibraryCannotBeWritten)
{
    auto store = open();
    LibraryData large;
    // At least 8192 bytes once encoded, twice the 4096 the limit below allows, while a checkpoint
    // with a single short dictation fits. setData leaves the disk alone, so no library file exists
    // before the commit.
    large.scratchpad = QString(8192, QLatin1Char('s'));
    store->setData(large);
    const CaptureResult a = stopped(QStringLiteral("Kept"));
    ASSERT_TRUE(test::waitFor(store->writeDictationCheckpoint(a)));
    const CaptureResult final = finished(a);
    {
        // Room for the checkpoint, not for the library.
        test::FileSizeLimit full(4096);
        // True although the library write fails: the final form has replaced the pending one in
        // the checkpoint, so the dictation is on disk. The error still reports the failed save.
        EXPECT_TRUE(test::waitFor(store->commitDictation(final)));
        test::waitFor(store->writesFinished());
    }
    EXPECT_EQ(store->error(), kSaveSentence);
    EXPECT_FALSE(exists(libraryPath()));
    EXPECT_EQ(checkpointOnDisk().text, final.text);
    EXPECT_EQ(checkpointOnDisk().cleanupState, final.cleanupState);
    store.reset();
    // The limit ended with the block above, so this launch can write the library, and it deletes
    // the checkpoint once its dictation is merged.
    auto relaunched = open();
    ASSERT_EQ(relaunched->data().history.size(), 1u);
    EXPECT_EQ(relaunched->data().history.front().text, final.text);
    EXPECT_FALSE(exists(files().pending()));
}

TEST_F(LibraryStoreCheckpointTest, ANewCheckpointFirstSavesTheDictationItReplaces)
{
    auto store = open();
    const CaptureResult a = stopped(QStringLiteral("First"));
    const CaptureResult b = stopped(QStringLiteral("Second"));
    ASSERT_TRUE(test::waitFor(store->writeDictationCheckpoint(a)));
    // The pending file has room for one dictation. Replacing the first one's checkpoint without
    // saving the library beforehand would leave that dictation in memory alone.
    ASSERT_TRUE(test::waitFor(store->writeDictationCheckpoint(b)));

    EXPECT_EQ(checkpointOnDisk().id, b.id);
    const LibraryData saved = libraryOnDisk();
    // The save writes the whole history in memory, newest first, so the second dictation is
    // already in the library at index 0 while its checkpoint is also on disk.
    ASSERT_EQ(saved.history.size(), 2u);
    EXPECT_EQ(saved.history[1].id, a.id);
    EXPECT_EQ(saved.history[1].cleanupState, QStringLiteral("pending"));
    EXPECT_EQ(localChanges, 1);

    // A crash now loses neither.
    store.reset();
    auto relaunched = open();
    ASSERT_EQ(relaunched->data().history.size(), 2u);
    EXPECT_EQ(relaunched->data().history[0].id, b.id);
    EXPECT_FALSE(exists(files().pending()));
}

TEST_F(LibraryStoreCheckpointTest, ACommitLeavesTheCheckpointOfAnotherDictation)
{
    auto store = open();
    const CaptureResult a = stopped(QStringLiteral("Still finishing"));
    ASSERT_TRUE(test::waitFor(store->writeDictationCheckpoint(a)));
    ASSERT_TRUE(
        test::waitFor(store->commitDictation(dictation(QStringLiteral("Cancelled before its stop"), 0, QStringLiteral("cancelled")))));
    // Compared whole, not just by id: a commit deletes or rewrites the checkpoint when the ids
    // match, and here they differ.
    EXPECT_EQ(checkpointOnDisk(), a);
}

TEST_F(LibraryStoreCheckpointTest, AStoredDictationKeepsItsPlaceAndItsOrigin)
{
    auto store = open();
    const CaptureSyncOrigin first = origin();
    CaptureSyncOrigin current = first;
    // Reads current through a reference, so the assignment further down changes what the store is
    // told without setting a new callback.
    store->setSyncHistoryOrigin([&] { return std::optional(current); });

    const CaptureResult a = dictation(QStringLiteral("A"));
    store->beginCapture(a.id);
    store->upsertCapture(a, true);
    const CaptureResult b = dictation(QStringLiteral("B"));
    store->upsertCapture(b, true);
    EXPECT_FALSE(store->data().history[0].localSyncOrigin) << "B was not the dictation that started";

    current = origin(CaptureSyncOrigin::Source::selectedHistory);
    store->beginCapture(a.id);
    CaptureResult edited = a;
    edited.text = QStringLiteral("A edited");
    // Two rival origins are in play now, the one this capture brings and the one beginCapture has
    // just noted. The origin stored with the entry outlasts both, and the entry stays at index 1
    // instead of moving to the front.
    edited.localSyncOrigin = origin(CaptureSyncOrigin::Source::remote);
    store->upsertCapture(edited, true);
    ASSERT_EQ(store->data().history.size(), 2u);
    EXPECT_EQ(store->data().history[1].text, edited.text);
    EXPECT_EQ(store->data().history[1].localSyncOrigin, first);
    EXPECT_FALSE(exists(libraryPath())) << "nothing is written";
}

TEST_F(LibraryStoreCheckpointTest, ADictationAfterTheHistoryWasReplacedIsStoredInItsPlaceOnce)
{
    auto store = open();
    const CaptureResult a = stopped(QStringLiteral("A"));
    const CaptureResult b = stopped(QStringLiteral("B"));
    const CaptureResult c = stopped(QStringLiteral("C"));
    LibraryData library = store->data();
    library.history = { b, a };
    test::waitFor(store->commit(std::move(library)));
    // Another replacement, and a removal once it is published, while its write mostly still runs.
    LibraryData replaced = store->data();
    replaced.history = { c, b, a };
    // The task starts running at this call and is awaited further down, which leaves a gap in
    // which the history can change while the write is under way.
    QCoro::Task<void> replacing = store->commit(std::move(replaced));
    // The new history is visible in memory before its write ends. Waiting for three entries makes
    // sure the removal below acts on the replacement and not on the two-entry history before it.
    ASSERT_TRUE(test::processEventsUntil([&] { return store->data().history.size() == 3; }));
    store->changeData([&](LibraryData& data) { data.history.eraseIf([&](const CaptureResult& e) { return e.id == a.id; }); });
    test::waitFor(replacing);
    test::waitFor(store->writesFinished());

    // A copy, because the commits below change the store's history. It holds C and B, as A has
    // just been removed.
    const SharedList<CaptureResult> before = store->data().history;
    for (const CaptureResult& capture : { b, c, a })
        ASSERT_TRUE(test::waitFor(store->commitDictation(finished(capture))));
    const SharedList<CaptureResult>& history = store->data().history;
    for (const CaptureResult& capture : { a, b, c }) {
        const auto same = [&](const CaptureResult& e) { return e.id == capture.id; };
        const auto stored = std::find_if(history.begin(), history.end(), same);
        ASSERT_NE(stored, history.end());
        EXPECT_EQ(std::count_if(history.begin(), history.end(), same), 1);
        EXPECT_EQ(stored->text, finished(capture).text);
        const auto held = std::find_if(before.begin(), before.end(), same);
        if (held != before.end()) {
            // Entries that were not held before go to the front and push the others back. With C,
            // B before and A, C, B after, this is 3 - 2 = 1, so C moves from 0 to 1 and B from 1
            // to 2.
            const auto putInFront = std::ptrdiff_t(history.size() - before.size());
            EXPECT_EQ(stored - history.begin(), held - before.begin() + putInFront)
                << "an entry held before keeps its place behind the ones put in front";
        }
    }
    test::waitFor(store->writesFinished());
    // The file must agree with memory in order as well as content, so a slower, older write may
    // not end up as the last one.
    const SharedList<CaptureResult> written = libraryOnDisk().history;
    ASSERT_EQ(written.size(), history.size());
    for (std::size_t i = 0; i < history.size(); ++i)
        EXPECT_TRUE(written[i].id == history[i].id && written[i].text == history[i].text) << i;
}

TEST_F(LibraryStoreCheckpointTest, AnotherDictationDoesNotTakeTheOriginOfTheOneThatStarted)
{
    auto store = open();
    const CaptureSyncOrigin account = origin();
    store->setSyncHistoryOrigin([&] { return std::optional(account); });
    const CaptureResult started = stopped(QStringLiteral("Started"));
    store->beginCapture(started.id);

    // Committed without a beginCapture of its own. It must neither receive the noted origin nor
    // use it up, since the dictation that started still has to find it.
    EXPECT_TRUE(test::waitFor(store->commitDictation(dictation(QStringLiteral("Other")))));
    EXPECT_FALSE(store->data().history.front().localSyncOrigin);
    EXPECT_EQ(store->takeCaptureOrigin(started.id), account);
    // Taking the origin also forgets it, so a second call for the same id finds nothing.
    EXPECT_FALSE(store->takeCaptureOrigin(started.id));
}

TEST_F(LibraryStoreCheckpointTest, ARemovedOrExpiredDictationIsNeitherCheckpointedNorCommitted)
{
    const CaptureResult removed = stopped(QStringLiteral("Removed"));
    writePrivacy(HistoryPrivacy { HistoryRetention::sevenDays, false, { removed.id } });
    writeRaw(files().archive(), "database"); // keeps the removal pending
    auto store = open();
    // Read after open(), and the counter is reset after it too, so that anything the launch itself
    // does is not mistaken for an effect of the refused calls.
    const QByteArray libraryBytes = contents(libraryPath());
    localChanges = 0;
    // Seven days are 7 * 86,400 = 604,800 seconds, so this dictation is one second past the
    // retention. Its id is not in the removed list, which leaves its age as the reason for the
    // refusal.
    const CaptureResult expired = dictation(QStringLiteral("Old"), 604'801);

    EXPECT_FALSE(test::waitFor(store->writeDictationCheckpoint(removed)));
    EXPECT_FALSE(test::waitFor(store->commitDictation(finished(removed))));
    EXPECT_FALSE(test::waitFor(store->writeDictationCheckpoint(expired)));
    EXPECT_FALSE(test::waitFor(store->commitDictation(expired)));
    EXPECT_TRUE(store->data().history.empty());
    EXPECT_EQ(contents(libraryPath()), libraryBytes);
    EXPECT_FALSE(exists(files().pending()));
    EXPECT_EQ(localChanges, 0);
}

TEST_F(LibraryStoreCheckpointTest, LaunchBringsBackADictationThatWasNeverDelivered)
{
    const CaptureResult a = stopped(QStringLiteral("Interrupted"));
    {
        auto store = open();
        ASSERT_TRUE(test::waitFor(store->writeDictationCheckpoint(a)));
    } // the process ends here without a commit

    auto store = open();
    ASSERT_EQ(store->data().history.size(), 1u);
    // Equal in every field, so the recovered entry is still "pending" and keeps the text from the
    // stop.
    EXPECT_EQ(store->data().history.front(), a);
    EXPECT_EQ(libraryOnDisk().history.front(), a);
    EXPECT_FALSE(exists(files().pending()));
    EXPECT_FALSE(store->error());
}

TEST_F(LibraryStoreCheckpointTest, LaunchReplacesAPendingEntryWithItsLaterCheckpoint)
{
    const CaptureResult a = stopped(QStringLiteral("First words"));
    LibraryData library;
    library.history = { a };
    writeLibrary(library);
    CaptureResult later = a;
    later.text = QStringLiteral("First words and more");
    // Library and checkpoint hold the same id, both pending. The checkpoint's longer text wins and
    // replaces the entry in place, without a duplicate.
    writeCheckpoint(later);

    auto store = open();
    ASSERT_EQ(store->data().history.size(), 1u);
    EXPECT_EQ(store->data().history.front().text, later.text);
    EXPECT_EQ(libraryOnDisk().history.front().text, later.text);
    EXPECT_FALSE(exists(files().pending()));
}

TEST_F(LibraryStoreCheckpointTest, LaunchDeletesAStaleCheckpointOfADeliveredDictation)
{
    const CaptureResult a = stopped(QStringLiteral("Delivered"));
    LibraryData library;
    library.history = { finished(a) };
    writeLibrary(library);
    const QByteArray libraryBytes = contents(libraryPath());
    // The reverse of a pending entry: the library already has the final form, so the checkpoint's
    // older text must not overwrite it. The file is deleted without rewriting the library or
    // reporting a local change.
    writeCheckpoint(a);

    auto store = open();
    EXPECT_EQ(store->data().history.front(), finished(a));
    EXPECT_FALSE(exists(files().pending()));
    EXPECT_EQ(contents(libraryPath()), libraryBytes);
    EXPECT_EQ(localChanges, 0);
}

TEST_F(LibraryStoreCheckpointTest, ACheckpointIsRecoveredIntoMemoryOnlyWhenTheLibraryIsUnreadable)
{
    // Cut-off JSON. The launch must not write over a library it could not read, so the recovered
    // dictation has no new home on disk and its checkpoint has to stay, byte for byte.
    writeRaw(libraryPath(), "{");
    const CaptureResult a = stopped(QStringLiteral("Kept in memory"));
    writeCheckpoint(a);
    const QByteArray checkpointBytes = contents(files().pending());

    auto store = open();
    ASSERT_EQ(store->data().history.size(), 1u);
    EXPECT_EQ(store->data().history.front(), a);
    EXPECT_EQ(contents(files().pending()), checkpointBytes);
    EXPECT_EQ(contents(libraryPath()), QByteArray("{"));
}

struct BadCheckpoint {
    const char* name;
    QByteArray bytes;
};

class UnreadableCheckpointTest : public test::LibraryStoreTest, public ::testing::WithParamInterface<BadCheckpoint> { };

TEST_P(UnreadableCheckpointTest, IsLeftAloneAndStopsFurtherCheckpoints)
{
    writeRaw(files().pending(), GetParam().bytes);
    auto store = open();
    EXPECT_FALSE(store->recoveryReadable());
    EXPECT_EQ(store->error(), kCheckpointSentence);

    const CaptureResult a = dictation(QStringLiteral("New"), 0, QStringLiteral("pending"));
    // The checkpoint is refused so that the unreadable file is not overwritten. The commit below
    // still succeeds because it goes to the library, which can be written.
    EXPECT_FALSE(test::waitFor(store->writeDictationCheckpoint(a)));
    EXPECT_EQ(store->data().history.size(), 1u) << "the dictation stays in memory";
    CaptureResult final = a;
    final.cleanupState = QStringLiteral("cleaned");
    EXPECT_TRUE(test::waitFor(store->commitDictation(final)));
    EXPECT_EQ(libraryOnDisk().history.front().id, a.id);
    // A successful save keeps the checkpoint sentence while the file is still there.
    EXPECT_EQ(store->error(), kCheckpointSentence);
    EXPECT_EQ(contents(files().pending()), GetParam().bytes);
}

// Two kinds of damage: text that does not parse, and JSON that parses but gives no usable
// dictation. 1e999 is beyond the range of a double, about 1.8e308. An existing file of zero bytes
// counts as unreadable, not as the absence of a checkpoint. The names become part of the test
// names, so they hold letters only.
INSTANTIATE_TEST_SUITE_P(Fixtures, UnreadableCheckpointTest,
    ::testing::Values(BadCheckpoint { "EmptyText",
                          R"({"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","text":"","createdAt":788918400})" },
        BadCheckpoint {
            "InfiniteDate", R"({"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","text":"x","createdAt":1e999})" },
        BadCheckpoint { "NoId", R"({"text":"x","createdAt":788918400})" }, BadCheckpoint { "ZeroBytes", QByteArray() },
        BadCheckpoint { "BrokenJson", "{\"id\":" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LibraryStoreCheckpointTest, ACheckpointDamagedWhileRunningTurnsCheckpointsOff)
{
    auto store = open();
    // Written after open(), so the launch saw no checkpoint and the damage comes to light at the
    // next write. The error is then the save sentence, not the checkpoint sentence a launch
    // reports.
    writeRaw(files().pending(), "garbage");
    EXPECT_FALSE(test::waitFor(store->writeDictationCheckpoint(stopped(QStringLiteral("Stopped")))));
    EXPECT_FALSE(store->recoveryReadable());
    EXPECT_EQ(store->error(), kSaveSentence);
    EXPECT_EQ(contents(files().pending()), QByteArray("garbage"));
}

TEST_F(LibraryStoreCheckpointTest, ACommitThatCannotSaveKeepsTheCheckpointForTheNextStart)
{
    auto store = open();
    const CaptureResult a = stopped(QStringLiteral("Safe"));
    ASSERT_TRUE(test::waitFor(store->writeDictationCheckpoint(a)));
    {
        // Blocks the fallback as well: with no new file possible in the folder, neither the
        // library nor an updated checkpoint can be written. The commit therefore returns false,
        // and the stopped form on disk is what the next launch recovers.
        test::ReadOnlyFolder readOnly(libraryFolder());
        EXPECT_FALSE(test::waitFor(store->commitDictation(finished(a))));
    }
    EXPECT_EQ(store->error(), kSaveSentence);
    EXPECT_EQ(checkpointOnDisk(), a);
    store.reset();
    EXPECT_EQ(open()->data().history.front(), a);
}

} // namespace

// A kill while the checkpoint was flushed leaves its copy under the atomic write's
// temporary name; what a launch makes of it.
struct CheckpointLeftover {
    const char* name;
    bool whole;            // else cut short
    bool olderThanLibrary; // written before the library file's last write
    // Another dictation's checkpoint also exists under the proper name
    bool checkpointInPlace;
    // Whether the leftover's dictation is expected in the history after the launch
    bool broughtBack;
};

class CheckpointLeftoverTest : public LibraryStoreCheckpointTest,
                               public ::testing::WithParamInterface<CheckpointLeftover> { };

TEST_P(CheckpointLeftoverTest, ALaunchBringsBackOnlyAWholeCopyWrittenAfterTheLibrary)
{
    const CheckpointLeftover& c = GetParam();
    const CaptureResult earlier = finished(stopped(QStringLiteral("Earlier words")));
    LibraryData library;
    library.history = { earlier };
    writeLibrary(library);
    const CaptureResult inPlace = stopped(QStringLiteral("Checkpoint in place"));
    if (c.checkpointInPlace)
        writeCheckpoint(inPlace);

    const CaptureResult cut = stopped(QStringLiteral("Killed while flushed"));
    const QByteArray bytes = JsonWriter::write(cut.toJson(PrivateStorage::on)).value();
    const QString leftover = libraryFolder() + QStringLiteral("/.mac-library.json.pending.Xy12Zq");
    // Half of the bytes end inside the JSON object, so the short copy cannot be parsed.
    writeRaw(leftover, c.whole ? bytes : bytes.left(bytes.size() / 2));
    const QDateTime libraryTime = QFileInfo(libraryPath()).lastModified();
    QFile file(leftover);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Set relative to the library's own time, one minute either way, so the outcome does not hang
    // on how quickly the files were written or how finely the file system records time. Qt needs
    // the file open for this, and ReadWrite opens it without emptying it.
    ASSERT_TRUE(file.setFileTime(libraryTime.addSecs(c.olderThanLibrary ? -60 : 60), QFileDevice::FileModificationTime));
    file.close();

    auto store = open();
    const auto& history = store->data().history;
    const bool found = std::any_of(history.begin(), history.end(), [&](const auto& d) { return d.id == cut.id; });
    EXPECT_EQ(found, c.broughtBack);
    if (c.broughtBack) {
        EXPECT_EQ(libraryOnDisk().history.size(), 2u);
        EXPECT_FALSE(store->error());
    }
    // The leftover goes in each case, used or not, so a later launch does not meet it again.
    EXPECT_FALSE(exists(leftover));
    EXPECT_FALSE(exists(files().pending()));
    EXPECT_TRUE(std::any_of(history.begin(), history.end(), [&](const auto& d) { return d.id == earlier.id; }));
}

// The first row is the one that recovers, and each other row changes a single condition: half the
// bytes, a time before the library's last write, or a checkpoint in place, which is preferred even
// to a whole and newer leftover.
INSTANTIATE_TEST_SUITE_P(Cases, CheckpointLeftoverTest,
    ::testing::Values(CheckpointLeftover { "WholeAndNewer", true, false, false, true },
        CheckpointLeftover { "CutShort", false, false, false, false },
        CheckpointLeftover { "OlderThanTheLibrary", true, true, false, false },
        CheckpointLeftover { "BesideACheckpoint", true, false, true, false }),
    [](const auto& info) { return std::string(info.param.name); });
