/*
 * Checks how a dictation is turned into a source reference whose revision id is a fingerprint of
 * its content. Single records are compared with pinned ids or with changed copies, or pushed to
 * the size limits. The rest passes sets of asked ids and candidate records to references, which
 * gives one reference per asked id or refuses the whole request. Each table case starts from 100
 * matching pairs and may change them before the call.
 */
#include "ContextRecords.h"
#include "context/ContextHistorySnapshot.h"
#include "support/TextPrinter.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace cantomelle;
using test::contextError;

namespace {

// Fixed, so that the pinned records are the same in every run.
const QUuid kRecord(QStringLiteral("{6F1C2B3A-4D5E-4F60-8172-93A4B5C6D7E8}"));

CaptureResult record(const QString& text = QStringLiteral("Meet at noon."))
{
    CaptureResult capture;
    capture.id = kRecord;
    capture.text = text;
    // The quarter second gives the date a fraction, which counts in the fingerprint.
    capture.createdAt = 788918400.25;
    capture.originalText = QStringLiteral("meet at noon");
    capture.recognitionLocale = QStringLiteral("en-US");
    return capture;
}

QString revision(const CaptureResult& capture)
{
    return uuidString(ContextHistorySnapshot::reference(capture).revisionID);
}

// Pinned (worked out apart from this code): a fingerprint that moves would make every
// reviewed statement stale.
TEST(ContextHistorySnapshotTest, RevisionsArePinned)
{
    EXPECT_EQ(revision(record()), QStringLiteral("FBE382C2-B90C-B251-7BAC-0CAB33D90E65"));

    // The length of 10 is needed because the text holds a null character, at which fromUtf8 would
    // otherwise stop: six bytes up to the space and four for the emoji.
    CaptureResult bare = record(QString::fromUtf8("a/b\0c \xF0\x9F\x98\x80", 10));
    bare.originalText.reset();
    bare.recognitionLocale.reset();
    EXPECT_EQ(revision(bare), QStringLiteral("7EB75579-BF97-C3E8-EBA5-2E57C385390C"));

    CaptureResult before = record();
    before.createdAt = -1.5;
    EXPECT_EQ(revision(before), QStringLiteral("85B5953C-8959-E335-4C0A-5D7E591B963D"));
}

TEST(ContextHistorySnapshotTest, OnlyTheContentFieldsCount)
{
    const QString base = revision(record());
    // These fields may change without making a reviewed statement stale.
    CaptureResult other = record();
    other.cleanupState = QStringLiteral("pending");
    other.cleanupMilliseconds = 120;
    other.recognitionMilliseconds = 800;
    other.recordingSeconds = 3.5;
    EXPECT_EQ(revision(other), base);

    // Each change touches one field that counts. nextafter moves the date by the smallest step a
    // double can take, so a fingerprint of a rounded date would fail here.
    const std::vector<std::function<void(CaptureResult&)>> changes {
        [](CaptureResult& c) { c.text = c.text.toString() + u'!'; },
        [](CaptureResult& c) { c.originalText.reset(); },
        [](CaptureResult& c) { c.recognitionLocale = QStringLiteral("en-GB"); },
        [](CaptureResult& c) { c.createdAt = std::nextafter(c.createdAt, 1e18); },
    };
    for (const auto& change : changes) {
        CaptureResult changed = record();
        change(changed);
        EXPECT_NE(revision(changed), base);
    }
}

TEST(ContextHistorySnapshotTest, LimitsAreInBytes)
{
    // The letter a is one byte in UTF-8, so this is exactly 1 MiB, the longest text accepted.
    EXPECT_FALSE(contextError([] { ContextHistorySnapshot::reference(record(QString(1'048'576, u'a'))); }));
    EXPECT_EQ(contextError([] { ContextHistorySnapshot::reference(record(QString(1'048'577, u'a'))); }),
        ContextError::invalidDocument);
    CaptureResult original = record();
    // This character takes two bytes: 524,289 * 2 = 1,048,578 is over the limit, though the number
    // of characters is only about half of it.
    original.originalText = QString(524'289, QChar(0x00E9));
    EXPECT_EQ(contextError([&] { ContextHistorySnapshot::reference(original); }), ContextError::invalidDocument);
    CaptureResult locale = record();
    // The locale has a much smaller limit of its own, 256 bytes.
    locale.recognitionLocale = QString(257, u'x');
    EXPECT_EQ(contextError([&] { ContextHistorySnapshot::reference(locale); }), ContextError::invalidDocument);
    locale.recognitionLocale = QString(256, u'x');
    EXPECT_FALSE(contextError([&] { ContextHistorySnapshot::reference(locale); }));
    CaptureResult endless = record();
    endless.createdAt = std::numeric_limits<double>::infinity();
    EXPECT_EQ(contextError([&] { ContextHistorySnapshot::reference(endless); }), ContextError::invalidDocument);
}

std::vector<CaptureResult> records(int count)
{
    std::vector<CaptureResult> out;
    for (int n = 0; n < count; ++n) {
        CaptureResult capture = record(QStringLiteral("Row %1").arg(n));
        // record gives every capture the same id, and a set of ids would shrink those to one.
        capture.id = QUuid::createUuid();
        out.push_back(capture);
    }
    return out;
}

std::set<QUuid> idsOf(const std::vector<CaptureResult>& list)
{
    std::set<QUuid> ids;
    for (const CaptureResult& capture : list)
        ids.insert(capture.id);
    return ids;
}

struct ReferencesCase {
    const char* name;
    // Edits the asked ids and the candidates, which both start from the same 100 records.
    std::function<void(std::set<QUuid>& ids, std::vector<CaptureResult>& candidates)> change;
    // None means that the references must be given.
    std::optional<ContextError> error;
};

class ReferencesTest : public ::testing::TestWithParam<ReferencesCase> { };

// The limit of 100 holds for the ids and for the candidates separately.
const ReferencesCase kReferencesCases[] = {
    { "HundredOfHundred", [](auto&, auto&) {}, std::nullopt },
    { "NothingAsked", [](auto& ids, auto&) { ids.clear(); }, ContextError::emptySelection },
    { "HundredAndOneAsked", [](auto& ids, auto&) { ids.insert(QUuid::createUuid()); }, ContextError::invalidDocument },
    { "HundredAndOneCandidates", [](auto&, auto& c) { c.push_back(records(1).front()); },
        ContextError::invalidDocument },
    { "UnaskedIgnored",
        [](auto& ids, auto& c) {
            ids.erase(c.back().id);
            // Longer than the 1,048,576 bytes allowed, so the case passes only if a candidate that
            // was not asked for is left unmeasured.
            c.back().text = QString(2'000'000, u'x');
        },
        std::nullopt },
    { "MissingOne",
        [](auto& ids, auto& c) {
            // The swap keeps the count at 100, so the refusal comes from the id without a
            // candidate and not from the limit.
            ids.erase(c.back().id);
            ids.insert(QUuid::createUuid());
        },
        ContextError::staleSource },
    { "FoundTwice",
        [](auto& ids, auto& c) {
            // There are still 100 candidates, but the first now stands twice. The ids are taken
            // again, 99 of them, so that none is missing.
            c.pop_back();
            c.push_back(c.front());
            ids = idsOf(c);
        },
        ContextError::staleSource },
};

TEST_P(ReferencesTest, GivesOneReferencePerAskedDictation)
{
    std::vector<CaptureResult> candidates = records(100);
    std::set<QUuid> ids = idsOf(candidates);
    GetParam().change(ids, candidates);
    // Stays empty when references throws, so it is read only in the cases that expect no error.
    std::optional<ContextSourceSet> out;
    const auto error = contextError([&] { out = ContextHistorySnapshot::references(ids, candidates); });
    EXPECT_EQ(error, GetParam().error);
    if (!GetParam().error) {
        EXPECT_EQ(out->size(), ids.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, ReferencesTest, ::testing::ValuesIn(kReferencesCases),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
