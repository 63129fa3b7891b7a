#pragma once

#include "personalize/PhoneticWordKeys.h"
#include "runtime/Regex.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

// Repair of saved e-mail addresses and domain names that recognition broke into words
// ("ann dot lee at example dot com") or misspelled by one letter ("exmple.com").
namespace cantomelle::DictionaryNearMatch {

// One saved address or domain prepared for matching.
struct Saved {
    QString written;
    QString key;
    bool email = false;
    // Address only: the spelled key of the part before "@" and its sound.
    QString local;
    Sound localSound;
    // The sound of the name part of the domain (without the last dot and ending).
    Sound nameSound;
    // The spelled key of the ending after the last dot.
    QString last;
};

// Lower-cased, with "@", ".", "-" and "_" spelled as "at", "dot", "dash", "underscore" and
// no separators: "Ann.Lee@Example.com" gives "anndotleeatexampledotcom".
QString spelledKey(QStringView text);

// What stands between two tokens: at most one symbol word, or blanks (spaces, tabs, commas).
struct Gap {
    bool valid = true;
    std::optional<QString> symbol;
    bool blank = false;
};
Gap gapSymbol(QStringView between);

// The saved words that are addresses or domains, in order, without repeated keys.
std::vector<Saved> savedEntries(const QStringList& savedWords);

struct AddressCandidate {
    std::size_t end = 0; // index of the last token
    QString written;
    int cost = 0;
};

// The saved address or domain that the tokens from `start` on spell, if exactly one does
// at the lowest cost.
std::optional<AddressCandidate> addressCandidate(std::size_t start, const std::vector<TextRange>& tokens,
    QStringView text, const std::vector<TextRange>& protectedRanges, qsizetype longestKey,
    const std::vector<Saved>& entries);

QString repairSavedAddresses(const QString& text, const QStringList& savedWords);

// A written domain-like word put back to the saved spelling: the same ignoring case, or the
// only saved domain one edit away.
QString repairDomains(const QString& text, const QStringList& savedWords);

bool isOneEditAway(QStringView a, QStringView b);

} // namespace cantomelle::DictionaryNearMatch
