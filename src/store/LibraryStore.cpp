#include "store/LibraryStore.h"

#include "runtime/Clock.h"
#include "store/LibraryStoreMessages.h"
#include "store/StoreCoding.h"

#include <algorithm>
#include <cmath>

namespace cantomelle {

LibraryStore::LibraryStore(const QString& libraryFile, NotificationCenter& notifications, SpellChecker& checker,
    const UserDefaults& defaults, QObject* parent)
    : QObject(parent), m_checker(checker), m_defaults(defaults), m_state(notifications), m_writes(libraryFile, m_state),
      m_archive(m_writes.files().archive()), m_dictionaryPass(checker, defaults)
{
    m_state.notify = [this] { Q_EMIT changed(); };
    load();
}

void LibraryStore::setData(LibraryData data)
{
    m_state.data = std::move(data);
    m_state.dataChanged();
}

void LibraryStore::setError(std::optional<QString> error)
{
    m_state.setError(std::move(error));
}

std::optional<QString> LibraryStore::pendingRecoveryMessage() const
{
    return m_state.recoveryMessage(LibraryFiles::exists(m_writes.files().restorePending()));
}

bool LibraryStore::historyAccepts(const CaptureResult& capture) const
{
    return m_state.historyAccepts(capture);
}

void LibraryStore::beginCapture(const QUuid& id)
{
    m_captureStart = CaptureStart { id, m_syncHistoryOrigin ? m_syncHistoryOrigin() : std::nullopt };
}

std::optional<CaptureSyncOrigin> LibraryStore::takeCaptureOrigin(const QUuid& id)
{
    if (!m_captureStart || m_captureStart->id != id)
        return std::nullopt;
    auto origin = std::move(m_captureStart->origin);
    m_captureStart.reset();
    return origin;
}

void LibraryStore::upsertCapture(CaptureResult capture, bool stampOrigin)
{
    // A length that is not a number would make every later save of the library fail.
    if (capture.recordingSeconds && !std::isfinite(*capture.recordingSeconds))
        capture.recordingSeconds.reset();

    auto& history = m_state.data.history;
    auto known = std::find_if(history.begin(), history.end(), [&](const auto& c) { return c.id == capture.id; });
    if (known != history.end()) {
        capture.localSyncOrigin = known->localSyncOrigin;
        history.replace(known, std::move(capture));
    } else {
        if (stampOrigin)
            capture.localSyncOrigin = takeCaptureOrigin(capture.id);
        history.insert(history.begin(), std::move(capture));
    }
    m_state.dataChanged();
}

QByteArray LibraryStore::encodeLibrary(const LibraryData& library)
{
    // Not the writes' encoder: that one is busy on the store's worker.
    LibraryEncoder encoder;
    return LibraryWrites::encodeLibraryPieces(encoder, library).joined();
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
