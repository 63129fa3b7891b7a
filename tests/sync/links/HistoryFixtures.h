/*
 * Builds the captures, records, links, markers and device states for the history sync tests, from
 * small numbers so that expected results can be worked out by hand. A capture becomes a record
 * through HistorySync::dictationValue and then a link through HistorySync::linkDigests, so fixture
 * digests come from the code under test. The defaults share one account and one consent.
 */
#pragma once

#include "DeviceStateFixtures.h"
#include "LinksFixtures.h"
#include "store/LibraryData.h"
#include "sync/links/HistoryDigests.h"

namespace cantomelle::synctest {

inline const QUuid& kHistoryAccount = kAccount;
inline const QUuid kHistoryConsent = uuid(901);

inline CaptureSyncOrigin originOf(
    const QUuid& account = kHistoryAccount, CaptureSyncOrigin::Source source = CaptureSyncOrigin::Source::newDictation)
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
    // The digests are taken from the capture as it is at this moment. Edit the capture only after
    // making its link, or the edit will look already synced.
    return HistorySync::linkDigests(syncedRecord(c, revision), account);
}

inline PrivacyMarker deletedMarker(int id, qint64 revision, const QUuid& account = kHistoryAccount)
{
    // The offset keeps marker identifiers apart from record identifiers: deletedMarker(1, 2) is
    // marker uuid(7001) with a receipt for record uuid(1) at revision 2.
    return { uuid(7000 + id),
        SyncPrivacyReceipt { account, uuid(id), SyncPrivacyReceipt::Status::deleted, revision, 50.0 }, std::nullopt };
}

inline SyncValue remoteDictation(const QString& text, double createdAt, std::optional<QString> original = std::nullopt)
{
    return SyncValue(SyncValue::Dictation { text, std::move(original), createdAt });
}

inline SyncRecord dictationRecord(int id, qint64 revision, const SyncValue& value)
{
    return SyncRecord { uuid(id), SyncValue::Kind::dictation, revision, SyncRecord::Active { value } };
}

// Device states with history sync on and a consent to stamp remote captures with.
inline SyncDeviceState historyState(std::vector<SyncRecord> records)
{
    SyncDeviceState state = stateWith(std::move(records));
    state.consentID = kHistoryConsent;
    return state;
}

inline SyncPrivacyDeletion dictationDeletion(int record, qint64 base, std::optional<SyncPrivacyReceipt> receipt = {})
{
    SyncPrivacyDeletion out = deletion(record, base, std::move(receipt));
    // Set after the general fixture has filled in the rest, because applyPrivacy refuses a
    // deletion that is not of a dictation with sync.invalidRecord.
    out.kind = SyncValue::Kind::dictation;
    return out;
}

inline sync::UuidSet idsOf(std::initializer_list<int> numbers)
{
    sync::UuidSet out;
    for (int n : numbers)
        out.insert(uuid(n));
    return out;
}

} // namespace cantomelle::synctest
