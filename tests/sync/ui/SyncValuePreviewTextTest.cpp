/*
 * Checks the plain text that previews a synced value, with a table of values and their exact texts
 * and one separate test for a very long value. Each case calls a single function and shares no
 * state with the others. Whitespace and line breaks are part of what is compared.
 */
#include "sync/ui/SyncValuePreviewText.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using Style = SyncValue::WritingStyle;

namespace {

// An empty optional stands for a device that has no copy, which has a sentence of its own.
struct PreviewCase {
    const char* name;
    std::optional<SyncValue> value;
    QString text;
};

class SyncValuePreviewTextTest : public ::testing::TestWithParam<PreviewCase> { };

TEST_P(SyncValuePreviewTextTest, EachValueReadsAsGiven)
{
    EXPECT_EQ(syncValuePreviewText(GetParam().value), GetParam().text);
}

// The optional keeps a missing original apart from an empty one. The number is the same for each
// dictation and appears in none of the expected texts.
SyncValue dictation(const QString& text, std::optional<QString> original)
{
    return SyncValue(SyncValue::Dictation { text, std::move(original), 12.5 });
}

// Only a missing original drops the "Original" heading: an empty one still gives
// "Hi\n\nOriginal\n", and one equal to the text is repeated. A snippet keeps its leading and
// trailing spaces. For emoji, the first list is shown and the pair in the second is not; with no
// emoji the heading keeps its line break.
INSTANTIATE_TEST_SUITE_P(Cases, SyncValuePreviewTextTest,
    ::testing::Values(PreviewCase { "none", std::nullopt, QStringLiteral("No copy on this device.") },
        PreviewCase { "vocabulary", SyncValue(SyncValue::Vocabulary { QStringLiteral("kube"), QStringLiteral("Kube") }),
            QStringLiteral("kube\n\u2192 Kube") },
        PreviewCase { "snippetKeepsItsLines",
            SyncValue(SyncValue::Snippet { QStringLiteral("sig"), QStringLiteral(" Best,\n\nAna ") }),
            QStringLiteral("sig\n\n Best,\n\nAna ") },
        PreviewCase { "unchanged", SyncValue(SyncValue::WritingPreferences { Style::unchanged }),
            QStringLiteral("Recognition only") },
        PreviewCase { "light", SyncValue(SyncValue::WritingPreferences { Style::light }), QStringLiteral("Light") },
        PreviewCase { "email", SyncValue(SyncValue::WritingPreferences { Style::email }), QStringLiteral("Email") },
        PreviewCase {
            "message", SyncValue(SyncValue::WritingPreferences { Style::message }), QStringLiteral("Message") },
        PreviewCase { "social", SyncValue(SyncValue::WritingPreferences { Style::social }), QStringLiteral("Social") },
        PreviewCase { "notes", SyncValue(SyncValue::WritingPreferences { Style::notes }), QStringLiteral("Notes") },
        PreviewCase { "dictationAlone", dictation(QStringLiteral("Hello there."), std::nullopt),
            QStringLiteral("Hello there.") },
        PreviewCase { "dictationOriginal", dictation(QStringLiteral("Hello."), QStringLiteral("hello")),
            QStringLiteral("Hello.\n\nOriginal\nhello") },
        PreviewCase { "dictationEmptyOriginal", dictation(QStringLiteral("Hi"), QString()),
            QStringLiteral("Hi\n\nOriginal\n") },
        PreviewCase { "dictationSameOriginal", dictation(QStringLiteral("Hi"), QStringLiteral("Hi")),
            QStringLiteral("Hi\n\nOriginal\nHi") },
        PreviewCase { "learnedSpelling", SyncValue(SyncValue::LearnedSpelling { QStringLiteral("Aoife") }),
            QStringLiteral("Learned spelling\nAoife") },
        PreviewCase { "emoji",
            SyncValue(SyncValue::Emoji { { QStringLiteral("\U0001F44D"), QStringLiteral("\U0001F600") },
                { { QStringLiteral("\U0001F44D"), QStringLiteral("\U0001F3FD") } } }),
            QStringLiteral("Recent emoji\n\U0001F44D \U0001F600") },
        PreviewCase { "emojiNone", SyncValue(SyncValue::Emoji {}), QStringLiteral("Recent emoji\n") }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SyncValuePreviewTextLongTest, ALongValueIsNeverShortened)
{
    // "Learned spelling" has 16 characters and the line break makes 17, so the expected size is 17
    // plus the whole value, with no ellipsis.
    const QString written(1'048'000, u'x');
    EXPECT_EQ(syncValuePreviewText(SyncValue(SyncValue::LearnedSpelling { written })).size(), 17 + 1'048'000);
}

} // namespace
