/*
 * Checks how a remembered consent is carried over into the per-account dictionary choices. Both
 * memories work over the same temporary defaults, so a test can write through one and see what the
 * other leaves there.
 */
#include "account/DictionaryChoiceMemory.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::test;

namespace {

class DictionaryChoiceTest : public ::testing::Test {
protected:
    const QUuid kAccount = QUuid::createUuid();
    TemporaryUserDefaults defaults;
    DictionaryChoiceMemory choices = DictionaryChoiceMemory::overDefaults(*defaults);
    ConsentMemory consents = ConsentMemory::overDefaults(*defaults);
};

// The choice is an optional bool, so comparing with false also proves that a value exists. The
// second carryOver brings false again and must not replace the true written in between.
TEST_F(DictionaryChoiceTest, ARememberedConsentBecomesTheAccountsChoiceOnlyWhenItHasNone)
{
    consents.write(ConsentMemory::Entry { kAccount, QUuid::createUuid(), false });
    choices.carryOver(consents.read());
    EXPECT_EQ(choices.read(kAccount), false);
    choices.write(kAccount, true);
    choices.carryOver(consents.read());
    EXPECT_EQ(choices.read(kAccount), true) << "an existing choice stays";
    EXPECT_TRUE(consents.read()) << "the remembered consent stays";
}

// Not even an empty dictionary may be written under the choices' key, and the unreadable bytes
// stay as they were.
TEST_F(DictionaryChoiceTest, AConsentThatIsNotJsonChangesNothingAndStays)
{
    defaults->setData(ConsentMemory::key, "{not json");
    choices.carryOver(consents.read());
    EXPECT_FALSE(defaults->contains(DictionaryChoiceMemory::key));
    EXPECT_EQ(defaults->data(ConsentMemory::key).value, QByteArray("{not json"));
}

// Writing nullopt removes the account's entry but keeps the key itself.
TEST_F(DictionaryChoiceTest, RemovingTheOnlyChoiceLeavesAnEmptyDictionary)
{
    choices.write(kAccount, true);
    choices.write(kAccount, std::nullopt);
    EXPECT_EQ(choices.read(kAccount), std::nullopt);
    ASSERT_TRUE(defaults->dictionary(DictionaryChoiceMemory::key).value);
    EXPECT_TRUE(defaults->dictionary(DictionaryChoiceMemory::key).value->empty());
}

} // namespace
