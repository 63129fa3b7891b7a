#pragma once

#include <QStringView>

namespace cantomelle {

// Whether a full stop after this text closes an abbreviation rather than a sentence: the
// run of letters and full stops at its end holds a full stop ("e.g"), is one letter
// ("J"), or is a known abbreviation ("Dr", "approx", "Sept").
bool wordBeforeIsAbbreviation(QStringView text);

} // namespace cantomelle
