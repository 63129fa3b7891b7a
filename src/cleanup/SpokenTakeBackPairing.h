#pragma once

#include "cleanup/SpokenTakeBackToken.h"

#include <QStringList>

#include <optional>

namespace cantomelle::SpokenTakeBack {

// How the words taken back were paired with the words after the cue.
enum class PairingKind {
    number,
    date,
    anchor,
    // No pairing matched; the speaker restated the phrase.
    fallback,
};

// A slip (the words taken back) paired with its replacement after the cue.
struct Pairing {
    // The first word of the slip.
    int slipStart = 0;
    // The last word of the replacement.
    int replacementEnd = 0;
    PairingKind kind = PairingKind::number;

    bool operator==(const Pairing&) const = default;
};

// The bounds of a pairing search: the slip starts at `floor` or later and its last word
// is `slipEnd` − 1; the replacement starts at `follower` and reaches `limit` at most.
struct PairingBounds {
    int floor = 0;
    int slipEnd = 0;
    int follower = 0;
    int limit = 0;
};

// A number, weekday or month after the cue paired with a value of the same kind right
// before it ("$20, no wait, $25"; "Tuesday, no wait, Wednesday"). Refuses a value that is
// one item of a list, a replacement that only extends the same number, and one shorter
// than what it would replace.
std::optional<Pairing> valuePairing(const PairingBounds& bounds, const TokenizedText& text);

// Helpers of the pairing.
// The last token of the number run that begins at a ("3:30", "twenty five"), not past b.
int numberRunEnd(const TokenizedText& text, int a, int b);
// The first token of the number run that ends at a, not before b.
std::optional<int> numberRunStart(const TokenizedText& text, int a, int b);
// "%" or "°" when it directly follows token i, else "".
QString unitSuffix(const TokenizedText& text, int i);
// A number word, or 1 to 31 with an optional "st", "nd", "rd" or "th".
bool isDayOfMonth(const QString& key);
// Tokens a to b counted as spoken words: "5pm" and "10k" are two, "3rd" one.
int spokenWordCount(const TokenizedText& text, int a, int b);
// Keys of tokens a to b; empty when a = b + 1.
QStringList keys(const TokenizedText& text, int a, int b);
// x is y or the start of it.
bool isKeyPrefix(const QStringList& x, const QStringList& y);
// The same number, one of them with something added after it ("5" and "5pm").
bool extendsSameNumber(QStringView first, QStringView second);

} // namespace cantomelle::SpokenTakeBack
