/*
 * Feeds JSON receipts to SyncPrivacyReceipt::fromJson and checks which keys each status may carry.
 * Each row of the table supplies the tail of one JSON object and the expected result, and the
 * single parameterised test puts the object together and branches on that result. The two kinds of
 * refusal are told apart by exception type, while an accepted receipt must also encode back to its
 * input.
 */
#include "syncrecords/SyncPrivacyReceipt.h"
#include "runtime/JsonCoding.h"
#include "syncrecords/SyncHTTPFailure.h"

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

// A field the decoder cannot read is its own error; fields that do not fit the status are the
// transport's invalidResponse.
enum class Read { decodes, decoderError, invalidResponse };

struct ReceiptCase {
    const char* name;
    // Goes between a trailing comma and a closing brace that the test supplies, so it holds bare
    // key and value pairs without a comma at either end.
    const char* fields; // after accountID and id
    Read read;
};

class SyncPrivacyReceiptShapes : public ::testing::TestWithParam<ReceiptCase> { };

TEST_P(SyncPrivacyReceiptShapes, DecodeOnlyWithTheKeysTheirStatusCallsFor)
{
    const ReceiptCase& c = GetParam();
    const Json json = Json::parse(std::string(R"({"accountID":"0F8FAD5B-D9CB-469F-A165-70867728950E",)"
                                              R"("id":"1B4E28BA-2FA1-11D2-883F-0016D3CCA427",)")
        + c.fields + "}");
    if (c.read == Read::decoderError) {
        EXPECT_THROW(SyncPrivacyReceipt::fromJson(JsonValue(json)), JsonDecodingError);
        return;
    }
    // The failure code matters here as well as the type, so the exception is caught and inspected
    // rather than matched with EXPECT_THROW.
    if (c.read == Read::invalidResponse) {
        try {
            SyncPrivacyReceipt::fromJson(JsonValue(json));
            ADD_FAILURE() << "decoded";
        } catch (const SyncHTTPFailureError& e) {
            EXPECT_EQ(e.failure(), SyncHTTPFailure::invalidResponse);
        }
        return;
    }
    const SyncPrivacyReceipt receipt = SyncPrivacyReceipt::fromJson(JsonValue(json));
    EXPECT_EQ(receipt.toJson(), json) << "a decoded receipt encodes back to the same keys";
}

// The key's presence counts, not just its value: notFound is refused even with "revision":null. A
// conflict needs a revision above zero, so 0 is refused and 2 decodes. The names become part of
// the test names, so they must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SyncPrivacyReceiptShapes,
    ::testing::Values(ReceiptCase { "notFound", R"("status":"notFound")", Read::decodes },
        ReceiptCase { "notFoundWithRevision", R"("status":"notFound","revision":3)", Read::invalidResponse },
        ReceiptCase { "notFoundWithNullRevision", R"("status":"notFound","revision":null)", Read::invalidResponse },
        ReceiptCase { "conflictWithoutRevision", R"("status":"conflict")", Read::invalidResponse },
        ReceiptCase { "conflictAtRevisionZero", R"("status":"conflict","revision":0)", Read::invalidResponse },
        ReceiptCase { "conflict", R"("status":"conflict","revision":2)", Read::decodes },
        ReceiptCase {
            "conflictWithDeletionTime", R"("status":"conflict","revision":2,"deletedAt":4)", Read::invalidResponse },
        ReceiptCase { "purged", R"("status":"purged","revision":9)", Read::decodes },
        ReceiptCase { "deletedWithoutTime", R"("status":"deleted","revision":5)", Read::invalidResponse },
        ReceiptCase { "deleted", R"("status":"deleted","revision":5,"deletedAt":1234.5)", Read::decodes },
        ReceiptCase { "furtherKey", R"("status":"purged","revision":9,"note":"x")", Read::invalidResponse },
        ReceiptCase { "withoutStatus", "\"revision\":9", Read::decoderError },
        ReceiptCase { "revisionAsText", R"("status":"purged","revision":"9")", Read::decoderError },
        ReceiptCase { "statusInOtherCase", R"("status":"NotFound")", Read::decoderError }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
