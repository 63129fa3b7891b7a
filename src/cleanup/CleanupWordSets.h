#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace cantomelle {

// Word sets shared by the cleanup passes, built once on first use and read-only after.
// They hold lowercase words (titles excepted) with the straight apostrophe; callers
// lowercase a word before the membership test where they need to.
using CleanupWordSet = QSet<QString>;

// "um", "uh", "uhm", "umm", "erm".
const CleanupWordSet& hesitationWords();
// Articles, conjunctions, prepositions, pronouns, auxiliaries, common adverbs (124).
const CleanupWordSet& functionWords();
// Words that often open a spoken sentence (47).
const CleanupWordSet& commonSentenceStarters();
// Words that may stand inside a name or title (26).
const CleanupWordSet& nameLinkWords();
// Personal titles with capital initials, in pattern order: "Dr", "Mr" … "Hon" (18).
const QStringList& titleWords();
// The titles lowercased and 17 further abbreviations (35).
const CleanupWordSet& knownAbbreviations();
// Abbreviations that are written with a full stop (28).
const CleanupWordSet& periodAbbreviations();
// Words that open a spoken sentence as a filler: "so", "and", "but" … (9).
const CleanupWordSet& discourseWords();

} // namespace cantomelle
