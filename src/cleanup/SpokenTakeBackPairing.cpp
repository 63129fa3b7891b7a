/*
 * Pairs a number, weekday or month after a cue with a value of the same kind right before it.
 * valuePairing picks the kind from the follower's key; the function for that kind finds how far
 * the two values reach, refuses pairs that do not read as a correction, and returns the slip's
 * start with the replacement's end. Positions are token numbers, and a slip never starts before
 * the floor, though the list test may look at words in front of it.
 */
#include "cleanup/SpokenTakeBackPairing.h"

#include "cleanup/SpokenTakeBackPatterns.h"
#include "cleanup/SpokenTakeBackWordSets.h"
#include "cleanup/SpokenTakeBackWordTests.h"

namespace cantomelle::SpokenTakeBack {

using namespace Qt::StringLiterals;

namespace {

bool isAndOr(const QString& key)
{
    return key == u"and" || key == u"or";
}

bool isNumberToken(const TokenizedText& text, int i)
{
    return isNumberKey(text.key(i));
}

bool isWeekdayToken(const TokenizedText& text, int i)
{
    return weekdayNames().contains(text.key(i));
}

bool isMonth(const TokenizedText& text, int i)
{
    return isMonthToken(text.token(i));
}

QStringView signText(const TokenizedText& text, int i)
{
    const TextRange range = text.signPrefixRange(i);
    return QStringView(text.text()).mid(range.start, range.length);
}

using TokenTest = bool (*)(const TokenizedText&, int);

// A slip at t that is one item of a list of values of its kind ("3, 4, no wait, 5";
// "Monday or Tuesday, no wait, Wednesday") is no slip.
bool isListItem(const TokenizedText& text, int t, TokenTest sameKind)
{
    // Across a sentence end the earlier value belongs to another sentence and makes no list.
    if (t == 0 || containsSentenceEnd(text.gapBefore(t)))
        return false;
    if (sameKind(text, t - 1) && matchesWhole(commaGapPattern(), text.gapBefore(t)))
        return true;
    // Keeps t - 2 below from going negative.
    if (t == 1)
        return false;
    return isAndOr(text.key(t - 1)) && sameKind(text, t - 2);
}

std::optional<Pairing> numberPairing(const PairingBounds& bounds, const TokenizedText& text)
{
    const int s = bounds.slipEnd - 1;
    const int f = bounds.follower;
    const int e = numberRunEnd(text, f, bounds.limit);
    const QStringView prefix = signText(text, f);
    const QString suffix = unitSuffix(text, e);

    std::optional<int> t = numberRunStart(text, s, bounds.floor);
    int u = s;
    int end = e;
    // Both values must carry the same sign and the same "%" or "°": "$20" pairs with "$25" but not
    // with "25". If they do not match directly, the word before the cue may still be a unit.
    if (!t || signText(text, *t) != prefix || unitSuffix(text, s) != suffix) {
        // "5 dollars, no wait, 6 dollars": the value before a repeated unit word.
        if (s - 1 < bounds.floor || e + 1 > bounds.limit || isNumberToken(text, s)
            || nonContentWords().contains(text.key(s)) || text.key(e + 1) != text.key(s))
            return std::nullopt;
        t = numberRunStart(text, s - 1, bounds.floor);
        if (!t || signText(text, *t) != prefix || unitSuffix(text, s - 1) != suffix)
            return std::nullopt;
        // In that example u marks "5", so the checks below compare only the values, while end
        // takes in the second "dollars".
        u = s - 1;
        end = e + 1;
    }

    // A shorter replacement may correct only part of the value: "twenty five, no wait, six" counts
    // 1 against 2 and is refused.
    if (spokenWordCount(text, f, e) < spokenWordCount(text, *t, u))
        return std::nullopt;
    const QStringList replacement = keys(text, f, e);
    const QStringList slip = keys(text, *t, u);
    // Refuses a repeated value and one that merely adds words, such as "twenty" followed by
    // "twenty five".
    if (isKeyPrefix(replacement, slip) || isKeyPrefix(slip, replacement))
        return std::nullopt;
    if (extendsSameNumber(text.span(*t, u), text.span(f, e)))
        return std::nullopt;
    if (isListItem(text, *t, isNumberToken))
        return std::nullopt;
    return Pairing { *t, end, PairingKind::number };
}

std::optional<Pairing> weekdayPairing(const PairingBounds& bounds, const TokenizedText& text)
{
    const int s = bounds.slipEnd - 1;
    if (!isWeekdayToken(text, s) || text.key(s) == text.key(bounds.follower))
        return std::nullopt;
    if (isListItem(text, s, isWeekdayToken))
        return std::nullopt;
    return Pairing { s, bounds.follower, PairingKind::date };
}

std::optional<Pairing> monthPairing(const PairingBounds& bounds, const TokenizedText& text)
{
    const int s = bounds.slipEnd - 1;
    const int f = bounds.follower;
    if (!isMonth(text, f))
        return std::nullopt;
    int e = f;
    // A day joins the month only across blanks: "April 4" is taken whole, but in "April, 4" the
    // month stands alone.
    if (f < bounds.limit && isDayOfMonth(text.key(f + 1)) && isBlanks(text.gapAfter(f)))
        e = f + 1;

    // The slip is a month, or a month and a day: with "March 3" before the cue, s is "3" and t
    // moves back to "March".
    int t = s;
    if (!isMonth(text, s)) {
        if (s <= bounds.floor || !isDayOfMonth(text.key(s)) || !isMonth(text, s - 1))
            return std::nullopt;
        t = s - 1;
    }
    const QStringList replacement = keys(text, f, e);
    const QStringList slip = keys(text, t, s);
    if (isKeyPrefix(replacement, slip) || isKeyPrefix(slip, replacement))
        return std::nullopt;
    if (isListItem(text, t, isMonth))
        return std::nullopt;
    return Pairing { t, e, PairingKind::date };
}

} // namespace

std::optional<Pairing> valuePairing(const PairingBounds& bounds, const TokenizedText& text)
{
    // The slip range is empty here; without this test slipEnd - 1 would fall below the floor.
    if (bounds.floor == bounds.slipEnd)
        return std::nullopt;
    const QString& follower = text.key(bounds.follower);
    if (isNumberKey(follower))
        return numberPairing(bounds, text);
    if (weekdayNames().contains(follower))
        return weekdayPairing(bounds, text);
    if (monthNames().contains(follower))
        return monthPairing(bounds, text);
    return std::nullopt;
}

// Token a is taken as a number without a test, so the caller must have checked it, as valuePairing
// does for the follower.
int numberRunEnd(const TokenizedText& text, int a, int b)
{
    while (a + 1 <= b && a + 1 < text.count() && isNumberToken(text, a + 1)
        && matchesWhole(numberGapPattern(), text.gapAfter(a)))
        ++a;
    return a;
}

std::optional<int> numberRunStart(const TokenizedText& text, int a, int b)
{
    if (a < b || !isNumberToken(text, a))
        return std::nullopt;
    while (a > b && isNumberToken(text, a - 1) && matchesWhole(numberGapPattern(), text.gapBefore(a)))
        --a;
    return a;
}

QString unitSuffix(const TokenizedText& text, int i)
{
    const qsizetype after = text.token(i).range.end();
    if (after >= text.text().size())
        return {};
    const QChar c = text.text()[after];
    if (c == u'%' || c == u'°')
        return QString(c);
    return {};
}

bool isDayOfMonth(const QString& key)
{
    // Number words pass without a range check; only digits are held to 1 to 31.
    if (numberWords().contains(key))
        return true;
    const QStringView rest = afterLeadingNumerals(key);
    const QStringView digits = QStringView(key).left(key.size() - rest.size());
    if (digits.isEmpty())
        return false;
    bool ok = false;
    const int day = digits.toInt(&ok, 10);
    return ok && day >= 1 && day <= 31 && isOrdinalSuffix(rest);
}

int spokenWordCount(const TokenizedText& text, int a, int b)
{
    int count = 0;
    for (int i = a; i <= b; ++i) {
        const QString& key = text.key(i);
        count += !startsWithNumeric(key) || isOrdinalSuffix(afterLeadingNumerals(key)) ? 1 : 2;
    }
    return count;
}

QStringList keys(const TokenizedText& text, int a, int b)
{
    QStringList list;
    for (int i = a; i <= b; ++i)
        list << text.key(i);
    return list;
}

bool isKeyPrefix(const QStringList& x, const QStringList& y)
{
    // The size test must come first, because std::equal reads as many items of y as x has.
    return x.size() <= y.size() && std::equal(x.begin(), x.end(), y.begin());
}

bool extendsSameNumber(QStringView first, QStringView second)
{
    if (!containsNumeric(first) || !containsNumeric(second))
        return false;
    if (!first.startsWith(second) && !second.startsWith(first))
        return false;
    // Two plain numbers are different values even if one starts with the other: "5" may be
    // corrected to "50", while "5" and "5pm" count as the same number.
    return !(isNumericOnly(first) && isNumericOnly(second));
}

} // namespace cantomelle::SpokenTakeBack
