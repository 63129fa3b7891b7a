#include "NoteSessionFixture.h"

#include "runtime/Background.h"
#include "store/LibraryError.h"

#include <QDir>
#include <QFileInfo>

namespace cantomelle::test {

void NoteSessionTest::SetUp()
{
    ManualClockTest::SetUp();
    makeSession();
}

void NoteSessionTest::TearDown()
{
    // A start or stop still held would keep its coroutine, and the driver, waiting for ever.
    if (m_session)
        m_session->cancel();
    // The held steps are released after the cancel and the loop then runs dry, so coroutines
    // finish while the session, drivers and folder still exist.
    drivers.releaseAll();
    runUntilIdle();
    m_session.reset();
    ManualClockTest::TearDown();
}

// The pointer and the note are parameters and so live in the coroutine's frame across the
// suspension. libraryFails is read only after it, so the value at that later moment decides.
QCoro::Task<void> NoteSessionTest::store(NoteSessionTest* test, SavedNote note)
{
    // Suspends as the library's commit does, so that the session's work after it resumes later.
    co_await runInBackground([] { });
    if (test->libraryFails)
        throw LibraryFailure(LibraryError::unavailable);
    test->library.push_back(std::move(note));
}

void NoteSessionTest::makeSession()
{
    NoteSessionServices services {
        .drafts = NoteDraftStore(recoveryFile()),
        .saveNote = [this](SavedNote note) { return store(this, std::move(note)); },
        .canStart = [this] { return canStart; },
        .factory = drivers.live(),
        .importFactory = drivers.import(),
    };
    // The old session ends before the new one reads the same recovery file.
    m_session.reset();
    m_session = std::make_unique<NoteSession>(std::move(services));
    m_session->recoverDraft();
    runUntilIdle();
}

void NoteSessionTest::plant(const QByteArray& bytes) const
{
    QDir().mkpath(QFileInfo(recoveryFile()).path());
    QFile file(recoveryFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray NoteSessionTest::bytesOnDisk() const
{
    QFile file(recoveryFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void NoteSessionTest::startRecording(NoteCaptureMode mode)
{
    ASSERT_TRUE(session().start(mode));
    runUntilIdle();
    driver().status(QStringLiteral("Listening"));
    driver().finishStart();
    runUntilIdle();
    ASSERT_EQ(session().phase(), NoteSession::Phase::recording);
}

void NoteSessionTest::recordWords(const QString& text)
{
    // Each result starts where the last turn ended and lasts one second, so calls in a row give 0
    // to 1, then 1 to 2, and never overlap. Without turns it starts at 0.
    const double start = session().draft() && session().draft()->turns && !session().draft()->turns->empty()
        ? session().draft()->turns->back().end
        : 0.0;
    driver().result(NoteSource::microphone, start, start + 1, text);
    runUntilIdle();
}

void NoteSessionTest::reviewNote()
{
    startRecording();
    recordWords();
    // Cancelling a recording that has words ends in review, not in idle.
    session().cancel();
    runUntilIdle();
    ASSERT_EQ(session().phase(), NoteSession::Phase::review);
}

void NoteSessionTest::startImport(const QString& file)
{
    ASSERT_TRUE(session().importRecording(file));
    runUntilIdle();
}

} // namespace cantomelle::test
