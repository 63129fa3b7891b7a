#pragma once

#include "runtime/Regex.h"

namespace cantomelle {

// The compiled patterns of the e-mail and message layout, each made once on first use.

// The greeting of a one-line e-mail: group 1 the greeting word, group 2 the addressee; the
// match takes the separator after the addressee as well.
const Regex& emailGreetingPattern();
// The closing block at the end of a one-line e-mail: group 1 the sign-off phrase, group 2 its
// punctuation, group 3 the name, group 4 an optional company or role.
const Regex& emailSignOffPattern();
// A thanks with a comma at the very end of a text: group 1 the thanks phrase.
const Regex& emailThanksPattern();
// The greeting line of a text that already has line breaks, followed by a blank line:
// group 1 the greeting without its end punctuation.
const Regex& greetingLinePattern();
// Case-insensitive: the blanks after a sentence end that stand before a paragraph cue.
const Regex& paragraphCuePattern();

// The shapes by which a plain multi-line dictation is recognised as an e-mail.
const Regex& openingGreetingPattern();
const Regex& closingNamePattern();
const Regex& namedGreetingPattern();

} // namespace cantomelle
