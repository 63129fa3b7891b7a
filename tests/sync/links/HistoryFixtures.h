#pragma once

#include "LinksFixtures.h"
#include "store/LibraryData.h"
#include "sync/links/HistoryDigests.h"

namespace cantomelle::synctest {

inline const QUuid kHistoryAccount = uuid(900);
inline const QUuid kHistoryConsent = uuid(901);

inline CaptureSyncOrigin originOf(const QUuid& account = kHistoryAccount,
    CaptureSyncOrigin::Source source = CaptureSyncOrigin::Source::newDictation)
{
    return { account, kHistoryConsent, source };
}

// A finished capture of the account, its text "text <n>" made at time n.
inline CaptureResult capture(int id, std::optional<CaptureSyncOrigin> origin = originOf())
{
    CaptureResult out;
    out.id = uuid(id);
    out.text = QStringLiteral("text %1").arg(id);
    out.createdAt = id;
    out.cleanupState = QStringLiteral("cleaned");
    out.localSyncOrigin = std::move(origin);
    return out;
}

inline SyncValue dictationOf(const CaptureResult& c)
{
    return HistorySync::dictationValue(c);
}

// The record the capture was synced as.
inline SyncRecord syncedRecord(const CaptureResult& c, qint64 revision = 1)
{
    return SyncRecord { c.id, SyncValue::Kind::dictation, revision, SyncRecord::Active { dictationOf(c) } };
}

// The link of a capture synced at this revision.
inline HistorySyncLink syncedLink(const CaptureResult& c, qint64 revision = 1, const QUuid& account = kHistoryAccount)
{
    return HistorySync::linkDigests(syncedRecord(c, revision), account);
}

inline PrivacyMarker deletedMarker(int id, qint64 revision, const QUuid& account = kHistoryAccount)
{
    return { uuid(7000 + id),
        SyncPrivacyReceipt { account, uuid(id), SyncPrivacyReceipt::Status::deleted, revision, 50.0 }, std::nullopt };
}

} // namespace cantomelle::synctest
