#pragma once

#include "cleanup/CleanupRepairWords.h"

#include <QStringView>

// Whether a capital letter starts a real sentence or belongs to a name, and whether a gap
// ends a sentence.
namespace cantomelle::CleanupRepair {

// At least two characters, a capital first and no capital after it: "Hello", not "I",
// "HELLO" or "McKay".
bool isCapitalized(QStringView word);

// Capitalised and neither a function word nor a common sentence starter: a likely name.
bool isCapitalizedName(const Word& word);

// "I" or one of its contractions ("I'm", "I’ll").
bool isPronounI(const Word& word);

// "the", "a" or "an".
bool isArticle(const Word& word);

// The word belongs to a run of capitalised words that looks like a name ("New York",
// "John Smith"; not "The Great").
bool isInNameRun(const Words& words, qsizetype index, const QString& text);

// The capitalised word is an ordinary word whose capital comes only from its place after
// a supposed sentence end ("And", "The end"; not "Paris", "The Beatles").
bool hasOrdinaryCapital(const Words& words, qsizetype index, const QString& text);

// The gap holds a line break, or its last mark before closing quotes and brackets ends a
// sentence.
bool gapEndsSentence(QStringView gap);

// The gap in front of a word is a sentence break, or the ")" after a list marker that
// opens its line ("2) Then").
bool isSentenceBreak(QStringView gap, const Word& previous, const QString& text);

} // namespace cantomelle::CleanupRepair
