/*
 * Checks how a LibraryStore writes the library and the learned spellings, what it announces and
 * what is left when a write fails. Tests either change memory with setData or upsertCapture and
 * then call save(), or hand a whole value to commit(). The two differ on failure: save() returns
 * the failure, keeps the change in memory and sets a sentence, while commit() throws and puts the
 * earlier data back. Failed writes are provoked with a read-only folder or a lowered file size
 * limit, each held only for the block that needs it, so that the retry afterwards can succeed.
 */
#include "LibraryStoreFixture.h"

#include "runtime/JsonWriter.h"
#include "store/LearnedWords.h"
#include "store/LearnedVocabulary.h"
#include "support/EventLoop.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <csignal>
#include <limits>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace cantomelle;
using namespace cantomelle::test::sentences;

namespace {

// Keeps only the nine permission bits, so that the result compares with values such as 0600; the
// file type in st_mode would spoil that. The struct is zeroed so that a failed stat leaves no
// indeterminate value to return.
unsigned modeOf(const QString& path)
{
    struct stat st { };
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode & 0777;
}

// Makes writes past `bytes` fail for its lifetime, the way a full disk does.
class FullDisk {
public:
    // Lowers only the soft limit. An unprivileged process may raise that again up to the hard
    // limit, and the destructor depends on it. The limit holds for the whole process and for the
    // size of each file it writes, not for the free space.
    explicit FullDisk(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        // By default SIGXFSZ ends the process at a write past the limit. Once it is ignored, the
        // write returns an error that the store can handle.
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FullDisk()
    {
        // The limit goes back before the signal handler. The other way round there would be a
        // moment in which a large write could end the process.
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_saved {};
    void (*m_handler)(int) = nullptr;
};

// Spoken and written forms are the same here. Each call makes new ids, so a test that compares
// stored words keeps the vector it passed in.
std::vector<WordEntry> learned(std::initializer_list<const char*> words)
{
    std::vector<WordEntry> out;
    for (const char* word : words)
        out.push_back(WordEntry { QUuid::createUuid(), QString::fromUtf8(word), QString::fromUtf8(word) });
    return out;
}

using LibraryStoreSavingTest = test::LibraryStoreTest;

TEST_F(LibraryStoreSavingTest, ASaveWritesAPrivateFileInAPrivateFolderAndPostsOnce)
{
    auto store = open();
    LibraryData library;
    CaptureResult capture = dictation(QStringLiteral("Hello / world."));
    capture.localSyncOrigin = origin();
    library.history = { capture };
    library.scratchpad = QStringLiteral("draft");
    store->setData(library);
    ASSERT_TRUE(test::waitFor(store->save()));

    EXPECT_EQ(libraryOnDisk(), library);
    // Compared on its own as well, so that its way to disk and back is checked whatever the
    // equality of two libraries takes in.
    EXPECT_EQ(libraryOnDisk().history.front().localSyncOrigin, capture.localSyncOrigin);
    EXPECT_EQ(modeOf(libraryPath()), 0600u);
    EXPECT_EQ(modeOf(libraryFolder()), 0700u);
    EXPECT_EQ(localChanges, 1);
    EXPECT_FALSE(store->error());
}

TEST_F(LibraryStoreSavingTest, ASuccessfulSaveShowsAPendingRestoreInsteadOfAnOldSentence)
{
    auto store = open();
    // The presence of this file is enough: save() returns true and error() still holds a sentence,
    // so an error text alone does not mean that the save failed.
    writeRaw(files().restorePending(), "ab");
    ASSERT_TRUE(test::waitFor(store->save()));
    EXPECT_EQ(store->error(), kRestoreSentence);
}

enum class WriteFailure { readOnlyFolder, fullDisk };

class FailedSaveTest : public test::LibraryStoreTest, public ::testing::WithParamInterface<WriteFailure> { };

TEST_P(FailedSaveTest, KeepsTheOldFileAndTheChangeInMemory)
{
    auto store = open();
    LibraryData first;
    first.history = { dictation(QStringLiteral("First.")) };
    store->setData(first);
    ASSERT_TRUE(test::waitFor(store->save()));
    const QByteArray before = contents(libraryPath());
    localChanges = 0;

    // The text of 4,096 characters takes the library well past the 1,024 bytes that FullDisk
    // allows, so the same change fails in both variants.
    LibraryData second = first;
    second.history.insert(second.history.begin(), dictation(QString(4096, QLatin1Char('x'))));
    store->setData(second);
    std::optional<LibraryWriteResult> saved;
    {
        // Only one of the two guards is filled. Both belong to this block, so whichever was made
        // is undone before the retry below.
        std::optional<test::ReadOnlyFolder> readOnly;
        std::optional<FullDisk> full;
        if (GetParam() == WriteFailure::readOnlyFolder)
            readOnly.emplace(libraryFolder());
        else
            full.emplace(1024);
        // The same failure seen both ways: save() returns it, commit() throws it. The commit is
        // given what memory already holds, so putting the earlier data back must still leave the
        // second library in place.
        saved.emplace(test::waitFor(store->save()));
        EXPECT_THROW(test::waitFor(store->commit(second)), LibraryStoreError);
    }
    // The caller learns why: the disk refused it, with the file error underneath.
    ASSERT_FALSE(*saved);
    EXPECT_EQ(saved->error().reason(), LibraryWriteFailure::Reason::writeFailed);
    ASSERT_TRUE(saved->error().error());
    const auto* fileError = std::get_if<FileError>(&saved->error().error()->cause());
    ASSERT_NE(fileError, nullptr);
    EXPECT_EQ(fileError->kind, FileError::Kind::writeFailed);
    EXPECT_EQ(store->error(), kSaveSentence);
    EXPECT_EQ(contents(libraryPath()), before);
    // Hidden files are listed too, so that a temporary file left by the failed write would show
    // even if its name began with a dot.
    EXPECT_EQ(QDir(libraryFolder()).entryList(QDir::Files | QDir::Hidden),
        QStringList { QStringLiteral("mac-library.json") });
    EXPECT_EQ(store->data(), second);
    EXPECT_EQ(localChanges, 0);

    // The next save writes everything that memory holds and clears the sentence.
    ASSERT_TRUE(test::waitFor(store->save()));
    EXPECT_EQ(libraryOnDisk(), second);
    EXPECT_FALSE(store->error());
    EXPECT_EQ(localChanges, 1);
}

INSTANTIATE_TEST_SUITE_P(Failures, FailedSaveTest,
    ::testing::Values(WriteFailure::readOnlyFolder, WriteFailure::fullDisk), [](const auto& info) {
        return std::string(info.param == WriteFailure::readOnlyFolder ? "ReadOnlyFolder" : "FullDisk");
    });

TEST_F(LibraryStoreSavingTest, AFailedCommitChangesNeitherDataNorError)
{
    auto store = open();
    LibraryData changed;
    changed.scratchpad = QString(8192, QLatin1Char('s'));
    {
        FullDisk full(1024);
        try {
            test::waitFor(store->commit(changed));
            ADD_FAILURE() << "the commit should fail";
        } catch (const LibraryStoreError& e) {
            // A failed write carries a message but no LibraryError. That sets it apart from a
            // refusal, such as LibraryError::unavailable for an unreadable library.
            EXPECT_FALSE(e.libraryError());
            EXPECT_FALSE(e.message().isEmpty());
        }
    }
    EXPECT_EQ(store->data(), LibraryData {});
    EXPECT_FALSE(store->error());
    // There was no library file before, so the failed commit must not leave a partial one.
    EXPECT_FALSE(exists(libraryPath()));
    EXPECT_EQ(localChanges, 0);

    test::waitFor(store->commit(changed));
    EXPECT_EQ(store->data(), changed);
    EXPECT_EQ(libraryOnDisk(), changed);
    EXPECT_EQ(localChanges, 1);
}

TEST_F(LibraryStoreSavingTest, TheDataGenerationRisesOnceWithEachPublishedChange)
{
    auto store = open();
    // Lets writes still queued from opening finish, so that none of them can raise the generation
    // in the middle of a step.
    test::waitFor(store->writesFinished());
    LibraryData noted;
    noted.scratchpad = QStringLiteral("noted");
    // The steps run in this order on one store, and each starts from the data the one before it
    // left.
    const std::vector<std::pair<const char*, std::function<void()>>> steps {
        { "a dictation in memory", [&] { store->upsertCapture(dictation(QStringLiteral("One.")), true); } },
        { "a page's change", [&] { store->setData(noted); } },
        { "a commit", [&] { test::waitFor(store->commit(LibraryData {})); } },
        { "a note", [&] { test::waitFor(store->saveNote(SavedNote { QUuid::createUuid(), QStringLiteral("Plan") })); } },
    };
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        const qint64 before = store->dataGeneration();
        step();
        EXPECT_EQ(store->dataGeneration(), before + 1);
    }
    // None of these alters the library data: the save writes what is already there, and the
    // privacy record and the learned spellings have files of their own.
    const std::vector<std::pair<const char*, std::function<void()>>> unchanged {
        { "a save of what memory holds", [&] { ASSERT_TRUE(test::waitFor(store->save())); } },
        { "the privacy record", [&] { test::waitFor(store->writeHistoryPrivacy(HistoryPrivacy {})); } },
        { "learned spellings", [&] { test::waitFor(store->writeLearnedSpellings(learned({ "Kubernetes" }))); } },
    };
    for (const auto& [name, step] : unchanged) {
        SCOPED_TRACE(name);
        const qint64 before = store->dataGeneration();
        step();
        EXPECT_EQ(store->dataGeneration(), before);
    }

    const LibraryData held = store->data();
    const qint64 before = store->dataGeneration();
    {
        // The limit is this low because the library to be written is small, with a single word as
        // its scratchpad.
        FullDisk full(64);
        EXPECT_THROW(test::waitFor(store->commit(noted)), LibraryStoreError);
    }
    EXPECT_EQ(store->data(), held);
    // With a generation of 10 before the commit, publishing makes it 11 and taking the change back
    // makes it 12. It never returns to 10, so whoever read the data in between can tell that it
    // changed again.
    EXPECT_EQ(store->dataGeneration(), before + 2) << "published, then taken back";
}

TEST_F(LibraryStoreSavingTest, ASaveOfAnUnreadableLibraryLeavesTheSentenceAlone)
{
    writeRaw(libraryPath(), "[");
    auto store = open();
    const auto sentence = store->error();
    // The refused save must not trade the sentence from opening for the general save sentence,
    // which would hide that the library could not be read.
    EXPECT_FALSE(test::waitFor(store->save()));
    EXPECT_EQ(store->error(), sentence);
    try {
        test::waitFor(store->commit(LibraryData {}));
        ADD_FAILURE() << "the commit should be refused";
    } catch (const LibraryStoreError& e) {
        EXPECT_EQ(e.libraryError(), LibraryError::unavailable);
        EXPECT_EQ(e.message(), description(LibraryError::unavailable));
    }
}

TEST_F(LibraryStoreSavingTest, SevenDaysKeepsADictationExactlyOneWindowOld)
{
    writePrivacy(HistoryPrivacy { HistoryRetention::sevenDays, false, {} });
    auto store = open();
    // The window of 7 × 86,400 = 604,800 seconds includes its end, so one second decides between
    // these two.
    const CaptureResult kept = dictation(QStringLiteral("Kept."), 604'800);
    const CaptureResult dropped = dictation(QStringLiteral("Dropped."), 604'801);
    LibraryData library;
    library.history = { kept, dropped };
    store->setData(library);
    ASSERT_TRUE(test::waitFor(store->save()));
    ASSERT_EQ(libraryOnDisk().history.size(), 1u);
    EXPECT_EQ(libraryOnDisk().history.front().id, kept.id);
    // The save drops the expired entry from memory as well, not just from the file.
    EXPECT_EQ(store->data().history.size(), 1u);

    // A commit filters the value it is given the same way.
    clock.setDate(clock.date() + 1);
    test::waitFor(store->commit(library));
    EXPECT_TRUE(libraryOnDisk().history.empty());
}

TEST_F(LibraryStoreSavingTest, ANonFiniteRecordingLengthIsDroppedWhenADictationIsStored)
{
    auto store = open();
    CaptureResult capture = dictation(QStringLiteral("Timed."));
    // JSON has no form for NaN or infinity. commitDictation therefore drops the length and still
    // stores the dictation.
    capture.recordingSeconds = std::numeric_limits<double>::quiet_NaN();
    ASSERT_TRUE(test::waitFor(store->commitDictation(capture)));
    test::waitFor(store->writesFinished());
    EXPECT_FALSE(libraryOnDisk().history.front().recordingSeconds);

    // The same value put into the library by other means makes the save fail, not crash.
    LibraryData library = store->data();
    library.history.edit(0).recordingSeconds = std::numeric_limits<double>::infinity();
    store->setData(library);
    EXPECT_FALSE(test::waitFor(store->save()));
    EXPECT_EQ(store->error(), kSaveSentence);
    // The file is still the one from the successful commit, where the length is absent.
    EXPECT_FALSE(libraryOnDisk().history.front().recordingSeconds);
}

// Learned spellings whose file encodes to exactly `bytes` (an even number): long words made of
// two letters that carry combining accents, so that each stays two characters long.
std::vector<WordEntry> learnedOfSize(qsizetype bytes)
{
    // Measures with the same encoder and version number that the tests compare against, so the
    // padding below needs no assumption about the length of the other fields.
    const auto encodedSize = [](const std::vector<WordEntry>& words) {
        return JsonWriter::write(LearnedVocabulary { 1, words }.toJson()).value().size();
    };
    std::vector<WordEntry> words;
    for (int i = 0; i < 101; ++i) {
        // The two leading letters count through i, which keeps the words distinct: 0 gives "aab",
        // 27 gives "bbb" and 100 gives "wdb". Duplicates would be refused for a reason other than
        // size.
        const QString word = QChar(u'a' + i % 26) + QString(QChar(u'a' + i / 26)) + QStringLiteral("b");
        words.push_back(WordEntry { QUuid::createUuid(), word, word });
    }
    // An odd number of words makes the size even; each accent adds two bytes to both forms.
    const qsizetype accents = (bytes - encodedSize(words)) / 4;
    for (qsizetype i = 0; i < accents; ++i) {
        // The accents are dealt out in turn, so the words grow evenly and none is longer than
        // another by more than one accent.
        WordEntry& word = words[std::size_t(i) % words.size()];
        word.written.insert(1, QChar(0x0301));
    }
    for (WordEntry& word : words)
        word.spoken = word.written;
    // Accents move the size in steps of 4, so an even target can be missed by 2. Replacing "b",
    // one byte in UTF-8, with "é", two bytes, in both forms adds exactly those 2.
    if (encodedSize(words) + 2 == bytes) {
        words[0].written.replace(QLatin1Char('b'), QChar(0x00E9));
        words[0].spoken = words[0].written;
    }
    EXPECT_EQ(encodedSize(words), bytes);
    return words;
}

TEST_F(LibraryStoreSavingTest, LearnedSpellingsAreWrittenUpToTheirSizeLimit)
{
    auto store = open();
    const auto words = learnedOfSize(262'144);
    test::waitFor(store->writeLearnedSpellings(words));
    EXPECT_EQ(store->learnedHints(), words);
    EXPECT_EQ(contents(files().learnedSpellings()).size(), 262'144);
    EXPECT_EQ(localChanges, 1);
    // A second store reads the full-size file back, so the limit for reading must not be lower
    // than the one for writing.
    EXPECT_EQ(open()->learnedHints(), words);

    const QByteArray before = contents(files().learnedSpellings());
    // Two bytes more is the next size the helper can make. The words by themselves pass
    // validatedLearnedWords, which shows that the refusal comes from the encoded size and not from
    // their number or form.
    const auto over = learnedOfSize(262'146);
    EXPECT_NO_THROW(validatedLearnedWords(1, over));
    try {
        test::waitFor(store->writeLearnedSpellings(over));
        ADD_FAILURE() << "a file over the limit should be refused";
    } catch (const LibraryStoreError& e) {
        EXPECT_EQ(e.libraryError(), LibraryError::unavailable);
    }
    EXPECT_EQ(contents(files().learnedSpellings()), before);
    EXPECT_EQ(store->learnedHints(), words);
    EXPECT_EQ(localChanges, 1);
}

TEST_F(LibraryStoreSavingTest, LearnedSpellingsOneByteOverTheLimitAreRefused)
{
    auto store = open();
    // One written form composed where its spoken form is not: the same word, one byte less.
    std::vector<WordEntry> over = learnedOfSize(262'146);
    ASSERT_TRUE(over[0].written.startsWith(QStringLiteral("a\u0301")));
    // The composed letter takes 2 bytes in UTF-8, the plain letter with its combining accent 1 + 2
    // = 3, so 262,146 becomes 262,145. The helper alone reaches only even sizes, and changing both
    // forms would take off two bytes.
    over[0].written.replace(0, 2, QChar(0x00E1));
    ASSERT_EQ(JsonWriter::write(LearnedVocabulary { 1, over }.toJson()).value().size(), 262'145);
    EXPECT_THROW(test::waitFor(store->writeLearnedSpellings(over)), LibraryStoreError);
    EXPECT_FALSE(exists(files().learnedSpellings()));
    EXPECT_TRUE(store->learnedHints().empty());
    EXPECT_EQ(localChanges, 0);
}

TEST_F(LibraryStoreSavingTest, LearnedSpellingsOverTheLimitOrInvalidAreRefused)
{
    auto store = open();
    test::waitFor(store->writeLearnedSpellings(learned({ "Kubernetes" })));
    const QByteArray before = contents(files().learnedSpellings());
    localChanges = 0;

    // A spelling made of two words is refused, and so is a pair that differs only in capitals.
    // Neither attempt may touch the file, the words in memory or the counter.
    EXPECT_THROW(test::waitFor(store->writeLearnedSpellings(learned({ "two words" }))), LibraryStoreError);
    EXPECT_THROW(test::waitFor(store->writeLearnedSpellings(learned({ "Kubernetes", "kubernetes" }))), LibraryStoreError);
    EXPECT_EQ(contents(files().learnedSpellings()), before);
    EXPECT_EQ(store->learnedHints().size(), 1u);
    EXPECT_EQ(localChanges, 0);

    const auto reopened = open();
    EXPECT_EQ(reopened->learnedHints(), store->learnedHints());
    EXPECT_EQ(LearnedVocabulary::fromJson(JsonValue(Json::parse(before.toStdString()))).version, 1);
}

TEST_F(LibraryStoreSavingTest, TheLatestLibraryMustMatchWhatMemoryHolds)
{
    auto store = open();
    // Nothing has been saved yet, and a library without a file counts as an empty one, not as an
    // error.
    EXPECT_EQ(test::waitFor(store->loadLatestLibrary(false)), LibraryData {});

    LibraryData library;
    library.history = { dictation(QStringLiteral("Saved.")) };
    test::waitFor(store->commit(library));
    EXPECT_EQ(test::waitFor(store->loadLatestLibrary(false)), library);

    // After a failed save memory holds more than the file.
    LibraryData more = library;
    more.scratchpad = QString(4096, QLatin1Char('m'));
    store->setData(more);
    {
        FullDisk full(1024);
        ASSERT_FALSE(test::waitFor(store->save()));
    }
    // Handing out the file's version would leave out the long scratchpad that only memory holds.
    // Passing true does not get round this.
    EXPECT_THROW(test::waitFor(store->loadLatestLibrary(false)), LibraryStoreError);
    EXPECT_THROW(test::waitFor(store->loadLatestLibrary(true)), LibraryStoreError);
}

TEST_F(LibraryStoreSavingTest, ASyncedLibraryIsWrittenOnlyWhenItChangesSomething)
{
    auto store = open();
    LibraryData library;
    library.history = { dictation(QStringLiteral("Synced.")) };
    test::waitFor(store->commit(library));
    localChanges = 0;

    test::waitFor(store->applySyncedLibrary(library, false));
    EXPECT_EQ(localChanges, 0);
    EXPECT_FALSE(exists(files().learnedSpellings()));

    // Sync's own write is no local change to send back.
    test::waitFor(store->applySyncedLibrary(library, true));
    EXPECT_EQ(localChanges, 0);

    // Learned spellings go to their own file first and never into the library file.
    LibraryData withSpellings = library;
    withSpellings.syncLearnedSpellings = learned({ "Kubernetes" });
    test::waitFor(store->applySyncedLibrary(withSpellings, false));
    // The field only carries the words into the store. Afterwards they are found in
    // learnedHints(), and the library in memory has the field empty.
    EXPECT_EQ(store->learnedHints(), withSpellings.syncLearnedSpellings);
    EXPECT_TRUE(store->data().syncLearnedSpellings.empty());
    EXPECT_TRUE(exists(files().learnedSpellings()));
    EXPECT_EQ(localChanges, 0);

    LibraryData refused = library;
    refused.scratchpad = QStringLiteral("changed");
    // One invalid spelling refuses the whole call. Because the spellings are handled first, the
    // changed scratchpad reaches neither memory nor the file.
    refused.syncLearnedSpellings = learned({ "not one" });
    EXPECT_THROW(test::waitFor(store->applySyncedLibrary(refused, false)), LibraryStoreError);
    EXPECT_EQ(store->data(), library);
    EXPECT_EQ(libraryOnDisk(), library);
}

TEST_F(LibraryStoreSavingTest, ViewsAreToldOfEveryChange)
{
    auto store = open();
    int changes = 0;
    // A connection to a lambda without a receiver is direct, so the count is up to date as soon as
    // the emitting call returns.
    QObject::connect(store.get(), &LibraryStore::changed, [&] { ++changes; });
    store->upsertCapture(dictation(QStringLiteral("One.")), true);
    EXPECT_EQ(changes, 1);
    store->setData(LibraryData {});
    EXPECT_EQ(changes, 2);
    // This write raises neither the data generation nor localChanges, yet views must hear of it,
    // since it changes historyRetention().
    test::waitFor(store->writeHistoryPrivacy(HistoryPrivacy { HistoryRetention::ninetyDays, false, {} }));
    EXPECT_EQ(store->historyRetention(), HistoryRetention::ninetyDays);
    EXPECT_EQ(changes, 3);
}

} // namespace
