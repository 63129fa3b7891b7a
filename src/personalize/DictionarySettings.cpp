#include "personalize/DictionarySettings.h"

#include "runtime/UserDefaults.h"

namespace cantomelle {

bool correctionLearningEnabled(const UserDefaults& defaults)
{
    return defaults.boolean(kLearnCorrectedSpellingsKey).valueOr(true);
}

bool nearMissRepairEnabled(const UserDefaults& defaults)
{
    return defaults.boolean(kRepairNearMissSpellingsKey).valueOr(true);
}

} // namespace cantomelle
