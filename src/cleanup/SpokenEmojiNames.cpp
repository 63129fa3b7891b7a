/*
 * Provides the built-in table that turns a spoken emoji name into its glyph. The rows are written
 * glyph first with all names for it together, and builtInGlyphs() turns them round into a hash
 * from name to glyph. glyphWithTones() consults this hash before the catalog, so a name added here
 * hides a catalog entry of the same name. The lookup there treats an empty string as "not found",
 * so a row needs a glyph that is not empty.
 */
#include "cleanup/SpokenEmojiNames.h"

#include <QStringList>

namespace cantomelle::SpokenEmoji {

namespace {

// One glyph with every name that leads to it. To teach the program another word for a glyph,
// extend the names of its row; a second row for the same glyph would work too, since only the
// names become keys.
struct BuiltInRow {
    // The text is UTF-16 and ends at its terminating zero, so its length varies: U+1F602 takes two
    // code units, and the heart on fire takes five, with its variation selector and joiner. For a
    // skin tone to be applied, the code points must equal a glyph in the catalog exactly,
    // including any U+FE0F, because Catalog::byGlyph() compares whole strings. Without such an
    // entry the glyph is used as it stands here.
    const char16_t* glyph; // written as code points: several glyphs hold invisible joiners
    // Keys are compared with the result of normalizedName(), so a name must be in lower case, with
    // single spaces and without "-", ":" or "_". An entry "high-five" could not be found, because
    // the spoken form arrives as "high five". Variants with "face" have to be listed themselves,
    // as in "neutral, neutral face", since the fallback that adds the word asks only the catalog.
    const char* names;     // normalised already, separated by ", "
};

// Grouped by glyph, in their defining order.
constexpr BuiltInRow builtInRows[] = {
    {u"\U0001F602", "laughing, laugh, crying laughing, laughing crying, tears of joy, lol, laugh cry"},
    {u"\U0001F923", "rolling on the floor laughing, rofl, rolling laughing"},
    {u"\U0001F62D", "crying, sobbing, loudly crying"},
    {u"\U0001F622", "sad, tear"},
    {u"\U0001F60A", "smiley, smiley face, smile, smiling, happy, blush, blushing"},
    {u"\U0001F601", "grin"},
    {u"\U0001F600", "grinning"},
    {u"\U0001F603", "big smile"},
    {u"\U0001F605", "sweat smile, nervous laugh"},
    {u"\U0001F609", "wink, winky, winky face, winking"},
    {u"\U0001F60D", "heart eyes, heart eye"},
    {u"\U0001F970", "hearts face"},
    {u"\U0001F618", "kiss, kissy face, blowing a kiss"},
    {u"\U0001F914", "thinking, hmm"},
    {u"\U0001F644", "eye roll, eyeroll, rolling eyes"},
    {u"\U0001F937", "shrug, shrugging"},
    {u"\U0001F926", "facepalm, face palm"},
    {u"\U0001F92F", "mind blown, mind blowing, exploding head"},
    {u"\U0001F631", "shocked, screaming"},
    {u"\U0001F643", "upside down, upside down face"},
    {u"\U0001F60E", "sunglasses, sunglasses face"},
    {u"\U0001F620", "angry"},
    {u"\U0001F621", "mad, pouting"},
    {u"\U0001F973", "party, party face, partying"},
    {u"\U0001F97A", "pleading, puppy eyes, puppy dog eyes"},
    {u"\U0001F929", "starstruck, star struck"},
    {u"\U0001F911", "money face"},
    {u"\U0001F634", "sleeping"},
    {u"\U0001F922", "sick"},
    {u"\U0001F92E", "vomit"},
    {u"\U0001F910", "zipper mouth"},
    {u"\U0001F92B", "shush"},
    {u"\U0001F607", "halo, angel"},
    {u"\U0001F608", "devil"},
    {u"\U0001F913", "nerd"},
    {u"\U0001F920", "cowboy"},
    {u"\U0001F921", "clown"},
    {u"\U0001F610", "neutral, neutral face"},
    {u"\U0001F62C", "grimace, grimacing"},
    {u"\U0001F9D0", "monocle"},
    {u"\U0001F648", "see no evil, see no evil monkey, monkey covering eyes"},
    {u"\U00002764\U0000FE0F", "heart, red heart, love heart"},
    {u"\U0001F495", "hearts, two hearts"},
    {u"\U0001F494", "broken heart"},
    {u"\U0001F496", "sparkling heart"},
    {u"\U00002764\U0000FE0F\U0000200D\U0001F525", "heart on fire"},
    {u"\U0001F44D", "thumbs up, thumb up"},
    {u"\U0001F44E", "thumbs down, thumb down"},
    {u"\U0001F64F", "praying hands, prayer hands, prayer, praying, pray, please, thank you, thanks"},
    {u"\U0001F44F", "clap, clapping, applause"},
    {u"\U0001F64C", "raised hands, raising hands, hands up, praise, high five"},
    {u"\U0001F44B", "wave, waving"},
    {u"\U0001F44C", "ok, okay, ok hand, okay hand"},
    {u"\U0000270C\U0000FE0F", "peace, peace sign"},
    {u"\U0001F91E", "fingers crossed, crossed fingers"},
    {u"\U0001F4AA", "muscle, flex, flexing, strong arm"},
    {u"\U0001F44A", "fist bump"},
    {u"\U0001F91D", "handshake"},
    {u"\U0000261D\U0000FE0F", "pointing up, point up"},
    {u"\U0001F447", "pointing down, point down"},
    {u"\U0001F449", "pointing right, point right"},
    {u"\U0001F448", "pointing left, point left"},
    {u"\U0001F440", "eyes, looking"},
    {u"\U0001F918", "rock on"},
    {u"\U0001F919", "call me"},
    {u"\U0000270D\U0000FE0F", "writing hand"},
    {u"\U0001FAE1", "salute"},
    {u"\U0001F525", "fire, flame, lit"},
    {u"\U0001F4AF", "hundred, one hundred, 100"},
    {u"\U00002705", "check, check mark, checkmark, green check"},
    {u"\U0000274C", "x, cross mark, red x"},
    {u"\U000026A0\U0000FE0F", "warning"},
    {u"\U00002757", "exclamation"},
    {u"\U00002753", "question mark"},
    {u"\U00002B50", "star"},
    {u"\U00002728", "stars, sparkle, sparkles"},
    {u"\U0001F680", "rocket"},
    {u"\U0001F480", "skull, dead"},
    {u"\U0001F4A9", "poop"},
    {u"\U0001F4B0", "money, money bag"},
    {u"\U0001F4B5", "cash, dollar"},
    {u"\U0001F3C6", "trophy"},
    {u"\U0001F451", "crown"},
    {u"\U0001F381", "gift, present"},
    {u"\U0001F388", "balloon"},
    {u"\U0001F389", "confetti, tada, ta da, party popper, celebration"},
    {u"\U0001F382", "cake, birthday cake"},
    {u"\U0001F37E", "champagne"},
    {u"\U0001F942", "cheers"},
    {u"\U0001F37A", "beer"},
    {u"\U00002615", "coffee"},
    {u"\U0001F355", "pizza"},
    {u"\U0001F32E", "taco"},
    {u"\U0001F4A1", "light bulb, lightbulb, idea"},
    {u"\U0001F4A3", "bomb"},
    {u"\U0001F4A5", "boom"},
    {u"\U000026A1", "lightning, zap"},
    {u"\U00002600\U0000FE0F", "sun, sunny"},
    {u"\U0001F308", "rainbow"},
    {u"\U0001F338", "flower"},
    {u"\U0001F339", "rose"},
    {u"\U0001F33B", "sunflower"},
    {u"\U0001F410", "goat"},
    {u"\U0001F984", "unicorn"},
    {u"\U0001F40D", "snake"},
    {u"\U0001F436", "dog"},
    {u"\U0001F431", "cat"},
    {u"\U0001F9E0", "brain"},
    {u"\U0001F4C8", "chart, chart up, graph"},
    {u"\U0001F4C9", "chart down"},
    {u"\U0001F4C5", "calendar"},
    {u"\U0001F4F1", "phone, mobile phone"},
    {u"\U0001F4BB", "computer, laptop"},
    {u"\U0001F4E7", "email"},
    {u"\U0001F4CC", "pin"},
    {u"\U0001F3AF", "target, bullseye"},
    {u"\U0001F3B6", "music, music notes"},
    {u"\U0001F4A4", "zzz"},
    {u"\U0001F4A6", "sweat"},
    {u"\U0001F1FA\U0001F1F8", "us flag, american flag, usa flag"},
};

} // namespace

const QHash<QString, QString>& builtInGlyphs()
{
    // Built during the first call and kept afterwards, so the returned reference stays valid for
    // later callers. C++ runs this initialisation once even if several threads arrive together.
    static const QHash<QString, QString> glyphs = [] {
        QHash<QString, QString> table;
        for (const BuiltInRow& row : builtInRows) {
            const QString glyph = QString::fromUtf16(row.glyph);
            // The separator is a comma and a space together: "sad, tear" gives the keys "sad" and
            // "tear", while "sad,tear" would stay one key that holds a comma. The names are read
            // as Latin-1, so characters beyond that range cannot be used in them.
            for (const QString& name : QString::fromLatin1(row.names).split(QStringLiteral(", ")))
                table.insert(name, glyph);
        }
        return table;
    }();
    return glyphs;
}

} // namespace cantomelle::SpokenEmoji
