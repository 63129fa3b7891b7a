#include "store/PrivacyMarker.h"

#include "runtime/JsonCoding.h"
#include "sync/engine/SyncDeviceState.h"
#include "sync/engine/SyncFailure.h"
#include "sync/engine/SyncHTTPFailure.h"
#include "sync/engine/SyncRecord.h"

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
            throw JsonDecodingError(JsonDecodingError::Kind::invalidValue, QString(),
                QStringLiteral("the receipt's fields do not fit its status"));
        }
    };
    return { r.uuid("requestID"), r.decode("receipt", receipt), r.optionalBoolean("keptLocalCopy") };
}

PrivacyMarker PrivacyMarker::fromDeletion(
    const SyncPrivacyDeletion& deletion, const SyncDeviceState& state, bool acceptNotFound)
{
    using Status = SyncPrivacyReceipt::Status;
    state.validate();
    const auto held = state.privacyDeletions.find(deletion.recordID);
    if (held == state.privacyDeletions.end() || !(held->second == deletion))
        fail(SyncFailure::invalidAction);
    const std::optional<SyncPrivacyReceipt>& receipt = deletion.receipt;
    if (!receipt || receipt->accountID != state.accountID() || receipt->id != deletion.recordID)
        fail(SyncFailure::invalidAction);
    const bool done = receipt->status == Status::deleted || receipt->status == Status::purged
        || (acceptNotFound && receipt->status == Status::notFound);
    if (!done)
        fail(SyncFailure::invalidAction);
    return { deletion.id, *receipt, std::nullopt };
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
