/*
 * Holds the regular expressions that recognise greetings, sign-offs and paragraph cues, each
 * compiled on the first call and then shared by reference. Most ignore case only inside inline
 * groups around fixed phrases, so that a name can still be told by its capital. Callers depend on
 * the group numbers, so a new capturing group would shift them.
 */
#include "cleanup/LayoutPatterns.h"

#include "cleanup/CleanupPatterns.h"

namespace cantomelle {

const Regex& emailGreetingPattern()
{
    // After the addressee come punctuation with blanks, line breaks, or bare spaces. Bare spaces
    // count only before openers such as "I " or "can you ", since otherwise nothing would show
    // where the addressee ends.
    static const Regex pattern(QStringLiteral(R"(^(?i:(hi|hey|hello|dear)) +((?:(?i:there),? +(?=\p{Lu}))?(?:)")
                               + greetingTitleClause() + QStringLiteral(")?") + greetingNameGuard()
                               + QStringLiteral(R"([\p{L}][\p{L}'’-]*)")
                               + QStringLiteral(R"((?: (?:and|&) \p{Lu}[\p{L}'’-]*)?))")
                               + QStringLiteral(R"((?:[,.!]+[ \n]+| *\n+| +(?=(?i:I |we |thank you |thanks for |please |can you ))))"));
    return pattern;
}

const Regex& emailSignOffPattern()
{
    // The phrase must open the text, a line or a sentence, or follow a thanks with a comma: in
    // "See you there. Thanks, best regards, Sam" group 1 is "best regards" and group 3 "Sam". The
    // end anchor keeps the same phrases in mid-text from matching.
    static const Regex pattern(QStringLiteral(
        R"((?:^|(?<=[.!?\p{So}\p{Sk}\uFE0F])[^\S\n]+|(?<=[.!?\p{So}\p{Sk}\uFE0F][^\S\n](?i:thanks so much|thank you so much|thanks again|many thanks|thank you|thanks),)[^\S\n]+(?=(?i:sincerely|best regards|kind regards|warm regards|regards|best wishes|all the best|cheers|best)\b)|\n+))"
        R"(((?i:thanks so much|thank you so much|thanks again|many thanks|best regards|kind regards|warm regards|best wishes|all the best|talk to you soon|talk soon|speak soon|see you soon|take care|sincerely|regards|cheers|thank you|thanks|best)))"
        R"(([!,\.]?)[ \n]+([\p{Lu}][\p{L}'’-]*(?: [\p{Lu}][\p{L}'’-]*)?)(?:,\s*([\p{L}][\p{L}\p{N}&'’ -]*))?[.!]?\s*$)"));
    return pattern;
}

const Regex& emailThanksPattern()
{
    static const Regex pattern(QStringLiteral(
        R"((?:^|(?<=[.!?\p{So}\p{Sk}\uFE0F])[^\S\n]+)((?i:thanks so much|thank you so much|thanks again|many thanks|thank you|thanks)),\s*$)"));
    return pattern;
}

const Regex& greetingLinePattern()
{
    // The lookahead leaves the blank line out of the match, so replacing the match keeps the
    // break.
    static const Regex pattern(QStringLiteral(
        R"(\A((?i:hi|hey|hello|dear|good (?:morning|afternoon|evening))(?:,? (?i:there))?(?:,? (?:(?i:team|all|everyone|everybody)|\p{Lu}[\p{L}'’-]*(?: (?:and|&) \p{Lu}[\p{L}'’-]*)?))?)[.!]+[ \t]*(?=\n[ \t]*\n))"));
    return pattern;
}

const Regex& paragraphCuePattern()
{
    // Only the blanks are matched, so they can be replaced without touching the words on either
    // side.
    static const Regex pattern(
        QStringLiteral(R"((?<=[.!?])[ \t]+(?=(?:you can reach|my (?:number|email)|on another|separately|as for|i['’]d (?:also )?like|if you could|also)\b))"),
        Regex::CaseInsensitive);
    return pattern;
}

const Regex& openingGreetingPattern()
{
    static const Regex pattern(QStringLiteral(
        R"(^\s*(?i:hi|hey|hello|dear|good (?:morning|afternoon|evening))[,!.]?\s+(?:(?i:team|all|everyone|everybody|folks|guys|there)\b|(?:(?i:mr|mrs|ms|dr)\.?\s+)?(?!I['’])[\p{Lu}][\p{L}'’-]+))"));
    return pattern;
}

const Regex& closingNamePattern()
{
    static const Regex pattern(QStringLiteral(
        R"(\b(?i:thanks|thank you|thanks so much|thank you so much|thanks again|many thanks|best|best regards|kind regards|warm regards|regards|sincerely|cheers|all the best|best wishes|take care|talk soon|talk to you soon|speak soon|see you soon)[,.!]?\s+[\p{Lu}][\p{L}'’-]*(?:\s+[\p{Lu}][\p{L}'’-]*)?[.!]?\s*$)"));
    return pattern;
}

const Regex& namedGreetingPattern()
{
    // The excluded words end at a word boundary: "Hi All," fails but "Hi Allison," passes. A comma
    // or full stop must follow the name.
    static const Regex pattern(QStringLiteral(
        R"(^\s*(?i:hi|hey|hello|dear|good (?:morning|afternoon|evening))(?:,?\s+(?i:there))?,?\s+(?:(?i:mr|mrs|ms|dr)\.?\s+)?)"
        R"((?!(?i:there|guys|folks|you|we|so|just|ok|okay|thanks|thank|can|could|would|will|are|is|do|did|how|what|when|where|why|who|the|please|sorry|yes|no|hope|quick|mom|mum|mommy|dad|daddy|babe|baby|honey|hon|love|sweetie|bro|man|dude|team|all|everyone|everybody|y'all)\b|I\b|I['’]))"
        R"([\p{Lu}][\p{L}'’-]*(?:\s+(?:and|&)\s+[\p{Lu}][\p{L}'’-]*)?[,.])"));
    return pattern;
}

} // namespace cantomelle
