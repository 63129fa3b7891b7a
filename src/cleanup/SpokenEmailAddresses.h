#pragma once

#include "runtime/Regex.h"

#include <QString>
#include <QStringView>

#include <vector>

namespace cantomelle {

// E-mail addresses said word by word ("john dot smith at example dot com") or half joined
// ("john.smith at example.com"), for English dictations. Texts longer than this many UTF-8
// bytes are never searched for spoken addresses.
inline constexpr qsizetype kSpokenEmailScanLimit = 5000;

// Every accepted spoken address written as one address: local part, "@", domain, no blanks.
// Links, code, quotations and written addresses are left alone.
QString rebuildSpokenEmailAddresses(const QString& text);

// Where the text's e-mail addresses are, for passes that must not touch them: the written
// ones, then, for texts within the scan limit, the accepted spoken ones. Ranges may repeat
// or overlap.
std::vector<TextRange> emailAddressRanges(QStringView text);

// Whether a match of spokenEmailPattern() in the text really is an address.
bool acceptsSpokenEmailMatch(const RegexMatch& match, QStringView text);

// Whether the words before the match let it start an address.
bool spokenEmailContextAllows(const RegexMatch& match, QStringView text);

} // namespace cantomelle
