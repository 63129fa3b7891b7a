#pragma once

#include <QString>
#include <QStringView>

namespace cantomelle::CleanupRepair {

// Gives words with unusual capitals ("iPhone", "NASA") their spoken spelling back after an
// edit changed their case, and capitalises the edit's first letter unless the speaker's
// first word starts lowercase with a capital inside, or the edit opens with an address.
// The edit comes back unchanged when its words do not pair one to one with the spoken ones.
QString restoreSpokenCasing(const QString& spoken, const QString& edited);

// Lowercase first, with a capital inside: "iPhone", "eBay".
bool startsLowerWithInnerCapital(QStringView word);

} // namespace cantomelle::CleanupRepair
