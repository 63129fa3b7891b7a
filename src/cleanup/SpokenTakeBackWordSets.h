#pragma once

#include "cleanup/CleanupWordSets.h"

#include <QChar>

namespace cantomelle::SpokenTakeBack {

// The word sets of the take-backs: sets of keys (lowercase, straight apostrophe), built
// once on first use and read-only after. The hesitation sounds are the shared
// hesitationWords().

// Forms of address: titles, ranks, kin, endearments, groups (215).
const CleanupWordSet& addressWords();
// "monday" … "sunday".
const CleanupWordSet& weekdayNames();
// "january" … "december".
const CleanupWordSet& monthNames();
// Month names that are ordinary words too; months only when capitalised.
const CleanupWordSet& ambiguousMonthNames();
// Cardinals, ordinals to "thirtieth", "half", "dozen" (55).
const CleanupWordSet& numberWords();
// Words that carry no content of their own (115).
const CleanupWordSet& nonContentWords();
// Words of saying, writing and meaning (31).
const CleanupWordSet& reportingWords();
// Negations, contractions spelled without the apostrophe ("dont") (27).
const CleanupWordSet& negationWords();
// Auxiliaries and frequent verb forms (82).
const CleanupWordSet& commonVerbs();
// Words that add rather than correct: "too", "also", "plus" … (9).
const CleanupWordSet& additiveWords();
// "please", "and", "then", "so", "okay", "ok", "now", "also", "just".
const CleanupWordSet& connectiveWords();
// Verbs of a request: "meet", "send", "call", "book" … (41).
const CleanupWordSet& actionVerbs();
// Verbs that take an amount or a time (35).
const CleanupWordSet& valueVerbs();
// "is", "are", "was", "were".
const CleanupWordSet& beVerbs();
// "i", "we", "it".
const CleanupWordSet& subjectPronouns();
// "it's", "that's", "i'm", "we're".
const CleanupWordSet& beContractions();
// "let's", "i'll", "we'll", "it'll", "i'd", "we'd".
const CleanupWordSet& intentContractions();
// "the", "my", "our", "this", "that", "a", "an".
const CleanupWordSet& shortDeterminers();
// "will", "should", "can", "could", "would", "must", "may", "might", "shall".
const CleanupWordSet& modalVerbs();
// "need", "needs", "want", "wants", "have", "has", "going".
const CleanupWordSet& needVerbs();
// "can", "could", "would", "will".
const CleanupWordSet& requestModals();
// "the", "my", "our", "your", "this", "that", "his", "her", "their", "a", "an".
const CleanupWordSet& determiners();
// "it", "me", "us", "them", "him", "her", "you".
const CleanupWordSet& objectPronouns();
// "up", "left", "right", "back", "over", "due", "there", "here".
const CleanupWordSet& placeParticles();
// "to", "at", "on", "for", "in", "into", "until", "till", "from", "before", "after".
const CleanupWordSet& timePrepositions();
// "morning", "afternoon", "evening", "night", "noon", "midnight".
const CleanupWordSet& timesOfDay();
// "you", "your", "you're", "yours", "you've", "you'll", "you'd", "y'all", "yourself".
const CleanupWordSet& secondPersonWords();
// Determiners and prepositions that open an anchor phrase (17).
const CleanupWordSet& phraseStartWords();
// "for", "about", "at", "to", "in", "from", "before", "after".
const CleanupWordSet& topicPrepositions();
// "of", "for", "at", "to", "in", "on", "from", "with".
const CleanupWordSet& linkPrepositions();
// Verbs of giving: "tell", "give", "send", "show", "bring", "hand", "pass" … (15).
const CleanupWordSet& givingVerbs();

// Signs that belong to a number token standing right after them.
// "$€£¥₹#", taken in front of any token.
bool isCurrencySign(QChar c);
// "+−~±≈<>≤≥" (U+2212 minus), taken in front of a numeric token only.
bool isNumberSign(QChar c);
// Hyphen-minus, en dash and em dash.
bool isDashSign(QChar c);

} // namespace cantomelle::SpokenTakeBack
