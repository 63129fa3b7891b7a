/*
 * Decodes three kinds of server JSON: an operation reply, a page of changes and a storage usage
 * report. Table rows pair a text, or an edit of a good report, with the expected outcome. Replies
 * and pages that decode are encoded and decoded again and must come out equal, so a value that
 * encoding loses shows up. A usage report can fail in two ways: JsonDecodingError for a value of
 * the wrong type, and SyncHTTPFailureError for keys or values that break the report's rules.
 */
#include "SyncFixtures.h"

#include "sync/engine/SyncServerPage.h"
#include "sync/engine/SyncServerReply.h"
#include "sync/engine/SyncStorageUsage.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::synctest;

namespace {

// The JSON quotes are part of the string, so it can be joined into an object as a finished value.
const std::string kA = "\"0F8FAD5B-D9CB-469F-A165-70867728950E\"";
// Serves both as a reply's record and as a page's change, so both decoders are held to the same
// record shape.
const std::string kRecord
    = R"({"id":"7C9E6679-7425-40DE-944B-E07FC1F90AE7","kind":"snippet","revision":2,"state":{"purged":{}}})";

// Shared by the reply and page suites. The name becomes the end of the test's name, so it must be
// unique within its suite and made of letters, digits or underscores.
struct Row {
    const char* name;
    std::string text;
    bool decodes;
};

class ReplyJson : public ::testing::TestWithParam<Row> { };

TEST_P(ReplyJson, DecodesOrRefuses)
{
    if (!GetParam().decodes) {
        EXPECT_THROW(SyncServerReply::fromJson(json(GetParam().text)), JsonDecodingError);
        return;
    }
    const SyncServerReply reply = SyncServerReply::fromJson(json(GetParam().text));
    // Compares decoded values, not texts: the second decoding has to equal the first, while the
    // written JSON may differ from the row's text.
    EXPECT_EQ(SyncServerReply::fromJson(JsonValue(reply.toJson())), reply);
    // A reply without a record must leave the key out. Writing it as null would make contains()
    // true and fail here.
    EXPECT_EQ(reply.toJson().contains("record"), reply.record.has_value());
}

// The rest goes in verbatim before the closing brace, so it is either empty or starts with a
// comma: ",\"record\":null" gives {...,"status":"conflict","record":null}.
std::string replyWith(const std::string& status, const std::string& rest = "")
{
    return "{\"accountID\":" + kA + ",\"operationID\":" + kA + ",\"status\":\"" + status + "\"" + rest + "}";
}

// Status words match exactly, so "applied" decodes and "Applied" does not. The last row is spelled
// out by hand because replyWith puts an operationID into what it builds.
INSTANTIATE_TEST_SUITE_P(Cases, ReplyJson,
    ::testing::Values(Row { "withRecord", replyWith("purged", ",\"record\":" + kRecord), true },
        Row { "withoutRecord", replyWith("applied"), true },
        Row { "nullRecord", replyWith("conflict", ",\"record\":null"), true },
        Row { "statusInOtherCase", replyWith("Applied"), false }, Row { "unknownStatus", replyWith("rejected"), false },
        Row { "withoutOperation", "{\"accountID\":" + kA + ",\"status\":\"applied\"}", false }),
    [](const auto& info) { return std::string(info.param.name); });

class PageJson : public ::testing::TestWithParam<Row> { };

TEST_P(PageJson, DecodesOrRefuses)
{
    if (!GetParam().decodes) {
        EXPECT_THROW(SyncServerPage::fromJson(json(GetParam().text)), JsonDecodingError);
        return;
    }
    const SyncServerPage page = SyncServerPage::fromJson(json(GetParam().text));
    EXPECT_EQ(SyncServerPage::fromJson(JsonValue(page.toJson())), page);
}

// The upper bound is passed as raw JSON text, not as a number, so that rows can write 4.0 or a
// value that no 64-bit integer holds.
std::string pageWith(const std::string& rest, const std::string& through = "4")
{
    return "{\"accountID\":" + kA + ",\"scope\":\"library\",\"after\":1,\"through\":" + through + rest + "}";
}

// The changes key is required even for an empty page, while maintenancePending may be absent or
// null. A whole number written as 4.0 is still refused, and 99999999999999999999 lies beyond the
// largest unsigned 64-bit value of about 1.8e19.
INSTANTIATE_TEST_SUITE_P(Cases, PageJson,
    ::testing::Values(Row { "emptyChanges", pageWith(",\"changes\":[]"), true },
        Row { "oneChange", pageWith(",\"changes\":[" + kRecord + "]"), true },
        Row { "maintenanceNull", pageWith(",\"changes\":[],\"maintenancePending\":null"), true },
        Row { "maintenance", pageWith(",\"changes\":[],\"maintenancePending\":true"), true },
        Row { "withoutChanges", pageWith(""), false },
        Row { "throughAsDouble", pageWith(",\"changes\":[]", "4.0"), false },
        Row { "throughBeyond64Bits", pageWith(",\"changes\":[]", "99999999999999999999"), false }),
    [](const auto& info) { return std::string(info.param.name); });

enum class Outcome { decodes, invalidResponse, decodingError };

struct UsageRow {
    const char* name;
    std::function<void(Json&)> edit;
    Outcome outcome;
};

class StorageUsage : public ::testing::TestWithParam<UsageRow> { };

// The plain report has exactly eleven keys and decodes as it stands, so a row that fails does so
// because of its own edit.
Json zeroUsage()
{
    return Json::parse(R"({"accountID":"0F8FAD5B-D9CB-469F-A165-70867728950E","measurement":"json_utf8_v1",
        "activeRecords":0,"deletedRecords":0,"purgedIdentities":0,"activeValueBytes":0,"deletedValueBytes":0,
        "requestIdentities":0,"receiptBodies":0,"receiptBodyBytes":0,"requestHashBytes":0})");
}

TEST_P(StorageUsage, DecodesOrFails)
{
    Json usage = zeroUsage();
    GetParam().edit(usage);
    // The edited tree goes through text again, so the decoder meets what it would get over the
    // wire.
    const std::string text = usage.dump();
    // Stays as it is unless the decoder throws. An exception of another type is not caught and
    // fails the test.
    Outcome outcome = Outcome::decodes;
    try {
        SyncStorageUsage::fromJson(json(text));
    } catch (const SyncHTTPFailureError& e) {
        EXPECT_EQ(e.failure(), SyncHTTPFailure::invalidResponse);
        outcome = Outcome::invalidResponse;
    } catch (const JsonDecodingError&) {
        outcome = Outcome::decodingError;
    }
    EXPECT_EQ(outcome, GetParam().outcome) << text;
}

// Byte counts need something that they count: 10 active bytes with 0 active records are refused,
// as are 5 hash bytes with 0 requests. An extra key is refused even when its value is null.
INSTANTIATE_TEST_SUITE_P(Rules, StorageUsage,
    ::testing::Values(UsageRow { "allZero", [](Json&) {}, Outcome::decodes },
        UsageRow { "twelfthKey", [](Json& u) { u["note"] = "x"; }, Outcome::invalidResponse },
        UsageRow { "twelfthKeyNull", [](Json& u) { u["note"] = nullptr; }, Outcome::invalidResponse },
        UsageRow { "withoutRequestHashBytes", [](Json& u) { u.erase("requestHashBytes"); }, Outcome::invalidResponse },
        UsageRow { "otherMeasurement", [](Json& u) { u["measurement"] = "json_utf8_v2"; }, Outcome::invalidResponse },
        UsageRow { "activeBytesWithoutRecords", [](Json& u) { u["activeValueBytes"] = 10; }, Outcome::invalidResponse },
        UsageRow { "moreReceiptsThanRequests",
            [](Json& u) {
                // Both counters are above zero, so the refusal comes from comparing them, 3
                // receipts against 2 requests.
                u["receiptBodies"] = 3;
                u["requestIdentities"] = 2;
            },
            Outcome::invalidResponse },
        UsageRow { "negativeDeleted", [](Json& u) { u["deletedRecords"] = -1; }, Outcome::invalidResponse },
        UsageRow { "deletedBytesWithRecords",
            [](Json& u) {
                // The accepted counterpart of activeBytesWithoutRecords: 5 bytes are fine once one
                // deleted record accounts for them.
                u["deletedValueBytes"] = 5;
                u["deletedRecords"] = 1;
            },
            Outcome::decodes },
        UsageRow { "hashBytesWithoutRequests", [](Json& u) { u["requestHashBytes"] = 5; }, Outcome::invalidResponse },
        UsageRow { "fractionalCounter", [](Json& u) { u["activeRecords"] = 1.5; }, Outcome::decodingError },
        UsageRow { "counterAsText", [](Json& u) { u["activeRecords"] = "1"; }, Outcome::decodingError },
        UsageRow { "measurementNotText", [](Json& u) { u["measurement"] = 1; }, Outcome::decodingError }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
