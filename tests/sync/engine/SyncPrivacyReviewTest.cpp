/*
 * Decodes privacy review replies and checks which result or which kind of failure each one gives.
 * reviewOf builds a base reply that a table entry may then alter, and decoded turns both results
 * and exceptions into one word, so that a single table can hold them all. A separate test encodes
 * reviews and expects decoding to give equal ones back.
 */
#include "SyncFixtures.h"
#include "runtime/JsonWriter.h"
#include "sync/engine/SyncPrivacyReview.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace cantomelle;
using namespace cantomelle::synctest;

namespace {

const std::string kAccount = "0F8FAD5B-D9CB-469F-A165-70867728950E";

// Only an active reply gets a record, whose id 2 matches the reply's own. Other statuses start
// bare, which is complete for notFound but not for purged, which needs a revision. The change runs
// last, so it can replace or erase anything set here.
Json reviewOf(const std::string& status, const std::function<void(Json&)>& change = {})
{
    Json out = { { "accountID", kAccount }, { "id", uuidString(uuid(2)).toStdString() }, { "status", status } };
    if (status == "active")
        out["record"] = active(2, 3, vocabulary(QStringLiteral("W"))).toJson();
    if (change)
        change(out);
    return out;
}

// What decoding makes of a reply: its result's case, or the kind of failure.
std::string decoded(const Json& reply)
{
    // The reply goes through text and back, so the decoder sees parsed JSON and not the values
    // built in the test. An exception of another type is not caught and fails the test.
    try {
        const SyncPrivacyReview review = SyncPrivacyReview::fromJson(json(JsonWriter::writeOrThrow(reply).toStdString()));
        return std::holds_alternative<SyncPrivacyReview::Active>(review.result) ? "active" : "unavailable";
    } catch (const SyncHTTPFailureError& e) {
        return caseName(e.failure());
    } catch (const SyncFailureError& e) {
        return caseName(e.failure());
    } catch (const JsonDecodingError&) {
        return "decoding";
    }
}

struct ReviewCase {
    const char* name;
    Json reply;
    std::string expected;
};

// GoogleTest finds this through the type's namespace and prints the case's name in place of the
// object's bytes.
void PrintTo(const ReviewCase& c, std::ostream* out)
{
    *out << c.name;
}

class SyncPrivacyReviewReply : public ::testing::TestWithParam<ReviewCase> { };

TEST_P(SyncPrivacyReviewReply, DecodesOnlyTheShapesItMayHave)
{
    EXPECT_EQ(decoded(GetParam().reply), GetParam().expected);
}

// The kind of failure tells where decoding stopped. A missing id or a mistyped field is
// "decoding", while fields that contradict each other are "invalidResponse", such as a record with
// id 3 in a reply for id 2. Faults inside the record keep their own kind: revision 0 gives
// "invalidRevision". A conflict is refused even with a revision, since a review may not have that
// status.
INSTANTIATE_TEST_SUITE_P(Table, SyncPrivacyReviewReply,
    ::testing::Values(ReviewCase { "active", reviewOf("active"), "active" },
        ReviewCase { "active_with_a_deletion_time",
            reviewOf("active", [](Json& j) { j["deletedAt"] = 4; }), "invalidResponse" },
        ReviewCase { "active_without_a_record", reviewOf("active", [](Json& j) { j.erase("record"); }),
            "invalidResponse" },
        ReviewCase { "active_record_of_another_id",
            reviewOf("active", [](Json& j) { j["record"] = active(3, 3, vocabulary(QStringLiteral("W"))).toJson(); }),
            "invalidResponse" },
        ReviewCase { "active_whose_record_is_deleted",
            reviewOf("active",
                [](Json& j) { j["record"] = deleted(2, 3, vocabulary(QStringLiteral("W"))).toJson(); }),
            "invalidResponse" },
        ReviewCase { "active_record_at_revision_zero",
            reviewOf("active", [](Json& j) { j["record"] = active(2, 0, vocabulary(QStringLiteral("W"))).toJson(); }),
            "invalidRevision" },
        ReviewCase { "active_value_breaking_a_rule",
            reviewOf("active",
                [](Json& j) { j["record"] = active(2, 3, vocabulary(QString(QChar(u'\0')))).toJson(); }),
            "invalidRequest" },
        ReviewCase { "mistyped_record", reviewOf("active", [](Json& j) { j["record"] = 5; }), "decoding" },
        ReviewCase { "purged", reviewOf("purged", [](Json& j) { j["revision"] = 4; }), "unavailable" },
        ReviewCase { "deleted",
            reviewOf("deleted",
                [](Json& j) {
                    // A deleted reply carries both a revision and a deletion time, where a purged
                    // one is accepted with the revision alone.
                    j["revision"] = 4;
                    j["deletedAt"] = 12.5;
                }),
            "unavailable" },
        ReviewCase { "not_found", reviewOf("notFound"), "unavailable" },
        ReviewCase { "conflict", reviewOf("conflict", [](Json& j) { j["revision"] = 4; }), "invalidResponse" },
        ReviewCase { "receipt_breaking_its_rules", reviewOf("purged"), "invalidResponse" },
        ReviewCase { "without_an_id", reviewOf("notFound", [](Json& j) { j.erase("id"); }), "decoding" },
        ReviewCase { "status_not_text", reviewOf("active", [](Json& j) { j["status"] = 1; }), "decoding" }),
    [](const ::testing::TestParamInfo<ReviewCase>& info) { return std::string(info.param.name); });

TEST(SyncPrivacyReview, EncodesToWhatDecodesBackEqual)
{
    const QUuid account = *parseUuid(QString::fromStdString(kAccount));
    // The two entries cover both result cases. The slash in the first may be written plain or
    // escaped in JSON and must read back the same, and the second has a fractional deletion time
    // to preserve.
    const std::vector<SyncPrivacyReview> reviews = {
        { account, uuid(2), SyncPrivacyReview::Active { active(2, 3, vocabulary(QStringLiteral("a/b"))) } },
        { account, uuid(2),
            SyncPrivacyReview::Unavailable { { account, uuid(2), SyncPrivacyReceipt::Status::deleted, 4, 12.5 } } },
    };
    for (const SyncPrivacyReview& review : reviews) {
        const QByteArray text = JsonWriter::writeOrThrow(review.toJson());
        EXPECT_EQ(SyncPrivacyReview::fromJson(json(text.toStdString())), review) << text.toStdString();
    }
}

} // namespace
