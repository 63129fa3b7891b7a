/*
 * Checks what a library store takes from disk when it is opened, and which writes it still accepts
 * afterwards. The tests put raw bytes or serialized structures into the library and the files
 * beside it, open a store, and compare its readable flags, error sentences and data. Two helpers
 * build files of an exact byte length, so that size limits can be tested one byte apart. Several
 * tests also compare the files' bytes afterwards, to show that a file the store could not read was
 * left alone.
 */
#include "LibraryStoreFixture.h"

#include "runtime/JsonWriter.h"
#include "store/LearnedVocabulary.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::test::sentences;

namespace {

// A JSON list of `count` distinct UUIDs (the last one repeated when `repeatLast`), padded
// with white space to `size` bytes when given.
QByteArray uuidList(int count, std::optional<qsizetype> size = std::nullopt, bool repeatLast = false)
{
    QByteArray out = "[";
    QUuid last;
    for (int i = 0; i < count; ++i) {
        last = QUuid::createUuid();
        out += (i ? ",\"" : "\"") + last.toString(QUuid::WithoutBraces).toUtf8() + "\"";
    }
    // The repeat is written in upper case, so it differs as text but is the same UUID. A count of
    // 2 gives three entries, two of them distinct.
    if (repeatLast)
        out += ",\"" + last.toString(QUuid::WithoutBraces).toUpper().toUtf8() + "\"";
    out += "]";
    // White space after the closing bracket leaves the JSON valid, so only the length changes.
    // Three UUIDs take 3 * 38 + 2 commas + 2 brackets = 118 bytes, and a size of 1'000'000 adds
    // 999'882 spaces.
    if (size)
        out += QByteArray(*size - out.size(), ' ');
    return out;
}

// Builds the file through the vocabulary's own serializer, so a case can spoil one thing, the
// version, a word or the length, while the rest stays well formed.
QByteArray learnedSpellings(
    const std::vector<QString>& words, qint64 version = 1, std::optional<qsizetype> size = std::nullopt)
{
    LearnedVocabulary vocabulary { version, {} };
    for (const QString& word : words)
        vocabulary.words.push_back(WordEntry { QUuid::createUuid(), word, word });
    QByteArray out = JsonWriter::write(vocabulary.toJson()).value();
    // Newlines after the JSON value change the length and not the content.
    if (size)
        out += QByteArray(*size - out.size(), '\n');
    return out;
}

using LibraryStoreLoadingTest = test::LibraryStoreTest;

TEST_F(LibraryStoreLoadingTest, AFirstStartHasAnEmptyLibraryAndWritesNothing)
{
    auto store = open();
    EXPECT_EQ(store->data(), LibraryData {});
    // Files that do not exist count as readable; only files that are there and cannot be used
    // clear these flags.
    EXPECT_TRUE(store->readable() && store->privacyReadable() && store->hintsReadable()
        && store->speechPriorityReadable() && store->recoveryReadable());
    EXPECT_FALSE(store->error() || store->historyError() || store->learningError());
    EXPECT_EQ(store->historyRetention(), HistoryRetention::forever);
    // Opening must not even create the folder, so a start without any dictation leaves no trace on
    // disk.
    EXPECT_FALSE(exists(libraryFolder()));
    EXPECT_EQ(localChanges, 0);
}

TEST_F(LibraryStoreLoadingTest, TheDefaultLibraryLivesInTheCantomelleDataFolder)
{
    EXPECT_TRUE(LibraryFiles::defaultLibraryPath().endsWith(QStringLiteral("/Cantomelle/mac-library.json")));
    // The companion files append a suffix to the whole library path, extension included, so they
    // follow the library's name. The archive has a name of its own in the same folder.
    const LibraryFiles paths(QStringLiteral("/data/Cantomelle/mac-library.json"));
    EXPECT_EQ(paths.pending(), QStringLiteral("/data/Cantomelle/mac-library.json.pending"));
    EXPECT_EQ(paths.restorePending(), QStringLiteral("/data/Cantomelle/mac-library.json.restore-pending"));
    EXPECT_EQ(paths.speechPriority(), QStringLiteral("/data/Cantomelle/mac-library.json.speech-priority"));
    EXPECT_EQ(paths.historyPrivacy(), QStringLiteral("/data/Cantomelle/mac-library.json.history-privacy"));
    EXPECT_EQ(paths.learnedSpellings(), QStringLiteral("/data/Cantomelle/mac-library.json.learned-spellings"));
    EXPECT_EQ(paths.archive(), QStringLiteral("/data/Cantomelle/imported-history.sqlite"));
}

TEST_F(LibraryStoreLoadingTest, ALibraryLoadsWithItsSyncBookkeeping)
{
    LibraryData library;
    CaptureResult capture = dictation(QStringLiteral("Hello."));
    capture.localSyncOrigin = origin();
    library.history = { capture };
    library.words = { WordEntry { QUuid::createUuid(), QStringLiteral("cantomelle"), QStringLiteral("Cantomelle") } };
    library.scratchpad = QStringLiteral("notes");
    writeLibrary(library);

    auto store = open();
    EXPECT_EQ(store->data(), library);
    // Checked separately as well, so the origin is covered whatever the equality of LibraryData
    // compares.
    EXPECT_EQ(store->data().history.front().localSyncOrigin, capture.localSyncOrigin);
    EXPECT_FALSE(store->error());
}

struct DamagedLibrary {
    const char* name;
    QByteArray bytes;
};

class UnreadableLibraryTest : public test::LibraryStoreTest, public ::testing::WithParamInterface<DamagedLibrary> { };

// A library that cannot be read must keep its bytes through every kind of write, while new
// dictations are still held in memory and in the checkpoint. Some calls report the refusal as a
// false result and others throw LibraryStoreError, and callers have to handle both.
TEST_P(UnreadableLibraryTest, IsNeverOverwritten)
{
    writeRaw(libraryPath(), GetParam().bytes);
    auto store = open();
    EXPECT_FALSE(store->readable());
    EXPECT_EQ(store->error(), kLibrarySentence);

    // The application goes on recording dictations.
    const CaptureResult capture = dictation(QStringLiteral("Still here."), 0, QStringLiteral("pending"));
    store->beginCapture(capture.id);
    // The checkpoint is a file of its own, so it can be written although the library cannot.
    EXPECT_TRUE(test::waitFor(store->writeDictationCheckpoint(capture)));
    CaptureResult final = capture;
    final.cleanupState = QStringLiteral("cleaned");
    EXPECT_FALSE(test::waitFor(store->commitDictation(final)));
    EXPECT_FALSE(test::waitFor(store->save()));
    // Even committing the store's own unchanged data is refused, so the refusal does not depend on
    // what would be written.
    EXPECT_THROW(test::waitFor(store->commit(store->data())), LibraryStoreError);
    EXPECT_THROW(test::waitFor(store->applyRetentionAndPendingRemovals(clock.date())), LibraryStoreError);
    EXPECT_THROW(test::waitFor(store->writeHistoryPrivacy(HistoryPrivacy {})), LibraryStoreError);
    EXPECT_THROW(test::waitFor(store->loadLatestLibrary(true)), LibraryStoreError);
    // Files that are readable stay writable.
    const WordEntry word { QUuid::createUuid(), QStringLiteral("Kubernetes"), QStringLiteral("Kubernetes") };
    test::waitFor(store->writeLearnedSpellings({ word }));
    localChanges = 0;
    EXPECT_EQ(store->error(), kLibrarySentence);
    // The one record is the dictation committed above: its commit reported failure, yet it stays
    // visible in memory.
    EXPECT_EQ(store->data().history.size(), 1u);
    EXPECT_EQ(localChanges, 0);

    EXPECT_EQ(contents(libraryPath()), GetParam().bytes);
    // The stopped dictation survives in its checkpoint for the next start.
    EXPECT_EQ(checkpointOnDisk().id, capture.id);
}

// ZeroBytes is a file that exists with nothing in it, and it is refused, unlike a missing library,
// which is a normal first start. NoScratchpad is valid JSON that lacks one key, and BadRecord has
// the keys but an id that is no UUID.
INSTANTIATE_TEST_SUITE_P(Fixtures, UnreadableLibraryTest,
    ::testing::Values(DamagedLibrary { "ZeroBytes", QByteArray() }, DamagedLibrary { "BrokenJson", "{\"history\":[" },
        DamagedLibrary { "NoScratchpad", R"({"history":[],"words":[],"snippets":[]})" },
        DamagedLibrary { "BadRecord",
            R"({"history":[{"id":"nope","text":"","createdAt":1}],"words":[],"snippets":[],"scratchpad":""})" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LibraryStoreLoadingTest, AFolderWhereTheLibraryShouldBeIsUnreadable)
{
    // A folder at the library's path must not be mistaken for a missing file, which would open as
    // an empty, writable library.
    QDir().mkpath(libraryPath());
    auto store = open();
    EXPECT_FALSE(store->readable());
    EXPECT_EQ(store->error(), kLibrarySentence);
}

struct SpeechPriorityFile {
    const char* name;
    QByteArray bytes;
    bool accepted;
    // Zero for each refused file: a list is taken whole or not at all, so a bad entry does not
    // leave the others in use.
    std::size_t entries;
};

class SpeechPriorityLoadTest : public test::LibraryStoreTest, public ::testing::WithParamInterface<SpeechPriorityFile> { };

TEST_P(SpeechPriorityLoadTest, ChecksSizeCountAndRepeats)
{
    writeRaw(files().speechPriority(), GetParam().bytes);
    auto store = open();
    EXPECT_EQ(store->speechPriorityReadable(), GetParam().accepted);
    EXPECT_EQ(store->speechPriority().size(), GetParam().entries);
    EXPECT_EQ(store->error(), GetParam().accepted ? std::nullopt : std::optional(kSpeechSentence));
    // Opening leaves the file as it was, whether it was accepted or refused.
    EXPECT_EQ(contents(files().speechPriority()), GetParam().bytes);
}

// The size limit is inclusive: 1'000'000 bytes pass and one more fails. The count limit is tested
// well inside it: 20'000 entries take 20'000 * 38 + 19'999 + 2 = 780'001 bytes, and 20'001 take
// 780'040, so only the count can refuse the longer list.
INSTANTIATE_TEST_SUITE_P(Fixtures, SpeechPriorityLoadTest,
    ::testing::Values(SpeechPriorityFile { "ExactlyTheLimit", uuidList(3, 1'000'000), true, 3 },
        SpeechPriorityFile { "OneByteOver", uuidList(3, 1'000'001), false, 0 },
        SpeechPriorityFile { "Empty", QByteArray(), false, 0 }, SpeechPriorityFile { "EmptyList", "[]", true, 0 },
        SpeechPriorityFile { "MostEntries", uuidList(20'000), true, 20'000 },
        SpeechPriorityFile { "TooManyEntries", uuidList(20'001), false, 0 },
        SpeechPriorityFile { "RepeatInOtherCase", uuidList(2, std::nullopt, true), false, 0 },
        SpeechPriorityFile { "NotAUuid", R"(["speech"])", false, 0 },
        SpeechPriorityFile { "NotAList", R"({"order":[]})", false, 0 }),
    [](const auto& info) { return std::string(info.param.name); });

// error() holds a single sentence. With both files damaged, both flags are cleared but only the
// speech priority's sentence is shown, so callers must look at the flags to learn about the
// library.
TEST_F(LibraryStoreLoadingTest, TheSpeechPrioritySentenceReplacesTheLibrarySentence)
{
    writeRaw(libraryPath(), "not json");
    writeRaw(files().speechPriority(), "[1]");
    auto store = open();
    EXPECT_FALSE(store->readable());
    EXPECT_FALSE(store->speechPriorityReadable());
    EXPECT_EQ(store->error(), kSpeechSentence);
}

struct LearnedSpellingsFile {
    const char* name;
    QByteArray bytes;
    bool accepted;
};

class LearnedSpellingsLoadTest : public test::LibraryStoreTest,
                                 public ::testing::WithParamInterface<LearnedSpellingsFile> { };

TEST_P(LearnedSpellingsLoadTest, ChecksSizeAndValidity)
{
    writeRaw(files().learnedSpellings(), GetParam().bytes);
    auto store = open();
    EXPECT_EQ(store->hintsReadable(), GetParam().accepted);
    EXPECT_EQ(store->learningError(), GetParam().accepted ? std::nullopt : std::optional(kLearnedSentence));
    // The accepted case holds one word, so empty hints there would mean that the file was passed
    // but not used.
    EXPECT_EQ(store->learnedHints().empty(), !GetParam().accepted);
    // Only the learned spellings' own sentence is shown.
    EXPECT_FALSE(store->error());
    if (!GetParam().accepted) {
        // Even an empty list is refused, because writing it would replace the bytes that could not
        // be read.
        EXPECT_THROW(test::waitFor(store->writeLearnedSpellings({})), LibraryStoreError);
        EXPECT_EQ(contents(files().learnedSpellings()), GetParam().bytes);
    }
}

// The limit is inclusive here too: 262'144 bytes pass and 262'145 fail with the same word inside.
// VersionTwo and NotAWord come from the same helper, so only the version or the space in the word
// sets them apart from a file that loads.
INSTANTIATE_TEST_SUITE_P(Fixtures, LearnedSpellingsLoadTest,
    ::testing::Values(LearnedSpellingsFile { "ExactlyTheLimit",
                          learnedSpellings({ QStringLiteral("Kubernetes") }, 1, 262'144), true },
        LearnedSpellingsFile { "OneByteOver", learnedSpellings({ QStringLiteral("Kubernetes") }, 1, 262'145), false },
        LearnedSpellingsFile { "Empty", QByteArray(), false },
        LearnedSpellingsFile { "VersionTwo", learnedSpellings({ QStringLiteral("Kubernetes") }, 2), false },
        LearnedSpellingsFile { "NotAWord", learnedSpellings({ QStringLiteral("two words") }), false },
        LearnedSpellingsFile { "BrokenJson", "{\"version\":1,", false }),
    [](const auto& info) { return std::string(info.param.name); });

// When the privacy file cannot be read, the store cannot tell which records should be hidden or
// deleted, so it shows none, even though the library itself is intact. It also refuses more than
// with a damaged library: new checkpoints are turned down as well.
TEST_F(LibraryStoreLoadingTest, AnUnreadablePrivacyFileHidesTheHistoryAndStopsTheLoad)
{
    LibraryData library;
    library.history = { dictation(QStringLiteral("Private.")) };
    writeLibrary(library);
    const QByteArray libraryBytes = contents(libraryPath());
    // This parses as JSON and still counts as unreadable, so the check covers the values and not
    // only the syntax.
    writeRaw(files().historyPrivacy(), R"({"retention":14,"deleteAll":false,"deletedIDs":[]})");
    const CaptureResult stopped = dictation(QStringLiteral("Stopped."), 0, QStringLiteral("pending"));
    writeCheckpoint(stopped);
    const QByteArray checkpointBytes = contents(files().pending());
    // This file is valid, so the empty hints below show that the load stopped before using it.
    writeRaw(files().learnedSpellings(), learnedSpellings({ QStringLiteral("Kubernetes") }));

    auto store = open();
    EXPECT_FALSE(store->privacyReadable());
    EXPECT_TRUE(store->data().history.empty());
    EXPECT_EQ(store->historyError(), kPrivacySentence);
    EXPECT_EQ(store->error(), kPrivacySentence);
    EXPECT_TRUE(store->learnedHints().empty());

    // Accepting this checkpoint would overwrite the stopped dictation left by the earlier run,
    // whose bytes are compared below.
    EXPECT_FALSE(test::waitFor(store->writeDictationCheckpoint(dictation(QStringLiteral("New."), 0, QStringLiteral("pending")))));
    EXPECT_FALSE(test::waitFor(store->commitDictation(dictation(QStringLiteral("New.")))));
    EXPECT_FALSE(test::waitFor(store->save()));
    EXPECT_THROW(test::waitFor(store->applyRetentionAndPendingRemovals(clock.date())), LibraryStoreError);
    EXPECT_THROW(test::waitFor(store->writeHistoryPrivacy(HistoryPrivacy {})), LibraryStoreError);
    EXPECT_TRUE(store->data().history.empty());
    EXPECT_EQ(contents(libraryPath()), libraryBytes);
    EXPECT_EQ(contents(files().pending()), checkpointBytes);
    EXPECT_EQ(localChanges, 0);
}

TEST_F(LibraryStoreLoadingTest, AnUnfinishedRestoreIsReportedAtStart)
{
    writeRaw(files().restorePending(), "0123abcd");
    // There is no library file here, so the leftover restore marker alone is enough to raise the
    // sentence.
    EXPECT_EQ(open()->error(), kRestoreSentence);
}

// Both problems exist at once and only one sentence fits, so the library's takes precedence over
// the restore's.
TEST_F(LibraryStoreLoadingTest, AnUnreadableLibraryIsReportedBeforeAnUnfinishedRestore)
{
    writeRaw(files().restorePending(), "0123abcd");
    writeRaw(libraryPath(), "{");
    EXPECT_EQ(open()->error(), kLibrarySentence);
}

TEST_F(LibraryStoreLoadingTest, APrivacyFileSetsTheRetentionShown)
{
    // No library is written, so the retention shown can only come from the privacy file; without
    // one it would be forever.
    writePrivacy(HistoryPrivacy { HistoryRetention::thirtyDays, false, {} });
    auto store = open();
    EXPECT_EQ(store->historyRetention(), HistoryRetention::thirtyDays);
    EXPECT_FALSE(store->historyError());
}

} // namespace
