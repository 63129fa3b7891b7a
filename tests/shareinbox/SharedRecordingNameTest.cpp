/*
 * Checks the two steps that give a shared recording its file name: choosing one, then cleaning it
 * for the inbox. Choosing weighs the suggestion, the source path and the type description, and
 * leaves characters alone, so "..Weekly call.m4a" passes through it unchanged. Cleaning replaces
 * separators, trims and shortens, counting characters as a reader sees them and not UTF-16 units.
 * Both are tested as plain string functions from tables, without touching the disk.
 */
#include "shareinbox/SharedRecordingName.h"

#include <gtest/gtest.h>

#include <optional>

using namespace cantomelle;

namespace {

// A null pointer becomes no value, while "" becomes a value that is present but empty. The row
// emptySuggestionIsNone depends on that difference.
std::optional<QString> optional(const char* text)
{
    return text ? std::optional<QString>(QString::fromUtf8(text)) : std::nullopt;
}

struct NameCase {
    const char* name;
    // Null here and in `typeDescription` means that nothing was given; `source` and `stored` hold
    // text in each row.
    const char* suggested;
    const char* source;
    const char* typeDescription;
    const char* stored;
};

class SharedRecordingNames : public ::testing::TestWithParam<NameCase> { };

// A non-empty suggestion wins and gets the source's extension unless it already ends in it.
// Otherwise the source's own name is used, unless its base merely repeats the type description, in
// which case "Shared recording" replaces the base.
TEST_P(SharedRecordingNames, FollowTheFirstRuleThatApplies)
{
    const NameCase& row = GetParam();
    EXPECT_EQ(sharedRecordingName(optional(row.suggested), QString::fromUtf8(row.source), optional(row.typeDescription)),
        QString::fromUtf8(row.stored));
}

// Extensions are compared without regard to case, so "Team sync.M4A" is left alone, while ".mov"
// does not match and the result is "Team sync.mov.m4a". The type description is compared exactly:
// "mpeg-4 Audio" is not "MPEG-4 audio", so that name is kept.
INSTANTIATE_TEST_SUITE_P(Cases, SharedRecordingNames,
    ::testing::Values(NameCase { "suggestionGetsTheExtension", "Team sync", "/in/ABC.m4a", nullptr, "Team sync.m4a" },
        NameCase { "extensionsMatchInAnyCase", "Team sync.M4A", "/in/ABC.m4a", nullptr, "Team sync.M4A" },
        NameCase { "otherExtensionIsKept", "Team sync.mov", "/in/ABC.m4a", nullptr, "Team sync.mov.m4a" },
        NameCase { "sourceExtensionInItsOwnCase", "Team sync", "/in/ABC.M4A", nullptr, "Team sync.M4A" },
        NameCase { "sourceWithoutExtension", "Team sync", "/in/ABC", "MPEG-4 audio", "Team sync" },
        NameCase { "emptySuggestionIsNone", "", "/in/ABC.m4a", nullptr, "ABC.m4a" },
        NameCase { "nameRepeatingTheType", nullptr, "/in/MPEG-4 audio.m4a", "MPEG-4 audio", "Shared recording.m4a" },
        NameCase { "nameRepeatingTheTypeKeepsItsCase", nullptr, "/in/MPEG-4 audio.M4A", "MPEG-4 audio",
            "Shared recording.M4A" },
        NameCase { "typeNameWithoutExtension", nullptr, "/in/MPEG-4 audio", "MPEG-4 audio", "Shared recording" },
        NameCase { "typeDiffersInCase", nullptr, "/in/mpeg-4 Audio.m4a", "MPEG-4 audio", "mpeg-4 Audio.m4a" },
        NameCase { "noSuggestionNoType", nullptr, "/in/..Weekly call.m4a", nullptr, "..Weekly call.m4a" }),
    [](const auto& info) { return std::string(info.param.name); });

// Takes a string and not a QChar because one visible character may span several code units.
QString repeated(const QString& piece, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

struct CleanCase {
    const char* name;
    QString given;
    QString cleaned;
};

class InboxFileNames : public ::testing::TestWithParam<CleanCase> { };

// Replacement works on whole visible characters. "\r\n" is one of them and gives a single hyphen,
// while a combining mark after "\n" stands alone and survives. A dot carrying a mark is no longer
// a plain dot, so it is not trimmed.
TEST_P(InboxFileNames, AreCleanedInUserPerceivedCharacters)
{
    EXPECT_EQ(sanitizedInboxFileName(GetParam().given), GetParam().cleaned);
}

// Two code units but one visible character: 116 of these plus ".m4a" count as 120 and stay whole,
// though they take 236 units.
const QString eAcute = QStringLiteral("e\u0301");
// Three emoji joined by two joiners: eight code units, one visible character. A cut made by units
// could split it.
const QString family = QStringLiteral("\U0001F469\u200D\U0001F469\u200D\U0001F467");

// Spaces are trimmed before dots and not again afterwards, so ". take.m4a" keeps the space its dot
// had covered. Up to 120 characters a name is left at its length. Beyond that the base is cut to
// 100 and an extension of at most ten characters is put back: 121 + 4 = 125 becomes 100 + 4 = 104,
// while an eleven-character extension is dropped and leaves 100.
INSTANTIATE_TEST_SUITE_P(Cases, InboxFileNames,
    ::testing::Values(CleanCase { "separators", QStringLiteral("Q3/Q4: plan"), QStringLiteral("Q3-Q4- plan") },
        CleanCase { "spacesAndDots", QStringLiteral("  ..take.m4a  "), QStringLiteral("take.m4a") },
        CleanCase { "spaceUncoveredByDots", QStringLiteral(". take.m4a"), QStringLiteral(" take.m4a") },
        CleanCase { "onlyDots", QStringLiteral("..."), QStringLiteral("Recording") },
        CleanCase { "empty", QString(), QStringLiteral("Recording") },
        CleanCase { "onlySpaces", QStringLiteral(" \t\u00A0 "), QStringLiteral("Recording") },
        CleanCase { "carriageReturnLineFeedIsOne", QStringLiteral("a\r\nb"), QStringLiteral("a-b") },
        CleanCase { "lineBreaks", QStringLiteral("a\nb\u000Bc\u000Cd\re\u0085f\u2028g\u2029h"),
            QStringLiteral("a-b-c-d-e-f-g-h") },
        CleanCase { "nul", QString(QStringLiteral("a%1b")).arg(QChar(0)), QStringLiteral("a-b") },
        CleanCase { "markAfterABreakIsACharacterOfItsOwn", QStringLiteral("a\n\u0301b"), QStringLiteral("a-\u0301b") },
        CleanCase { "dotWithCombiningMarkStays", QStringLiteral(".\u0301take"), QStringLiteral(".\u0301take") },
        CleanCase { "exactly120", repeated(QStringLiteral("a"), 116) + QStringLiteral(".m4a"),
            repeated(QStringLiteral("a"), 116) + QStringLiteral(".m4a") },
        CleanCase { "125WithExtension", repeated(QStringLiteral("a"), 121) + QStringLiteral(".m4a"),
            repeated(QStringLiteral("a"), 100) + QStringLiteral(".m4a") },
        CleanCase { "tenCharacterExtension", repeated(QStringLiteral("a"), 115) + QStringLiteral(".abcdefghij"),
            repeated(QStringLiteral("a"), 100) + QStringLiteral(".abcdefghij") },
        CleanCase { "elevenCharacterExtension", repeated(QStringLiteral("a"), 118) + QStringLiteral(".abcdefghijk"),
            repeated(QStringLiteral("a"), 100) },
        CleanCase { "longWithoutExtension", repeated(QStringLiteral("a"), 121), repeated(QStringLiteral("a"), 100) },
        CleanCase { "120Clusters", repeated(eAcute, 116) + QStringLiteral(".m4a"),
            repeated(eAcute, 116) + QStringLiteral(".m4a") },
        CleanCase { "125Clusters", repeated(family, 121) + QStringLiteral(".m4a"),
            repeated(family, 100) + QStringLiteral(".m4a") },
        CleanCase { "clusteredExtension", repeated(QStringLiteral("a"), 115) + QStringLiteral(".") + repeated(eAcute, 10),
            repeated(QStringLiteral("a"), 100) + QStringLiteral(".") + repeated(eAcute, 10) }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
