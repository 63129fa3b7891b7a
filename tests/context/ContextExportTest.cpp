/*
 * Covers which entries of a personal context may be exported and the exact text the export then
 * takes. The refusal tests build entries with or without an approval, declare some sources current
 * and read the error of makeExport at a chosen time. The output tests skip that path: golden puts
 * an export together by hand, so the Markdown and JSON depend on no random id. Times are seconds
 * from the start of 2001 in UTC.
 */
#include "ContextRecords.h"
#include "context/ContextExport.h"
#include "support/TextPrinter.h"

#include <gtest/gtest.h>

#include <limits>

using namespace cantomelle;
using test::contextError;
using test::someEntry;

namespace {

constexpr double kHour = 3600;
// 2026-05-01T09:30:00Z, 2026-06-01T00:00:00Z and 2026-05-02T00:00:00Z.
constexpr double kReviewed = 799320600;
constexpr double kExpires = 801964800;
constexpr double kExported = 799372800;

// The approval names the entry's own revision, as the document's rules ask, so only the two times
// decide whether it can be used.
ContextEntry approved(double reviewedAt, double expiresAt)
{
    ContextEntry entry = someEntry();
    entry.approval = ContextApproval { entry.revision, reviewedAt, expiresAt };
    return entry;
}

// Joins the sources of the given entries into the set that makeExport takes as up to date. Leaving
// an entry out is how a test makes it stale.
ContextSourceSet currentOf(const std::vector<ContextEntry>& entries)
{
    ContextSourceSet current;
    for (const ContextEntry& entry : entries)
        current.insert(entry.sources.begin(), entry.sources.end());
    return current;
}

// Exports a document of one entry with all its sources current, so a refusal comes from the
// approval, the time or the entry itself.
std::optional<ContextError> exportAt(const ContextEntry& entry, double time)
{
    const PersonalContext document { 1, { entry } };
    return contextError([&] { document.makeExport({ entry.id }, currentOf(document.entries), time); });
}

TEST(ContextExportTest, AnApprovalAllowsExportFromItsReviewUntilJustBeforeItsExpiry)
{
    // The window is 2 * 3600 = 7200 seconds, from 799320600 to 799327800. Its start belongs to it
    // and its end does not.
    const double ten = kReviewed, noon = kReviewed + 2 * kHour;
    const ContextEntry entry = approved(ten, noon);
    EXPECT_FALSE(exportAt(entry, ten));
    EXPECT_FALSE(exportAt(entry, noon - 1));
    EXPECT_EQ(exportAt(entry, noon), ContextError::reviewRequired);
    EXPECT_EQ(exportAt(entry, ten - 1), ContextError::reviewRequired) << "reviewed in the future";
    EXPECT_EQ(exportAt(someEntry(), ten), ContextError::reviewRequired);
    // A time that is not finite is refused as an invalid document, not taken as a moment long
    // after the expiry.
    EXPECT_EQ(exportAt(entry, std::numeric_limits<double>::infinity()), ContextError::invalidDocument);
}

TEST(ContextExportTest, EntriesAreExaminedInDocumentOrder)
{
    const ContextEntry first = approved(kReviewed, kExpires);
    const ContextEntry second = approved(kReviewed, kExpires);
    // Only the first entry's sources are current. The second has a random source of its own and
    // stays stale until the insert further down.
    ContextSourceSet current = currentOf({ first });
    const PersonalContext document { 1, { first, second } };
    const std::set<QUuid> both { first.id, second.id };
    EXPECT_EQ(contextError([&] { document.makeExport(both, current, kExported); }), ContextError::staleSource);

    // The new first entry is both unapproved and stale, and the second is stale too; the expected
    // error shows that the missing approval is reported first.
    const PersonalContext unapprovedFirst { 1, { someEntry(), second } };
    const std::set<QUuid> bothAgain { unapprovedFirst.entries[0].id, second.id };
    EXPECT_EQ(contextError([&] { unapprovedFirst.makeExport(bothAgain, current, kExported); }),
        ContextError::reviewRequired);

    EXPECT_EQ(contextError([&] { document.makeExport({}, current, kExported); }), ContextError::emptySelection);
    EXPECT_EQ(contextError([&] { document.makeExport({ QUuid::createUuid() }, current, kExported); }),
        ContextError::missingEntry);

    current.insert(second.sources.begin(), second.sources.end());
    // The export must follow the document, not the selection, which is a std::set sorted by id and
    // carries no order of the caller's.
    const ContextExport out = document.makeExport({ second.id, first.id }, current, kExported);
    EXPECT_EQ(out.entries, (std::vector<ContextEntry> { first, second }));
    EXPECT_EQ(out.exportedAt, kExported);
    EXPECT_EQ(out.version, 1);
}

TEST(ContextExportTest, AnApprovalOfAnOlderRevisionIsNoDocumentToExport)
{
    ContextEntry edited = approved(kReviewed, kExpires);
    // approved left both revisions at 1, so both are moved to get an approval one behind its
    // entry.
    edited.revision = 3;
    edited.approval->revision = 2;
    // The document's own rules come first, and such an entry breaks them.
    EXPECT_EQ(exportAt(edited, kExported), ContextError::invalidEntry);
}

// A fixed export for the byte comparisons. It is built directly, so makeExport and its checks do
// not run.
ContextExport golden()
{
    ContextEntry entry;
    entry.id = QUuid(QStringLiteral("{11111111-2222-4333-8444-555555555555}"));
    entry.revision = 2;
    entry.section = ContextSection::currentWork;
    entry.kind = ContextStatementKind::confirmedFact;
    entry.text = QStringLiteral("Line one\r\nLine two\n\nLine four a/b");
    entry.sources = {
        { QUuid(QStringLiteral("{0a0a0a0a-0000-4000-8000-000000000001}")),
            QUuid(QStringLiteral("{b1b1b1b1-0000-4000-8000-000000000002}")) },
        { QUuid(QStringLiteral("{0b0b0b0b-0000-4000-8000-000000000003}")),
            QUuid(QStringLiteral("{c2c2c2c2-0000-4000-8000-000000000004}")) },
    };
    entry.approval = ContextApproval { 2, kReviewed, kExpires };
    return { 1, kExported, { entry } };
}

TEST(ContextExportTest, MarkdownIsByteForByte)
{
    // The carriage return and the line feed each end a line, so the CRLF in the text leaves an
    // indented blank line after "Line one". Source ids come out in upper case though golden spells
    // them in lower case, and are joined as record@revision.
    const QString expected = QString::fromUtf8(
        "# Personal Context\n"
        "\n"
        "Reviewed statements exported by Cantomelle.\n"
        "\n"
        "## Current work \u00B7 Confirmed fact\n"
        "\n"
        "Entry: 11111111-2222-4333-8444-555555555555 \u00B7 revision 2\n"
        "\n"
        "    Line one\n"
        "    \n"
        "    Line two\n"
        "    \n"
        "    Line four a/b\n"
        "\n"
        "Sources: 0A0A0A0A-0000-4000-8000-000000000001@B1B1B1B1-0000-4000-8000-000000000002, "
        "0B0B0B0B-0000-4000-8000-000000000003@C2C2C2C2-0000-4000-8000-000000000004\n"
        "Reviewed: 2026-05-01T09:30:00Z\n"
        "Expires: 2026-06-01T00:00:00Z\n");
    EXPECT_EQ(golden().markdown(), expected);
    // Without entries the heading and the sentence remain, with no blank line after them.
    const ContextExport empty { 1, kExported, {} };
    EXPECT_EQ(empty.markdown(),
        QStringLiteral("# Personal Context\n\nReviewed statements exported by Cantomelle.\n"));
}

TEST(ContextExportTest, EveryLineBreakCharacterSplitsTheStatement)
{
    ContextExport out = golden();
    // The literal is cut after \x0B and \x0C because a hex escape would otherwise swallow the d or
    // e that follows. Five different breaks give six lines.
    out.entries[0].text = QString::fromUtf8("a\u2028b\u0085c\x0B" "d\x0C" "e\u2029f");
    EXPECT_TRUE(out.markdown().contains(QStringLiteral("    a\n    b\n    c\n    d\n    e\n    f\n")));
}

TEST(ContextExportTest, JsonIsByteForByte)
{
    // In a raw string backslashes stand as written, so the output itself must hold the escapes \r,
    // \n and \/. Keys are sorted, and no line break follows the last brace.
    const QByteArray expected = R"({
  "entries" : [
    {
      "approval" : {
        "expiresAt" : "2026-06-01T00:00:00Z",
        "reviewedAt" : "2026-05-01T09:30:00Z",
        "revision" : 2
      },
      "id" : "11111111-2222-4333-8444-555555555555",
      "kind" : "confirmedFact",
      "revision" : 2,
      "section" : "currentWork",
      "sources" : [
        {
          "recordID" : "0A0A0A0A-0000-4000-8000-000000000001",
          "revisionID" : "B1B1B1B1-0000-4000-8000-000000000002"
        },
        {
          "recordID" : "0B0B0B0B-0000-4000-8000-000000000003",
          "revisionID" : "C2C2C2C2-0000-4000-8000-000000000004"
        }
      ],
      "text" : "Line one\r\nLine two\n\nLine four a\/b"
    }
  ],
  "exportedAt" : "2026-05-02T00:00:00Z",
  "version" : 1
})";
    EXPECT_EQ(golden().jsonData(), expected);
    EXPECT_EQ(golden().jsonData(), golden().jsonData());
}

struct DateCase {
    // Counted from 2001-01-01T00:00:00Z, so earlier dates are negative.
    double seconds;
    const char* written;
};

class ExportDateTest : public ::testing::TestWithParam<DateCase> { };

// A hand-edited file may hold any finite date; what is written stays a date.
const DateCase kDateCases[] = {
    { 0, "2001-01-01T00:00:00Z" },
    { 0.999, "2001-01-01T00:00:00Z" },
    { -0.5, "2000-12-31T23:59:59Z" },
    { kReviewed, "2026-05-01T09:30:00Z" },
    { 1e300, "9999-12-31T23:59:59Z" },
    { -1e300, "0001-01-01T00:00:00Z" },
};

// Fractions go down, not towards zero: -0.5 becomes -1 and gives 23:59:59 of the day before.
// Values beyond the calendar stop at its ends, in the years 1 and 9999.
TEST_P(ExportDateTest, IsWholeSecondsDownInUtc)
{
    EXPECT_EQ(exportDate(GetParam().seconds), QString::fromLatin1(GetParam().written));
}

INSTANTIATE_TEST_SUITE_P(Dates, ExportDateTest, ::testing::ValuesIn(kDateCases));

} // namespace
