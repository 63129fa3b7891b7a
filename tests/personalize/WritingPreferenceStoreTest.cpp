/*
 * Checks the store against a real folder: what it writes, what it refuses to read, and what stays
 * on disk after a failure. Most tests prepare the folder with plain system calls, run a change
 * through transact, and then compare the failure kind, the raw bytes and the directory listing. A
 * refusal has to come before the change callback runs, which the fixture's counter shows. The
 * later suites cover how the standard store derives its first state from an older setting and
 * which folder names and locations it accepts.
 */
#include "personalize/WritingPreferenceStore.h"
#include "runtime/JsonCoding.h"
#include "runtime/FileDescriptor.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace cantomelle;
using namespace std::chrono_literals;

namespace {

// The result is a temporary in the calls below, so its constData pointer is valid only until the
// end of the full expression that uses it.
QByteArray path8(const QString& path)
{
    return QFile::encodeName(path);
}

// Uses lstat, so a symbolic link is reported as itself and not as its target. A failed call is
// recorded but does not stop the test; the caller then gets a zeroed struct.
struct stat statusOf(const QString& path)
{
    struct stat st {};
    EXPECT_EQ(::lstat(path8(path).constData(), &st), 0) << path.toStdString();
    return st;
}

// The root lies two levels below the temporary folder, so the first load has to create both the
// application folder and the one inside it. The patience of 0ms makes a lock held elsewhere fail
// at once.
class WritingPreferenceStoreTest : public ::testing::Test {
protected:
    WritingPreferenceStoreTest()
        : root(folder.file(QStringLiteral("org.example.App/WritingPreferences"))),
          store(root, WritingPreferenceState::fromLegacyStyle(std::nullopt, true), 0ms)
    {
    }

    QString file(const QString& name) const { return root + u'/' + name; }
    QString dataFile() const { return file(QStringLiteral("writing.json")); }
    // The cap of 1048576 bytes lies far above the store's own limit of 65536, so an oversized
    // damaged file can still be read back whole and compared.
    QByteArray contents() const { return readFileBounded(dataFile(), 1 << 20).value(); }
    // Writes in place, past the store's checks, its lock and its replacement of the file. A failed
    // ASSERT here leaves only this helper; the calling test goes on.
    void writeRaw(const QByteArray& bytes) const
    {
        ASSERT_TRUE(ensureFolder(root).ok());
        QFile f(dataFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // Hidden entries are included because the store's temporary names start with a dot. QDir sorts
    // by name by default, so callers can compare against a fixed order.
    QStringList entries() const { return QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); }

    // Runs a change that must not be reached and answers the failure the store raised.
    std::optional<WritingPreferenceFailure> failureOfChange()
    {
        try {
            store.transact(false, [this](WritingPreferenceState& s) {
                ++changesRun;
                // Flipping the flag makes this a real change whatever is stored, so it forces a
                // write if the store lets it through.
                s.automatic = !s.automatic;
            });
        } catch (const WritingPreferenceError& e) {
            return e.failure();
        }
        return std::nullopt;
    }

    test::TemporaryFolder folder;
    QString root;
    WritingPreferenceStore store;
    // Counts how often a change callback was entered. Zero after a failure shows that the store
    // refused before handing out any state.
    int changesRun = 0;
};

TEST_F(WritingPreferenceStoreTest, FirstLoadCreatesPrivateFilesHoldingTheSeedAndLaterLoadsWriteNothing)
{
    const WritingPreferenceState first = store.load();
    EXPECT_EQ(first, store.seed());
    EXPECT_EQ(statusOf(root).st_mode & 0777, 0700u);
    EXPECT_EQ(statusOf(folder.file(QStringLiteral("org.example.App"))).st_mode & 0777, 0700u);
    EXPECT_EQ(statusOf(file(QStringLiteral("writing.lock"))).st_mode & 0777, 0600u);
    EXPECT_EQ(statusOf(file(QStringLiteral("writing.lock"))).st_size, 0);
    EXPECT_EQ(statusOf(dataFile()).st_mode & 0777, 0600u);
    // Pins the exact bytes: the order of the keys, no whitespace, and no key at all for metadata
    // and options that are absent.
    EXPECT_EQ(contents(), QByteArray(R"({"style":"light","automatic":true,"hasLocalChoice":false,"revision":")")
                              + uuidString(first.revision).toLatin1() + "\"}");

    // The file exists by now, so from here on a replacement could come only from the second load
    // or from the transaction that changes nothing.
    const test::FileReplacementWatch watch(dataFile());
    EXPECT_EQ(store.load().revision, first.revision);
    EXPECT_EQ(store.transact(true, [](WritingPreferenceState&) {}), first);
    EXPECT_FALSE(watch.replaced());
    EXPECT_EQ(entries(), (QStringList{"writing.json", "writing.lock"}));
}

TEST_F(WritingPreferenceStoreTest, OnlyARealChangeRenewsTheRevisionAndRewritesTheFile)
{
    const WritingPreferenceState loaded = store.load();
    const test::FileReplacementWatch watch(dataFile());

    // The seed's style is already light, so this assignment leaves the state equal to the loaded
    // one and nothing is written.
    const WritingPreferenceState same = store.transact(false, [](WritingPreferenceState& s) { s.style = WritingPreferenceStyle::light; });
    EXPECT_EQ(same.revision, loaded.revision);
    EXPECT_FALSE(watch.replaced());

    // A change of the revision alone is overridden by a fresh one.
    const QUuid forced = QUuid::createUuid();
    const WritingPreferenceState renewed = store.transact(false, [&](WritingPreferenceState& s) { s.revision = forced; });
    EXPECT_NE(renewed.revision, forced);
    EXPECT_NE(renewed.revision, loaded.revision);

    const auto result = store.transact(false, [](WritingPreferenceState& s) {
        s.style = WritingPreferenceStyle::email;
        // The explicit length of 7 counts the two bytes that are not valid UTF-8 and the five
        // characters of "/link". Metadata is arbitrary bytes, which is why the file holds it as
        // Base64.
        s.syncMetadata = QByteArray("\xff\xfe/link", 7);
        s.socialEmojis = false;
        return 42;
    });
    // A callback that returns a value makes transact return that value together with the new
    // state; a callback returning void yields the state alone.
    EXPECT_EQ(result.value, 42);
    EXPECT_NE(result.state.revision, renewed.revision);
    EXPECT_TRUE(watch.replaced());
    EXPECT_EQ(store.load(), result.state);
    // The first three metadata bytes, ff fe 2f, encode to //4v, the rest to bGluaw==. The JSON
    // writer escapes the slashes, hence \/\/4v in the file.
    EXPECT_EQ(contents(), QByteArray(R"({"style":"email","automatic":true,"hasLocalChoice":false,"revision":")")
                              + uuidString(result.state.revision).toLatin1()
                              + R"(","syncMetadata":"\/\/4vbGluaw==","socialEmojis":false})");
    EXPECT_EQ(entries(), (QStringList{"writing.json", "writing.lock"}));
}

TEST_F(WritingPreferenceStoreTest, AnExtraKeyIsReadAndDroppedByTheNextWrite)
{
    // The record is written by hand with its keys in another order and the revision in lower case,
    // and must still load to the same values. Keys the state does not know have nowhere to be
    // kept, so rewriting the record loses them.
    const QUuid revision = QUuid::createUuid();
    writeRaw(R"({"revision":")" + uuidString(revision).toLower().toLatin1()
             + R"(","future":[1,2],"hasLocalChoice":true,"automatic":false,"style":"notes","leaveOutTakeBacks":false})");
    const WritingPreferenceState loaded = store.load();
    EXPECT_EQ(loaded.style, WritingPreferenceStyle::notes);
    EXPECT_FALSE(loaded.automatic);
    EXPECT_TRUE(loaded.hasLocalChoice);
    EXPECT_EQ(loaded.revision, revision);
    EXPECT_EQ(loaded.leaveOutTakeBacks, false);
    EXPECT_EQ(loaded.socialEmojis, std::nullopt);

    store.transact(false, [](WritingPreferenceState& s) { s.automatic = true; });
    EXPECT_FALSE(contents().contains("future"));
}

TEST_F(WritingPreferenceStoreTest, SyncMetadataIsBoundedBeforeAndAfterTheChange)
{
    // 16384 bytes is the largest metadata accepted, and one byte more is refused. The refused
    // change must leave the file byte for byte as it was.
    const WritingPreferenceState largest = store.transact(false, [](WritingPreferenceState& s) {
        s.syncMetadata = QByteArray(16384, 'm');
    });
    const QByteArray before = contents();

    EXPECT_THROW(store.transact(false, [](WritingPreferenceState& s) { s.syncMetadata = QByteArray(16385, 'm'); }),
                 WritingPreferenceError);
    EXPECT_EQ(contents(), before);
    EXPECT_EQ(store.load(), largest);

    // A file that already holds more is not handed to the change.
    WritingPreferenceState tooLarge = largest;
    tooLarge.syncMetadata = QByteArray(16385, 'm');
    // In Base64, 16385 bytes take 5462 groups of four, or 21848 characters. The file therefore
    // stays below 65536 bytes, and it is the metadata limit that refuses it.
    writeRaw(tooLarge.toJson().dump().c_str());
    EXPECT_EQ(failureOfChange(), WritingPreferenceFailure::corrupt);
    EXPECT_EQ(changesRun, 0);
}

struct DamagedFile {
    const char* name;
    QByteArray bytes;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DamagedFile. It prints the name in place of the bytes, which run past 65536 in one case.
void PrintTo(const DamagedFile& c, std::ostream* os)
{
    *os << c.name;
}

// Takes the parameter through WithParamInterface because the base fixture already derives from
// ::testing::Test; TestWithParam would bring in a second Test base.
class DamagedWritingFileTest : public WritingPreferenceStoreTest, public ::testing::WithParamInterface<DamagedFile> {};

// A damaged file must survive for later inspection or recovery: the store reports it as corrupt,
// leaves its bytes alone and does not fall back to the seed. Falling back is reserved for a file
// that is missing.
TEST_P(DamagedWritingFileTest, IsCorruptAndNeverOverwritten)
{
    writeRaw(GetParam().bytes);
    EXPECT_EQ(failureOfChange(), WritingPreferenceFailure::corrupt);
    EXPECT_EQ(changesRun, 0);
    EXPECT_EQ(contents(), GetParam().bytes);
    EXPECT_EQ(entries(), (QStringList{"writing.json", "writing.lock"}));
}

// A well-formed revision for the cases that damage another field, so that the field named in the
// case is the one thing wrong with the record.
const QByteArray validRevision = "\"revision\":\"9B2D1C1E-6F1D-4E43-9A3B-3C3B0B7C9E10\"";

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedWritingFileTest,
    ::testing::Values(
        DamagedFile{"empty", ""},
        DamagedFile{"larger than 65536 bytes", "{\"style\":\"light\"," + QByteArray(65537, ' ') + "}"},
        DamagedFile{"not JSON", "{\"style\":"},
        DamagedFile{"an array", "[]"},
        DamagedFile{"no hasLocalChoice", "{\"style\":\"light\",\"automatic\":true," + validRevision + "}"},
        DamagedFile{"unknown style", "{\"style\":\"plain\",\"automatic\":true,\"hasLocalChoice\":false," + validRevision + "}"},
        DamagedFile{"style in capitals", "{\"style\":\"Light\",\"automatic\":true,\"hasLocalChoice\":false," + validRevision + "}"},
        DamagedFile{"automatic as a string", "{\"style\":\"light\",\"automatic\":\"yes\",\"hasLocalChoice\":false," + validRevision + "}"},
        DamagedFile{"malformed revision", "{\"style\":\"light\",\"automatic\":true,\"hasLocalChoice\":false,\"revision\":\"9B2D1C1E\"}"},
        DamagedFile{"metadata not Base64", "{\"style\":\"light\",\"automatic\":true,\"hasLocalChoice\":false," + validRevision + ",\"syncMetadata\":\"*not*\"}"},
        DamagedFile{"option of the wrong type", "{\"style\":\"light\",\"automatic\":true,\"hasLocalChoice\":false," + validRevision + ",\"socialEmojis\":1}"}));

// Puts one kind of obstacle after another at the data file's path and clears it before the next,
// so each refusal has a single cause. A symbolic link counts as unavailable; a second hard link, a
// directory and a FIFO count as corrupt.
TEST_F(WritingPreferenceStoreTest, AFileThatIsNotOnePlainFileIsRefused)
{
    store.load();
    const QByteArray stored = contents();

    ASSERT_EQ(::link(path8(dataFile()).constData(), path8(folder.file(QStringLiteral("second"))).constData()), 0);
    EXPECT_EQ(failureOfChange(), WritingPreferenceFailure::corrupt);
    ASSERT_EQ(::unlink(path8(folder.file(QStringLiteral("second"))).constData()), 0);

    const QString elsewhere = folder.file(QStringLiteral("elsewhere.json"));
    // Moves the genuine record behind the link, so the refusal is due to the link and not to the
    // content. The same file later shows that nothing was written through it.
    ASSERT_EQ(::rename(path8(dataFile()).constData(), path8(elsewhere).constData()), 0);
    ASSERT_EQ(::symlink(path8(elsewhere).constData(), path8(dataFile()).constData()), 0);
    EXPECT_EQ(failureOfChange(), WritingPreferenceFailure::unavailable);
    ASSERT_EQ(::unlink(path8(dataFile()).constData()), 0);

    ASSERT_EQ(::mkdir(path8(dataFile()).constData(), 0700), 0);
    EXPECT_EQ(failureOfChange(), WritingPreferenceFailure::corrupt);
    ASSERT_EQ(::rmdir(path8(dataFile()).constData()), 0);

    // A FIFO would block an ordinary open for reading.
    ASSERT_EQ(::mkfifo(path8(dataFile()).constData(), 0600), 0);
    EXPECT_EQ(failureOfChange(), WritingPreferenceFailure::corrupt);
    ASSERT_EQ(::unlink(path8(dataFile()).constData()), 0);

    EXPECT_EQ(changesRun, 0);
    EXPECT_EQ(readFileBounded(elsewhere, 1 << 20).value(), stored);
    EXPECT_EQ(store.load(), store.seed()); // the file missing: the seed
}

// The lock file is held to the same rule as the data file, but both kinds of link give unavailable
// here. The missing data file at the end shows that the store stopped before creating anything to
// read.
TEST_F(WritingPreferenceStoreTest, ALockFileThatIsNotOnePlainFileIsRefusedBeforeReading)
{
    ASSERT_TRUE(ensureFolder(root).ok());
    const QString lock = file(QStringLiteral("writing.lock"));
    const QString target = folder.file(QStringLiteral("target.lock"));
    QFile(target).open(QIODevice::WriteOnly);

    ASSERT_EQ(::symlink(path8(target).constData(), path8(lock).constData()), 0);
    EXPECT_EQ(failureOfChange(), WritingPreferenceFailure::unavailable);
    ASSERT_EQ(::unlink(path8(lock).constData()), 0);

    // The hard link gives the target a second name, so the lock path now is a regular file, but
    // one with a link count of 2.
    ASSERT_EQ(::link(path8(target).constData(), path8(lock).constData()), 0);
    EXPECT_EQ(failureOfChange(), WritingPreferenceFailure::unavailable);

    EXPECT_EQ(changesRun, 0);
    EXPECT_FALSE(QFile::exists(dataFile()));
}

// Gives the data file, the lock file and the folder to another user in turn. The first two are
// handed back before the next step, since a leftover wrong owner would hide which check refused.
// Only the data file's owner counts as corrupt; the others make the store unavailable.
TEST_F(WritingPreferenceStoreTest, FilesOfAnotherOwnerAreRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a file to another user";
    store.load();
    ASSERT_EQ(::chown(path8(dataFile()).constData(), 65534, 65534), 0);
    EXPECT_EQ(failureOfChange(), WritingPreferenceFailure::corrupt);
    ASSERT_EQ(::chown(path8(dataFile()).constData(), 0, 0), 0);

    ASSERT_EQ(::chown(path8(file(QStringLiteral("writing.lock"))).constData(), 65534, 65534), 0);
    EXPECT_EQ(failureOfChange(), WritingPreferenceFailure::unavailable);
    ASSERT_EQ(::chown(path8(file(QStringLiteral("writing.lock"))).constData(), 0, 0), 0);

    ASSERT_EQ(::chown(path8(root).constData(), 65534, 65534), 0);
    EXPECT_EQ(failureOfChange(), WritingPreferenceFailure::unavailable);
    EXPECT_EQ(changesRun, 0);
}

TEST_F(WritingPreferenceStoreTest, AFolderThatIsALinkOrCannotBeMadeIsRefused)
{
    const QString real = folder.file(QStringLiteral("real"));
    ASSERT_TRUE(ensureFolder(real).ok());
    // The parent must exist before a link can be placed at root, and it is a real folder, so only
    // the last path component is at fault.
    ASSERT_TRUE(ensureFolder(folder.file(QStringLiteral("org.example.App"))).ok());
    ASSERT_EQ(::symlink(path8(real).constData(), path8(root).constData()), 0);
    EXPECT_EQ(failureOfChange(), WritingPreferenceFailure::unavailable);
    EXPECT_TRUE(QDir(real).isEmpty());

    // A plain file stands where a parent folder is needed. Constructing the store does not touch
    // the disk, so the error surfaces at load, as a folder error.
    QFile(folder.file(QStringLiteral("plain"))).open(QIODevice::WriteOnly);
    const WritingPreferenceStore blocked(folder.file(QStringLiteral("plain/WritingPreferences")), store.seed());
    EXPECT_THROW(blocked.load(), WritingPreferenceFolderError);
}

TEST_F(WritingPreferenceStoreTest, AnOlderRevisionIsStaleAndWritesNothing)
{
    const WritingPreferenceState seen = store.load();
    const WritingPreferenceState other = store.transact(false, [](WritingPreferenceState& s) { s.style = WritingPreferenceStyle::notes; });
    const QByteArray before = contents();
    try {
        // The store does not compare revisions by itself. The callback receives the state as read
        // under the lock and throws if it is not the one the caller saw; the exception passes
        // through transact unchanged and nothing is saved.
        store.transact(false, [&](WritingPreferenceState& s) {
            if (s.revision != seen.revision)
                throw WritingPreferenceError(WritingPreferenceFailure::staleRevision);
            s.style = WritingPreferenceStyle::email;
        });
        FAIL() << "the change went through";
    } catch (const WritingPreferenceError& e) {
        EXPECT_EQ(e.failure(), WritingPreferenceFailure::staleRevision);
    }
    EXPECT_EQ(contents(), before);
    EXPECT_EQ(store.load(), other);
}

TEST_F(WritingPreferenceStoreTest, AThrowingChangeOrACancelledTaskWritesNothing)
{
    // The callback runs on the seed here, as no file exists yet. Its exception reaches the caller
    // with its own type, and the seed is not written as a side effect.
    EXPECT_THROW(store.transact(false, [](WritingPreferenceState& s) {
        s.style = WritingPreferenceStyle::email;
        throw std::logic_error("refused");
    }), std::logic_error);
    EXPECT_FALSE(QFile::exists(dataFile())); // not even the seed

    CancelToken token;
    // Cancelled before the call, so transact must give up without entering the callback. The
    // listing below still shows the lock file, which a transaction creates before it writes any
    // data.
    token.cancel();
    EXPECT_THROW(store.transact(false, [this](WritingPreferenceState&) { ++changesRun; }, token), Cancelled);
    EXPECT_EQ(changesRun, 0);
    EXPECT_FALSE(QFile::exists(dataFile()));
    EXPECT_EQ(entries(), QStringList{"writing.lock"});
}

TEST_F(WritingPreferenceStoreTest, ALockHeldElsewhereFailsAfterThePatienceInsteadOfWaiting)
{
    // Creates the lock file, which the open below needs because it has no O_CREAT. That open is
    // separate from the store's, so the two locks conflict even within one process.
    store.load();
    FileDescriptor other(::open(path8(file(QStringLiteral("writing.lock"))).constData(), O_RDWR | O_CLOEXEC));
    ASSERT_TRUE(lockExclusively(other.get(), 0ms));
    {
        const ExclusiveLock held(other.get());
        EXPECT_EQ(failureOfChange(), WritingPreferenceFailure::unavailable);
        EXPECT_EQ(changesRun, 0);
    }
    // The guard has released the lock at the end of its block, so the same store now succeeds; a
    // failed wait leaves nothing behind that blocks later changes.
    EXPECT_EQ(failureOfChange(), std::nullopt);
    EXPECT_EQ(changesRun, 1);
}

TEST_F(WritingPreferenceStoreTest, AFailedWriteLeavesTheStoredFileAndNoTemporaryName)
{
    store.load();
    const QByteArray before = contents();
    {
        // The opening {"style":"light" alone fills 16 bytes, so no complete record fits. The limit
        // covers just this block, and the bytes and the listing are checked after it has ended.
        test::FileSizeLimit limit(16);
        EXPECT_EQ(failureOfChange(), WritingPreferenceFailure::unavailable);
    }
    EXPECT_EQ(contents(), before);
    EXPECT_EQ(entries(), (QStringList{"writing.json", "writing.lock"}));
}

// Uses a name of the temporary form with content that is not a record. Two changes must neither
// delete it nor take it for data, so three entries remain.
TEST_F(WritingPreferenceStoreTest, LeftoverTemporaryFilesAreLeftInPlace)
{
    ASSERT_TRUE(ensureFolder(root).ok());
    const QString leftover = file(QStringLiteral(".writing-6D1E2F4A-0000-4000-8000-000000000000.tmp"));
    QFile f(leftover);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("half");
    f.close();
    store.transact(false, [](WritingPreferenceState& s) { s.style = WritingPreferenceStyle::social; });
    store.transact(false, [](WritingPreferenceState& s) { s.style = WritingPreferenceStyle::notes; });
    EXPECT_EQ(readFileBounded(leftover, 100).value(), QByteArray("half"));
    EXPECT_EQ(entries().size(), 3);
    EXPECT_EQ(store.load().style, WritingPreferenceStyle::notes);
}

// One older cleanupStyle value and the state the first load must derive from it.
struct LegacyCase {
    const char16_t* cleanupStyle; // nullptr: not set
    WritingPreferenceStyle style;
    bool automatic;
    bool hasLocalChoice;
};

void PrintTo(const LegacyCase& c, std::ostream* os)
{
    *os << (c.cleanupStyle ? QString::fromUtf16(c.cleanupStyle).toStdString() : std::string("(absent)"));
}

// Separate from the store fixture because these tests need the root that standard derives from a
// location, together with their own user defaults.
class LegacySeedTest : public ::testing::TestWithParam<LegacyCase> {};

TEST_P(LegacySeedTest, TheFirstLoadStoresTheOlderSetting)
{
    test::TemporaryFolder support;
    test::TemporaryUserDefaults defaults;
    // A null case leaves the key unset, which is different from storing an empty string.
    if (GetParam().cleanupStyle)
        defaults->setString(QStringLiteral("cleanupStyle"), QString::fromUtf16(GetParam().cleanupStyle));
    const WritingPreferenceLocation location{support.path(), QStringLiteral("org.example.App")};
    const WritingPreferenceStore standard = WritingPreferenceStore::standard(*defaults, location);
    EXPECT_EQ(standard.root(), support.path() + QStringLiteral("/org.example.App/WritingPreferences"));

    const WritingPreferenceState stored = standard.load();
    EXPECT_EQ(stored.style, GetParam().style);
    EXPECT_EQ(stored.automatic, GetParam().automatic);
    EXPECT_EQ(stored.hasLocalChoice, GetParam().hasLocalChoice);
    EXPECT_EQ(stored.syncMetadata, std::nullopt);
    EXPECT_EQ(stored.leaveOutTakeBacks, std::nullopt);

    // Once stored, the older setting no longer matters.
    defaults->setString(QStringLiteral("cleanupStyle"), QStringLiteral("social"));
    // The file already exists, so the later "social" must have no effect: the older setting feeds
    // only the seed.
    EXPECT_EQ(WritingPreferenceStore::currentState(*defaults, location), stored);
}

// A missing value and "automatic" both give light with automatic on. A recognized style turns
// automatic off and counts as a local choice. An unrecognized one, such as "emial" or the wrongly
// capitalized "Email", gives a fixed light that is not a local choice.
INSTANTIATE_TEST_SUITE_P(Values, LegacySeedTest,
                         ::testing::Values(LegacyCase{nullptr, WritingPreferenceStyle::light, true, false},
                                           LegacyCase{u"automatic", WritingPreferenceStyle::light, true, false},
                                           LegacyCase{u"email", WritingPreferenceStyle::email, false, true},
                                           LegacyCase{u"unchanged", WritingPreferenceStyle::unchanged, false, true},
                                           LegacyCase{u"emial", WritingPreferenceStyle::light, false, false},
                                           LegacyCase{u"Email", WritingPreferenceStyle::light, false, false}));

struct IdentifierCase {
    const char* name;
    QString identifier;
};

void PrintTo(const IdentifierCase& c, std::ostream* os)
{
    *os << c.name;
}

class BundleIdentifierTest : public ::testing::TestWithParam<IdentifierCase> {};

// The two entry points treat a bad identifier differently: standard throws, while currentState
// swallows the failure and answers a fixed state with style unchanged and automatic off. Neither
// may create anything in the support folder.
TEST_P(BundleIdentifierTest, OutsideTheFolderNameRulesTheStoreIsUnavailable)
{
    test::TemporaryFolder support;
    test::TemporaryUserDefaults defaults;
    const WritingPreferenceLocation location{support.path(), GetParam().identifier};
    try {
        (void)WritingPreferenceStore::standard(*defaults, location);
        FAIL() << "made a store";
    } catch (const WritingPreferenceError& e) {
        EXPECT_EQ(e.failure(), WritingPreferenceFailure::unavailable);
    }
    const WritingPreferenceState fallback = WritingPreferenceStore::currentState(*defaults, location);
    EXPECT_EQ(fallback.style, WritingPreferenceStyle::unchanged);
    EXPECT_FALSE(fallback.automatic);
    EXPECT_FALSE(fallback.hasLocalChoice);
    EXPECT_TRUE(QDir(support.path()).isEmpty());
}

// Dots are allowed inside a name such as org.example.App, but "." and ".." as whole names are
// refused, since they would point at the support folder itself or its parent.
INSTANTIATE_TEST_SUITE_P(Identifiers, BundleIdentifierTest,
                         ::testing::Values(IdentifierCase{"empty", QString()},
                                           IdentifierCase{"slash", QStringLiteral("org/example")},
                                           IdentifierCase{"space", QStringLiteral("org example")},
                                           IdentifierCase{"non-ASCII letter", QStringLiteral("org.exämple")},
                                           IdentifierCase{"dot", QStringLiteral(".")},
                                           IdentifierCase{"two dots", QStringLiteral("..")},
                                           IdentifierCase{"underscore", QStringLiteral("org_example")},
                                           IdentifierCase{"201 bytes", QString(201, u'a')}));

// Covers the accepted side of the length limit, 200 characters where 201 fail, and requires an
// absolute support folder: both a relative and an empty path throw.
TEST(WritingPreferenceLocationTest, TwoHundredCharactersAndARelativeFolder)
{
    test::TemporaryUserDefaults defaults;
    EXPECT_NO_THROW((void)WritingPreferenceStore::standard(*defaults, {QStringLiteral("/data"), QString(200, u'a')}));
    EXPECT_THROW((void)WritingPreferenceStore::standard(*defaults, {QStringLiteral("data"), QStringLiteral("org.example")}),
                 WritingPreferenceError);
    EXPECT_THROW((void)WritingPreferenceStore::standard(*defaults, {QString(), QStringLiteral("org.example")}),
                 WritingPreferenceError);
}

} // namespace
