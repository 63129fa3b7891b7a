/*
 * Drives a HotKey against fake global hot keys and temporary user defaults, through the life of a
 * registration: loading the stored shortcut, asking the desktop for it, swapping it on save and
 * letting it go on destruction. Construction only loads; applyShortcut or a valid save does the
 * asking. An accepted save replaces the registration and is stored, while a refused one leaves
 * both as they were. The last tests hold the desktop's answers back to show that requests run one
 * at a time and that a late answer is still dealt with.
 */
#include "input/shortcuts/HotKey.h"
#include "input/shortcuts/SystemShortcutRegistry.h"
#include "support/EventLoop.h"
#include "support/FakeDesktop.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

namespace cantomelle {
namespace {

using test::FakeGlobalHotKeys;

// Each test makes its HotKey inside the test body, so it is destroyed before the fakes and the
// counter that it was built on.
class HotKeyTest : public ::testing::Test {
protected:
    std::unique_ptr<HotKey> makeHotKey()
    {
        return std::make_unique<HotKey>([this] { ++toggles; }, *defaults, hotKeys);
    }

    test::TemporaryUserDefaults defaults;
    FakeGlobalHotKeys hotKeys;
    int toggles = 0;
};

TEST_F(HotKeyTest, FreshInstallRegistersControlOptionDAndTogglesOnPress)
{
    auto hotKey = makeHotKey();
    EXPECT_EQ(hotKey->shortcut(), Shortcut::defaultShortcut());
    EXPECT_TRUE(hotKeys.registrations.empty()) << "construction registers nothing";
    hotKey->applyShortcut();
    EXPECT_EQ(hotKey->status(), HotKey::Status::ready);
    ASSERT_EQ(hotKeys.registrations.size(), 1u);
    // Signature and id together are what a press is matched by; the first registration takes id 1.
    EXPECT_EQ(hotKeys.registrations.begin()->second.id, (HotKeyID{SystemShortcutRegistry::signature, 1}));
    EXPECT_TRUE(hotKeys.press(2, 0x1800));
    EXPECT_EQ(toggles, 1);
    EXPECT_FALSE(defaults->contains(HotKey::defaultsKey)) << "the default is never written";
}

TEST_F(HotKeyTest, InvalidOrUndecodableStoredShortcutsFallBackToTheDefault)
{
    // The first two are well-formed JSON that hold a shortcut HotKey does not accept; 512 is
    // 0x200, and key 0 with 0x200 is also what a later test sees rejected on save. The third is
    // not JSON at all.
    for (const char* stored :
        { R"({"keyCode": 60, "modifiers": 256})", R"({"keyCode": 0, "modifiers": 512})", "garbage" }) {
        defaults->setData(HotKey::defaultsKey, stored);
        EXPECT_EQ(makeHotKey()->shortcut(), Shortcut::defaultShortcut()) << stored;
        EXPECT_EQ(defaults->data(HotKey::defaultsKey).value, QByteArray(stored)) << "stored data is not touched";
    }
    defaults->setData(HotKey::defaultsKey, R"({"keyCode": 49, "modifiers": 768})");
    EXPECT_EQ(makeHotKey()->shortcut(), (Shortcut{49, 0x300}));
}

TEST_F(HotKeyTest, SavingSwapsRegistrationIdsAndStoresTheShortcut)
{
    auto hotKey = makeHotKey();
    hotKey->applyShortcut();
    hotKey->saveShortcut(Shortcut{49, 0x300});
    EXPECT_EQ(hotKey->status(), HotKey::Status::ready);
    ASSERT_EQ(hotKeys.registrations.size(), 1u) << "the old registration is gone";
    // The replacement takes the other id, so a late event for the old registration can be told
    // from one for the new.
    EXPECT_EQ(hotKeys.registrations.begin()->second.id.id, 2u);
    EXPECT_EQ(hotKey->shortcut().displayText(), QStringLiteral("Shift+Super+Space"));
    EXPECT_EQ(Shortcut::fromJson(*defaults->data(HotKey::defaultsKey).value), (Shortcut{49, 0x300}));

    // A press of the stale id 1 does nothing; the active one toggles.
    hotKeys.deliver({SystemShortcutRegistry::signature, 1});
    EXPECT_EQ(toggles, 0);
    EXPECT_TRUE(hotKeys.press(49, 0x300));
    EXPECT_EQ(toggles, 1);

    hotKey->saveShortcut(Shortcut{2, 0x1800});
    EXPECT_EQ(hotKeys.registrations.begin()->second.id.id, 1u) << "ids alternate";
}

TEST_F(HotKeyTest, RefusedCombinationIsAConflictAndTheOldOneKeepsWorking)
{
    auto hotKey = makeHotKey();
    hotKey->applyShortcut();
    // The fake now refuses this one combination, as if another application held it.
    hotKeys.takenElsewhere.push_back({49, 0x300});
    hotKey->saveShortcut(Shortcut{49, 0x300});
    EXPECT_EQ(hotKey->status(), HotKey::Status::conflict);
    EXPECT_EQ(hotKey->shortcut(), Shortcut::defaultShortcut());
    EXPECT_FALSE(defaults->contains(HotKey::defaultsKey));
    EXPECT_TRUE(hotKeys.press(2, 0x1800));
    EXPECT_EQ(toggles, 1);
}

TEST_F(HotKeyTest, RefusedAtStartUpIsUnavailableAndSavingAnotherThenWorks)
{
    hotKeys.takenElsewhere.push_back({2, 0x1800});
    auto hotKey = makeHotKey();
    hotKey->applyShortcut();
    // This refusal comes from applyShortcut with nothing registered yet, and gives unavailable.
    // The refused save at the end of the test happens while another shortcut is active, and gives
    // conflict.
    EXPECT_EQ(hotKey->status(), HotKey::Status::unavailable);
    hotKey->saveShortcut(Shortcut{2, 0x1100});
    EXPECT_EQ(hotKey->status(), HotKey::Status::ready);
    hotKeys.takenElsewhere.push_back({3, 0x1100});
    hotKey->saveShortcut(Shortcut{3, 0x1100});
    EXPECT_EQ(hotKey->status(), HotKey::Status::conflict);
}

TEST_F(HotKeyTest, SavingTheActiveShortcutAgainRegistersNothingNew)
{
    auto hotKey = makeHotKey();
    hotKey->applyShortcut();
    // The same map key before and after the save shows that the existing registration was kept,
    // not dropped and made again.
    const auto before = hotKeys.registrations.begin()->first;
    hotKey->saveShortcut(Shortcut::defaultShortcut());
    EXPECT_EQ(hotKey->status(), HotKey::Status::ready);
    EXPECT_EQ(hotKeys.registrations.begin()->first, before);
}

TEST_F(HotKeyTest, InvalidSaveChangesNothingAndNoHandlerMeansUnavailable)
{
    auto hotKey = makeHotKey();
    // An invalid shortcut is turned down before the desktop is asked, hence no registration.
    hotKey->saveShortcut(Shortcut{0, 0x200});
    EXPECT_EQ(hotKey->status(), HotKey::Status::invalid);
    EXPECT_TRUE(hotKeys.registrations.empty());

    FakeGlobalHotKeys broken;
    broken.installFails = true;
    // Without an installed event handler no press could reach the model, so neither applying nor
    // saving leaves a registration, and even a valid shortcut keeps the status at unavailable.
    HotKey unavailable([] {}, *defaults, broken);
    unavailable.applyShortcut();
    EXPECT_EQ(unavailable.status(), HotKey::Status::unavailable);
    unavailable.saveShortcut(Shortcut{49, 0x300});
    EXPECT_EQ(unavailable.status(), HotKey::Status::unavailable);
    EXPECT_TRUE(broken.registrations.empty());
}

TEST_F(HotKeyTest, PressesWhileCapturingAndForeignEventsAreIgnored)
{
    auto hotKey = makeHotKey();
    hotKey->applyShortcut();
    // Capturing only mutes the toggle. The registration outlasts it: id 1 is accepted again below
    // without another applyShortcut.
    hotKey->setCapturing(true);
    hotKeys.press(2, 0x1800);
    EXPECT_EQ(toggles, 0);
    hotKey->setCapturing(false);

    EXPECT_FALSE(hotKey->receiveHotKeyEvent({0x41424344, 1})) << "another signature is not handled";
    // The signature is right, but id 3 is not the active one, so the event is reported as not
    // handled.
    EXPECT_FALSE(hotKey->receiveHotKeyEvent({SystemShortcutRegistry::signature, 3}));
    EXPECT_TRUE(hotKey->receiveHotKeyEvent({SystemShortcutRegistry::signature, 1}));
    EXPECT_EQ(toggles, 1);
}

TEST_F(HotKeyTest, DestroyingReleasesHandlerAndRegistrations)
{
    auto hotKey = makeHotKey();
    hotKey->applyShortcut();
    // The fake outlives the model, so a handler left installed would lead a later press to a
    // destroyed object.
    hotKey.reset();
    EXPECT_FALSE(hotKeys.hasHandler());
    EXPECT_TRUE(hotKeys.registrations.empty());
}

TEST_F(HotKeyTest, ChangesAskedWhileTheDesktopAnswersRunAfterItTheNewestOnly)
{
    // From here a request stays open until answerHeld, and applying() is true meanwhile.
    hotKeys.holdAnswers = true;
    auto hotKey = makeHotKey();
    hotKey->applyShortcut();
    EXPECT_TRUE(hotKey->applying());
    EXPECT_FALSE(hotKey->registered());
    hotKey->saveShortcut(Shortcut { 0, Shortcut::control | Shortcut::shift });
    hotKey->saveShortcut(Shortcut { 49, Shortcut::control | Shortcut::shift });
    EXPECT_EQ(hotKeys.asked, std::vector<quint32> { 2 }) << "one registration at a time";

    // The answer completes the first request, and the event loop then has to run for the model to
    // take it in and start the waiting save. That save is a request of its own, so the pair of
    // calls is needed twice.
    hotKeys.answerHeld();
    test::runUntilIdle();
    EXPECT_TRUE(hotKey->registered());
    EXPECT_TRUE(hotKey->applying()) << "the newest save runs next";
    hotKeys.answerHeld();
    test::runUntilIdle();
    EXPECT_FALSE(hotKey->applying());
    EXPECT_EQ(hotKeys.asked, (std::vector<quint32> { 2, 49 })) << "the save overtaken is never asked for";
    EXPECT_EQ(hotKey->shortcut(), (Shortcut { 49, Shortcut::control | Shortcut::shift }));
    EXPECT_EQ(hotKey->status(), HotKey::Status::ready);
    ASSERT_EQ(hotKeys.registrations.size(), 1u);
    // The default held id 1, so key 49 gets 2; the save that was overtaken used up no id.
    EXPECT_EQ(hotKeys.registrations.begin()->second.id.id, 2u);
}

TEST_F(HotKeyTest, DestroyedWhileTheDesktopAnswersLeavesNothingRegistered)
{
    hotKeys.holdAnswers = true;
    auto hotKey = makeHotKey();
    hotKey->applyShortcut();
    // The request is still open when the model goes. Its answer then brings a registration that
    // nobody owns, and unless it is given back the combination stays taken with no one listening.
    hotKey.reset();
    hotKeys.answerHeld();
    test::runUntilIdle();
    EXPECT_TRUE(hotKeys.registrations.empty()) << "a registration answered after the model went is let go";
    EXPECT_EQ(toggles, 0);
}

} // namespace
} // namespace cantomelle
