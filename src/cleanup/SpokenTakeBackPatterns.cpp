/*
 * Holds the regular expressions for lead-in phrases and for the gaps between tokens, with small
 * helpers that apply them. The getters build their patterns on first use and return a reference to
 * that one static object. Phrase patterns expect keys joined by single spaces, as LeadIn::phrase
 * supplies them; gap patterns run on the text between tokens.
 */
#include "cleanup/SpokenTakeBackPatterns.h"

namespace cantomelle::SpokenTakeBack {

using namespace Qt::StringLiterals;

namespace {

// The optional subject or request that opens a lead-in phrase: "let's ", "we could ",
// "can you " …
const QString& leadInOpening()
{
    static const QString text
        = uR"re((?:(?:let's|we'll|i'll|it'll|we'd|i'd) |(?:we|i|it) (?:(?:will|should|can|could|would|must) )?|(?:can|could|would|will) you )?)re"_s;
    return text;
}

const QString& quantityNouns()
{
    static const QString text
        = uR"re((?:total|price|cost|rate|rent|amount|balance|budget|discount|temperature|heat|volume|dose|timer|reminder|time|number|count|quantity|weight|height|width|length|speed|score|age|version|address|code|size|distance|duration|limit|room))re"_s;
    return text;
}

const QString& eventNouns()
{
    static const QString text = uR"re((?:meeting|deadline|flight|appointment|lunch|dinner|party|event|trip|date))re"_s;
    return text;
}

// The group makes both anchors hold for every alternative; without it "a|b" would be tied to the
// start only in "a" and to the end only in "b".
Regex wholePhrase(const QString& phrase)
{
    return Regex(u"^(?:"_s + phrase + u")$"_s);
}

} // namespace

// A mark counts only before white space or a closing quote or bracket, so the point in "3.5" is no
// sentence end; a newline counts by itself.
const Regex& sentenceEndPattern()
{
    static const Regex pattern(uR"re([.!?…]+(?=[\s"”’)\]])|\n)re"_s);
    return pattern;
}

const Regex& endMarkRunPattern()
{
    static const Regex pattern(uR"re([.!?…]+)re"_s);
    return pattern;
}

const Regex& callOrOpenPattern()
{
    static const Regex pattern = wholePhrase(leadInOpening() + u"(?:call|open)"_s);
    return pattern;
}

const std::array<Regex, 6>& amountPhrasePatterns()
{
    static const std::array<Regex, 6> patterns {
        wholePhrase(leadInOpening() + u"(?:order|add|buy|get|bring|take|make)"_s),
        wholePhrase(leadInOpening() + u"make it"_s),
        wholePhrase(leadInOpening() + u"(?:set|turn) (?:it|(?:the|our|my|a) "_s + quantityNouns() + u") (?:to|for)"_s),
        wholePhrase(
            u"(?:(?:the|our|my|this|that|a|an) )?"_s + quantityNouns() + u" (?:is|was|are|were|ends in)(?: at)?"_s),
        wholePhrase(
            uR"re((?:it's|that's|it is|it was|it costs|it weighs|we have|we need|we owe|i have|i need|i owe))re"_s),
        wholePhrase(leadInOpening() + u"pay (?:me|us|them|him|her|you)"_s),
    };
    return patterns;
}

const std::array<Regex, 6>& datePhrasePatterns()
{
    // The order matters: isDateLeadIn passes over the first three entries for a lone month.
    static const std::array<Regex, 6> patterns {
        wholePhrase(leadInOpening() + u"(?:meet|arrive|leave|start|begin|end|land|open|close|finish)(?: on| in)?"_s),
        wholePhrase(leadInOpening() + u"pick (?:me|us|them|him|her|you) up(?: on)?"_s),
        wholePhrase(leadInOpening()
            + u"(?:ship|book|reserve|schedule) (?:it|(?:the|our|my|a) (?:room|table|flight|meeting|appointment))(?: on| in| for)"_s),
        wholePhrase(u"(?:(?:the|our|my|this|that|a|an) )?"_s + eventNouns()
            + u" (?:is|was|will be|starts|ends|leaves)(?: on| in| due| due on| due in)?"_s),
        wholePhrase(u"(?:is|was) (?:(?:the|our|my|this|that|a|an) )?"_s + eventNouns() + u"(?: on| in)?"_s),
        wholePhrase(u"(?:the|our|my|this) (?:report|task|payment) is due(?: on| in)?"_s),
    };
    return patterns;
}

// An empty gap does not match, nor does one with two commas; a single comma may stand with or
// without blanks.
const Regex& commaGapPattern()
{
    static const Regex pattern(uR"re(^[ \t]*,?[ \t]+$|^[ \t]*,$)re"_s);
    return pattern;
}

// A hyphen counts only with white space on both sides, so "twenty-five" holds no clause break.
const Regex& clausePunctuationPattern()
{
    static const Regex pattern(uR"re([,;:()—–]|\s-\s)re"_s);
    return pattern;
}

// A number run continues over blanks or exactly one mark: "3:30" is one run, but the comma and
// blank in "3, 30" split it.
const Regex& numberGapPattern()
{
    static const Regex pattern(uR"re(^(?:[ \t]+|[.:,/-])$)re"_s);
    return pattern;
}

// Compares the match with the whole text instead of relying on the anchors, as "$" can also match
// before a final newline.
bool matchesWhole(const Regex& pattern, QStringView text)
{
    const std::optional<RegexMatch> match = pattern.firstMatch(text);
    return match && match->range().start == 0 && match->range().length == text.size();
}

bool isBlanks(QStringView text)
{
    static const Regex pattern(uR"re(^[ \t]+$)re"_s);
    return matchesWhole(pattern, text);
}

bool endsInContraction(QStringView key)
{
    static const Regex pattern(uR"re('(s|re|ll|ve|d|m)$)re"_s);
    return pattern.matches(key);
}

bool containsSentenceEnd(QStringView text)
{
    return sentenceEndPattern().matches(text);
}

bool containsClausePunctuation(QStringView text)
{
    return clausePunctuationPattern().matches(text);
}

} // namespace cantomelle::SpokenTakeBack
