/*
 * Checks how an approved export becomes the snapshot that is shared: which entries are accepted,
 * when it expires and the bytes it is written as. The tests build approved entries, change a
 * detail, wrap them with exportOf and pass them to makeContextShareSnapshot at the fixed time
 * kNow. refusal keeps only the error, while other tests look into the snapshot or its JSON. The
 * size limit applies to that JSON, so sized measures an encoded snapshot first and then fills it
 * up.
 */
#include "ShareFixtures.h"
#include "context/ContextShareError.h"
#include "context/ContextShareSnapshot.h"
#include "runtime/JsonWriter.h"

#include <gtest/gtest.h>

#include <functional>

using namespace cantomelle;

namespace {

// 2026-01-01T00:00:00Z, in seconds from the start of 2001.
constexpr double kNow = 788'918'400.0;
// 30 * 86,400 seconds.
constexpr double kThirtyDays = 2'592'000;

// Builds the snapshot only for its error; an accepted export gives none.
std::optional<ContextShareError> refusal(const ContextExport& exported)
{
    return test::thrownError<ContextShareFailure>([&] { makeContextShareSnapshot(exported, kNow); });
}

std::vector<ContextEntry> approved(std::size_t count)
{
    std::vector<ContextEntry> entries;
    for (std::size_t i = 0; i < count; ++i)
        entries.push_back(test::approvedEntry(kNow));
    return entries;
}

struct Case {
    const char* name;
    // Edits a list of two approved entries that would be accepted as they are.
    std::function<void(std::vector<ContextEntry>&)> change;
    bool accepted;
};

class SnapshotCases : public ::testing::TestWithParam<Case> { };

TEST_P(SnapshotCases, AcceptsOnlyCurrentApprovals)
{
    std::vector<ContextEntry> entries = approved(2);
    GetParam().change(entries);
    const std::optional<ContextShareError> error = refusal(test::exportOf(entries, kNow));
    if (GetParam().accepted)
        EXPECT_EQ(error, std::nullopt);
    else
        EXPECT_EQ(error, ContextShareError::invalidSelection);
}

// The approval window includes its start and excludes its end: reviewed at kNow passes, expiring
// at kNow does not. The cases that edit e[1] leave the first entry valid, so a single bad entry
// refuses the whole export.
INSTANTIATE_TEST_SUITE_P(Entries, SnapshotCases,
    ::testing::Values(Case { "none", [](auto& e) { e.clear(); }, false },
        Case { "one", [](auto& e) { e.resize(1); }, true },
        Case { "hundred", [](auto& e) { e = approved(100); }, true },
        Case { "hundredAndOne", [](auto& e) { e = approved(101); }, false },
        Case { "noApproval", [](auto& e) { e[1].approval.reset(); }, false },
        Case { "olderRevision", [](auto& e) { e[1].revision = 2; }, false },
        Case { "reviewedOneSecondAhead", [](auto& e) { e[1].approval->reviewedAt = kNow + 1; }, false },
        Case { "reviewedNow", [](auto& e) { e[1].approval->reviewedAt = kNow; }, true },
        Case { "expiringNow", [](auto& e) { e[1].approval->expiresAt = kNow; }, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ContextShareSnapshot, ExpiresAtTheEarliestOfThirtyDaysAndEveryApproval)
{
    std::vector<ContextEntry> entries = approved(2);
    EXPECT_EQ(makeContextShareSnapshot(test::exportOf(entries, kNow), kNow).expiresAt, kNow + kThirtyDays);
    // One approval that ends in an hour is enough to shorten the whole snapshot from thirty days.
    entries[1].approval->expiresAt = kNow + 3600;
    EXPECT_EQ(makeContextShareSnapshot(test::exportOf(entries, kNow), kNow).expiresAt, kNow + 3600);
}

TEST(ContextShareSnapshot, WritesEntriesInExportOrderWithLowerCaseIdsAndTheExpiry)
{
    std::vector<ContextEntry> entries = approved(2);
    entries[0].id = QUuid(QStringLiteral("ABCDEF01-2345-6789-ABCD-EF0123456789"));
    entries[0].section = ContextSection::currentWork;
    entries[0].kind = ContextStatementKind::confirmedFact;
    // One minute before kNow and one hour after it, hence 23:59:00 on the last day of 2025 and
    // 01:00:00 on the first of 2026. That hour is also the earliest end, so the snapshot expires
    // with it.
    entries[0].approval = ContextApproval { 1, 788'918'400 - 60, 788'918'400 + 3600 };
    const ContextShareSnapshot snapshot = makeContextShareSnapshot(test::exportOf(entries, kNow), kNow);
    ASSERT_EQ(snapshot.entries.size(), 2u);
    EXPECT_EQ(snapshot.entries[0],
        (ContextShareSnapshot::Entry { QStringLiteral("abcdef01-2345-6789-abcd-ef0123456789"), 1, QStringLiteral("currentWork"),
            QStringLiteral("confirmedFact"), entries[0].text, QStringLiteral("2025-12-31T23:59:00Z"),
            QStringLiteral("2026-01-01T01:00:00Z") }));
    EXPECT_EQ(snapshot.entries[1].id, entries[1].id.toString(QUuid::WithoutBraces).toLower());
    const QByteArray json = snapshot.jsonData();
    // The keys are not sorted: version comes first, then entries, and expiresAt closes the object.
    EXPECT_TRUE(json.startsWith(R"({"version":1,"entries":[{"id":"abcdef01-2345-6789-abcd-ef0123456789","revision":1,)"));
    EXPECT_TRUE(json.endsWith(R"(],"expiresAt":"2026-01-01T01:00:00Z"})")) << json.toStdString();
}

TEST(ContextShareSnapshot, EncodesTheBytesOfItsTreeWhateverTheText)
{
    // Texts that need care when encoded: quotes and backslashes, control characters, an emoji
    // joined from several code points, half of a surrogate pair and a null string.
    const QString awkward[] = { QStringLiteral("plain"), QStringLiteral("a/b \\ \"quoted\""),
        QStringLiteral("tab\tnew\nline\x01"), QStringLiteral("Zoë’s café 👩‍💻"), QString(QChar(0xD800)) + QStringLiteral("lone"),
        QString() };
    std::vector<ContextEntry> entries = approved(std::size(awkward));
    for (std::size_t index = 0; index < std::size(awkward); ++index)
        entries[index].text = awkward[index];
    const ContextShareSnapshot snapshot = makeContextShareSnapshot(test::exportOf(entries, kNow), kNow);
    // jsonData must give the same bytes as the general writer run over the snapshot's tree with
    // these options, so a change to only one of the two shows up here.
    const JsonWriteOptions compact { .sortedKeys = false, .escapeSlashes = true, .pretty = false };
    EXPECT_EQ(snapshot.jsonData(), JsonWriter::write(snapshot.toJson(), compact).value());
}

// Thirty entries whose texts of "a" bring the encoded snapshot to exactly `bytes`.
std::vector<ContextEntry> sized(qsizetype bytes)
{
    std::vector<ContextEntry> entries = approved(30);
    for (ContextEntry& entry : entries)
        entry.text.clear();
    // With empty texts this measures everything else in the snapshot. Each a adds one byte to the
    // JSON, so the difference is the number of letters to spread.
    qsizetype missing = bytes - makeContextShareSnapshot(test::exportOf(entries, kNow), kNow).jsonData().size();
    for (ContextEntry& entry : entries) {
        // Entries take 8192 letters each until nothing is missing, and later ones then get 0.
        // Thirty entries hold at most 30 * 8192 = 245,760 letters, so a larger gap would leave the
        // snapshot short of the size asked for.
        const qsizetype share = std::min<qsizetype>(missing, 8192);
        entry.text = QString(share, u'a');
        missing -= share;
    }
    return entries;
}

TEST(ContextShareSnapshot, MeasuresTheLimitOnTheEncodedFormWithSlashesEscaped)
{
    std::vector<ContextEntry> entries = sized(ContextShareSnapshot::maxEncodedBytes);
    EXPECT_EQ(refusal(test::exportOf(entries, kNow)), std::nullopt);
    // A slash is written as \/, two bytes, so it stands in for two letters and the size stays at
    // the limit.
    entries[0].text.replace(0, 2, QStringLiteral("/"));
    EXPECT_EQ(refusal(test::exportOf(entries, kNow)), std::nullopt);
    // The second slash adds two bytes. The text again has as many characters as at the start, so a
    // limit on the unescaped form would still let it pass.
    entries[0].text.replace(0, 1, QStringLiteral("//"));
    EXPECT_EQ(refusal(test::exportOf(entries, kNow)), ContextShareError::invalidSelection);
    EXPECT_EQ(refusal(test::exportOf(sized(ContextShareSnapshot::maxEncodedBytes + 1), kNow)),
        ContextShareError::invalidSelection);
}

} // namespace
