#include "personalize/DictionarySettings.h"

#include "runtime/UserDefaults.h"

namespace cantomelle {

bool correctionLearningEnabled(const UserDefaults& defaults)
{
    return defaults.boolean(QStringLiteral("learnCorrectedSpellings")).valueOr(true);
}

bool nearMissRepairEnabled(const UserDefaults& defaults)
{
    return defaults.boolean(QStringLiteral("repairNearMissSpellings")).valueOr(true);
}

} // namespace cantomelle
