/*
 * Decodes a storage report strictly, in three passes: the member names as a set, then each
 * counter's type and sign, then the counters against each other. The first broken rule throws, so
 * a caller gets a report that meets them all or none.
 */
#include "sync/engine/SyncStorageUsage.h"

#include "syncrecords/SyncCoding.h"
#include "syncrecords/SyncHTTPFailure.h"

#include <array>
#include <set>
#include <string>

namespace cantomelle {

namespace {

// fromJson pairs these names by index with its `fields` pointers; reordering one list alone could
// fill the wrong counters silently.
constexpr std::array<std::string_view, 9> kCounters
    = { "activeRecords", "deletedRecords", "purgedIdentities", "activeValueBytes", "deletedValueBytes",
          "requestIdentities", "receiptBodies", "receiptBodyBytes", "requestHashBytes" };

void require(bool condition)
{
    if (!condition)
        throw SyncHTTPFailureError(SyncHTTPFailure::invalidResponse);
}

} // namespace

SyncStorageUsage SyncStorageUsage::fromJson(const JsonValue& value)
{
    if (!value.isObject())
        throw JsonDecodingError(JsonDecodingError::Kind::wrongType, QString(), QStringLiteral("expected an object"));
    std::set<std::string_view> expected(kCounters.begin(), kCounters.end());
    expected.insert({ "accountID", "measurement" });
    std::set<std::string_view> present;
    for (const JsonMember& member : value.members())
        present.insert(member.name);
    // Equality refuses a missing name and an unknown one alike: a report with a twelfth name fails
    // even if the other eleven are right.
    require(present == expected);

    JsonObjectReader r(value);
    SyncStorageUsage usage;
    usage.accountID = r.uuid("accountID");
    usage.measurement = r.string("measurement");
    require(usage.measurement == QLatin1String("json_utf8_v1"));
    qint64* const fields[] = { &usage.activeRecords, &usage.deletedRecords, &usage.purgedIdentities,
        &usage.activeValueBytes, &usage.deletedValueBytes, &usage.requestIdentities, &usage.receiptBodies,
        &usage.receiptBodyBytes, &usage.requestHashBytes };
    for (std::size_t i = 0; i < kCounters.size(); ++i) {
        *fields[i] = r.decode(kCounters[i], sync::strictInteger);
        require(*fields[i] >= 0);
    }
    require(usage.requestIdentities >= usage.receiptBodies);
    // Bytes need something that holds them: 0 records with 10 bytes is refused, 5 records with 0
    // bytes passes.
    require(usage.activeValueBytes == 0 || usage.activeRecords > 0);
    require(usage.deletedValueBytes == 0 || usage.deletedRecords > 0);
    require(usage.receiptBodyBytes == 0 || usage.receiptBodies > 0);
    require(usage.requestHashBytes == 0 || usage.requestIdentities > 0);
    return usage;
}

} // namespace cantomelle
