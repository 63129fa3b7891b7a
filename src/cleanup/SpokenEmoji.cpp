/*
 * Replaces a spoken emoji name and the trigger word after it with the glyph. For each trigger,
 * wordsBefore() collects the words in front, and glyph() is asked about ever shorter runs of them
 * until one is a known name. A name is resolved through the built-in table first and the catalog
 * second, and then the stored skin tone is applied. Unknown names leave the text as it was.
 */
#include "cleanup/SpokenEmoji.h"

#include "cleanup/SpokenEmojiNames.h"
#include "runtime/Text.h"
#include "runtime/UserDefaults.h"

#include <QStringList>

namespace cantomelle::SpokenEmoji {

namespace {

// The built-in name "rolling on the floor laughing" needs all five; a lower limit would put it out
// of reach.
constexpr qsizetype maxNameWords = 5;

// Letters, numbers, "'", "’" and "-", judged by a character's first scalar: an accent written
// as a combining mark stays with its letter, and an emoji's variation selector is no letter.
bool isWordCharacter(QStringView character)
{
    const char32_t c = character.toUcs4().first();
    return QChar::isLetter(c) || QChar::isNumber(c) || c == U'\'' || c == U'’' || c == U'-';
}

// Where the run of word characters that ends at `end` starts.
qsizetype startOfWordEndingAt(const QString& text, qsizetype end)
{
    // Steps back by whole graphemes, so a letter is not parted from its combining accent. The
    // result equals `end` when no word character stands there, which wordsBefore() uses as its
    // stop sign.
    qsizetype start = end;
    while (start > 0) {
        const QStringView before = QStringView(text).left(start);
        const qsizetype length = lastGraphemeLength(before);
        if (!isWordCharacter(before.right(length)))
            break;
        start -= length;
    }
    return start;
}

bool takesFullStopAfter(const QString& text, qsizetype end)
{
    // "thumbs up emoji." loses its full stop along with the trigger, while the dots in "emoji.com"
    // and "emoji..." stay.
    return end < text.size() && text[end] == QLatin1Char('.')
        && (end + 1 == text.size() || text[end + 1].isSpace());
}

const Regex& triggerPattern()
{
    // The lookahead also refuses an apostrophe, so "emoji's" is no trigger.
    static const Regex pattern(QStringLiteral(R"((?<![\p{L}\p{N}])(?:(?i:emojis?)|MOG)(?![\p{L}\p{N}'’]))"));
    return pattern;
}

// The longest run of the words before the trigger that names an emoji, replaced with the
// trigger by the glyph.
void replaceTrigger(QString& text, TextRange trigger, const UserDefaults& defaults, const Catalog& catalog)
{
    const std::vector<TextRange> words = wordsBefore(text, trigger.start);
    const qsizetype count = qsizetype(words.size());
    // The longest run goes first, so "big smile emoji" gives the glyph of "big smile" and not that
    // of "smile". Words in front of the matching run stay in the text.
    for (qsizetype k = count; k >= 1; --k) {
        QStringList phrase;
        for (qsizetype i = count - k; i < count; ++i)
            phrase << text.mid(words[i].start, words[i].length);
        const auto found = glyph(phrase.join(QLatin1Char(' ')), defaults, catalog);
        if (!found)
            continue;
        const qsizetype from = words[count - k].start;
        const qsizetype to = trigger.end() + (takesFullStopAfter(text, trigger.end()) ? 1 : 0);
        text.replace(from, to - from, *found);
        return;
    }
}

} // namespace

Tones storedTones(const UserDefaults& defaults)
{
    const auto stored = defaults.dictionary(QStringLiteral("emoji.tones"));
    if (!stored.value)
        return {};
    Tones tones;
    for (const auto& [id, choice] : stored.value->items()) {
        if (!choice.is_string())
            return {};
        tones.insert(toQString(id), toQString(choice.get<std::string>()));
    }
    return tones;
}

QString normalizedName(const QString& name)
{
    QString key = name.toLower();
    for (QChar& c : key) {
        if (c == u'’')
            c = u'\'';
        else if (c == u'-' || c == u':' || c == u'_')
            c = u' ';
    }
    return key.split(QLatin1Char(' '), Qt::SkipEmptyParts).join(QLatin1Char(' '));
}

std::optional<QString> glyphWithTones(const QString& name, const Tones& tones, const Catalog& catalog)
{
    const QString key = normalizedName(name);
    if (key.isEmpty())
        return std::nullopt;
    QString base = builtInGlyphs().value(key);
    // The built-in table wins over the catalog. Only catalog names may be spoken without a closing
    // "face"; built-in names must match exactly.
    if (base.isEmpty()) {
        const Named* entry = catalog.byName(key);
        if (!entry)
            entry = catalog.byName(key + QStringLiteral(" face"));
        if (!entry)
            return std::nullopt;
        base = entry->glyph;
    }
    if (tones.isEmpty())
        return base;
    const Named* entry = catalog.byGlyph(base);
    if (!entry)
        return base;
    const auto choice = tones.constFind(entry->id);
    // A stored choice counts only if it is among this entry's variants; otherwise the base glyph
    // is used.
    if (choice != tones.constEnd() && entry->variants.contains(*choice))
        return *choice;
    return base;
}

std::optional<QString> glyph(const QString& name, const UserDefaults& defaults, const Catalog& catalog)
{
    return glyphWithTones(name, storedTones(defaults), catalog);
}

std::optional<qsizetype> endOfPreviousWord(const QString& text, qsizetype position)
{
    if (position <= 0 || position > text.size())
        return std::nullopt;
    qsizetype at = position;
    while (at > 0 && text[at - 1] == QLatin1Char(' '))
        --at;
    if (at == position)
        return std::nullopt;
    if (at == 0)
        return 0;
    // In "smile, emoji" with position 7, skipping the space leads to 6 and the comma to 5, where
    // "smile" ends.
    return text[at - 1] == QLatin1Char(',') ? at - 1 : at;
}

std::vector<TextRange> wordsBefore(const QString& text, qsizetype position)
{
    std::vector<TextRange> words;
    std::optional<qsizetype> end = endOfPreviousWord(text, position);
    while (end && qsizetype(words.size()) < maxNameWords) {
        const qsizetype start = startOfWordEndingAt(text, *end);
        // Punctuation other than that one comma ends the run: in "Great. Smile emoji" only "Smile"
        // is collected.
        if (start == *end)
            break;
        words.insert(words.begin(), TextRange{start, *end - start});
        end = endOfPreviousWord(text, start);
    }
    return words;
}

QString apply(const QString& text, const UserDefaults& defaults, const Catalog& catalog)
{
    if (!text.contains(QLatin1String("emoji"), Qt::CaseInsensitive) && !text.contains(QLatin1String("MOG")))
        return text;
    const std::vector<RegexMatch> triggers = triggerPattern().allMatches(text);
    QString result = text;
    // Working backwards keeps the offsets of earlier triggers valid. A replacement can still reach
    // back over an earlier trigger when that word is part of a name, and the text may then end
    // before that trigger does, hence the bounds check.
    for (auto it = triggers.rbegin(); it != triggers.rend(); ++it) {
        if (it->range().end() <= result.size())
            replaceTrigger(result, it->range(), defaults, catalog);
    }
    return result;
}

} // namespace cantomelle::SpokenEmoji
