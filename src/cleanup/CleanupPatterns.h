#pragma once

#include "runtime/Regex.h"

#include <QString>
#include <QStringView>

namespace cantomelle {

// Regular expressions shared by the cleanup passes and the dictionary pass, compiled once
// on first use and safe to match from any thread.

// A word: letters and digits, optionally joined by ' or ’ to further runs ("it’s", "3pm").
const Regex& wordPattern();

// A written e-mail address, unanchored.
const Regex& emailAddressPattern();

// True when the text begins with a written e-mail address.
bool startsWithEmailAddress(QStringView text);

// Stretches no replacement may touch (case-insensitive): links, code in backticks and
// quoted passages in straight or typographic quotation marks.
const Regex& protectedSpanPattern();

// A dictated quotation, from "quote" to the nearest "unquote" or "end quote", or to the
// end of the text (case-insensitive).
const Regex& spokenQuotePattern();

// Pattern texts, for building larger patterns.
// A personal title followed by its full stop: "(?:Dr|Mr|…|Hon)\.".
const QString& honorificTitles();
// Words after which a title is no name: "(?i:thanks|thank|…|can)\b".
const QString& greetingWordClause();
// A title with its full stop and the blanks after it, unless a greeting word follows.
const QString& greetingTitleClause();
// No title with its full stop here, unless blanks and a greeting word follow that title.
const QString& greetingNameGuard();

// A greeting at the start of the text ("Hi Sam.", "hey team.") whose full stop is followed
// by blanks or a line break and more text. Group 1 is the greeting without the full stop,
// group 2 the separator after it.
const Regex& greetingPeriodPattern();

} // namespace cantomelle
