#pragma once

#include "notecapture/NoteCaptureFailure.h"
#include "notecapture/NoteSession.h"
#include "support/Fixtures.h"
#include "support/notecapture/FakeNoteCaptureDriver.h"

#include <QFile>

#include <memory>
#include <stdexcept>
#include <vector>

namespace cantomelle::test {

// A note session on the manual clock over scripted drivers, with its recovery file in a
// folder of its own and a library that records what it is given.
class NoteSessionTest : public ManualClockTest {
public:
    void SetUp() override;
    void TearDown() override;

    // Builds the session and lets its launch recovery end.
    void makeSession();
    NoteSession& session() { return *m_session; }
    ManualClock& manualClock() { return clock; }
    FakeNoteCaptureDriver& driver() { return drivers.last(); }

    QString recoveryFile() const { return folder.file(QStringLiteral("mac-library.json.recorded-note")); }
    bool fileOnDisk() const { return QFile::exists(recoveryFile()); }
    std::optional<NoteDraft> onDisk() const { return NoteDraftStore(recoveryFile()).load(); }
    void plant(const QByteArray& bytes) const;
    QByteArray bytesOnDisk() const;

    // Roads to the common states; each ends with the loop idle.
    void startRecording(NoteCaptureMode mode = NoteCaptureMode::voice);
    void recordWords(const QString& text = QStringLiteral("hello there"));
    void reviewNote();
    void startImport(const QString& file = QStringLiteral("/recordings/Team sync.m4a"));

    TemporaryFolder folder;
    FakeNoteCaptureDrivers drivers;
    bool canStart = true;
    bool libraryFails = false;
    std::vector<SavedNote> library;

private:
    static QCoro::Task<void> store(NoteSessionTest* test, SavedNote note);

    std::unique_ptr<NoteSession> m_session;
};

inline std::exception_ptr noteFailure(NoteCaptureFailure failure)
{
    return std::make_exception_ptr(NoteCaptureError(failure));
}

} // namespace cantomelle::test
