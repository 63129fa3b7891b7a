/*
 * Builds the store over one shared state, relays that state's callbacks as Qt signals and starts
 * the load. A change passed as a function is applied at once after the load, or waits for a write
 * turn before it; the remaining methods mostly forward to the state or the writes.
 */
#include "store/LibraryStore.h"

namespace cantomelle {

LibraryStore::LibraryStore(const QString& libraryFile, NotificationCenter& notifications, SpellChecker& checker,
    const UserDefaults& defaults, QObject* parent)
    : QObject(parent), m_state(notifications), m_writes(libraryFile, m_state), m_archive(m_writes.files().archive()),
      m_records(m_state, m_writes), m_removal(m_state, m_writes, m_archive),
      m_restore(m_state, m_writes, m_archive, m_removal), m_vocabulary(m_state, m_writes, checker, defaults),
      m_sync(m_state, m_writes, m_archive)
{
    // Installed before load(), so that what it publishes finds the callbacks in place.
    m_state.notify = [this] { Q_EMIT changed(); };
    m_state.notifyBusy = [this] { Q_EMIT busyChanged(); };
    load();
}

void LibraryStore::setData(LibraryData data)
{
    m_state.data = std::move(data);
    m_state.dataChanged();
}

QCoro::Task<void> LibraryStore::whenLoaded()
{
    // Waiters are completed when a load is published, so a caller arriving afterwards must return
    // here or it could wait for ever.
    if (m_state.loaded)
        co_return;
    OneShot<> loaded;
    m_state.loadEnded.push_back(loaded);
    co_await loaded;
}

void LibraryStore::changeData(LibraryChange change)
{
    if (!m_state.loaded) {
        // What `data` holds now is not yet the file's library: the change waits for it.
        (void)changeDataInTurn(std::move(change));
        return;
    }
    change(m_state.data);
    m_state.dataChanged();
}

// `change` is taken by value because it must outlive the caller, which does not wait for this
// task.
QCoro::Task<void> LibraryStore::changeDataInTurn(LibraryChange change)
{
    // Held to the end of the coroutine, so the change and its announcement both fall within the
    // turn.
    const SerialQueue::Turn turn = co_await m_writes.take();
    change(m_state.data);
    m_state.dataChanged();
}

void LibraryStore::setError(std::optional<QString> error)
{
    m_state.setError(std::move(error));
}

void LibraryStore::setLearningError(std::optional<QString> message)
{
    m_state.setLearningError(std::move(message));
}

std::optional<QString> LibraryStore::pendingRecoveryMessage() const
{
    // Looks for the marker file itself instead of using the state's `restorePending` flag.
    return m_state.recoveryMessage(LibraryFiles::exists(m_writes.files().restorePending()));
}

bool LibraryStore::historyAccepts(const CaptureResult& capture) const
{
    return m_state.historyAccepts(capture);
}

LibraryData LibraryStore::decodeLibrary(QByteArray bytes)
{
    return LibraryWrites::decodeLibrary(std::move(bytes));
}

CaptureResult LibraryStore::decodeCapture(QByteArray bytes)
{
    return LibraryWrites::decodeCapture(std::move(bytes));
}

} // namespace cantomelle
