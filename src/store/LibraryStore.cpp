#include "store/LibraryStore.h"

#include "runtime/Clock.h"
#include "store/LibraryStoreMessages.h"
#include "store/StoreCoding.h"

#include <algorithm>
#include <cmath>

namespace cantomelle {

LibraryStore::LibraryStore(const QString& libraryFile, NotificationCenter& notifications, SpellChecker& checker,
    const UserDefaults& defaults, QObject* parent)
    : QObject(parent), m_notifications(notifications), m_checker(checker), m_defaults(defaults), m_files(libraryFile), m_archive(m_files.archive()),
      m_dictionaryPass(checker, defaults)
{
    load();
}

void LibraryStore::setData(LibraryData data)
{
    m_data = std::move(data);
    dataChanged();
}

void LibraryStore::dataChanged()
{
    // The index holds no record the history let go of, and is built again only when asked.
    m_historyIndex.letGoUnlessItFits(m_data.history);
    ++m_dataGeneration;
    Q_EMIT changed();
}

void LibraryStore::setError(std::optional<QString> error)
{
    if (error == m_error)
        return;
    m_error = std::move(error);
    Q_EMIT changed();
}

void LibraryStore::setHistoryError(std::optional<QString> error)
{
    if (error == m_historyError)
        return;
    m_historyError = std::move(error);
    Q_EMIT changed();
}

void LibraryStore::setHistory(SharedList<CaptureResult> history)
{
    m_data.history = std::move(history);
    dataChanged();
}

void LibraryStore::setLibraryBusy(bool busy)
{
    m_libraryBusy = busy;
    if (!busy) {
        for (const OneShot<>& waiter : std::exchange(m_busyEnded, {}))
            waiter.complete();
    }
    Q_EMIT changed();
}

void LibraryStore::setRestorePending(bool pending)
{
    if (pending == m_restorePending)
        return;
    m_restorePending = pending;
    Q_EMIT changed();
}

void LibraryStore::setImportedCount(qint64 count)
{
    if (count == m_importedCount)
        return;
    m_importedCount = count;
    Q_EMIT changed();
}

void LibraryStore::raiseHistoryRevision()
{
    ++m_historyRevision;
    Q_EMIT changed();
}

void LibraryStore::postLocalChange()
{
    m_notifications.post(Notifications::syncLocalChange);
}

std::optional<QString> LibraryStore::pendingRecoveryMessage() const
{
    return recoveryMessage(LibraryFiles::exists(m_files.restorePending()));
}

std::optional<QString> LibraryStore::recoveryMessage(bool restorePending) const
{
    if (!m_recoveryReadable)
        return LibraryStoreMessages::checkpointUnreadable();
    if (restorePending)
        return LibraryStoreMessages::restorePending();
    return std::nullopt;
}

bool LibraryStore::historyAccepts(const CaptureResult& capture) const
{
    return m_privacyReadable && !m_privacy.deleteAll && !m_privacy.deletedIDs.contains(capture.id)
        && !m_revokedHistory.contains(capture.id) && keeps(m_privacy.retention, capture, Clock::current().date());
}

bool LibraryStore::prunes(const CaptureResult& capture, double date) const
{
    return m_privacy.deleteAll || m_privacy.deletedIDs.contains(capture.id)
        || !keeps(m_privacy.retention, capture, date);
}

SharedList<CaptureResult> LibraryStore::pruneByRetention(SharedList<CaptureResult> history, double date) const
{
    // Kept forever and nothing asked to be removed: a long history is not walked at every save.
    if (!m_privacy.deleteAll && m_privacy.deletedIDs.empty() && !cutoff(m_privacy.retention, date))
        return history;
    history.eraseIf([&](const CaptureResult& capture) { return prunes(capture, date); });
    return history;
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

    auto& history = m_data.history;
    if (const auto known = m_historyIndex.find(history, capture.id)) {
        capture.localSyncOrigin = history[*known].localSyncOrigin;
        history.replace(*known, std::move(capture));
    } else {
        if (stampOrigin)
            capture.localSyncOrigin = takeCaptureOrigin(capture.id);
        history.insert(history.begin(), std::move(capture));
        m_historyIndex.insertedAtFront(history);
    }
    dataChanged();
}

QByteArray LibraryStore::encodeLibrary(const LibraryData& library)
{
    // Not the writes' encoder: that one is busy on the store's worker.
    LibraryEncoder encoder;
    return encodeLibraryPieces(encoder, library).joined();
}

EncodedLibrary LibraryStore::encodeLibraryPieces(LibraryEncoder& encoder, const LibraryData& library)
{
    auto encoded = encoder.encode(library);
    if (!encoded)
        throw LibraryStoreError(LibraryCodingError { encoded.error().message });
    return std::move(encoded).value();
}

LibraryData LibraryStore::decodeLibrary(QByteArray bytes)
{
    return decodeStoreJson(
        std::move(bytes), [](const JsonValue& json) { return LibraryData::fromJson(json, PrivateStorage::on); });
}

CaptureResult LibraryStore::decodeCapture(QByteArray bytes)
{
    return decodeStoreJson(
        std::move(bytes), [](const JsonValue& json) { return CaptureResult::fromJson(json, PrivateStorage::on); });
}

} // namespace cantomelle
