/*
 * Holds the fixed vocabulary that the take-back checks look words up in, and three tests for signs
 * written before a word. Each set is built on the first call of its function and then shared by
 * constant reference. Members have to be lower case with a straight apostrophe, the form of a
 * token's key, or a lookup by key does not find them. The sets are written out independently: a
 * word wanted in two of them has to be added to both.
 */
#include "cleanup/SpokenTakeBackWordSets.h"

namespace cantomelle::SpokenTakeBack {

using namespace Qt::StringLiterals;

// Titles, kinship words and forms of address, for one person or a group. "your" is a member as
// well, although it is no title by itself. Lowercasing keeps accents, so "señor" and "senor" are
// listed as two words.
const CleanupWordSet& addressWords()
{
    static const CleanupWordSet words{
        u"doctor"_s, u"doc"_s, u"dr"_s, u"nurse"_s, u"surgeon"_s, u"dentist"_s, u"medic"_s, u"paramedic"_s,
        u"professor"_s, u"prof"_s, u"teacher"_s, u"tutor"_s, u"principal"_s, u"dean"_s, u"provost"_s,
        u"chancellor"_s, u"coach"_s, u"trainer"_s, u"ref"_s, u"referee"_s, u"umpire"_s, u"waiter"_s,
        u"waitress"_s, u"driver"_s, u"pilot"_s, u"skipper"_s, u"boss"_s, u"chief"_s, u"manager"_s,
        u"supervisor"_s, u"director"_s, u"chair"_s, u"chairman"_s, u"chairwoman"_s, u"chairperson"_s,
        u"president"_s, u"vice"_s, u"veep"_s, u"secretary"_s, u"treasurer"_s, u"partner"_s, u"colleague"_s,
        u"officer"_s, u"detective"_s, u"inspector"_s, u"sergeant"_s, u"sarge"_s, u"sheriff"_s, u"deputy"_s,
        u"marshal"_s, u"trooper"_s, u"constable"_s, u"warden"_s, u"agent"_s, u"ranger"_s, u"judge"_s,
        u"justice"_s, u"counselor"_s, u"counsellor"_s, u"councillor"_s, u"councilor"_s, u"attorney"_s,
        u"lawyer"_s, u"advocate"_s, u"solicitor"_s, u"barrister"_s, u"senator"_s, u"congressman"_s,
        u"congresswoman"_s, u"representative"_s, u"governor"_s, u"mayor"_s, u"alderman"_s, u"alderwoman"_s,
        u"councilman"_s, u"councilwoman"_s, u"commissioner"_s, u"minister"_s, u"ambassador"_s, u"consul"_s,
        u"envoy"_s, u"delegate"_s, u"superintendent"_s, u"captain"_s, u"cap"_s, u"commander"_s,
        u"lieutenant"_s, u"colonel"_s, u"major"_s, u"general"_s, u"admiral"_s, u"commodore"_s, u"ensign"_s,
        u"corporal"_s, u"private"_s, u"cadet"_s, u"soldier"_s, u"pastor"_s, u"reverend"_s, u"father"_s,
        u"mother"_s, u"sister"_s, u"brother"_s, u"rabbi"_s, u"cantor"_s, u"imam"_s, u"bishop"_s,
        u"archbishop"_s, u"cardinal"_s, u"pope"_s, u"deacon"_s, u"elder"_s, u"vicar"_s, u"chaplain"_s,
        u"priest"_s, u"nun"_s, u"monk"_s, u"guru"_s, u"mister"_s, u"mr"_s, u"mrs"_s, u"ms"_s, u"miss"_s,
        u"madam"_s, u"madame"_s, u"ma'am"_s, u"sir"_s, u"lady"_s, u"lord"_s, u"dame"_s, u"king"_s, u"queen"_s,
        u"prince"_s, u"princess"_s, u"duke"_s, u"duchess"_s, u"your"_s, u"señor"_s, u"senor"_s, u"señora"_s,
        u"senora"_s, u"señorita"_s, u"senorita"_s, u"monsieur"_s, u"mademoiselle"_s, u"signor"_s, u"signora"_s,
        u"herr"_s, u"frau"_s, u"sensei"_s, u"sheikh"_s, u"ma"_s, u"mom"_s, u"mum"_s, u"mama"_s, u"mommy"_s,
        u"momma"_s, u"dad"_s, u"daddy"_s, u"papa"_s, u"pa"_s, u"grandma"_s, u"grandpa"_s, u"grandmother"_s,
        u"grandfather"_s, u"granddad"_s, u"grandad"_s, u"gramps"_s, u"granny"_s, u"nana"_s, u"nan"_s,
        u"aunt"_s, u"auntie"_s, u"uncle"_s, u"cousin"_s, u"niece"_s, u"nephew"_s, u"son"_s, u"daughter"_s,
        u"sis"_s, u"bro"_s, u"stepmom"_s, u"stepdad"_s, u"kiddo"_s, u"honey"_s, u"hon"_s, u"dear"_s,
        u"sweetie"_s, u"sweetheart"_s, u"darling"_s, u"babe"_s, u"baby"_s, u"love"_s, u"sugar"_s, u"buddy"_s,
        u"bud"_s, u"pal"_s, u"mate"_s, u"champ"_s, u"man"_s, u"dude"_s, u"friend"_s, u"everyone"_s,
        u"everybody"_s, u"folks"_s, u"guys"_s, u"team"_s, u"ladies"_s, u"gentlemen"_s, u"gents"_s, u"boys"_s,
        u"girls"_s, u"kids"_s, u"people"_s, u"y'all"_s,
    };
    return words;
}

// Only full singular names are members; a key such as "mon" or "fridays" is not found.
const CleanupWordSet& weekdayNames()
{
    static const CleanupWordSet words{
        u"monday"_s, u"tuesday"_s, u"wednesday"_s, u"thursday"_s, u"friday"_s, u"saturday"_s, u"sunday"_s,
    };
    return words;
}

const CleanupWordSet& monthNames()
{
    static const CleanupWordSet words{
        u"january"_s, u"february"_s, u"march"_s, u"april"_s, u"may"_s, u"june"_s, u"july"_s, u"august"_s,
        u"september"_s, u"october"_s, u"november"_s, u"december"_s,
    };
    return words;
}

// A subset of monthNames(): the names that are ordinary words too, as in "we may go".
const CleanupWordSet& ambiguousMonthNames()
{
    static const CleanupWordSet words{
        u"march"_s, u"may"_s, u"august"_s,
    };
    return words;
}

// Mixes cardinals, ordinals and the quantities "half" and "dozen", so a hit does not tell which
// kind a word is. "second" is found even where it means a unit of time. Digits and joined forms
// such as "twenty-one" are not members.
const CleanupWordSet& numberWords()
{
    static const CleanupWordSet words{
        u"zero"_s, u"one"_s, u"two"_s, u"three"_s, u"four"_s, u"five"_s, u"six"_s, u"seven"_s, u"eight"_s,
        u"nine"_s, u"ten"_s, u"eleven"_s, u"twelve"_s, u"thirteen"_s, u"fourteen"_s, u"fifteen"_s,
        u"sixteen"_s, u"seventeen"_s, u"eighteen"_s, u"nineteen"_s, u"twenty"_s, u"thirty"_s, u"forty"_s,
        u"fifty"_s, u"sixty"_s, u"seventy"_s, u"eighty"_s, u"ninety"_s, u"hundred"_s, u"thousand"_s,
        u"million"_s, u"billion"_s, u"half"_s, u"dozen"_s, u"first"_s, u"second"_s, u"third"_s, u"fourth"_s,
        u"fifth"_s, u"sixth"_s, u"seventh"_s, u"eighth"_s, u"ninth"_s, u"tenth"_s, u"eleventh"_s, u"twelfth"_s,
        u"thirteenth"_s, u"fourteenth"_s, u"fifteenth"_s, u"sixteenth"_s, u"seventeenth"_s, u"eighteenth"_s,
        u"nineteenth"_s, u"twentieth"_s, u"thirtieth"_s,
    };
    return words;
}

// restatedPhraseStart() gives up when the word that changes, on either side of the cue, is one of
// these. With "the blue shirt" against "the red shirt" both "blue" and "red" pass, while "today"
// against "tomorrow" does not. Each word added here makes that check stricter.
const CleanupWordSet& nonContentWords()
{
    static const CleanupWordSet words = [] {
        CleanupWordSet set{
            u"i"_s, u"a"_s, u"an"_s, u"the"_s, u"this"_s, u"that"_s, u"these"_s, u"those"_s, u"it"_s, u"its"_s,
            u"we"_s, u"you"_s, u"he"_s, u"she"_s, u"they"_s, u"me"_s, u"us"_s, u"him"_s, u"her"_s, u"them"_s,
            u"my"_s, u"our"_s, u"your"_s, u"his"_s, u"their"_s, u"there"_s, u"here"_s, u"yes"_s, u"no"_s,
            u"okay"_s, u"ok"_s, u"so"_s, u"and"_s, u"but"_s, u"or"_s, u"well"_s, u"please"_s, u"thanks"_s,
            u"thank"_s, u"hi"_s, u"hello"_s, u"hey"_s, u"dear"_s, u"sorry"_s, u"oh"_s, u"also"_s, u"then"_s,
            u"today"_s, u"tomorrow"_s, u"yesterday"_s, u"tonight"_s, u"now"_s, u"later"_s, u"maybe"_s,
            u"just"_s, u"wait"_s, u"actually"_s, u"correction"_s,
        };
        // Only the contractions written out count: "i'll" is a member, "we'll" is not.
        set.unite(CleanupWordSet{
            u"to"_s, u"of"_s, u"in"_s, u"on"_s, u"at"_s, u"for"_s, u"with"_s, u"by"_s, u"from"_s, u"about"_s,
            u"as"_s, u"into"_s, u"is"_s, u"are"_s, u"was"_s, u"were"_s, u"be"_s, u"been"_s, u"am"_s, u"do"_s,
            u"does"_s, u"did"_s, u"have"_s, u"has"_s, u"had"_s, u"will"_s, u"would"_s, u"can"_s, u"could"_s,
            u"should"_s, u"may"_s, u"might"_s, u"must"_s, u"shall"_s, u"not"_s, u"if"_s, u"than"_s, u"what"_s,
            u"which"_s, u"who"_s, u"when"_s, u"where"_s, u"why"_s, u"how"_s, u"all"_s, u"any"_s, u"some"_s,
            u"let's"_s, u"i'm"_s, u"i'll"_s, u"it's"_s, u"that's"_s, u"we're"_s, u"you're"_s, u"don't"_s,
            u"can't"_s, u"won't"_s,
        });
        return set;
    }();
    return words;
}

// Inflected forms are listed one by one, since a lookup compares whole words. "by", "instead" and
// "rather" are members too, so a hit does not prove that the word is a verb.
const CleanupWordSet& reportingWords()
{
    static const CleanupWordSet words{
        u"said"_s, u"say"_s, u"says"_s, u"saying"_s, u"wrote"_s, u"write"_s, u"writes"_s, u"writing"_s,
        u"written"_s, u"typed"_s, u"type"_s, u"types"_s, u"typing"_s, u"told"_s, u"tells"_s, u"telling"_s,
        u"heard"_s, u"hear"_s, u"hears"_s, u"spelled"_s, u"spelt"_s, u"spell"_s, u"mean"_s, u"means"_s,
        u"meant"_s, u"meaning"_s, u"by"_s, u"instead"_s, u"rather"_s, u"clarify"_s, u"clarifying"_s,
    };
    return words;
}

// The contractions here are spelled without an apostrophe. Keys keep theirs, so "dont" is found
// and "don't" is not.
const CleanupWordSet& negationWords()
{
    static const CleanupWordSet words{
        u"not"_s, u"no"_s, u"never"_s, u"nor"_s, u"neither"_s, u"none"_s, u"nothing"_s, u"nobody"_s,
        u"nowhere"_s, u"cannot"_s, u"without"_s, u"dont"_s, u"doesnt"_s, u"didnt"_s, u"isnt"_s, u"wasnt"_s,
        u"arent"_s, u"werent"_s, u"wont"_s, u"cant"_s, u"couldnt"_s, u"shouldnt"_s, u"wouldnt"_s, u"hasnt"_s,
        u"havent"_s, u"hadnt"_s, u"aint"_s,
    };
    return words;
}

// A hit shows a possible verb, not a certain one: "like", "love", "left" and "may" have other
// uses.
const CleanupWordSet& commonVerbs()
{
    static const CleanupWordSet words{
        u"is"_s, u"was"_s, u"are"_s, u"were"_s, u"be"_s, u"been"_s, u"being"_s, u"am"_s, u"will"_s, u"would"_s,
        u"can"_s, u"could"_s, u"should"_s, u"shall"_s, u"may"_s, u"might"_s, u"must"_s, u"has"_s, u"have"_s,
        u"had"_s, u"does"_s, u"did"_s, u"do"_s, u"said"_s, u"says"_s, u"say"_s, u"think"_s, u"thinks"_s,
        u"thought"_s, u"want"_s, u"wants"_s, u"wanted"_s, u"love"_s, u"loves"_s, u"loved"_s, u"like"_s,
        u"likes"_s, u"liked"_s, u"know"_s, u"knows"_s, u"knew"_s, u"need"_s, u"needs"_s, u"needed"_s,
        u"works"_s, u"worked"_s, u"sounds"_s, u"sounded"_s, u"seems"_s, u"seemed"_s, u"looks"_s, u"looked"_s,
        u"feels"_s, u"felt"_s, u"goes"_s, u"went"_s, u"comes"_s, u"came"_s, u"gets"_s, u"got"_s, u"makes"_s,
        u"made"_s, u"means"_s, u"meant"_s, u"shows"_s, u"showed"_s, u"left"_s, u"stayed"_s, u"arrived"_s,
        u"happened"_s, u"happens"_s, u"helps"_s, u"helped"_s, u"handles"_s, u"handled"_s, u"agrees"_s,
        u"agreed"_s, u"costs"_s, u"fits"_s, u"suits"_s, u"remains"_s, u"stays"_s,
    };
    return words;
}

// readsAsCorrection() rejects a stretch that holds any of these, as they announce something extra
// and not a replacement: "the red one too" adds to what was said. "as well" spans two keys, so
// that function tests for it on its own.
const CleanupWordSet& additiveWords()
{
    static const CleanupWordSet words{
        u"too"_s, u"also"_s, u"plus"_s, u"besides"_s, u"additionally"_s, u"more"_s, u"extra"_s, u"again"_s,
        u"either"_s,
    };
    return words;
}

// allConnectives() accepts a list made up of these alone. "and" and "then" are members although
// leadInWords() stops at them, so they count only in a list gathered another way.
const CleanupWordSet& connectiveWords()
{
    static const CleanupWordSet words{
        u"please"_s, u"and"_s, u"then"_s, u"so"_s, u"okay"_s, u"ok"_s, u"now"_s, u"also"_s, u"just"_s,
    };
    return words;
}

// Base forms only, as in a request: "send" is a member, "sends" and "sent" are not. Some double as
// nouns ("text", "book", "order"), so a hit alone does not prove a request.
const CleanupWordSet& actionVerbs()
{
    static const CleanupWordSet words{
        u"meet"_s, u"invite"_s, u"send"_s, u"forward"_s, u"call"_s, u"text"_s, u"email"_s, u"message"_s,
        u"tell"_s, u"thank"_s, u"seat"_s, u"copy"_s, u"cc"_s, u"order"_s, u"add"_s, u"pay"_s, u"book"_s,
        u"bring"_s, u"buy"_s, u"get"_s, u"pick"_s, u"set"_s, u"put"_s, u"move"_s, u"ship"_s, u"turn"_s,
        u"reserve"_s, u"schedule"_s, u"cancel"_s, u"make"_s, u"give"_s, u"take"_s, u"change"_s, u"mail"_s,
        u"remind"_s, u"grab"_s, u"leave"_s, u"start"_s, u"open"_s, u"close"_s, u"finish"_s,
    };
    return words;
}

// Verbs that can lead up to a time or an amount, as in "it costs 20" or "we leave at five".
// "leaves" is found, "left" is not.
const CleanupWordSet& valueVerbs()
{
    static const CleanupWordSet words{
        u"is"_s, u"are"_s, u"was"_s, u"were"_s, u"be"_s, u"am"_s, u"have"_s, u"has"_s, u"need"_s, u"needs"_s,
        u"cost"_s, u"costs"_s, u"weigh"_s, u"weighs"_s, u"leave"_s, u"leaves"_s, u"start"_s, u"starts"_s,
        u"begin"_s, u"begins"_s, u"end"_s, u"ends"_s, u"arrive"_s, u"arrives"_s, u"land"_s, u"lands"_s,
        u"open"_s, u"opens"_s, u"close"_s, u"closes"_s, u"meet"_s, u"owe"_s, u"owes"_s, u"get"_s, u"gets"_s,
    };
    return words;
}

// Narrower than valueVerbs(), which holds these four and also "be" and "am".
const CleanupWordSet& beVerbs()
{
    static const CleanupWordSet words{
        u"is"_s, u"are"_s, u"was"_s, u"were"_s,
    };
    return words;
}

const CleanupWordSet& subjectPronouns()
{
    static const CleanupWordSet words{
        u"i"_s, u"we"_s, u"it"_s,
    };
    return words;
}

// Pronoun and verb share one key here, so a lookup in beVerbs() does not find them.
const CleanupWordSet& beContractions()
{
    static const CleanupWordSet words{
        u"it's"_s, u"that's"_s, u"i'm"_s, u"we're"_s,
    };
    return words;
}

// Shares no word with beContractions(), so "we'll" and "we're" can be told apart by set.
const CleanupWordSet& intentContractions()
{
    static const CleanupWordSet words{
        u"let's"_s, u"i'll"_s, u"we'll"_s, u"it'll"_s, u"i'd"_s, u"we'd"_s,
    };
    return words;
}

// A subset of determiners(), without "your", "his", "her" and "their".
const CleanupWordSet& shortDeterminers()
{
    static const CleanupWordSet words{
        u"the"_s, u"my"_s, u"our"_s, u"this"_s, u"that"_s, u"a"_s, u"an"_s,
    };
    return words;
}

// "may" is also in monthNames(), so a hit needs the surrounding words to settle the meaning.
const CleanupWordSet& modalVerbs()
{
    static const CleanupWordSet words{
        u"will"_s, u"should"_s, u"can"_s, u"could"_s, u"would"_s, u"must"_s, u"may"_s, u"might"_s, u"shall"_s,
    };
    return words;
}

const CleanupWordSet& needVerbs()
{
    static const CleanupWordSet words{
        u"need"_s, u"needs"_s, u"want"_s, u"wants"_s, u"have"_s, u"has"_s, u"going"_s,
    };
    return words;
}

// The modals that can open a polite question, as in "could you send it"; the other five of
// modalVerbs() are left out.
const CleanupWordSet& requestModals()
{
    static const CleanupWordSet words{
        u"can"_s, u"could"_s, u"would"_s, u"will"_s,
    };
    return words;
}

// "her" is also in objectPronouns(), and "that" can stand alone, so a hit does not prove that a
// noun follows.
const CleanupWordSet& determiners()
{
    static const CleanupWordSet words{
        u"the"_s, u"my"_s, u"our"_s, u"your"_s, u"this"_s, u"that"_s, u"his"_s, u"her"_s, u"their"_s, u"a"_s,
        u"an"_s,
    };
    return words;
}

const CleanupWordSet& objectPronouns()
{
    static const CleanupWordSet words{
        u"it"_s, u"me"_s, u"us"_s, u"them"_s, u"him"_s, u"her"_s, u"you"_s,
    };
    return words;
}

// "left" is in commonVerbs() too: "turn left" and "she left" give the same key.
const CleanupWordSet& placeParticles()
{
    static const CleanupWordSet words{
        u"up"_s, u"left"_s, u"right"_s, u"back"_s, u"over"_s, u"due"_s, u"there"_s, u"here"_s,
    };
    return words;
}

// Shares "to", "at", "for", "in" and "from" with topicPrepositions() and linkPrepositions(); a
// change to one list leaves the other two alone.
const CleanupWordSet& timePrepositions()
{
    static const CleanupWordSet words{
        u"to"_s, u"at"_s, u"on"_s, u"for"_s, u"in"_s, u"into"_s, u"until"_s, u"till"_s, u"from"_s, u"before"_s,
        u"after"_s,
    };
    return words;
}

const CleanupWordSet& timesOfDay()
{
    static const CleanupWordSet words{
        u"morning"_s, u"afternoon"_s, u"evening"_s, u"night"_s, u"noon"_s, u"midnight"_s,
    };
    return words;
}

// Contractions are listed as well, since "you're" is a different key from "you".
const CleanupWordSet& secondPersonWords()
{
    static const CleanupWordSet words{
        u"you"_s, u"your"_s, u"you're"_s, u"yours"_s, u"you've"_s, u"you'll"_s, u"you'd"_s, u"y'all"_s,
        u"yourself"_s,
    };
    return words;
}

// anchorPairing() pairs on these words only. "this" and "that" are in determiners() but not here,
// so a replacement that opens with one of them gets no anchor.
const CleanupWordSet& phraseStartWords()
{
    static const CleanupWordSet words{
        u"the"_s, u"a"_s, u"an"_s, u"my"_s, u"your"_s, u"our"_s, u"his"_s, u"her"_s, u"their"_s, u"to"_s,
        u"at"_s, u"in"_s, u"on"_s, u"for"_s, u"from"_s, u"with"_s, u"into"_s,
    };
    return words;
}

const CleanupWordSet& topicPrepositions()
{
    static const CleanupWordSet words{
        u"for"_s, u"about"_s, u"at"_s, u"to"_s, u"in"_s, u"from"_s, u"before"_s, u"after"_s,
    };
    return words;
}

const CleanupWordSet& linkPrepositions()
{
    static const CleanupWordSet words{
        u"of"_s, u"for"_s, u"at"_s, u"to"_s, u"in"_s, u"on"_s, u"from"_s, u"with"_s,
    };
    return words;
}

// Verbs that can take a person right after them, as in "send him the file". Base forms only:
// "gives" and "sent" are not found.
const CleanupWordSet& givingVerbs()
{
    static const CleanupWordSet words{
        u"tell"_s, u"give"_s, u"send"_s, u"show"_s, u"bring"_s, u"hand"_s, u"pass"_s, u"email"_s, u"text"_s,
        u"message"_s, u"pay"_s, u"offer"_s, u"lend"_s, u"mail"_s, u"owe"_s,
    };
    return words;
}

// signPrefixRange() takes these before any word, so "#" is accepted before letters as well as
// before digits.
bool isCurrencySign(QChar c)
{
    return u"$€£¥₹#"_s.contains(c);
}

// U+2212 is the minus sign, a different character from the hyphen. signPrefixRange() takes these
// without a look at the character before them, but only before a numeric word.
bool isNumberSign(QChar c)
{
    return u"+\u2212~±≈<>≤≥"_s.contains(c);
}

// Dashes can also join words, so signPrefixRange() takes one only at the start of the text or when
// no letter, digit, mark or surrogate stands before it: "-5" keeps its sign, "well-5" does not.
bool isDashSign(QChar c)
{
    return u"-–—"_s.contains(c);
}

} // namespace cantomelle::SpokenTakeBack
