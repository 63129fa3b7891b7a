/*
 * Checks the rules of the in-memory document without any file: which entries are valid, how
 * saving, approving, revoking and removing change it, and how it is read from JSON. An entry's
 * revision ties these together. Saving an edit needs the current revision, raises it by one and
 * drops the approval, while approving and revoking leave it alone. Calls that break a rule throw,
 * and contextError turns the exception into a value to compare.
 */
#include "ContextRecords.h"
#include "runtime/JsonDocument.h"
#include "runtime/JsonWriter.h"

#include <gtest/gtest.h>

#include <limits>

using namespace cantomelle;
using test::contextError;
using test::someEntry;
using test::someSource;

namespace {

// The change is applied to an entry that is otherwise valid, so each case tests one departure from
// the rules.
struct EntryCase {
    const char* name;
    std::function<void(ContextEntry&)> change;
    bool valid;
};

class EntryRuleTest : public ::testing::TestWithParam<EntryCase> { };

// The references name different records, as the valid case of a hundred needs: a record listed
// twice makes an entry invalid.
std::vector<ContextSourceReference> sources(int count)
{
    std::vector<ContextSourceReference> out;
    for (int n = 0; n < count; ++n)
        out.push_back(someSource());
    return out;
}

// The text limit is 8192 bytes of UTF-8, not characters: 4096 letters of two bytes each just fit.
// Trailing whitespace is counted, so 8192 letters and a space are one byte over.
const EntryCase kEntryCases[] = {
    { "ExactlyTheLimit", [](ContextEntry& e) { e.text = QString(8192, u'a'); }, true },
    { "OneByteOver", [](ContextEntry& e) { e.text = QString(8193, u'a'); }, false },
    { "TrailingSpaceOverTheLimit", [](ContextEntry& e) { e.text = QString(8192, u'a') + u' '; }, false },
    { "MultiByteAtTheLimit", [](ContextEntry& e) { e.text = QString(4096, QChar(0x00E9)); }, true },
    { "OnlySpacesAndBreaks", [](ContextEntry& e) { e.text = QStringLiteral(" \n\t\r\n "); }, false },
    { "RevisionZero", [](ContextEntry& e) { e.revision = 0; }, false },
    { "HundredSources", [](ContextEntry& e) { e.sources = sources(100); }, true },
    { "NoSource", [](ContextEntry& e) { e.sources.clear(); }, false },
    { "HundredAndOneSources", [](ContextEntry& e) { e.sources = sources(101); }, false },
    { "SameRecordTwice",
        [](ContextEntry& e) { e.sources.push_back({ e.sources.front().recordID, QUuid::createUuid() }); }, false },
    { "ApprovalOfOlderRevision",
        [](ContextEntry& e) {
            // The entry moves on to revision 2 while the approval stays at 1. An approval is valid
            // only for the revision it was given for.
            e.revision = 2;
            e.approval = ContextApproval { 1, 10, 20 };
        },
        false },
    { "ApprovalExpiringAtReview", [](ContextEntry& e) { e.approval = ContextApproval { 1, 10, 10 }; }, false },
    { "ApprovalNotFinite",
        [](ContextEntry& e) { e.approval = ContextApproval { 1, 10, std::numeric_limits<double>::infinity() }; },
        false },
    { "ExpiredApprovalStillValid", [](ContextEntry& e) { e.approval = ContextApproval { 1, -20, -10 }; }, true },
};

// validate() looks at the entry alone and not at the current time. An approval from -20 to -10
// passes because its expiry comes after its review, whereas 10 to 10 fails.
TEST_P(EntryRuleTest, ValidatesAsTheRulesSay)
{
    ContextEntry entry = someEntry();
    GetParam().change(entry);
    const auto error = contextError([&] { entry.validate(); });
    if (GetParam().valid)
        EXPECT_FALSE(error);
    else
        EXPECT_EQ(error, ContextError::invalidEntry);
}

INSTANTIATE_TEST_SUITE_P(Entries, EntryRuleTest, ::testing::ValuesIn(kEntryCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PersonalContextTest, DocumentRulesComeInOrder)
{
    EXPECT_EQ(contextError([] { PersonalContext { 2, {} }.validate(); }), ContextError::unsupportedVersion);
    EXPECT_FALSE(contextError([] { PersonalContext {}.validate(); }));
    const ContextEntry entry = someEntry();
    // The same entry twice means a repeated id, which is a fault of the document. An entry with
    // empty text, below, is reported as a fault of the entry.
    EXPECT_EQ(contextError([&] { PersonalContext { 1, { entry, entry } }.validate(); }), ContextError::invalidDocument);
    EXPECT_EQ(contextError([] { PersonalContext { 1, { someEntry(), someEntry(QString()) } }.validate(); }),
        ContextError::invalidEntry);
}

TEST(PersonalContextTest, ANewEntryIsAppendedWithItsSourcesSorted)
{
    // The document already has an entry, so the test can tell appending from inserting at the
    // front.
    PersonalContext document { 1, { someEntry() } };
    // The record ids differ in their first byte, 0a, 1a and b0. Passed as high, low, middle, they
    // must be stored as low, middle, high.
    const ContextSourceReference low { QUuid(QStringLiteral("{0a000000-0000-0000-0000-000000000000}")), QUuid::createUuid() };
    const ContextSourceReference high { QUuid(QStringLiteral("{b0000000-0000-0000-0000-000000000000}")), QUuid::createUuid() };
    const ContextSourceReference middle { QUuid(QStringLiteral("{1a000000-0000-0000-0000-000000000000}")), QUuid::createUuid() };
    // With neither an id nor a revision the call creates an entry, which starts at revision 1
    // without approval.
    document.saveEntry(std::nullopt, std::nullopt, ContextSection::aboutMe, ContextStatementKind::confirmedFact,
        QStringLiteral("Works on compilers."), { high, low, middle });
    ASSERT_EQ(document.entries.size(), 2u);
    const ContextEntry& saved = document.entries.back();
    EXPECT_EQ(saved.revision, 1);
    EXPECT_FALSE(saved.approval);
    EXPECT_EQ(saved.sources, (std::vector<ContextSourceReference> { low, middle, high }));
}

TEST(PersonalContextTest, AnEditNeedsTheCurrentRevisionAndWithdrawsTheApproval)
{
    ContextEntry entry = someEntry();
    entry.revision = 4;
    entry.approval = ContextApproval { 4, 10, 20 };
    PersonalContext document { 1, { someEntry(), entry } };
    const PersonalContext before = document;
    const ContextSourceSet chosen { someSource() };
    // Varies just the id and the expected revision, and returns the error, or nothing if the save
    // succeeded.
    const auto save = [&](std::optional<QUuid> id, std::optional<qint64> revision) {
        return contextError([&] {
            document.saveEntry(id, revision, ContextSection::terminology, ContextStatementKind::preference,
                QStringLiteral("Edited."), chosen);
        });
    };
    EXPECT_EQ(save(entry.id, 3), ContextError::reviewRequired);
    EXPECT_EQ(save(entry.id, std::nullopt), ContextError::reviewRequired);
    // An unknown id with a revision counts as an entry that has changed since it was seen; without
    // a revision it is simply missing.
    EXPECT_EQ(save(QUuid::createUuid(), 1), ContextError::reviewRequired);
    EXPECT_EQ(save(QUuid::createUuid(), std::nullopt), ContextError::missingEntry);
    // The four refused saves must not have altered anything, the approval included.
    EXPECT_EQ(document, before);

    EXPECT_FALSE(save(entry.id, 4));
    const ContextEntry& edited = document.entries[1];
    EXPECT_EQ(edited.id, entry.id);
    // The entry went from 4 to 5. Its approval was for revision 4, so it cannot carry over to the
    // new text.
    EXPECT_EQ(edited.revision, 5);
    EXPECT_FALSE(edited.approval);
    EXPECT_EQ(edited.text, QStringLiteral("Edited."));

    // The largest revision has no successor. The save must be refused, even though the expected
    // revision matches, instead of overflowing.
    document.entries[1].revision = std::numeric_limits<qint64>::max();
    EXPECT_EQ(save(entry.id, std::numeric_limits<qint64>::max()), ContextError::invalidEntry);
}

TEST(PersonalContextTest, ApprovalChecksExpiryThenSources)
{
    const ContextEntry entry = someEntry();
    PersonalContext document { 1, { entry } };
    const ContextSourceSet current { entry.sources.begin(), entry.sources.end() };
    const auto approve = [&](const QUuid& id, const ContextSourceSet& sources, double review, double expiry) {
        return contextError([&] { document.approve(id, sources, review, expiry); });
    };
    EXPECT_EQ(approve(QUuid::createUuid(), current, 10, 11), ContextError::missingEntry);
    // The expiry must lie strictly after the review, so 10 and 10 is refused while 10 and 11
    // passes. NaN is refused as well.
    EXPECT_EQ(approve(entry.id, current, 10, 10), ContextError::invalidExpiry);
    EXPECT_EQ(approve(entry.id, current, std::numeric_limits<double>::quiet_NaN(), 11), ContextError::invalidExpiry);
    // The same record at another revision: the source was edited after the entry cited it.
    const ContextSourceSet edited { { entry.sources.front().recordID, QUuid::createUuid() } };
    EXPECT_EQ(approve(entry.id, edited, 10, 11), ContextError::staleSource);
    ContextSourceSet twice = current;
    // The set now holds two revisions of one record. The cited one is among them, but which is
    // current is no longer clear, so approval is refused.
    twice.insert({ entry.sources.front().recordID, QUuid::createUuid() });
    EXPECT_EQ(approve(entry.id, twice, 10, 11), ContextError::staleSource);
    EXPECT_FALSE(document.entries.front().approval);

    EXPECT_FALSE(approve(entry.id, current, 10, 11));
    // The approval records revision 1 and approving does not raise it. If it did, the new approval
    // would be out of date at once.
    EXPECT_EQ(document.entries.front().approval, (ContextApproval { 1, 10, 11 }));
    EXPECT_EQ(document.entries.front().revision, 1);
    document.revokeApproval(entry.id);
    EXPECT_FALSE(document.entries.front().approval);
    EXPECT_EQ(document.entries.front().revision, 1);
}

TEST(PersonalContextTest, RemovingKeepsTheOthersInOrder)
{
    const ContextEntry a = someEntry(), b = someEntry(), c = someEntry();
    PersonalContext document { 1, { a, b, c } };
    EXPECT_EQ(contextError([&] { document.removeEntry(QUuid::createUuid()); }), ContextError::missingEntry);
    // Revoking, like removing, reports an unknown id instead of ignoring it.
    EXPECT_EQ(contextError([&] { document.revokeApproval(QUuid::createUuid()); }), ContextError::missingEntry);
    document.removeEntry(b.id);
    EXPECT_EQ(document.entries, (std::vector<ContextEntry> { a, c }));
    document.clear();
    // Clearing gives back the default document, version included.
    EXPECT_EQ(document, PersonalContext {});
}

// The parsed document stays in a local variable so that it outlives the reading of its root.
PersonalContext decoded(const QByteArray& json)
{
    auto parsed = JsonDocument::parse(json);
    return PersonalContext::fromJson(parsed->root());
}

TEST(PersonalContextTest, ReadsUuidsInEitherCaseAndIgnoresUnknownKeys)
{
    // Mixes upper and lower case in the ids, adds the unknown keys "extra" and "more", and gives
    // the approval as an explicit null, which reads as no approval.
    const QByteArray json = R"({"version":1,"extra":true,"entries":[{"id":"0a1b2c3d-0000-4000-8000-00000000000a",
        "revision":2,"section":"aboutMe","kind":"confirmedFact","text":"x","approval":null,"more":[],
        "sources":[{"recordID":"0A1B2C3D-0000-4000-8000-00000000000B","revisionID":"0a1b2c3d-0000-4000-8000-00000000000c"}]}]})";
    const PersonalContext document = decoded(json);
    ASSERT_EQ(document.entries.size(), 1u);
    // Ids are written in upper case, whichever case they were read in.
    EXPECT_EQ(uuidString(document.entries[0].id), QStringLiteral("0A1B2C3D-0000-4000-8000-00000000000A"));
    EXPECT_EQ(document.entries[0].section, ContextSection::aboutMe);
    EXPECT_FALSE(document.entries[0].approval);
    // Writing the document and reading it back must give an equal one.
    EXPECT_EQ(decoded(JsonWriter::writeOrThrow(document.toJson())), document);
}

TEST(PersonalContextTest, AnUnknownRawValueFailsTheWholeDocument)
{
    // All but the section is well formed. The unknown value must throw, not drop the entry or fall
    // back to a default section.
    const QByteArray json = R"({"version":1,"entries":[{"id":"0A1B2C3D-0000-4000-8000-00000000000A",
        "revision":1,"section":"hobbies","kind":"preference","text":"x",
        "sources":[{"recordID":"0A1B2C3D-0000-4000-8000-00000000000B","revisionID":"0A1B2C3D-0000-4000-8000-00000000000C"}]}]})";
    EXPECT_THROW(decoded(json), JsonDecodingError);
}

TEST(PersonalContextTest, LabelsAreTheDisplayNames)
{
    EXPECT_EQ(label(ContextSection::currentWork), QStringLiteral("Current work"));
    EXPECT_EQ(label(ContextSection::aboutMe), QStringLiteral("About me"));
    EXPECT_EQ(label(ContextStatementKind::confirmedFact), QStringLiteral("Confirmed fact"));
    // Raw values are the spellings used in JSON and are separate from the labels shown to people.
    EXPECT_EQ(allRawValues<ContextSection>().front(), "writingStyle");
}

} // namespace
