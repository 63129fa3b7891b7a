/*
 * Writes and reads privacy receipts, holding each one read to the exact shape its status calls
 * for. Reading first decodes the fields, then checks the values with fitsStatus, then compares the
 * set of keys. Writing makes no such check, so a receipt that breaks the rules is written and then
 * refused on reading.
 */
#include "syncrecords/SyncPrivacyReceipt.h"

#include "syncrecords/SyncCoding.h"
#include "syncrecords/SyncHTTPFailure.h"

#include <cmath>
#include <set>

namespace cantomelle {

bool SyncPrivacyReceipt::fitsStatus() const
{
    const bool revisionFits = status == Status::notFound ? !revision : revision && *revision >= 1;
    // The finite check also keeps out NaN, which would make a receipt unequal to itself under the
    // defaulted comparison.
    const bool dateFits = status == Status::deleted ? deletedAt && std::isfinite(*deletedAt) : !deletedAt;
    return revisionFits && dateFits;
}

Json SyncPrivacyReceipt::toJson() const
{
    Json out = { { "accountID", cantomelle::toJson(accountID) }, { "id", cantomelle::toJson(id) },
        { "status", rawValue(status).toStdString() } };
    putOptional(out, "revision", revision);
    putOptional(out, "deletedAt", deletedAt);
    return out;
}

SyncPrivacyReceipt SyncPrivacyReceipt::fromJson(const JsonValue& value)
{
    JsonObjectReader r(value);
    SyncPrivacyReceipt receipt { r.uuid("accountID"), r.uuid("id"), readRawValue<Status>(r, "status"),
        sync::readOptionalRevision(r, "revision"), r.optionalDate("deletedAt") };

    if (!receipt.fitsStatus())
        throw SyncHTTPFailureError(SyncHTTPFailure::invalidResponse);
    // Every key counts here, also one whose value is null.
    std::set<std::string> expected = { "accountID", "id", "status" };
    if (receipt.status != Status::notFound)
        expected.insert("revision");
    if (receipt.status == Status::deleted)
        expected.insert("deletedAt");
    std::set<std::string> present;
    for (const JsonMember& member : value.members())
        present.insert(std::string(member.name));
    // Sets must match both ways: notFound needs three keys, conflict and purged four, deleted
    // five, and one unknown extra key is enough to refuse the receipt.
    if (present != expected)
        throw SyncHTTPFailureError(SyncHTTPFailure::invalidResponse);
    return receipt;
}

} // namespace cantomelle
