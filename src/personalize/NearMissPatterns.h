#pragma once

#include "runtime/Regex.h"

#include <QStringView>

namespace cantomelle::DictionaryNearMatch {

// A run of letters, marks and numbers.
const Regex& wordTokenPattern();
// A dotted name such as "build.example.com", not inside an address, path or longer name.
const Regex& domainLikePattern();

// Whether one match of the pattern covers all of the text.
bool matchesWhole(const Regex& pattern, QStringView text);

} // namespace cantomelle::DictionaryNearMatch
