#pragma once

#include "cleanup/SpokenTakeBack.h"

#include <QString>

namespace cantomelle::CleanupRepair {

// Whether the edit is the spoken words less the spoken take-backs it carried out itself:
// exactly the words of the spoken text with those take-backs removed, and every sign in
// front of a number as in that text.
bool keepsWordsAfterTakeBacks(const QString& spoken, const QString& edited, const SpokenTakeBack::Context& context);

} // namespace cantomelle::CleanupRepair
