/*
 * Fixes the JSON form of SyncScopeReceipt and the wiring of SyncControlTransport. The table
 * separates receipts that decode from those that do not, and accepted ones must survive encoding
 * and decoding again. The transport test puts recording lambdas in its function members and calls
 * each once.
 */
#include "sync/engine/SyncControlTransport.h"
#include "sync/engine/SyncScopeReceipt.h"
#include "runtime/JsonCoding.h"

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

struct ScopeReceiptCase {
    const char* name;
    const char* json;
    // False means that fromJson() must throw JsonDecodingError.
    bool decodes;
};

class SyncScopeReceiptShapes : public ::testing::TestWithParam<ScopeReceiptCase> { };

TEST_P(SyncScopeReceiptShapes, DecodeWithAllThreeKeys)
{
    const ScopeReceiptCase& c = GetParam();
    // Parsed before the throw is expected, so a refusal concerns the receipt's shape and not the
    // JSON syntax.
    const Json json = Json::parse(c.json);
    if (!c.decodes) {
        EXPECT_THROW(SyncScopeReceipt::fromJson(JsonValue(json)), JsonDecodingError);
        return;
    }
    const SyncScopeReceipt receipt = SyncScopeReceipt::fromJson(JsonValue(json));
    EXPECT_EQ(SyncScopeReceipt::fromJson(JsonValue(receipt.toJson())), receipt);
}

// The account may be in either letter case, but scope names are exact: "library" decodes and
// "Library" does not. `enabled` must be a JSON boolean, so the text "true" is refused.
INSTANTIATE_TEST_SUITE_P(Cases, SyncScopeReceiptShapes,
    ::testing::Values(
        ScopeReceiptCase { "enabled",
            R"({"accountID":"0F8FAD5B-D9CB-469F-A165-70867728950E","scope":"history","enabled":true})", true },
        // The transport refuses it; the decoder does not.
        ScopeReceiptCase { "disabled",
            R"({"accountID":"0F8FAD5B-D9CB-469F-A165-70867728950E","scope":"library","enabled":false})", true },
        ScopeReceiptCase { "lowerCaseAccount",
            R"({"accountID":"0f8fad5b-d9cb-469f-a165-70867728950e","scope":"preferences","enabled":true})", true },
        ScopeReceiptCase { "furtherKeyIgnored",
            R"({"accountID":"0F8FAD5B-D9CB-469F-A165-70867728950E","scope":"library","enabled":true,"x":1})", true },
        ScopeReceiptCase { "withoutEnabled",
            R"({"accountID":"0F8FAD5B-D9CB-469F-A165-70867728950E","scope":"library"})", false },
        ScopeReceiptCase { "withoutScope",
            R"({"accountID":"0F8FAD5B-D9CB-469F-A165-70867728950E","enabled":true})", false },
        ScopeReceiptCase { "unknownScope",
            R"({"accountID":"0F8FAD5B-D9CB-469F-A165-70867728950E","scope":"Library","enabled":true})", false },
        ScopeReceiptCase { "enabledAsText",
            R"({"accountID":"0F8FAD5B-D9CB-469F-A165-70867728950E","scope":"library","enabled":"true"})", false },
        ScopeReceiptCase { "accountNotUuid", R"({"accountID":"me","scope":"library","enabled":true})", false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SyncScopeReceipt, EncodesItsThreeFieldsInOrder)
{
    const SyncScopeReceipt receipt { QUuid("{0f8fad5b-d9cb-469f-a165-70867728950e}"), SyncScope::history, true };
    // Comparing the text also fixes key order and the upper-case account without braces, although
    // the QUuid was given in lower case with them.
    EXPECT_EQ(receipt.toJson().dump(),
        R"({"accountID":"0F8FAD5B-D9CB-469F-A165-70867728950E","scope":"history","enabled":true})");
}

TEST(SyncControlTransport, HandsEachCallToItsOwnFunction)
{
    // Declared before the transport, so it outlives the lambdas that refer to it.
    std::vector<std::string> calls;
    SyncControlTransport transport;
    transport.startEnable = [&](SyncScope scope) {
        calls.push_back("enable " + rawValue(scope).toStdString());
        // An empty request is enough, since nothing here awaits or cancels it.
        return SyncRequest<SyncScopeReceipt> {};
    };
    transport.startDelete = [&](const QUuid&, qint64 base) {
        calls.push_back("delete " + std::to_string(base));
        return SyncRequest<SyncPrivacyReceipt> {};
    };
    transport.startStorageUsage = [&] {
        calls.push_back("usage");
        return SyncRequest<SyncStorageUsage> {};
    };
    transport.startEnable(SyncScope::preferences);
    transport.startDelete(QUuid::createUuid(), 4);
    transport.startStorageUsage();
    EXPECT_EQ(calls, (std::vector<std::string> { "enable preferences", "delete 4", "usage" }));
}

} // namespace
