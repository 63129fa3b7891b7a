/*
 * Keeps a single stopped dictation on the disk, with the file work run through the shared state's
 * queue while the callers wait as coroutines. Each operation holds its own pointer to that state,
 * so it can finish after the object is gone. `kept` names the dictation this run last asked to
 * write, and `forget` uses it to tell its own file from a later one.
 */
#include "dictation/StoppedDictationFile.h"

#include "runtime/AtomicFile.h"
#include "runtime/Logging.h"
#include "store/LibraryStore.h"

namespace cantomelle {

StoppedDictationFile::StoppedDictationFile(QString path) : m_state(std::make_shared<State>())
{
    m_state->path = std::move(path);
}

QCoro::Task<void> StoppedDictationFile::keep(StoppedDictation stopped)
{
    const std::shared_ptr<State> state = m_state;
    // Set before the first wait, so that a `forget` waiting on the store finds the new dictation
    // when it resumes.
    state->kept = stopped.id;
    const auto write = [path = state->path, bytes = stopped.encoded()] { return writeFileAtomically(path, bytes); };
    QCoro::Task<Result<void, FileError>> writing = state->queue.run(write);
    const Result<void, FileError> written = co_await writing;
    if (!written)
        qCWarning(lcRecognition(), "The stopped dictation's audio could not be kept: %s",
            qUtf8Printable(written.error().message()));
}

QCoro::Task<void> StoppedDictationFile::forget(QUuid id, QPointer<LibraryStore> store)
{
    const std::shared_ptr<State> state = m_state;
    // `kept` is empty until this run has kept something, so a file left by an earlier run is not
    // touched here.
    if (state->kept != id || !store)
        co_return;
    // Cleared before the wait, so that a value found after it can only come from a `keep` made
    // meanwhile: forget A, keep B during the wait, and B's file stays.
    state->kept.reset();
    // The words are on the disk before their audio goes.
    QCoro::Task<void> written = store->writesFinished();
    co_await written;
    // A dictation stopped meanwhile replaced the file with its own audio.
    if (state->kept)
        co_return;
    co_await removeFile(state);
}

QCoro::Task<std::optional<StoppedDictation>> StoppedDictationFile::read()
{
    const std::shared_ptr<State> state = m_state;
    const auto load = [path = state->path] { return readFileBounded(path, StoppedDictation::maxBytes); };
    QCoro::Task<Result<QByteArray, FileError>> loading = state->queue.run(load);
    const Result<QByteArray, FileError> bytes = co_await loading;
    if (!bytes) {
        // A missing file is no failure and is not logged.
        if (bytes.error().kind != FileError::Kind::notFound)
            qCWarning(lcRecognition(), "The stopped dictation's audio could not be read: %s",
                qUtf8Printable(bytes.error().message()));
        co_return std::nullopt;
    }
    std::optional<StoppedDictation> stopped = StoppedDictation::decode(*bytes);
    if (!stopped)
        qCWarning(lcRecognition(), "The stopped dictation's audio is damaged; it is left as it is");
    co_return stopped;
}

QCoro::Task<void> StoppedDictationFile::remove()
{
    return removeFile(m_state);
}

QCoro::Task<void> StoppedDictationFile::removeFile(std::shared_ptr<State> state)
{
    const auto erase = [path = state->path] { return removeFileDurably(path); };
    QCoro::Task<Result<void, FileError>> erasing = state->queue.run(erase);
    const Result<void, FileError> removed = co_await erasing;
    if (!removed)
        qCWarning(lcRecognition(), "The stopped dictation's audio could not be removed: %s",
            qUtf8Printable(removed.error().message()));
}

} // namespace cantomelle
