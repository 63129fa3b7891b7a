/*
 * Supplies the fixed vocabularies that the cleanup passes test words against. Each accessor
 * returns a reference to a function-local static, which C++ initialises once, on the first call,
 * even with several threads. Lookup is by exact string, so a word in another case or with a curly
 * apostrophe is not found unless the caller converts it first. Several sets overlap on purpose of
 * their content, so a change to one word may be needed in more than one list.
 */
#include "cleanup/CleanupWordSets.h"

namespace cantomelle {

using namespace Qt::StringLiterals;

namespace {

// Turns the written titles into lookup form, "Dr" into "dr"; duplicates would collapse, as in any
// set.
CleanupWordSet lowercased(const QStringList& words)
{
    CleanupWordSet set;
    for (const QString& word : words)
        set.insert(word.toLower());
    return set;
}

} // namespace

const CleanupWordSet& hesitationWords()
{
    static const CleanupWordSet words{u"um"_s, u"uh"_s, u"uhm"_s, u"umm"_s, u"erm"_s};
    return words;
}

// Contractions are entries of their own: "it" does not cover "it's", and a form that is absent
// here, such as "she's", is not a member.
const CleanupWordSet& functionWords()
{
    static const CleanupWordSet words{
        u"a"_s,       u"an"_s,       u"the"_s,      u"and"_s,       u"but"_s,    u"or"_s,
        u"nor"_s,     u"so"_s,       u"yet"_s,      u"for"_s,       u"of"_s,     u"to"_s,
        u"in"_s,      u"on"_s,       u"at"_s,       u"by"_s,        u"with"_s,   u"from"_s,
        u"into"_s,    u"onto"_s,     u"about"_s,    u"as"_s,        u"if"_s,     u"then"_s,
        u"than"_s,    u"that"_s,     u"this"_s,     u"these"_s,     u"those"_s,  u"there"_s,
        u"here"_s,    u"it"_s,       u"its"_s,      u"it's"_s,      u"we"_s,     u"we're"_s,
        u"we've"_s,   u"we'll"_s,    u"we'd"_s,     u"you"_s,       u"you're"_s, u"you've"_s,
        u"you'll"_s,  u"your"_s,     u"they"_s,     u"they're"_s,   u"they've"_s, u"they'll"_s,
        u"them"_s,    u"their"_s,    u"our"_s,      u"us"_s,        u"he"_s,     u"him"_s,
        u"his"_s,     u"she"_s,      u"her"_s,      u"me"_s,        u"my"_s,     u"is"_s,
        u"are"_s,     u"was"_s,      u"were"_s,     u"be"_s,        u"been"_s,   u"am"_s,
        u"do"_s,      u"does"_s,     u"did"_s,      u"don't"_s,     u"didn't"_s, u"doesn't"_s,
        u"have"_s,    u"has"_s,      u"had"_s,      u"can"_s,       u"can't"_s,  u"could"_s,
        u"would"_s,   u"should"_s,   u"won't"_s,    u"just"_s,      u"also"_s,   u"again"_s,
        u"really"_s,  u"very"_s,     u"too"_s,      u"not"_s,       u"when"_s,   u"what"_s,
        u"where"_s,   u"why"_s,      u"how"_s,      u"which"_s,     u"while"_s,  u"because"_s,
        u"since"_s,   u"until"_s,    u"after"_s,    u"before"_s,    u"let's"_s,  u"let"_s,
        u"like"_s,    u"all"_s,      u"some"_s,     u"any"_s,       u"more"_s,   u"out"_s,
        u"up"_s,      u"off"_s,      u"only"_s,     u"even"_s,      u"still"_s,  u"maybe"_s,
        u"actually"_s, u"basically"_s, u"here's"_s, u"there's"_s,   u"that's"_s, u"what's"_s,
        u"every"_s,   u"each"_s,     u"both"_s,     u"other"_s,
    };
    return words;
}

// Shares no entry with functionWords(), so a test for ordinary words in general has to consult
// both sets.
const CleanupWordSet& commonSentenceStarters()
{
    static const CleanupWordSet words{
        u"way"_s,    u"cool"_s,   u"great"_s,    u"good"_s,   u"perfect"_s, u"awesome"_s, u"first"_s,
        u"quick"_s,  u"right"_s,  u"well"_s,     u"now"_s,    u"sure"_s,    u"okay"_s,    u"yeah"_s,
        u"please"_s, u"thanks"_s, u"thank"_s,    u"today"_s,  u"tomorrow"_s, u"tonight"_s, u"sorry"_s,
        u"kind"_s,   u"sort"_s,   u"thing"_s,    u"things"_s, u"get"_s,     u"got"_s,     u"going"_s,
        u"make"_s,   u"see"_s,    u"know"_s,     u"think"_s,  u"want"_s,    u"need"_s,    u"wanted"_s,
        u"looks"_s,  u"sounds"_s, u"one"_s,      u"two"_s,    u"three"_s,   u"four"_s,    u"five"_s,
        u"six"_s,    u"seven"_s,  u"eight"_s,    u"nine"_s,   u"ten"_s,
    };
    return words;
}

// Each entry is also in functionWords(), so being a function word does not rule out a place inside
// a name. Conjunctions such as "and" are left out here, though functionWords() has them.
const CleanupWordSet& nameLinkWords()
{
    static const CleanupWordSet words{
        u"a"_s,    u"an"_s,   u"the"_s,  u"of"_s,    u"in"_s,   u"on"_s,    u"at"_s,
        u"by"_s,   u"with"_s, u"for"_s,  u"to"_s,    u"from"_s, u"into"_s,  u"onto"_s,
        u"about"_s, u"my"_s,  u"your"_s, u"our"_s,   u"their"_s, u"his"_s,  u"her"_s,
        u"do"_s,   u"not"_s,  u"up"_s,   u"out"_s,   u"off"_s,
    };
    return words;
}

// A list and not a set because order and capitals matter to its users. An entry added here also
// reaches knownAbbreviations(), but not periodAbbreviations(), which is written out separately.
const QStringList& titleWords()
{
    static const QStringList words{
        u"Dr"_s, u"Mr"_s,  u"Mrs"_s, u"Ms"_s,  u"Mx"_s,  u"Prof"_s, u"St"_s,  u"Rev"_s, u"Fr"_s,
        u"Capt"_s, u"Sgt"_s, u"Lt"_s, u"Gen"_s, u"Sen"_s, u"Rep"_s, u"Gov"_s, u"Pres"_s, u"Hon"_s,
    };
    return words;
}

const CleanupWordSet& knownAbbreviations()
{
    // The lambda runs once, as the initialiser of the static, so the set can be assembled in steps
    // and still be const afterwards.
    static const CleanupWordSet words = [] {
        // The titles come from titleWords(), so the two cannot drift apart: 18 titles and the 17
        // words below, none of them shared, make 35.
        CleanupWordSet set = lowercased(titleWords());
        set.unite(CleanupWordSet{
            u"sr"_s, u"jr"_s, u"vs"_s, u"etc"_s, u"inc"_s, u"ltd"_s, u"co"_s, u"corp"_s, u"mt"_s,
            u"ave"_s, u"rd"_s, u"blvd"_s, u"dept"_s, u"approx"_s, u"est"_s, u"fig"_s, u"no"_s,
        });
        return set;
    }();
    return words;
}

// A strict subset of knownAbbreviations(). Seven of its 35 entries are absent here: "gen", "rep",
// "hon", "co", "est", "fig" and "no". A new entry belongs in both sets if that relation is to
// hold.
const CleanupWordSet& periodAbbreviations()
{
    static const CleanupWordSet words{
        u"dr"_s,   u"mr"_s,  u"mrs"_s,  u"ms"_s,     u"mx"_s,   u"prof"_s, u"st"_s,
        u"rev"_s,  u"fr"_s,  u"capt"_s, u"sgt"_s,    u"lt"_s,   u"sen"_s,  u"gov"_s,
        u"pres"_s, u"jr"_s,  u"sr"_s,   u"vs"_s,     u"etc"_s,  u"inc"_s,  u"ltd"_s,
        u"corp"_s, u"approx"_s, u"dept"_s, u"mt"_s,  u"ave"_s,  u"rd"_s,   u"blvd"_s,
    };
    return words;
}

// Cuts across the other sets: "so", "and" and "but" are function words, "yeah", "okay", "well" and
// "now" are sentence starters, while "ok" and "alright" are in neither. "ok" and "okay" are both
// listed because lookup is exact.
const CleanupWordSet& discourseWords()
{
    static const CleanupWordSet words{
        u"so"_s, u"and"_s, u"but"_s, u"yeah"_s, u"okay"_s, u"ok"_s, u"well"_s, u"now"_s, u"alright"_s,
    };
    return words;
}

} // namespace cantomelle
