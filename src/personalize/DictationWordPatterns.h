#pragma once

#include "runtime/Regex.h"

#include <QString>
#include <QStringView>

#include <optional>

// How one form of a dictionary word is found in running text, and which matches are replaced.
namespace cantomelle::DictationWordPatterns {

// The source of a regular expression that finds the form as a whole word, tolerant of any run
// of spaces or tabs where the form has blanks (with `allowComma`, also a comma before them)
// and of a missing blank where the form turns from a lower-case to an upper-case letter.
// Every other character of the form is escaped and stands for itself. Compile it
// case-insensitively.
QString build(QStringView form, bool allowComma);

// The pattern of build() compiled case-insensitively, or nothing when it does not compile.
// Only the form's own part is case-insensitive: the guards around it are the same in every
// case, and ICU closes their large letter classes over case at every compile, ten times the
// cost of the rest.
std::optional<Regex> compile(QStringView form, bool allowComma);

// Whether the match at [location, location + length) of the text is replaced by `written`.
bool shouldReplace(qsizetype location, qsizetype length, QStringView text, QStringView written);

} // namespace cantomelle::DictationWordPatterns
