#pragma once

#include <QString>

namespace cantomelle {

inline const QString kLearnCorrectedSpellingsKey = QStringLiteral("learnCorrectedSpellings");
inline const QString kRepairNearMissSpellingsKey = QStringLiteral("repairNearMissSpellings");

class UserDefaults;

// Whether spellings the user corrects after a dictation are learned: the user default
// "learnCorrectedSpellings", on unless it holds false.
bool correctionLearningEnabled(const UserDefaults& defaults);

// Whether near misses of saved words are repaired in English dictations: the user default
// "repairNearMissSpellings", on unless it holds false.
bool nearMissRepairEnabled(const UserDefaults& defaults);

} // namespace cantomelle
