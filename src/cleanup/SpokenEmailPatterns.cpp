/*
 * Supplies the regular expressions and word lists by which spoken e-mail addresses are found and
 * judged. The three patterns for preceding text end in "$", so they must be run on the text cut
 * off where the candidate starts. The word lists are in lower case with straight apostrophes, and
 * a word has to be brought into that form before it is looked up.
 */
#include "cleanup/SpokenEmailPatterns.h"

namespace cantomelle {

using namespace Qt::StringLiterals;

namespace {

// Splits at blanks, so a literal that continues on the next line must end in one; without it
// "message" and "address" in the cue words would fuse into a single entry.
CleanupWordSet wordSet(QStringView words)
{
    CleanupWordSet set;
    for (QStringView word : words.split(u' ', Qt::SkipEmptyParts))
        set.insert(word.toString());
    return set;
}

} // namespace

const Regex& spokenEmailPattern()
{
    // The closing lookahead keeps an ending from matching inside a longer word:
    // "example.community" is refused because "com" is followed by "m". A full stop after the
    // address is let through unless a letter or number follows it. "example dot co dot uk" matches
    // because labels may repeat before the ending.
    static const Regex pattern(
        uR"re((?<![\p{L}\p{N}._%+/@-])([A-Za-z0-9]+(?:(?:[._%+-]|[ \t]+(?:dot|underscore|plus|dash|hyphen)[ \t]+)[A-Za-z0-9]+)*))re"
        uR"re((?:[ \t]+at[ \t]+|[ \t]*@[ \t]*))re"
        uR"re(([A-Za-z0-9]+(?:-[A-Za-z0-9]+)*(?:(?:\.|[ \t]+dot[ \t]+)[A-Za-z0-9]+(?:-[A-Za-z0-9]+)*)*(?:\.|[ \t]+dot[ \t]+))re"
        uR"re((?:com|org|net|edu|gov|mil|io|ai|dev|app|co|us|uk|ca|au|de|fr|me|info|biz|tech|xyz)))re"
        uR"re((?![\p{L}\p{N}_%+/@-]|\.[\p{L}\p{N}]|\s+dot\s))re"_s,
        Regex::CaseInsensitive);
    return pattern;
}

const Regex& emailCuePattern()
{
    static const Regex pattern(
        uR"re((?:\b(?:e-?mail|address)(?:[ \t]+address)?(?:[ \t]+is)?[ \t]*:?|\be-?mail[ \t]+(?:me|us)[ \t]+at)[ \t]*$)re"_s,
        Regex::CaseInsensitive);
    return pattern;
}

const Regex& emailNamedCuePattern()
{
    static const Regex pattern(
        uR"re(\b(?:e-?mail|address)(?:[ \t]+address)?(?:[ \t]+is)?[ \t]*:?[ \t]+[\p{L}\p{N}'’-]+[ \t]+$)re"_s,
        Regex::CaseInsensitive);
    return pattern;
}

const Regex& emailSendToPattern()
{
    // "send the signed report to " matches. The article and the adjective are optional, but the
    // object is not, so a bare "send to " does not match.
    static const Regex pattern(
        uR"re(\b(?:send|forward|email)[ \t]+(?:(?:it|this|that|them)|(?:(?:a|an|the|my|our|this|that)[ \t]+)?)re"
        uR"re((?:(?:revised|updated|original|signed|attached|final)[ \t]+)?)re"
        uR"re((?:invoices?|notes?|messages?|emails?|files?|documents?|reports?|copies|copy))[ \t]+to[ \t]+$)re"_s,
        Regex::CaseInsensitive);
    return pattern;
}

const CleanupWordSet& emailCueWords()
{
    static const CleanupWordSet words = wordSet(
        u"to is was me us at and or email e-mail mail cc bcc from reach contact write ping text message "
        u"address try use also either plus then via on it's its the my our your under with into for using please");
    return words;
}

const CleanupWordSet& emailPersonVerbs()
{
    static const CleanupWordSet words = wordSet(u"meet met meeting see saw seeing call called calling ask asked tell "
                                                u"told thank thanks visit visited join joined hug find found like love "
                                                u"know knew");
    return words;
}

const CleanupWordSet& emailPlaceWords()
{
    // These are compared with the first word of the local part itself, while the person verbs are
    // compared with the word before it, so "meet" can stand in both lists.
    static const CleanupWordSet words = wordSet(
        u"look looks looked looking stare stared staring glance glanced laugh laughed smile smiled point pointed "
        u"aim aimed arrive arrived arrives arriving available live lives lived living stay stayed staying meet met "
        u"meeting be is are was were am been being it this that these those them us me him her you we they i he "
        u"she one here there online up out in buy bought sell sold shop shopping order ordered find found go went "
        u"going check checked best good great home back again now then still only just even all everything "
        u"something anything nothing play played playing start started register registered sign signed join "
        u"joined last first least most once work works worked working hosted located posted listed published see "
        u"seen visit visited apply applied website site page store blog link app portal price prices deals sale "
        u"offer offered people everyone someone anyone nobody day time today tonight not well so too also guys "
        u"folks free");
    return words;
}

} // namespace cantomelle
