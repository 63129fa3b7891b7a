#include "store/LibraryStore.h"
#include "store/LibraryStoreMessages.h"
#include "store/StoreCoding.h"

#include <algorithm>
#include <cmath>

namespace cantomelle {

namespace {

const CaptureResult* findCapture(const std::vector<CaptureResult>& history, const QUuid& id)
{
    auto found = std::find_if(history.begin(), history.end(), [&](const auto& c) { return c.id == id; });
    return found == history.end() ? nullptr : &*found;
}

} // namespace

CaptureResult LibraryStore::readCheckpoint() const
{
    return decodeCapture(LibraryFiles::read(m_files.pending(), LibraryFiles::maxRecordBytes));
}

std::optional<CaptureResult> LibraryStore::tryReadCheckpoint() const
{
    try {
        return readCheckpoint();
    } catch (const LibraryStoreError&) {
        return std::nullopt;
    }
}

void LibraryStore::deleteCheckpoint()
{
    if (auto removed = LibraryFiles::remove(m_files.pending()); !removed)
        throw LibraryStoreError(removed.error());
}

bool LibraryStore::writeDictationCheckpoint(const CaptureResult& capture)
{
    if (!historyAccepts(capture))
        return false;
    upsertCapture(capture, true);
    if (!m_recoveryReadable)
        return false;
    if (LibraryFiles::exists(m_files.pending())) {
        const auto held = tryReadCheckpoint();
        if (!held) {
            m_recoveryReadable = false;
            setError(LibraryStoreMessages::saveFailed());
            return false;
        }
        // The dictation held there is kept in the library before its checkpoint is replaced.
        if (held->id != capture.id && !save())
            return false;
    }
    const CaptureResult* stored = findCapture(m_data.history, capture.id);
    if (!stored)
        return false;
    try {
        LibraryFiles::write(m_files.pending(), encodeStoreJson(stored->toJson(PrivateStorage::on)));
    } catch (const LibraryStoreError&) {
        setError(LibraryStoreMessages::saveFailed());
        return false;
    }
    return true;
}

bool LibraryStore::commitDictation(const CaptureResult& capture)
{
    if (!historyAccepts(capture))
        return false;
    upsertCapture(capture, true);
    if (!save())
        return false;
    if (m_recoveryReadable) {
        const auto held = tryReadCheckpoint();
        if (held && held->id == capture.id)
            (void)LibraryFiles::remove(m_files.pending()); // a leftover is cleared at the next start
    }
    return true;
}

void LibraryStore::recoverDictationCheckpoint()
{
    if (!m_privacyReadable || m_privacy.deleteAll || !LibraryFiles::exists(m_files.pending()))
        return;
    const auto held = tryReadCheckpoint();
    if (!held || held->text.isEmpty() || !std::isfinite(held->createdAt)) {
        m_recoveryReadable = false;
        setError(LibraryStoreMessages::checkpointUnreadable());
        return;
    }
    if (!historyAccepts(*held))
        return;
    const CaptureResult* stored = findCapture(m_data.history, held->id);
    if (stored && stored->cleanupState != QStringLiteral("pending")) {
        // Already stored in its final form.
        if (m_readable)
            (void)LibraryFiles::remove(m_files.pending());
        return;
    }
    upsertCapture(*held, false);
    if (m_readable && save())
        (void)LibraryFiles::remove(m_files.pending());
}

void LibraryStore::removeRevokedCheckpoint(double now)
{
    if (m_privacy.deleteAll) {
        if (const auto held = tryReadCheckpoint())
            m_revokedHistory.insert(held->id);
        deleteCheckpoint();
        m_recoveryReadable = true;
        return;
    }
    const CaptureResult held = readCheckpoint();
    if (m_privacy.deletedIDs.contains(held.id) || !keeps(m_privacy.retention, held, now)) {
        m_revokedHistory.insert(held.id);
        deleteCheckpoint();
        m_recoveryReadable = true;
    }
}

} // namespace cantomelle
