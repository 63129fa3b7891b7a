/*
 * Converts a review answer to and from JSON, where a status of "active" marks a current record and
 * another status makes the whole object a receipt.
 */
#include "sync/engine/SyncPrivacyReview.h"

#include "runtime/JsonCoding.h"
#include "syncrecords/SyncHTTPFailure.h"

#include <set>
#include <string>

namespace cantomelle {

namespace {

[[noreturn]] void refuse()
{
    throw SyncHTTPFailureError(SyncHTTPFailure::invalidResponse);
}

} // namespace

Json SyncPrivacyReview::toJson() const
{
    if (const auto* gone = std::get_if<Unavailable>(&result))
        return gone->receipt.toJson();
    return { { "accountID", cantomelle::toJson(accountID) }, { "id", cantomelle::toJson(id) },
        { "status", "active" }, { "record", std::get<Active>(result).record.toJson() } };
}

SyncPrivacyReview SyncPrivacyReview::fromJson(const JsonValue& value)
{
    const JsonObjectReader r(value);
    const QUuid accountID = r.uuid("accountID");
    const QUuid id = r.uuid("id");
    if (r.string("status") != QLatin1String("active")) {
        // Reads the same object again as a receipt, matching toJson(), which writes no wrapper
        // around it. A conflict is refused because it does not say that the record is gone.
        SyncPrivacyReceipt receipt = SyncPrivacyReceipt::fromJson(value);
        if (receipt.status == SyncPrivacyReceipt::Status::conflict)
            refuse();
        return { accountID, id, Unavailable { std::move(receipt) } };
    }
    std::set<std::string> keys;
    for (const JsonMember& member : value.members())
        keys.insert(std::string(member.name));
    // The key set must match exactly; one extra key is refused just like a missing one.
    if (keys != std::set<std::string> { "accountID", "id", "status", "record" })
        refuse();
    SyncRecord record = r.decode("record", SyncRecord::fromJson);
    record.validate();
    // Must precede the value access below, which needs an active record.
    if (record.id != id || !record.isActive())
        refuse();
    record.value()->validate();
    return { accountID, id, Active { std::move(record) } };
}

} // namespace cantomelle
