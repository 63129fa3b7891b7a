#include "syncrecords/SyncPrivacyReceipt.h"
#include "runtime/JsonCoding.h"

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

struct ReceiptCase {
    const char* name;
    const char* fields; // after accountID and id
    bool decodes;
};

class SyncPrivacyReceiptShapes : public ::testing::TestWithParam<ReceiptCase> { };

TEST_P(SyncPrivacyReceiptShapes, DecodeOnlyWithTheKeysTheirStatusCallsFor)
{
    const ReceiptCase& c = GetParam();
    const Json json = Json::parse(std::string(R"({"accountID":"0F8FAD5B-D9CB-469F-A165-70867728950E",)"
                                              R"("id":"1B4E28BA-2FA1-11D2-883F-0016D3CCA427",)")
        + c.fields + "}");
    if (!c.decodes) {
        EXPECT_THROW(SyncPrivacyReceipt::fromJson(JsonValue(json)), JsonDecodingError);
        return;
    }
    const SyncPrivacyReceipt receipt = SyncPrivacyReceipt::fromJson(JsonValue(json));
    EXPECT_EQ(receipt.toJson(), json) << "a decoded receipt encodes back to the same keys";
}

INSTANTIATE_TEST_SUITE_P(Cases, SyncPrivacyReceiptShapes,
    ::testing::Values(ReceiptCase { "notFound", R"("status":"notFound")", true },
        ReceiptCase { "notFoundWithRevision", R"("status":"notFound","revision":3)", false },
        ReceiptCase { "notFoundWithNullRevision", R"("status":"notFound","revision":null)", false },
        ReceiptCase { "conflictWithoutRevision", R"("status":"conflict")", false },
        ReceiptCase { "conflictAtRevisionZero", R"("status":"conflict","revision":0)", false },
        ReceiptCase { "conflict", R"("status":"conflict","revision":2)", true },
        ReceiptCase { "conflictWithDeletionTime", R"("status":"conflict","revision":2,"deletedAt":4)", false },
        ReceiptCase { "purged", R"("status":"purged","revision":9)", true },
        ReceiptCase { "deletedWithoutTime", R"("status":"deleted","revision":5)", false },
        ReceiptCase { "deleted", R"("status":"deleted","revision":5,"deletedAt":1234.5)", true },
        ReceiptCase { "furtherKey", R"("status":"purged","revision":9,"note":"x")", false },
        ReceiptCase { "statusInOtherCase", R"("status":"NotFound")", false }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
