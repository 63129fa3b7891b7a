/*
 * Checks the JSON form of the links that tie the library and history to a sync account, and of the
 * privacy marker they can carry. Documents are decoded, written back and compared, which pins the
 * key names and shows that absent fields stay out. A second group of documents must be refused
 * with a decoding error.
 */
#include "runtime/JsonCoding.h"
#include "store/HistorySyncLink.h"
#include "store/LibrarySyncLink.h"

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

const std::string kAccount = "1B4E28BA-2FA1-11D2-883F-0016D3CCA427";
// Kept as text because it is spliced into larger documents as well as parsed alone. It is built
// from kAccount, which must stay above it: objects at namespace scope in one source file are
// initialised in the order they are defined.
const std::string kMarker = R"({"requestID":"6BA7B810-9DAD-11D1-80B4-00C04FD430C8","receipt":{"accountID":")" + kAccount
    + R"(","id":"0F8FAD5B-D9CB-469F-A165-70867728950E","status":"deleted","revision":5,"deletedAt":77.5}})";

Json parsed(const std::string& text)
{
    return Json::parse(text);
}

TEST(SyncLinksTest, ALibraryLinkWithNothingElseHasTwoKeys)
{
    const Json doc = parsed(R"({"accountID":")" + kAccount + R"(","removedFromDevice":false})");
    const LibrarySyncLink link = LibrarySyncLink::fromJson(JsonValue(doc));
    // The absent baseline, decision and marker must not appear as null, or the document would have
    // more than its two keys.
    EXPECT_EQ(link.toJson(), doc);
}

TEST(SyncLinksTest, AFullLibraryLinkRoundTrips)
{
    // The baseline's state is an object keyed by the state's name, with the value under "_0" and
    // the time under "at". The comparison below fails if any of these keys is spelled differently
    // when written.
    const Json doc
        = parsed(R"({"accountID":")" + kAccount + R"(","baseline":{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E",
        "kind":"snippet","revision":4,"state":{"deleted":{"_0":{"snippet":{"phrase":"p","text":"t"}},"at":9}}},
        "removedFromDevice":true,"appliedDecisionID":"C56A4180-65AA-42EC-A945-5FD21DEC0538","privacyMarker":)"
            + kMarker + "}");
    const LibrarySyncLink link = LibrarySyncLink::fromJson(JsonValue(doc));
    EXPECT_EQ(link.toJson(), doc);
    EXPECT_EQ(LibrarySyncLink::fromJson(JsonValue(link.toJson())), link);

    // Changes a single field, to show that equality takes the decision identifier into account.
    LibrarySyncLink other = link;
    other.appliedDecisionID = QUuid::createUuid();
    EXPECT_FALSE(other == link);
}

TEST(SyncLinksTest, AHistoryLinkRoundTripsWithItsOptionalFieldsLeftOut)
{
    const Json minimal = parsed(R"({"accountID":")" + kAccount + R"(","revision":5,"state":"deleted","recordDigest":")"
        + std::string(64, 'c') + R"(","removedFromDevice":false})");
    const HistorySyncLink link = HistorySyncLink::fromJson(JsonValue(minimal));
    EXPECT_EQ(link.state, HistorySyncLink::State::deleted);
    EXPECT_EQ(link.toJson(), minimal);

    // Starts from the minimal document and adds each optional field, so both forms share the same
    // account, revision and record digest.
    Json full = minimal;
    full["state"] = "active";
    full["valueDigest"] = std::string(64, 'd');
    full["appliedDecisionID"] = "C56A4180-65AA-42EC-A945-5FD21DEC0538";
    full["privacyMarker"] = parsed(kMarker);
    full["deleteEverywhere"] = true;
    full["sendEdit"] = false;
    const HistorySyncLink back = HistorySyncLink::fromJson(JsonValue(full));
    EXPECT_EQ(HistorySyncLink::fromJson(JsonValue(back.toJson())), back);
    EXPECT_EQ(back.sendEdit, false);
    EXPECT_FALSE(back == link);
}

struct Refusal {
    const char* name;
    std::string document;
};

class SyncLinkRefusals : public ::testing::TestWithParam<Refusal> { };

TEST_P(SyncLinkRefusals, FailToDecode)
{
    const Json doc = parsed(GetParam().document);
    // Picks the decoder by the top-level "revision" key, which the history cases have and the
    // library cases lack. A revision inside a baseline or receipt does not count. A new history
    // case without that key would be sent to the library decoder.
    if (doc.contains("revision"))
        EXPECT_THROW(HistorySyncLink::fromJson(JsonValue(doc)), JsonDecodingError);
    else
        EXPECT_THROW(LibrarySyncLink::fromJson(JsonValue(doc)), JsonDecodingError);
}

// The decoders do not repair what they read: "no" is not taken as false, "Active" is not taken as
// "active", and 1.5 is not rounded to a revision. A fault inside a nested marker or baseline fails
// the whole link, as with the "notFound" receipt that carries a revision.
INSTANTIATE_TEST_SUITE_P(Cases, SyncLinkRefusals,
    ::testing::Values(Refusal { "libraryWithoutAccount", R"({"removedFromDevice":false})" },
        Refusal { "libraryWithoutRemovedFlag", R"({"accountID":")" + kAccount + R"("})" },
        Refusal { "libraryRemovedAsText", R"({"accountID":")" + kAccount + R"(","removedFromDevice":"no"})" },
        Refusal { "libraryBaselineWithoutState",
            R"({"accountID":")" + kAccount
                + R"(","removedFromDevice":false,"baseline":{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","kind":"snippet","revision":1}})" },
        Refusal { "markerWithoutReceipt",
            R"({"accountID":")" + kAccount
                + R"(","removedFromDevice":false,"privacyMarker":{"requestID":"6BA7B810-9DAD-11D1-80B4-00C04FD430C8"}})" },
        Refusal { "markerReceiptWithExtraKey",
            R"({"accountID":")" + kAccount
                + R"(","removedFromDevice":false,"privacyMarker":{"requestID":"6BA7B810-9DAD-11D1-80B4-00C04FD430C8",
                    "receipt":{"accountID":")"
                + kAccount + R"(","id":"0F8FAD5B-D9CB-469F-A165-70867728950E","status":"notFound","revision":1}}})" },
        Refusal { "historyStateInOtherCase",
            R"({"accountID":")" + kAccount
                + R"(","revision":1,"state":"Active","recordDigest":"x","removedFromDevice":false})" },
        Refusal { "historyWithoutRecordDigest",
            R"({"accountID":")" + kAccount + R"(","revision":1,"state":"active","removedFromDevice":false})" },
        Refusal { "historyFractionalRevision",
            R"({"accountID":")" + kAccount
                + R"(","revision":1.5,"state":"active","recordDigest":"x","removedFromDevice":false})" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SyncLinksTest, AMarkerWithoutKeptFlagLeavesItOut)
{
    const PrivacyMarker marker = PrivacyMarker::fromJson(JsonValue(parsed(kMarker)));
    // A missing flag stays unset and is not written back, so reading and writing an existing
    // marker adds no key.
    EXPECT_FALSE(marker.keptLocalCopy);
    EXPECT_FALSE(marker.toJson().contains("keptLocalCopy"));
    PrivacyMarker kept = marker;
    kept.keptLocalCopy = true;
    EXPECT_EQ(PrivacyMarker::fromJson(JsonValue(kept.toJson())), kept);
    // Unset and true must compare as different, or a change to the flag alone would go unnoticed.
    EXPECT_FALSE(kept == marker);
}

} // namespace
