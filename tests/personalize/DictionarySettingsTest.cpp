/*
 * Checks that correction learning and near-miss repair both count as on until a boolean false is
 * stored under their keys.
 */
#include "personalize/DictionarySettings.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

TEST(DictionarySettings, OnUnlessSetToFalse)
{
    test::TemporaryUserDefaults defaults;
    EXPECT_TRUE(correctionLearningEnabled(*defaults));
    EXPECT_TRUE(nearMissRepairEnabled(*defaults));

    // Values of other types do not switch anything off: the string "no" and the integer 0 leave
    // both settings on.
    defaults->setString(QStringLiteral("learnCorrectedSpellings"), QStringLiteral("no"));
    defaults->setInteger(QStringLiteral("repairNearMissSpellings"), 0);
    EXPECT_TRUE(correctionLearningEnabled(*defaults));
    EXPECT_TRUE(nearMissRepairEnabled(*defaults));

    defaults->setBoolean(QStringLiteral("learnCorrectedSpellings"), false);
    defaults->setBoolean(QStringLiteral("repairNearMissSpellings"), false);
    EXPECT_FALSE(correctionLearningEnabled(*defaults));
    EXPECT_FALSE(nearMissRepairEnabled(*defaults));
}

} // namespace
