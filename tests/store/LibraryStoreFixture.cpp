/*
 * Supplies the store tests with files, stores and failures. The write helpers put a state on disk
 * before a store is opened, and the read helpers look at the files again without asking that
 * store. ArchiveGate holds up archive work so that a test can fix the order of queued operations,
 * and ReadOnlyFolder makes saves fail; both undo their effect when destroyed, so the block they
 * live in decides how long it lasts.
 */
#include "LibraryStoreFixture.h"

#include "support/EventLoop.h"

#include "runtime/JsonWriter.h"
#include "store/PrivateStorage.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace cantomelle::test {

namespace {

constexpr unsigned kNobody = 65534;

} // namespace

void LibraryStoreTest::SetUp()
{
    // The base fixture comes first; local changes are counted from the next line on, before a test
    // can open a store.
    ManualClockTest::SetUp();
    notifications.observe(Notifications::syncLocalChange, &m_context, [this](const QVariantMap&) { ++localChanges; });
}

std::unique_ptr<LibraryStore> LibraryStoreTest::open()
{
    auto store = std::make_unique<LibraryStore>(libraryPath(), notifications, checker, *defaults);
    // Loading may start recovery or a removal pass; waiting here means a test sees their finished
    // result.
    test::waitFor(store->writesFinished());
    return store;
}

CaptureResult LibraryStoreTest::dictation(const QString& text, double age, std::optional<QString> cleanupState) const
{
    CaptureResult capture;
    capture.id = QUuid::createUuid();
    capture.text = text;
    capture.createdAt = clock.date() - age;
    capture.originalText = text.toLower();
    capture.cleanupState = std::move(cleanupState);
    capture.recordingSeconds = 2.5;
    return capture;
}

CaptureSyncOrigin LibraryStoreTest::origin(CaptureSyncOrigin::Source source) const
{
    return CaptureSyncOrigin { QUuid::createUuid(), QUuid::createUuid(), source };
}

// Replaces the whole file. The assertions leave only this function, so a caller goes on after a
// failure here.
void LibraryStoreTest::writeRaw(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A missing file and an empty one both give empty bytes; exists() tells them apart.
QByteArray LibraryStoreTest::contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool LibraryStoreTest::exists(const QString& path)
{
    return QFileInfo::exists(path);
}

void LibraryStoreTest::writeLibrary(const LibraryData& library) const
{
    writeRaw(libraryPath(), JsonWriter::write(library.toJson(PrivateStorage::on)).value());
}

void LibraryStoreTest::writePrivacy(const HistoryPrivacy& privacy) const
{
    writeRaw(files().historyPrivacy(), JsonWriter::write(privacy.toJson()).value());
}

void LibraryStoreTest::writeCheckpoint(const CaptureResult& capture) const
{
    writeRaw(files().pending(), JsonWriter::write(capture.toJson(PrivateStorage::on)).value());
}

LibraryData LibraryStoreTest::libraryOnDisk() const
{
    return LibraryStore::decodeLibrary(contents(libraryPath()));
}

CaptureResult LibraryStoreTest::checkpointOnDisk() const
{
    return LibraryStore::decodeCapture(contents(files().pending()));
}

HistoryPrivacy LibraryStoreTest::privacyOnDisk() const
{
    return HistoryPrivacy::fromJson(JsonValue(Json::parse(contents(files().historyPrivacy()).toStdString())));
}

// Compares bytes without decoding, so the text is best plain letters that JSON and the archive
// store unescaped.
QStringList LibraryStoreTest::filesHolding(const QByteArray& text) const
{
    QStringList holding;
    QDirIterator it(libraryFolder(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (contents(path).contains(text))
            holding.append(path);
    }
    return holding;
}

ArchiveGate::ArchiveGate(ImportedHistory& archive)
{
    // The callback owns a share of the latch, so the latch lives as long as the scan may still
    // call it.
    auto wait = [gate = m_gate] { gate->wait(); };
    m_scan.emplace(archive.page(QStringLiteral("\u2603"), 0, -1, wait));
}

ArchiveGate::~ArchiveGate()
{
    // The release must come before the wait: the scan cannot end while the latch is closed.
    release();
    test::waitFor(*m_scan);
}

void ArchiveGate::release()
{
    // The destructor calls this again after an explicit release, and a latch must not be counted
    // below zero.
    if (!m_gate->try_wait())
        m_gate->count_down();
}

ReadOnlyFolder::ReadOnlyFolder(QString folder) : m_folder(std::move(folder)), m_asRoot(::geteuid() == 0)
{
    if (m_asRoot) {
        // The order matters. Only root may give files away or change the group, so the user is
        // given up last; as the folder's new owner it can still set the mode.
        chownAll(kNobody, kNobody);
        EXPECT_EQ(::setegid(kNobody), 0);
        EXPECT_EQ(::seteuid(kNobody), 0);
    }
    EXPECT_EQ(::chmod(QFile::encodeName(m_folder).constData(), 0500), 0);
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    ::chmod(QFile::encodeName(m_folder).constData(), 0700);
    if (m_asRoot) {
        // The user goes back first, since the group and the owners can be restored only as root.
        EXPECT_EQ(::seteuid(0), 0);
        EXPECT_EQ(::setegid(0), 0);
        chownAll(0, 0);
    }
}

void ReadOnlyFolder::chownAll(unsigned uid, unsigned gid) const
{
    // The folder that holds the library folder must be passable too.
    const QString parent = QFileInfo(m_folder).absolutePath();
    EXPECT_EQ(::chown(QFile::encodeName(parent).constData(), uid, gid), 0);
    EXPECT_EQ(::chown(QFile::encodeName(m_folder).constData(), uid, gid), 0);
    QDirIterator it(m_folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    while (it.hasNext())
        EXPECT_EQ(::chown(QFile::encodeName(it.next()).constData(), uid, gid), 0);
}

// Exceptions that are not a LibraryStoreError pass through to the caller.
std::optional<LibraryError> refusal(const std::function<void()>& operation)
{
    try {
        operation();
    } catch (const LibraryStoreError& error) {
        return error.libraryError();
    }
    return std::nullopt;
}

} // namespace cantomelle::test
