#include "syncrecords/SyncPrivacyReceipt.h"

#include "syncrecords/SyncCoding.h"

#include <cmath>
#include <set>
#include <string_view>

namespace cantomelle {

namespace {

JsonDecodingError invalid(const char* key, const char* detail)
{
    return JsonDecodingError(
        JsonDecodingError::Kind::invalidValue, QString::fromLatin1(key), QString::fromLatin1(detail));
}

} // namespace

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

    // Every key counts here, also one whose value is null.
    std::set<std::string> expected = { "accountID", "id", "status" };
    if (receipt.status != Status::notFound) {
        expected.insert("revision");
        if (!receipt.revision || *receipt.revision < 1)
            throw invalid("revision", "a receipt of this status needs a revision of at least 1");
    }
    if (receipt.status == Status::deleted) {
        expected.insert("deletedAt");
        if (!receipt.deletedAt || !std::isfinite(*receipt.deletedAt))
            throw invalid("deletedAt", "a deleted receipt needs a finite deletion time");
    }
    std::set<std::string> present;
    for (const JsonMember& member : value.members())
        present.insert(std::string(member.name));
    if (present != expected)
        throw invalid("", "the receipt's keys do not fit its status");
    return receipt;
}

} // namespace cantomelle
