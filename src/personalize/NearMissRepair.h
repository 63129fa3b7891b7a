#pragma once

#include "personalize/PhoneticWordKeys.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <set>
#include <vector>

// Repair of one to three neighbouring words of an English dictation that sound like a saved
// word ("Zintrex" for "Zyntrex", "data forge" for "DataForge").
namespace cantomelle::DictionaryNearMatch {

// Longer texts, or more saved words, are left as they are.
inline constexpr qsizetype kNearMissTextLimit = 20000;
inline constexpr qsizetype kNearMissWordLimit = 20000;

// True when the word is an ordinary, correctly spelled English word.
using KnownWordTest = std::function<bool(const QString&)>;

// One saved word prepared for matching.
struct Target {
    QString written;
    Sound sound;
    Sound skeleton;
    bool camel = false;
    // An ordinary word: not camel case, no digit, and known to the known-word test.
    bool known = false;
    Sound soft;
    Sound softSkeleton;
};

struct TargetChoice {
    int cost = 0;
    QString written;
};

// The folded keys of all saved words.
using SavedKeys = std::set<std::u32string>;

std::optional<TargetChoice> bestTarget(const QStringList& window, const SavedKeys& savedKeys,
    const KnownWordTest& knownWord, const std::vector<Target>& targets);
// bestTarget, and for a single long unknown plural word also its singular with "s" added.
std::optional<TargetChoice> bestTargetWithPlural(const QStringList& window, const SavedKeys& savedKeys,
    const KnownWordTest& knownWord, const std::vector<Target>& targets);

// Saved addresses and domains first, then single words. No e-mail address of the text, and
// no word inside a file name, path, handle, link or hyphenated compound, is changed.
QString repair(const QString& text, const QStringList& savedWords, const KnownWordTest& knownWord);

} // namespace cantomelle::DictionaryNearMatch
