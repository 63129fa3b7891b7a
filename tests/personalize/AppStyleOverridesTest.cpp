/*
 * Exercises loading, saving and resetting the style picks kept as one dictionary in user defaults.
 * Each test gets its own temporary defaults; store() plants a raw dictionary and stored() reads it
 * back raw, so a test can tell what load reports from what is really kept. The difference matters
 * because single entries that load skips must survive later saves and resets.
 */
#include "personalize/AppStyleOverrides.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

class AppStyleOverridesTest : public ::testing::Test {
protected:
    void store(const Json& value) { defaults->setDictionary(AppStyleDefaults::key, value); }
    Json stored() { return defaults->dictionary(AppStyleDefaults::key).value.value_or(Json()); }

    test::TemporaryUserDefaults defaults;
};

TEST_F(AppStyleOverridesTest, LoadKeepsOnlyRuleIdsWithStyleValues)
{
    // Bad entries are skipped one at a time here, since all the values are strings: automatic
    // names no style, and Email fails by its capital letter.
    store(Json{{"com.apple.mail", "notes"},
               {"web:reddit.com", "message"},
               {"com.microsoft.teams", "email"}, // a second identifier is no rule id
               {"com.unknown.app", "light"},
               {"com.apple.Notes", "automatic"},
               {"com.apple.MobileSMS", "Email"},
               {"dev.zed.Zed", "unchanged"}});
    EXPECT_EQ(loadAppStyleOverrides(*defaults), (AppStyleOverrides{{"com.apple.mail", CleanupStyle::notes},
                                                                   {"web:reddit.com", CleanupStyle::message},
                                                                   {"dev.zed.Zed", CleanupStyle::unchanged}}));
}

TEST_F(AppStyleOverridesTest, AnythingButADictionaryOfStringsReadsAsNone)
{
    EXPECT_TRUE(loadAppStyleOverrides(*defaults).empty());
    // One value that is not a string voids the whole dictionary, so the valid entry for mail is
    // not read either.
    store(Json{{"com.apple.mail", "notes"}, {"web:reddit.com", 3}});
    EXPECT_TRUE(loadAppStyleOverrides(*defaults).empty());
    defaults->setString(AppStyleDefaults::key, QStringLiteral("notes"));
    EXPECT_TRUE(loadAppStyleOverrides(*defaults).empty());
}

TEST_F(AppStyleOverridesTest, ChoosingTheAutomaticBehaviourRemovesTheEntryAndTheLastRemovesTheKey)
{
    saveAppStyleOverride(CleanupStyle::notes, QStringLiteral("com.apple.mail"), *defaults);
    saveAppStyleOverride(CleanupStyle::light, QStringLiteral("dev.zed.Zed"), *defaults); // literal: light is a pick
    EXPECT_EQ(loadAppStyleOverrides(*defaults), (AppStyleOverrides{{"com.apple.mail", CleanupStyle::notes},
                                                                   {"dev.zed.Zed", CleanupStyle::light}}));

    // The two rules differ in what clears a pick: email equals mail's default and removes its
    // entry, while the literal rule stored light above and needs nullopt.
    saveAppStyleOverride(CleanupStyle::email, QStringLiteral("com.apple.mail"), *defaults); // its default
    saveAppStyleOverride(std::nullopt, QStringLiteral("dev.zed.Zed"), *defaults);           // literal delivery
    EXPECT_TRUE(loadAppStyleOverrides(*defaults).empty());
    // The key itself goes, rather than staying with an empty dictionary.
    EXPECT_FALSE(defaults->contains(AppStyleDefaults::key));
}

TEST_F(AppStyleOverridesTest, SavingKeepsEntriesItCannotReadAndIgnoresUnknownRules)
{
    store(Json{{"com.unknown.app", "light"}, {"com.apple.Notes", "automatic"}});
    // Neither identifier can be saved under: the first has no rule, and the second is not the
    // first identifier of its rule.
    saveAppStyleOverride(CleanupStyle::social, QStringLiteral("com.unknown.app"), *defaults);
    saveAppStyleOverride(CleanupStyle::social, QStringLiteral("com.microsoft.teams"), *defaults);
    EXPECT_EQ(stored(), (Json{{"com.unknown.app", "light"}, {"com.apple.Notes", "automatic"}}));

    saveAppStyleOverride(CleanupStyle::notes, QStringLiteral("com.apple.mail"), *defaults);
    EXPECT_EQ(stored(), (Json{{"com.unknown.app", "light"}, {"com.apple.Notes", "automatic"}, {"com.apple.mail", "notes"}}));
    // Removing the only valid entry keeps the key for the entries that stay.
    saveAppStyleOverride(CleanupStyle::email, QStringLiteral("com.apple.mail"), *defaults);
    EXPECT_EQ(stored(), (Json{{"com.unknown.app", "light"}, {"com.apple.Notes", "automatic"}}));
}

TEST_F(AppStyleOverridesTest, AnUnreadableSettingIsReplacedByTheNextChoice)
{
    // The boolean makes the dictionary unreadable, so the save starts from nothing and the pick
    // for mail goes too.
    store(Json{{"com.apple.mail", "notes"}, {"web:reddit.com", true}});
    saveAppStyleOverride(CleanupStyle::message, QStringLiteral("com.apple.Notes"), *defaults);
    EXPECT_EQ(stored(), (Json{{"com.apple.Notes", "message"}}));
}

TEST_F(AppStyleOverridesTest, ResetRemovesThePicksAndLeavesIgnoredEntries)
{
    store(Json{{"com.apple.mail", "notes"}, {"web:reddit.com", "message"}, {"com.unknown.app", "light"},
               {"com.apple.Notes", "Automatic"}});
    // Four entries are stored but two load, so the reset is handed those two and the others stay
    // in place.
    const AppStyleOverrides picks = loadAppStyleOverrides(*defaults);
    ASSERT_EQ(picks.size(), 2u);
    EXPECT_TRUE(resetAppStyleOverrides(picks, *defaults).empty());
    EXPECT_EQ(stored(), (Json{{"com.unknown.app", "light"}, {"com.apple.Notes", "Automatic"}}));

    // With no skipped entry left to hold, the reset removes the key as well.
    store(Json{{"com.apple.mail", "notes"}});
    EXPECT_TRUE(resetAppStyleOverrides(loadAppStyleOverrides(*defaults), *defaults).empty());
    EXPECT_FALSE(defaults->contains(AppStyleDefaults::key));
}

TEST_F(AppStyleOverridesTest, ChoicesSurviveARestart)
{
    saveAppStyleOverride(CleanupStyle::unchanged, QStringLiteral("web:mail.google.com"), *defaults);
    // Reads through a reopened store instead of the one just written to.
    EXPECT_EQ(loadAppStyleOverrides(*defaults.reopened()),
              (AppStyleOverrides{{"web:mail.google.com", CleanupStyle::unchanged}}));
}

} // namespace
