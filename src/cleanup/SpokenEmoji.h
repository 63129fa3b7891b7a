#pragma once

#include "cleanup/SpokenEmojiCatalog.h"
#include "runtime/Regex.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace cantomelle {
class UserDefaults;
}

// Emoji dictated by name: «thumbs up emoji» is typed as 👍.
namespace cantomelle::SpokenEmoji {

// Catalog entry id → the glyph of the chosen skin-tone variant.
using Tones = QHash<QString, QString>;

// The user default "emoji.tones"; empty unless it is a dictionary of strings to strings.
Tones storedTones(const UserDefaults& defaults);

// Every spoken trigger ("emoji", "emojis" in any case, or "MOG") after an emoji name replaced,
// with the name, by the emoji. Never fails; text without a known name comes back unchanged.
QString apply(const QString& text, const UserDefaults& defaults, const Catalog& catalog = SpokenEmoji::catalog());

// The glyph for a spoken name with the stored skin tone applied; reads "emoji.tones" each time.
std::optional<QString> glyph(const QString& name, const UserDefaults& defaults,
                             const Catalog& catalog = SpokenEmoji::catalog());
std::optional<QString> glyphWithTones(const QString& name, const Tones& tones,
                                      const Catalog& catalog = SpokenEmoji::catalog());

// Lowercased, "’" as "'", "-", ":" and "_" as spaces, single spaces between the pieces.
QString normalizedName(const QString& name);

// Up to five words standing before the position, in text order.
std::vector<TextRange> wordsBefore(const QString& text, qsizetype position);
// Where the word before the position ends: past the spaces before it, and before a comma
// right after it; nothing when no space stands directly before the position.
std::optional<qsizetype> endOfPreviousWord(const QString& text, qsizetype position);

} // namespace cantomelle::SpokenEmoji
