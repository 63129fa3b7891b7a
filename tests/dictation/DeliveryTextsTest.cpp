/*
 * Tables of cases pin down the texts a user reads after a dictation. One covers the message for an
 * insertion outcome, another the reason derived from recorded events, and the last the texts for a
 * recognition that ended early or empty. A separate test joins the parts: the reason goes into the
 * full message, and a short label is then derived from that message.
 */
#include "dictation/InsertionFailure.h"
#include "dictation/InsertionOutcomeMessage.h"
#include "dictation/RecognitionEndTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

using namespace cantomelle;

namespace {

struct OutcomeMessageCase {
    InsertionOutcome outcome;
    bool saved;
    QString text;
};

class InsertionOutcomeMessageTest : public ::testing::TestWithParam<OutcomeMessageCase> { };

TEST_P(InsertionOutcomeMessageTest, NamesTheOutcomeAndWhetherTheHistoryKeptIt)
{
    EXPECT_EQ(insertionOutcomeMessage(GetParam().outcome, GetParam().saved), GetParam().text);
}

// Both blocked rows build on this sentence; the unsaved one adds the advice to copy the words
// first.
const QString secureInput
    = QStringLiteral("Secure Input blocked paste. Leave the password field, then copy and paste your dictation.");

// Texts are compared exactly, including the curly apostrophe in "couldn’t", so a straight one in
// the message would fail here.
INSTANTIATE_TEST_SUITE_P(Outcomes, InsertionOutcomeMessageTest,
    ::testing::Values(OutcomeMessageCase { InsertionOutcome::confirmed, true,
                          QStringLiteral("Inserted into the original field.") },
        OutcomeMessageCase {
            InsertionOutcome::confirmed, false, QStringLiteral("Inserted, but couldn’t save to history.") },
        OutcomeMessageCase { InsertionOutcome::unconfirmed, true,
            QStringLiteral("Insertion unconfirmed. Check the text field before pasting again.") },
        OutcomeMessageCase { InsertionOutcome::unconfirmed, false,
            QStringLiteral("Insertion unconfirmed and history wasn’t saved. Check the field before copying.") },
        OutcomeMessageCase { InsertionOutcome::blockedBySecureInput, true, secureInput },
        OutcomeMessageCase { InsertionOutcome::blockedBySecureInput, false,
            secureInput + QStringLiteral(" Copy your words before closing.") },
        OutcomeMessageCase {
            InsertionOutcome::notAttempted, true, QStringLiteral("Saved to history. Copy the result to paste it.") },
        OutcomeMessageCase { InsertionOutcome::notAttempted, false,
            QStringLiteral("Couldn’t insert or save. Copy the result before closing.") }));

using Event = InputDiagnosticEvent;

// `events` runs from oldest to newest, and an empty `failure` means that no reason can be given.
struct FailureCase {
    const char* name;
    std::vector<Event> events;
    std::optional<InsertionFailure> failure;
};

// Keeps failure output readable by printing the case name in place of the struct's bytes.
void PrintTo(const FailureCase& c, std::ostream* out)
{
    *out << c.name;
}

class InsertionFailureTest : public ::testing::TestWithParam<FailureCase> { };

TEST_P(InsertionFailureTest, TheReasonIsTheLastThingThatWentWrong)
{
    EXPECT_EQ(insertionFailureFrom(GetParam().events), GetParam().failure);
}

// The order of events matters. With a captured field followed by targetFocus, the later event
// decides and the field counts as missing. With targetPermission followed by captured, the capture
// clears the earlier trouble, and as nothing follows it the reason is noAnswer. An empty list
// gives no reason at all, which is different from noAnswer.
INSTANTIATE_TEST_SUITE_P(Deliveries, InsertionFailureTest,
    ::testing::Values(FailureCase { "nothing recorded", {}, std::nullopt },
        FailureCase { "no field at Start or Stop", { Event::targetFocus, Event::targetFocus },
            InsertionFailure::noFocusedField },
        FailureCase { "a field at Start, none at Stop", { Event::captured, Event::targetFocus },
            InsertionFailure::noFocusedField },
        FailureCase { "a field at Stop that changed before the paste",
            { Event::targetFocus, Event::captured, Event::targetChangedField }, InsertionFailure::fieldChanged },
        FailureCase { "a field at Stop, then a step that told nothing", { Event::targetPermission, Event::captured },
            InsertionFailure::noAnswer },
        FailureCase { "the clipboard refused the text",
            { Event::captured, Event::captured, Event::clipboardWriteFailed }, InsertionFailure::clipboardBusy },
        FailureCase { "a field that takes no typing", { Event::captured, Event::captured, Event::notSettable },
            InsertionFailure::notTypable },
        FailureCase { "a write the field answered and ignored",
            { Event::captured, Event::insertion, Event::unverifiedInsertion, Event::ignoredInsertion },
            InsertionFailure::writeIgnored }),
    [](const auto& info) {
        // GoogleTest accepts letters, digits and underscores in these names, so "no field at Start
        // or Stop" becomes "no_field_at_Start_or_Stop". Two descriptions that differ just in
        // punctuation would collide.
        std::string name = info.param.name;
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // can hold.
        std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    });

TEST(FailedInsertionMessageTest, SaysWhyBeforeWhatBecameOfTheWordsAndTheCapsuleSaysItShort)
{
    const QString saved = failedInsertionMessage(InsertionFailure::noFocusedField, true);
    const QString unsaved = failedInsertionMessage(InsertionFailure::noFocusedField, false);
    EXPECT_EQ(saved, QStringLiteral("Couldn’t find a focused text field in the app in front. Saved to history. Copy the result to paste it."));
    EXPECT_EQ(unsaved,
        QStringLiteral("Couldn’t find a focused text field in the app in front. Couldn’t insert or save. Copy the result before closing."));
    // The label is worked out from the message text alone, so a change to the wording of the
    // messages can affect it. Saved and unsaved words get different labels for the same reason.
    EXPECT_EQ(failedInsertionLabel(saved), QStringLiteral("Not pasted · no text field"));
    EXPECT_EQ(failedInsertionLabel(unsaved), QStringLiteral("No text field · copy it"));
    // This message names no reason for the failure, so there is no short label for it.
    EXPECT_EQ(failedInsertionLabel(insertionOutcomeMessage(InsertionOutcome::notAttempted, true)), std::nullopt);
}

// The three flags can be true together; the rows below fix which one wins.
struct RecognitionEndCase {
    bool partialKept;
    bool noSpeech;
    bool truncated;
    RecognitionEndTexts texts;
};

class RecognitionEndTextsTest : public ::testing::TestWithParam<RecognitionEndCase> { };

TEST_P(RecognitionEndTextsTest, FirstMatchingRowApplies)
{
    const auto& c = GetParam();
    EXPECT_EQ(recognitionEndTexts(c.partialKept, c.noSpeech, c.truncated), c.texts);
}

// The first text is the full sentence and the second a short form with its own line break. The
// second is optional, as the "Ready" row shows.
const RecognitionEndTexts limitReached {
    QStringLiteral("The backup recording limit was reached. Review the partial text before using it."),
    QStringLiteral("Backup limit reached.\nReview partial text.")
};
const RecognitionEndTexts didNotFinish { QStringLiteral(
                                             "Recognition did not finish. Review the partial text before using it."),
    QStringLiteral("Speech did not finish.\nReview partial text.") };
const RecognitionEndTexts noAnswer { QStringLiteral("The speech engine did not answer. Try again."),
    QStringLiteral("No words came back.\nTry again.") };

// The precedence can be read from the rows: a truncated recording wins over both other flags, then
// a kept partial text, then the absence of speech. With no flag set, the engine is said not to
// have answered.
INSTANTIATE_TEST_SUITE_P(Rows, RecognitionEndTextsTest,
    ::testing::Values(RecognitionEndCase { false, true, false, { QStringLiteral("Ready"), std::nullopt } },
        RecognitionEndCase { true, false, false, didNotFinish },
        // A partial text wins over the quiet no-speech return.
        RecognitionEndCase { true, true, false, didNotFinish }, RecognitionEndCase { true, false, true, limitReached },
        RecognitionEndCase { false, false, false, noAnswer }, RecognitionEndCase { false, false, true, limitReached },
        RecognitionEndCase { false, true, true, limitReached }));

} // namespace
