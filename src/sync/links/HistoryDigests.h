#pragma once

#include "runtime/Json.h"
#include "store/CaptureResult.h"
#include "store/HistorySyncLink.h"
#include "syncrecords/SyncRecord.h"
#include "syncrecords/SyncValue.h"

#include <QString>
#include <QUuid>

// The digests a history link keeps and compares against.
namespace cantomelle {

// True when some character is not one of "0"-"9" and "a"-"f"; false for an empty text.
bool containsNonLowercaseHexDigit(const QString& text);
// Exactly 64 lower-case hexadecimal digits.
bool isDigestText(const QString& text);

} // namespace cantomelle

namespace cantomelle::HistorySync {

// The dictation record value this capture would be sent as.
SyncValue dictationValue(const CaptureResult& capture);
// Ignores everything but the text, the first recognised text and the creation time.
QString dictationDigest(const CaptureResult& capture);
// The digest of the JSON string "<ID>:<revision>:<deleted|purged>", quotes included.
QString tombstoneDigest(const QUuid& recordID, qint64 revision, HistorySyncLink::State state);

// A fresh baseline of the record as it now stands for the account: not removed, no decision,
// marker or pending flags. Throws the encoder's error.
HistorySyncLink linkDigests(const SyncRecord& record, const QUuid& accountID);

// The kept-copy snapshot: the capture (without its origin), its origin when present, the link.
Json provenance(const CaptureResult& capture, const HistorySyncLink& link);
// The review snapshot: each of capture, origin and link left out when absent, so a record
// with neither capture nor link is `{}`.
Json observed(const CaptureResult* capture, const HistorySyncLink* link);

} // namespace cantomelle::HistorySync
