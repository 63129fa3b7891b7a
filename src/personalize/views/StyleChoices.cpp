/*
 * Supplies the Style page's wording from constant tables, looked up by style identifier. A style's
 * data is spread over identifiers, choices, the examples map and CleanupStyle, and nothing ties
 * them together, so a new style has to be added to each. Lookups accept any string: an unknown
 * identifier gets fallback text or no example rather than an error. The tables are built on first
 * use and then only read.
 */
#include "personalize/views/StyleChoices.h"

#include "cleanup/CleanupStyle.h"

#include <map>

namespace cantomelle::StyleChoices {

namespace {

struct Choice {
    QString label;
    QString description;
};

// The map sorts by key, so it can't give the page's order; identifiers() holds that separately.
const std::map<QString, Choice>& choices()
{
    // A function-local static is built once, on the first call, and lives until the program ends,
    // so the returned reference and iterators into the map stay valid.
    static const std::map<QString, Choice> table {
        { automatic,
            { QStringLiteral("Automatic"),
                QStringLiteral("Pick the style from the app you are typing in: Email for mail, Message for chat, Notes "
                               "for note apps and Social for post composers. Code editors and terminals get Literal: "
                               "your saved words, snippets and take-backs still apply, but the AI never rewords the "
                               "text. Address and subject fields stay as heard. If the field changes during a "
                               "dictation, the text stays as heard. Other apps use Light cleanup.") } },
        { QStringLiteral("unchanged"),
            { QStringLiteral("Recognition only"),
                QStringLiteral("Keep the recognized text without AI formatting. Dictionary replacements and exact "
                               "snippets can still change the final spelling or text.") } },
        { QStringLiteral("light"),
            { QStringLiteral("Light cleanup"),
                QStringLiteral("Add sentence case and natural punctuation while keeping your words and tone. No extra "
                               "greeting, sign-off or new ideas.") } },
        { QStringLiteral("email"),
            { QStringLiteral("Email"),
                QStringLiteral("Give a spoken greeting, body and sign-off their own paragraphs. A short reply stays "
                               "short. No greeting or sign-off is invented.") } },
        { QStringLiteral("message"),
            { QStringLiteral("Message"),
                QStringLiteral("Keep short messages compact. Use a new paragraph when a longer message moves to "
                               "another topic or next step.") } },
        { QStringLiteral("social"),
            { QStringLiteral("Social"),
                QStringLiteral("Separate distinct thoughts into readable paragraphs. Keep your voice, and weave in 1 "
                               "or 2 of your most-used emojis when the Social emojis switch is on. Never adds "
                               "hashtags or promotional copy.") } },
        { QStringLiteral("notes"),
            { QStringLiteral("Notes"),
                QStringLiteral("Turn an obvious spoken list into separate bullet lines. Otherwise, use punctuated "
                               "paragraphs without added headings or a summary.") } },
    };
    return table;
}

// morgan serves both the unchanged and the email example, so the two styles can be compared on the
// same words.
const QString morgan = QStringLiteral("hi Morgan can you send the outline today thanks Alex");
const QString tickets = QStringLiteral("will you be there tomorrow I can bring the tickets");

} // namespace

// The grid creates one button for each entry, in this order. An identifier missing here gets no
// button even if the other lookups know it.
const QStringList& identifiers()
{
    static const QStringList list { automatic, QStringLiteral("unchanged"), QStringLiteral("light"),
        QStringLiteral("email"), QStringLiteral("message"), QStringLiteral("social"), QStringLiteral("notes") };
    return list;
}

bool isKnown(const QString& identifier)
{
    // Automatic is tested on its own because it is a choice of the page, not one of the cleanup
    // styles. The choices table isn't consulted.
    return identifier == automatic || fromRawValue<CleanupStyle>(identifier).has_value();
}

QString label(const QString& identifier)
{
    const auto found = choices().find(identifier);
    return found == choices().end() ? QStringLiteral("Unknown style") : found->second.label;
}

QString title(const QString& identifier)
{
    // Known here means isKnown, while label searches the table: a CleanupStyle value without a
    // table entry would get the title "Unknown style", and an unrecognized string gets "Choose a
    // style".
    return isKnown(identifier) ? label(identifier) : QStringLiteral("Choose a style");
}

QString description(const QString& identifier)
{
    const auto found = choices().find(identifier);
    return found == choices().end()
        ? QStringLiteral("Choose one of the styles above to set the formatting for new recordings.")
        : found->second.description;
}

std::optional<Example> example(const QString& identifier)
{
    static const std::map<QString, Example> examples {
        { QStringLiteral("unchanged"), { morgan, morgan } },
        { QStringLiteral("light"),
            { tickets, QStringLiteral("Will you be there tomorrow? I can bring the tickets.") } },
        { QStringLiteral("email"),
            { morgan, QStringLiteral("Hi Morgan,\n\nCan you send the outline today?\n\nThanks,\nAlex") } },
        { QStringLiteral("message"),
            { QStringLiteral("will you be there tomorrow I can bring the tickets do you need a ride"),
                QStringLiteral("Will you be there tomorrow? I can bring the tickets. Do you need a ride?") } },
        { QStringLiteral("social"),
            { QStringLiteral("the first draft is ready we kept the introduction short tomorrow we will review the "
                             "examples"),
                QStringLiteral("The first draft is ready. We kept the introduction short.\n\nTomorrow we will review "
                               "the examples.") } },
        { QStringLiteral("notes"),
            { QStringLiteral("buy milk buy bread buy tea"),
                QStringLiteral("\u2022 Buy milk\n\u2022 Buy bread\n\u2022 Buy tea") } },
    };
    const auto found = examples.find(identifier == automatic ? QStringLiteral("light") : identifier);
    if (found == examples.end())
        return std::nullopt;
    return found->second;
}

QString exampleCaption(const QString& identifier)
{
    // Every identifier other than automatic gets the second text, even an unknown one, so the
    // caller has to check first that there is an example.
    return identifier == automatic
        ? QStringLiteral("Light cleanup shown here. Automatic chooses a style from the recognized destination field.")
        : QStringLiteral("Fixed text showing the intended formatting. No audio or AI runs in this example.");
}

} // namespace cantomelle::StyleChoices
