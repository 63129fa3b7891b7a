/*
 * Checks the label that the history shows for each cleanup state. A table pairs state strings with
 * expected labels, and one parameterized test builds an outcome from each row and compares
 * historyLabel(). States are matched in full or by prefix, and an unknown one falls through to a
 * general failure label. A separate test fixes the exact special characters, which are easily
 * replaced by lookalikes.
 */
#include "cleanup/CleanupOutcome.h"

#include "TextPrinter.h"

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

// Both pointers refer to string literals, which live for the whole run, so rows can be copied
// freely.
struct LabelCase {
    const char16_t* state;
    const char16_t* label;
};

class HistoryLabelTest : public ::testing::TestWithParam<LabelCase> {};

TEST_P(HistoryLabelTest, LabelOfState)
{
    // Time and text are the same for each row, and the two optional fields stay empty, so the
    // state alone accounts for the differences in the label.
    const CleanupOutcome outcome{QStringLiteral("text"), QString::fromUtf16(GetParam().state), 120, {}, {}};
    // The state is added to the message because LabelCase has no stream operator, and GoogleTest
    // would otherwise describe the row by its raw bytes.
    EXPECT_EQ(outcome.historyLabel(), QString::fromUtf16(GetParam().label))
        << QString::fromUtf16(GetParam().state).toStdString();
}

// Order matters for "original:". The incompleteRecognition row has to be tested before the prefix,
// which takes any other ending, even an empty one. After "keyboard:first:" the reason must match
// in full and in case: "hidden" has its own label, while "Hidden", "hidden:x" and an empty reason
// share the general one. "keyboard:first" without the last colon is a separate state. Outside
// these prefixes, an empty, unknown or differently cased state such as "Cleaned" gets the same
// label as "failed".
INSTANTIATE_TEST_SUITE_P(
    EveryRow, HistoryLabelTest,
    ::testing::Values(
        LabelCase{u"original:incompleteRecognition", u"Partial transcription · recognition did not finish"},
        LabelCase{u"original:unavailable", u"Recognition kept · AI formatting not applied"},
        // The prefix row comes before the exact keys.
        LabelCase{u"original:timeout", u"Recognition kept · AI formatting not applied"},
        LabelCase{u"original:rejected", u"Recognition kept · AI formatting not applied"},
        LabelCase{u"original:tooLong", u"Recognition kept · AI formatting not applied"},
        LabelCase{u"original:", u"Recognition kept · AI formatting not applied"},
        LabelCase{u"keyboard:first:hidden", u"Basic cleanup · keyboard closed before AI swap"},
        LabelCase{u"keyboard:first:no_keyboard", u"Basic cleanup · keyboard closed before AI swap"},
        LabelCase{u"keyboard:first:edited", u"Basic cleanup · text changed before AI swap"},
        LabelCase{u"keyboard:first:after_changed", u"Basic cleanup · text changed before AI swap"},
        LabelCase{u"keyboard:first:other_field", u"Basic cleanup · text changed before AI swap"},
        LabelCase{u"keyboard:first:not_ours", u"Basic cleanup · text changed before AI swap"},
        LabelCase{u"keyboard:first:moved", u"Basic cleanup · text changed before AI swap"},
        LabelCase{u"keyboard:first:busy", u"Basic cleanup · new dictation started before AI swap"},
        LabelCase{u"keyboard:first:ticket", u"Basic cleanup · new dictation started before AI swap"},
        LabelCase{u"keyboard:first:held", u"Basic cleanup · held under Insert last"},
        LabelCase{u"keyboard:first:", u"Basic cleanup · field couldn’t be updated"},
        LabelCase{u"keyboard:first:Hidden", u"Basic cleanup · field couldn’t be updated"},
        LabelCase{u"keyboard:first:hidden:x", u"Basic cleanup · field couldn’t be updated"},
        LabelCase{u"unsupportedLanguage", u"Basic cleanup · AI language unavailable"},
        LabelCase{u"cleaned", u"On-device AI cleanup"},
        LabelCase{u"contextual:onDevice:edited", u"On-device AI cleanup"},
        LabelCase{u"merged", u"On-device AI punctuation · words kept as spoken"},
        LabelCase{u"contextual:cloud:edited", u"Cloud AI cleanup"},
        LabelCase{u"keyboard:cloud:edited", u"Cloud AI cleanup"},
        LabelCase{u"keyboard:late", u"AI cleanup · updated on return"},
        LabelCase{u"keyboard:first", u"Basic cleanup · AI swap didn’t land"},
        LabelCase{u"contextual:edited", u"AI cleanup"},
        LabelCase{u"unchanged", u"Recognition only"},
        LabelCase{u"snippet", u"Exact snippet"},
        LabelCase{u"literal", u"Basic cleanup · no AI rewording"},
        LabelCase{u"gate:clean", u"Checked · no AI rewording needed"},
        LabelCase{u"synced", u"Synced dictation"},
        LabelCase{u"timeout", u"Basic cleanup · AI took too long"},
        LabelCase{u"unavailable", u"Basic cleanup · AI unavailable"},
        LabelCase{u"tooLong", u"Basic cleanup · longer dictation"},
        LabelCase{u"rejected", u"Basic cleanup · AI edit not applied"},
        LabelCase{u"cancelled", u"Cleanup cancelled"},
        LabelCase{u"pending", u"Original kept · cleanup did not finish"},
        LabelCase{u"failed", u"Basic cleanup · AI couldn’t finish"},
        LabelCase{u"", u"Basic cleanup · AI couldn’t finish"},
        LabelCase{u"Cleaned", u"Basic cleanup · AI couldn’t finish"},
        LabelCase{u"Original:timeout", u"Basic cleanup · AI couldn’t finish"}));

// Compares code points and bytes, so the check doesn't rest on how this source file is encoded or
// on how similar the characters look in an editor.
TEST(CleanupOutcomeTest, LabelsUseTheMiddleDotAndTypographicApostrophe)
{
    const QString label = CleanupOutcome{{}, QStringLiteral("failed"), 0, {}, {}}.historyLabel();
    EXPECT_TRUE(label.contains(QChar(0x00B7)));
    EXPECT_TRUE(label.contains(QChar(0x2019)));
    // C2 B7 is U+00B7 in UTF-8, and E2 80 99 is U+2019. A hex escape runs on over every following
    // hex digit; here the space and the "t" end the escapes, so the literal needs no split.
    EXPECT_EQ(label.toUtf8(), QByteArray("Basic cleanup \xC2\xB7 AI couldn\xE2\x80\x99t finish"));
}

} // namespace
