#pragma once

#include "cleanup/CleanupWordSets.h"
#include "runtime/Regex.h"

namespace cantomelle {

// Patterns and word sets that recognise an e-mail address spoken word by word and judge
// the words before it. Compiled or built once on first use; safe to share between threads.

// A spoken or half-written address. Group 1 is the local part, group 2 the domain, which
// ends in one of 22 common endings (case-insensitive).
const Regex& spokenEmailPattern();
// The text before a candidate ends with an e-mail cue ("email me at", "address is:").
const Regex& emailCuePattern();
// The text before a candidate ends with an e-mail cue and one more word.
const Regex& emailNamedCuePattern();
// The text before a candidate ends with a request to send something to someone.
const Regex& emailSendToPattern();

// Words after which an address may begin (41).
const CleanupWordSet& emailCueWords();
// Verbs after which "name at place" speaks of a person, not an address (26).
const CleanupWordSet& emailPersonVerbs();
// First words of a phrase such as "looking at a site" rather than of an address (157).
const CleanupWordSet& emailPlaceWords();

} // namespace cantomelle
