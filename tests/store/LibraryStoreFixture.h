#pragma once

#include "runtime/NotificationCenter.h"
#include "store/LibraryFiles.h"
#include "store/LibraryStore.h"
#include "support/FakeSpellChecker.h"
#include "support/Fixtures.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <latch>
#include <memory>
#include <optional>

namespace cantomelle::test {

// The store's sentences as the user reads them.
namespace sentences {
inline const QString kCheckpointSentence
    = QStringLiteral("A saved dictation checkpoint could not be opened. Its file has not been changed.");
inline const QString kLearnedSentence
    = QStringLiteral("Learned spellings couldn\u2019t be opened. Their file has not been changed.");
inline const QString kLibrarySentence
    = QStringLiteral("The local library could not be opened. The existing file has not been changed.");
inline const QString kPrivacySentence
    = QStringLiteral("History preferences could not be opened. History is hidden and its files have not been changed.");
inline const QString kRemovalSentence = QStringLiteral(
    "History removal did not finish. Some entries may already be removed. Retry to finish removing local copies.");
inline const QString kRemovalPassSentence
    = QStringLiteral("History removal did not finish. Retry to finish removing local copies.");
inline const QString kRestoreSentence
    = QStringLiteral("A library restore did not finish. Retry the same backup to complete it.");
inline const QString kSaveSentence
    = QStringLiteral("Couldn\u2019t save the local library. Copy important text before closing.");
inline const QString kSpeechSentence
    = QStringLiteral("Speech hint priorities could not be opened. Saved dictionary order is being used.");
} // namespace sentences

// The library error the operation threw; nothing when it returned or threw another kind.
std::optional<LibraryError> refusal(const std::function<void()>& operation);

// A library in a temporary folder ("Cantomelle" inside it, missing until something writes
// it), a manual clock and a count of the local-change notifications.
class LibraryStoreTest : public ManualClockTest {
protected:
    void SetUp() override;

    QString libraryPath() const { return m_folder.file(QStringLiteral("Cantomelle/mac-library.json")); }
    LibraryFiles files() const { return LibraryFiles(libraryPath()); }
    QString libraryFolder() const { return m_folder.file(QStringLiteral("Cantomelle")); }

    // A new store over the folder, as at a start of the application.
    std::unique_ptr<LibraryStore> open();

    // A finished dictation made `age` seconds before the clock's date.
    CaptureResult dictation(
        const QString& text, double age = 0, std::optional<QString> cleanupState = QStringLiteral("cleaned")) const;
    CaptureSyncOrigin origin(CaptureSyncOrigin::Source source = CaptureSyncOrigin::Source::newDictation) const;

    // Written as they are, folders created as needed.
    static void writeRaw(const QString& path, const QByteArray& bytes);
    static QByteArray contents(const QString& path);
    static bool exists(const QString& path);
    void writeLibrary(const LibraryData& library) const;
    void writePrivacy(const HistoryPrivacy& privacy) const;
    void writeCheckpoint(const CaptureResult& capture) const;
    LibraryData libraryOnDisk() const;
    CaptureResult checkpointOnDisk() const;
    HistoryPrivacy privacyOnDisk() const;
    // Every file in the library folder, hidden ones too, whose raw bytes contain `text`.
    QStringList filesHolding(const QByteArray& text) const;

    NotificationCenter notifications;
    FakeSpellChecker checker;
    TemporaryUserDefaults defaults;
    int localChanges = 0;

private:
    TemporaryFolder m_folder;
    QObject m_context;
};

// Holds the archive's worker inside a long page read until released (or destroyed), so that
// archive work asked for meanwhile waits behind it. The archive needs enough rows for the
// scan to report progress (some hundred).
class ArchiveGate {
public:
    explicit ArchiveGate(ImportedHistory& archive);
    ~ArchiveGate();
    ArchiveGate(const ArchiveGate&) = delete;
    ArchiveGate& operator=(const ArchiveGate&) = delete;

    void release();

private:
    std::shared_ptr<std::latch> m_gate = std::make_shared<std::latch>(1);
    std::optional<QCoro::Task<std::vector<CaptureResult>>> m_scan;
};

// Makes every write in `folder` fail for its lifetime, as a read-only folder does. Root
// ignores permissions, so the process then acts as an unprivileged user.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(QString folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

private:
    void chownAll(unsigned uid, unsigned gid) const;

    QString m_folder;
    bool m_asRoot = false;
};

} // namespace cantomelle::test
