/*
 * Checks the microphone menu in both of its styles against fake hardware with two inputs. The
 * label cases compare the texts and items derived from the stored choice and the system default.
 * The other tests open the menu, trigger its entries and measure the chip. The audio input is
 * created on first use, so a test stores its choice and sets the default device before asking for
 * it.
 */
#include "dictation/AudioInput.h"
#include "dictation/MicrophoneItems.h"
#include "dictation/views/MicrophoneQuickMenu.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"
#include "support/platform/FakeAudioHardware.h"
#include "support/Warnings.h"

#include <QMenu>

#include <gtest/gtest.h>

namespace cantomelle::test {
namespace {

class MicrophoneQuickMenuTest : public ::testing::Test {
protected:
    MicrophoneQuickMenuTest()
    {
        // The USB device is added first, yet the expected lists begin with the built-in one, so
        // the menu order is not simply the order of adding.
        hardware.addInput(1, QStringLiteral("usb-1"), QStringLiteral("USB Mic"));
        hardware.addInput(2, QStringLiteral("built-in"), QStringLiteral("Built-in Audio"));
        hardware.defaultDevice = 2;
    }

    // Created at the first call and then shared, so menus built in one test all work on the same
    // input.
    AudioInput& input()
    {
        if (!m_input)
            m_input = std::make_unique<AudioInput>(hardware, *defaults, false);
        return *m_input;
    }

    // The menu's choices as they are offered when it opens, the checked one marked.
    static QStringList offered(MicrophoneQuickMenu& menu)
    {
        QStringList titles;
        for (QAction* action : menu.menu()->actions()) {
            // Only checkable actions count as choices; anything else in the menu is left out of
            // the comparison.
            if (action->isCheckable())
                titles << (action->isChecked() ? QStringLiteral("* ") : QString()) + action->text();
        }
        return titles;
    }

    // Compares the whole title and gives the first match, or null when there is none.
    static QAction* action(MicrophoneQuickMenu& menu, const QString& title)
    {
        for (QAction* found : menu.menu()->actions()) {
            if (found->text() == title)
                return found;
        }
        return nullptr;
    }

    // The offscreen platform says so for every menu that pops up.
    ExpectWarning noRaise { QStringLiteral("does not support raise()") };
    ExpectWarning noGrab { QStringLiteral("does not support grabbing the keyboard") };
    TemporaryUserDefaults defaults;
    FakeAudioHardware hardware;

private:
    // Declared after the hardware and the defaults it is built on, so it is destroyed before them.
    std::unique_ptr<AudioInput> m_input;
};

// The menu label and the row name are kept apart because they can differ: for the system default
// the label carries a prefix, while the row shows just the device name.
struct LabelCase {
    const char* name;
    QString stored;
    std::optional<std::uint32_t> defaultDevice;
    QString menuLabel;
    QString rowName;
    std::vector<MicrophoneItem> items;
};

class MicrophoneLabelTest : public MicrophoneQuickMenuTest, public ::testing::WithParamInterface<LabelCase> { };

TEST_P(MicrophoneLabelTest, LabelsAndItemsForTheChoice)
{
    const LabelCase& c = GetParam();
    // Hardware and defaults are set before the first input() call, so the input is created with
    // the state of the case.
    hardware.defaultDevice = c.defaultDevice;
    defaults->setString(AudioInput::selectedUIDKey, c.stored);
    EXPECT_EQ(input().menuLabel(), c.menuLabel);
    EXPECT_EQ(microphoneItems(input()), c.items);
    MicrophoneQuickMenu row(input(), MicrophoneQuickMenu::Style::row, false, [] { });
    EXPECT_EQ(row.rowName(), c.rowName);
    // The tooltip and the accessible name are built from the menu label, not from the shorter row
    // name.
    EXPECT_EQ(row.toolTip(), QStringLiteral("Microphone: ") + c.menuLabel);
    EXPECT_EQ(row.accessibleName(), QStringLiteral("Microphone, ") + c.menuLabel);
    EXPECT_EQ(row.objectName(), QStringLiteral("edge.microphone"));
}

const MicrophoneItem kBuiltIn { "Built-in Audio", "built-in" };
const MicrophoneItem kUsb { "USB Mic", "usb-1" };

// A stored device that is not connected adds one more item at the end, so the choice remains
// visible in the menu. Without a default device the first item says so, and the row name changes
// to the disconnected text although no particular device was chosen.
INSTANTIATE_TEST_SUITE_P(Cases, MicrophoneLabelTest,
    ::testing::Values(
        LabelCase { "systemDefault", "", 2, "System Default · Built-in Audio", "Built-in Audio",
            { { "System Default · Built-in Audio", "" }, kBuiltIn, kUsb } },
        LabelCase { "chosen", "usb-1", 2, "USB Mic", "USB Mic",
            { { "System Default · Built-in Audio", "" }, kBuiltIn, kUsb } },
        LabelCase { "disconnected", "gone", 2, "Microphone disconnected", "Microphone disconnected",
            { { "System Default · Built-in Audio", "" }, kBuiltIn, kUsb,
                { "Selected microphone disconnected", "gone" } } },
        LabelCase { "noDefault", "", std::nullopt, "System Default · Unavailable", "Microphone disconnected",
            { { "System Default · Unavailable", "" }, kBuiltIn, kUsb } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MicrophoneQuickMenuTest, PickingAMicrophoneStoresItAndTellsPickedOnce)
{
    // Starts with a device that the hardware does not have, so the extra entry is offered and
    // checked.
    defaults->setString(AudioInput::selectedUIDKey, QStringLiteral("gone"));
    int picked = 0;
    MicrophoneQuickMenu chip(input(), MicrophoneQuickMenu::Style::chip, false, [&picked] { ++picked; });
    EXPECT_EQ(chip.objectName(), QStringLiteral("pill.microphone"));
    chip.openMenu();
    EXPECT_EQ(offered(chip), (QStringList { "System Default · Built-in Audio", "Built-in Audio", "USB Mic",
                                 "* Selected microphone disconnected" }));
    chip.menu()->hide();
    // Opening and closing the menu without a choice must not report a pick.
    EXPECT_EQ(picked, 0);

    chip.openMenu();
    // This entry is already the current choice, so triggering it changes nothing and must not be
    // reported.
    action(chip, QStringLiteral("Selected microphone disconnected"))->trigger();
    EXPECT_EQ(picked, 0);
    action(chip, QStringLiteral("System Default · Built-in Audio"))->trigger();
    EXPECT_EQ(picked, 1);
    EXPECT_EQ(defaults->string(AudioInput::selectedUIDKey).value, QString());
    // The chip's label has to follow the new choice without the chip being built again.
    EXPECT_EQ(chip.accessibleName(), QStringLiteral("Microphone, System Default · Built-in Audio"));
    chip.menu()->hide();
    // Handles the events of the closing menu while the chip still exists.
    runUntilIdle();
}

TEST_F(MicrophoneQuickMenuTest, TheNarrowChipIsASquareOfTheCapsuleHeight)
{
    MicrophoneQuickMenu narrow(input(), MicrophoneQuickMenu::Style::chip, true, [] { });
    // The flag asks for the narrow form, which drops to 24 by 24; the wide form keeps the height
    // and grows only in width.
    EXPECT_EQ(narrow.sizeHint(), QSize(24, 24));
    MicrophoneQuickMenu wide(input(), MicrophoneQuickMenu::Style::chip, false, [] { });
    EXPECT_EQ(wide.sizeHint().height(), 24);
    EXPECT_GT(wide.sizeHint().width(), 24);
}

} // namespace
} // namespace cantomelle::test
