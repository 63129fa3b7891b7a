/*
 * Runs the personal-context store against real files in a temporary folder and compares what is on
 * disk with what a store holds in memory. The fixture opens stores on one path, plants bytes
 * behind their backs and reads the raw file back. Many cases rest on one rule: a store writes only
 * over the bytes it last saw, so after an outside change a write fails with changedOnDisk until
 * reload() succeeds. Failures arrive as exceptions, and a refused write must leave the file
 * untouched.
 */
#include "ContextRecords.h"
#include "../store/LibraryStoreFixture.h"
#include "context/ContextExport.h"
#include "context/ContextStorageError.h"
#include "context/PersonalContextFile.h"
#include "context/PersonalContextStore.h"
#include "runtime/JsonCoding.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace cantomelle;
using test::someEntry;

namespace {

// An empty result equals no enumerator, so comparing it with one also proves that the operation
// threw.
std::optional<ContextStorageError> storageError(const std::function<void()>& operation)
{
    return test::thrownError<ContextStorageFailure>(operation);
}

// Does not validate, so it can build the 1001 entries that the store has to refuse. The entries
// get fresh ids on each call, so two results differ in content.
PersonalContext documentOf(std::size_t entries)
{
    PersonalContext document;
    for (std::size_t n = 0; n < entries; ++n)
        document.entries.push_back(someEntry());
    return document;
}

// The lambda keeps its own copy because the parameter is gone by the time the store runs the
// change.
PersonalContextStore::Change append(ContextEntry entry)
{
    return [entry](PersonalContext& document) { document.entries.push_back(entry); };
}

// Another process that holds the lock until it is let go.
class LockHolder {
public:
    // Returns only after the child has reported on its lock, so a test's next write cannot run
    // ahead of it. The path is encoded before the fork, which leaves the child little more than
    // system calls to make.
    explicit LockHolder(const QString& lockFile)
    {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        // No byte ever travels through this pipe: closing its write end is the signal to let go.
        EXPECT_EQ(::pipe(m_release), 0);
        const QByteArray path = QFile::encodeName(lockFile);
        m_child = ::fork();
        // The child first closes its own copy of the write end. If it kept that open, its read
        // would never reach end of file and the destructor would wait forever. It leaves through
        // _exit so that the parent's test state is not torn down a second time.
        if (m_child == 0) {
            ::close(m_release[1]);
            const int fd = ::open(path.constData(), O_RDWR | O_CREAT, 0600);
            // '1' means the lock is held, '0' that opening or locking failed; the parent expects
            // '1'.
            char byte = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? '1' : '0';
            (void)!::write(ready[1], &byte, 1);
            (void)!::read(m_release[0], &byte, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(m_release[0]);
        char byte = 0;
        EXPECT_EQ(::read(ready[0], &byte, 1), 1);
        EXPECT_EQ(byte, '1');
        ::close(ready[0]);
    }
    // Closing the write end ends the child's read, and its exit drops the lock. Waiting for it
    // means the lock is free once the destructor returns.
    ~LockHolder()
    {
        ::close(m_release[1]);
        ::waitpid(m_child, nullptr, 0);
    }

private:
    // After construction the parent has just the write end, [1], open.
    int m_release[2] {};
    pid_t m_child = -1;
};

class PersonalContextStoreTest : public ::testing::Test {
protected:
    QString file() const { return m_folder.file(QStringLiteral("Cantomelle/personal-context.json")); }
    QString folder() const { return QFileInfo(file()).path(); }

    // Each call gives an independent store on the same path, so two of them can act as rival
    // writers.
    std::unique_ptr<PersonalContextStore> open() const
    {
        return test::waitFor(PersonalContextStore::open(file(), std::chrono::milliseconds(0)));
    }
    // Goes round the store and truncates what was there. An open store learns of it at its next
    // write or reload.
    void plant(const QByteArray& bytes) const
    {
        QDir().mkpath(folder());
        QFile out(file());
        // A failed assertion returns from this helper alone; the calling test carries on.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    // Empty for anything but a plain file: a FIFO would hang the read.
    QByteArray onDisk() const
    {
        // isFile() follows links, so for a link this reads the target's bytes. A missing file and
        // an empty one both come back empty.
        if (!QFileInfo(file()).isFile())
            return {};
        QFile in(file());
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
    // The names start with a dot, so without QDir::Hidden the list would be empty whatever the
    // folder held.
    QStringList temporaries() const
    {
        return QDir(folder()).entryList({ QStringLiteral(".context-*") }, QDir::Files | QDir::Hidden | QDir::System);
    }

    test::TemporaryFolder m_folder;
};

TEST_F(PersonalContextStoreTest, TheFirstWriteMakesTheFileAndASecondStoreSeesTheChange)
{
    auto first = open();
    // Both stores open before any file exists, so the second one still expects no file when the
    // first one writes.
    auto second = open();
    EXPECT_EQ(first->document(), PersonalContext {});
    const ContextEntry entry = someEntry();
    test::waitFor(first->write(append(entry)));
    EXPECT_EQ(PersonalContextFile::decode(onDisk()).entries, std::vector { entry });

    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(file()).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_TRUE(temporaries().isEmpty());

    EXPECT_EQ(storageError([&] { test::waitFor(second->write(append(someEntry()))); }),
        ContextStorageError::changedOnDisk);
    EXPECT_EQ(second->document(), PersonalContext {}) << "a failed write changes nothing";
    test::waitFor(second->reload());
    EXPECT_EQ(second->document().entries, std::vector { entry });
    test::waitFor(second->write(append(someEntry())));
    // Two entries: the first store's and this last one. The refused write left nothing behind.
    EXPECT_EQ(PersonalContextFile::decode(onDisk()).entries.size(), 2u);
}

TEST_F(PersonalContextStoreTest, TheSizeLimitIsExact)
{
    // The document takes 26 bytes and spaces fill the rest up to maxBytes. Whitespace after the
    // value is still valid JSON, so the one extra byte planted later can fail on size alone.
    QByteArray exact = R"({"version":1,"entries":[]})";
    exact += QByteArray(PersonalContextFile::maxBytes - exact.size(), ' ');
    plant(exact);
    EXPECT_EQ(open()->document(), PersonalContext {});
    plant(exact + ' ');
    EXPECT_EQ(storageError([&] { open(); }), ContextStorageError::tooLarge);
}

struct HostileCase {
    const char* name;
    std::function<void(const QString& file)> plant;
    // Empty does not mean success: opening must still fail, but with a decoding error instead of a
    // storage error.
    std::optional<ContextStorageError> error;
};

class HostileFileTest : public PersonalContextStoreTest, public ::testing::WithParamInterface<HostileCase> { };

// A free function, since the case table below has no fixture to call plant() on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(bytes);
}

const HostileCase kHostileCases[] = {
    { "Empty", [](const QString& f) { writeFile(f, {}); }, std::nullopt },
    { "BadJson", [](const QString& f) { writeFile(f, "{\"version\":1,"); }, std::nullopt },
    { "UnknownSection",
        [](const QString& f) {
            // Starts from a well-formed document and spoils the section alone, so nothing else can
            // cause the failure.
            ContextEntry entry = someEntry();
            Json json = PersonalContext { 1, { entry } }.toJson();
            json["entries"][0]["section"] = "hobbies";
            writeFile(f, QByteArray::fromStdString(json.dump()));
        },
        std::nullopt },
    { "ThousandAndOneEntries",
        [](const QString& f) { writeFile(f, PersonalContextFile::encode(documentOf(1001))); },
        ContextStorageError::tooLarge },
    { "Link",
        [](const QString& f) {
            // The target holds a valid document, so the refusal can come only from the link.
            writeFile(f + QStringLiteral(".target"), PersonalContextFile::encode(documentOf(1)));
            QFile::link(f + QStringLiteral(".target"), f);
        },
        ContextStorageError::unavailable },
    { "Folder", [](const QString& f) { QDir().mkpath(f); }, ContextStorageError::invalidFile },
    { "Fifo",
        [](const QString& f) {
            QDir().mkpath(QFileInfo(f).path());
            ::mkfifo(QFile::encodeName(f).constData(), 0600);
        },
        ContextStorageError::invalidFile },
};

// Opening must throw the kind the case names, and the bytes must be the same afterwards.
TEST_P(HostileFileTest, FailsToOpenAndIsNeverWrittenOver)
{
    GetParam().plant(file());
    const QByteArray before = onDisk();
    bool failed = false;
    try {
        open();
    } catch (const ContextStorageFailure& failure) {
        failed = true;
        // With an empty expected error this comparison fails, so a storage failure cannot pass for
        // a decoding one.
        EXPECT_EQ(std::optional(failure.error()), GetParam().error);
    } catch (const std::exception&) {
        failed = true;
        EXPECT_FALSE(GetParam().error) << "a decoding failure";
    }
    EXPECT_TRUE(failed);
    EXPECT_EQ(onDisk(), before);
    // Also shows that the link was not replaced by a plain file. Sizes are compared, not bytes,
    // because documentOf makes new ids each time.
    if (QFileInfo(file()).isSymLink()) {
        EXPECT_EQ(QFileInfo(file() + QStringLiteral(".target")).size(), PersonalContextFile::encode(documentOf(1)).size());
    }
}

// The case name becomes part of the test name, so it must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Files, HostileFileTest, ::testing::ValuesIn(kHostileCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PersonalContextStoreTest, AReloadThatFailsKeepsTheDocument)
{
    auto store = open();
    test::waitFor(store->write(append(someEntry())));
    const PersonalContext written = store->document();
    plant(QByteArray());
    EXPECT_ANY_THROW(test::waitFor(store->reload()));
    EXPECT_EQ(store->document(), written);
    // The failed reload did not accept the empty file as the new starting point, so writing is
    // still refused.
    EXPECT_EQ(storageError([&] { test::waitFor(store->write(append(someEntry()))); }),
        ContextStorageError::changedOnDisk);
    EXPECT_TRUE(onDisk().isEmpty());
}

TEST_F(PersonalContextStoreTest, AThousandAndFirstEntryIsRefusedAndTheFileKept)
{
    // 1000 entries are accepted, so the limit lies between 1000 and 1001.
    plant(PersonalContextFile::encode(documentOf(1000)));
    auto store = open();
    const QByteArray before = onDisk();
    EXPECT_EQ(storageError([&] { test::waitFor(store->write(append(someEntry()))); }), ContextStorageError::tooLarge);
    EXPECT_EQ(onDisk(), before);
    EXPECT_EQ(store->document().entries.size(), 1000u);
}

TEST_F(PersonalContextStoreTest, OnlyTheBytesDecideWhetherTheFileChanged)
{
    auto store = open();
    test::waitFor(store->write(append(someEntry())));
    const QByteArray written = onDisk();
    // Writes the same bytes again: the file was touched but its content is equal, so the next
    // write goes through.
    plant(written);
    test::waitFor(store->write(append(someEntry())));

    QByteArray changed = onDisk();
    // The extra space leaves the JSON's meaning alone, yet counts as a change.
    changed.append(' ');
    plant(changed);
    EXPECT_EQ(storageError([&] { test::waitFor(store->write(append(someEntry()))); }),
        ContextStorageError::changedOnDisk);
    EXPECT_EQ(onDisk(), changed);
    test::waitFor(store->reload());
    test::waitFor(store->write(append(someEntry())));
    // One entry from each of the first two writes and one after the reload; the refused write adds
    // none.
    EXPECT_EQ(PersonalContextFile::decode(onDisk()).entries.size(), 3u);
}

TEST_F(PersonalContextStoreTest, AChangeThatThrowsWritesNothing)
{
    auto store = open();
    // This change throws while it runs. The later one runs to its end but leaves an entry with
    // empty text, which validation rejects.
    const auto throwing = [](PersonalContext& document) { document.removeEntry(QUuid::createUuid()); };
    EXPECT_EQ(test::contextError([&] { test::waitFor(store->write(throwing)); }), ContextError::missingEntry);
    EXPECT_FALSE(QFileInfo::exists(file()));
    const auto invalid = [](PersonalContext& document) { document.entries.push_back(someEntry(QString())); };
    EXPECT_EQ(test::contextError([&] { test::waitFor(store->write(invalid)); }), ContextError::invalidEntry);
    EXPECT_FALSE(QFileInfo::exists(file()));
}

TEST_F(PersonalContextStoreTest, AReadOnlyFolderKeepsTheOldFileAndNoTemporary)
{
    auto store = open();
    test::waitFor(store->write(append(someEntry())));
    const QByteArray before = onDisk();
    {
        const test::ReadOnlyFolder readOnly(folder());
        EXPECT_EQ(storageError([&] { test::waitFor(store->write(append(someEntry()))); }),
            ContextStorageError::unavailable);
    }
    EXPECT_EQ(onDisk(), before);
    // The write that failed must not leave its temporary file behind either.
    EXPECT_TRUE(temporaries().isEmpty());
}

TEST_F(PersonalContextStoreTest, ALeftoverOfAnInterruptedWriteGoesWithTheNextWrite)
{
    auto store = open();
    test::waitFor(store->write(append(someEntry())));
    // Named like a temporary of the store, with the prefix and a UUID, so the next write has to
    // remove it.
    const QString leftover = QDir(folder()).filePath(QStringLiteral(".context-") + uuidString(QUuid::createUuid()));
    writeFile(leftover, onDisk());
    const QString elsewhere = m_folder.file(QStringLiteral("kept.json"));
    writeFile(elsewhere, "kept");
    const QString linked = QDir(folder()).filePath(QStringLiteral(".context-link"));
    QFile::link(elsewhere, linked);

    test::waitFor(store->write([](PersonalContext& document) { document.clear(); }));
    EXPECT_FALSE(QFileInfo::exists(leftover));
    EXPECT_TRUE(QFileInfo(linked).isSymLink()) << "never through a link";
    // Four bytes, the length of "kept": the link's target was neither deleted nor emptied.
    EXPECT_EQ(QFileInfo(elsewhere).size(), 4);
}

TEST_F(PersonalContextStoreTest, ALockHeldElsewhereMakesTheStoreUnavailable)
{
    auto store = open();
    test::waitFor(store->write(append(someEntry())));
    const QByteArray before = onDisk();
    // Taken after the store is open and has written, so the lock can affect only the write below.
    // It is held until the test ends.
    const LockHolder holder(QDir(folder()).filePath(QStringLiteral("personal-context.lock")));
    EXPECT_EQ(storageError([&] { test::waitFor(store->write(append(someEntry()))); }), ContextStorageError::unavailable);
    EXPECT_EQ(onDisk(), before);
}

TEST_F(PersonalContextStoreTest, ARelativePathIsNoFile)
{
    EXPECT_EQ(storageError([] { test::waitFor(PersonalContextStore::open(QStringLiteral("personal-context.json"))); }),
        ContextStorageError::invalidFile);
}

} // namespace

namespace {

TEST_F(PersonalContextStoreTest, AnExportIsBuiltFromTheFileAtTheRevisionsTheUserSaw)
{
    auto store = open();
    ContextEntry entry = someEntry();
    entry.approval = ContextApproval { 1, 10, 1e9 };
    test::waitFor(store->write(append(entry)));
    const ContextSourceSet current(entry.sources.begin(), entry.sources.end());
    const auto read = [&](std::optional<std::map<QUuid, qint64>> expected) {
        // The 20 falls between the approval's 10 and 1e9, and every source of the entry is in the
        // current set, so the approval holds.
        return test::waitFor(store->read({ entry.id }, std::move(expected), current, 20));
    };
    EXPECT_EQ(read(std::map<QUuid, qint64> { { entry.id, 1 } }).entries, std::vector { entry });
    // Without expected revisions the entry is returned whatever its revision.
    EXPECT_EQ(read(std::nullopt).entries, std::vector { entry });

    auto other = open();
    // Raises the entry on disk to revision 2. The first store still holds revision 1, so the error
    // below shows that read() goes by the file and not by memory.
    test::waitFor(other->write([id = entry.id](PersonalContext& document) {
        document.saveEntry(id, 1, ContextSection::aboutMe, ContextStatementKind::preference, QStringLiteral("Edited."),
            { test::someSource() });
    }));
    EXPECT_EQ(test::contextError([&] { read(std::map<QUuid, qint64> { { entry.id, 1 } }); }),
        ContextError::reviewRequired);
    EXPECT_EQ(store->document().entries, std::vector { entry }) << "the read changes nothing";
}

} // namespace
