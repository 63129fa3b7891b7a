/*
 * Turns a privacy marker into JSON and back, and answers two questions about it: whether its
 * receipt fits a given record and account, and whether a synced record has caught up with it.
 * Decoding does not compare the receipt with any record, so validate is the step that ties a
 * marker read from disk to its owner.
 */
#include "store/PrivacyMarker.h"

#include "runtime/JsonCoding.h"
#include "syncrecords/SyncFailure.h"
#include "syncrecords/SyncHTTPFailure.h"
#include "syncrecords/SyncRecord.h"

namespace cantomelle {

Json PrivacyMarker::toJson() const
{
    Json out = { { "requestID", cantomelle::toJson(requestID) }, { "receipt", receipt.toJson() } };
    putOptional(out, "keptLocalCopy", keptLocalCopy);
    return out;
}

PrivacyMarker PrivacyMarker::fromJson(const JsonValue& value)
{
    JsonObjectReader r(value);
    const auto receipt = [](const JsonValue& stored) {
        try {
            return SyncPrivacyReceipt::fromJson(stored);
        } catch (const SyncHTTPFailureError&) {
            // Readers such as decodeStoreValue catch only JsonDecodingError, so the receipt's own
            // exception would pass through them untranslated.
            throw JsonDecodingError(JsonDecodingError::Kind::invalidValue, QString(),
                QStringLiteral("the receipt's fields do not fit its status"));
        }
    };
    return { r.uuid("requestID"), r.decode("receipt", receipt), r.optionalBoolean("keptLocalCopy") };
}

void PrivacyMarker::validate(const QUuid& recordID, const QUuid& accountID) const
{
    using Status = SyncPrivacyReceipt::Status;
    bool consistent = receipt.id == recordID && receipt.accountID == accountID;
    switch (receipt.status) {
    case Status::deleted:
    case Status::purged:
        consistent = consistent && receipt.revision.has_value();
        break;
    case Status::notFound:
        consistent = consistent && !receipt.revision && !receipt.deletedAt;
        break;
    case Status::conflict:
        consistent = false;
        break;
    }
    if (!consistent)
        fail(SyncFailure::corruptSnapshot);
}

bool PrivacyMarker::isSatisfied(const SyncRecord& record) const
{
    // With a deletion receipt at revision 5, a record at 4 fails here, one at 6 passes below, and
    // one at exactly 5 passes only if it was deleted at the receipt's own time. A purge receipt
    // needs a purged record at 5 or later. A receipt without a revision is never satisfied.
    if (record.id != receipt.id || !receipt.revision || record.revision < *receipt.revision)
        return false;
    if (receipt.status == SyncPrivacyReceipt::Status::purged)
        return record.isPurged();
    if (record.revision > *receipt.revision)
        return true;
    const auto* deleted = std::get_if<SyncRecord::Deleted>(&record.state);
    return deleted && receipt.deletedAt && deleted->at == *receipt.deletedAt;
}

} // namespace cantomelle
