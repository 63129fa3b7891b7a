/*
 * Drives AudioInput against scripted audio hardware and a temporary defaults store, so listing
 * devices, choosing one and pointing an engine's input node at it run without a real microphone.
 * The fixture starts with two inputs, device 12 being the default. Tests then change the hardware
 * and either call the static listing and resolving functions or build an AudioInput, select a UID
 * and call apply. Node faults go into hardware.script before makeEngine is called. The last test
 * checks usableInputFormat without any AudioInput.
 */
#include "dictation/AudioInput.h"
#include "support/Fixtures.h"
#include "support/platform/FakeAudioHardware.h"

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

class AudioInputTest : public ::testing::Test {
protected:
    AudioInputTest()
    {
        // Must stay the first device added: a later test unplugs it by erasing the first entry of
        // hardware.listed.
        hardware.addInput(11, QStringLiteral("usb-mic"), QStringLiteral("USB Mic"));
        hardware.addInput(12, QStringLiteral("built-in"), QStringLiteral("Built-in Microphone"));
        hardware.defaultDevice = 12;
    }

    // Inputs made within one test share the same defaults store, so a second call acts as a
    // restart of the app.
    std::unique_ptr<AudioInput> makeInput(bool listens = false)
    {
        return std::make_unique<AudioInput>(hardware, *defaults, listens);
    }

    test::FakeAudioHardware hardware;
    test::TemporaryUserDefaults defaults;
};

TEST_F(AudioInputTest, ListsOnlyReadableInputDevicesInNumberAwareNameOrder)
{
    // Three entries that must be dropped: 13 is not marked as an input, 14 has no UID and 15 has
    // no name.
    hardware.listed.push_back({13, false, QStringLiteral("speakers"), QStringLiteral("Speakers")});
    hardware.listed.push_back({14, true, std::nullopt, QStringLiteral("No UID")});
    hardware.listed.push_back({15, true, QStringLiteral("no-name"), std::nullopt});
    hardware.addInput(16, QStringLiteral("mic-10"), QStringLiteral("Mic 10"));
    hardware.addInput(17, QStringLiteral("mic-2"), QStringLiteral("mic 2"));
    // Differs from device 17 by case alone, which makes the two names tie when case is ignored.
    // The expected order of the pair agrees both with the order they were added in and with their
    // UIDs. Number-aware means 2 sorts before 10, where a plain character comparison would put
    // "Mic 10" first.
    hardware.addInput(18, QStringLiteral("mic-2b"), QStringLiteral("Mic 2"));

    std::vector<QString> names;
    for (const auto& device : AudioInput::listDevices(hardware))
        names.push_back(device.name);
    EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("Built-in Microphone"), QStringLiteral("mic 2"),
                                           QStringLiteral("Mic 2"), QStringLiteral("Mic 10"), QStringLiteral("USB Mic")}));
}

TEST_F(AudioInputTest, AChosenDeviceThatIsMissingNeverFallsBackToTheDefault)
{
    const auto devices = AudioInput::listDevices(hardware);
    EXPECT_EQ(AudioInput::resolve(QString(), devices, 12)->uid, QStringLiteral("built-in"));
    EXPECT_EQ(AudioInput::resolve(QStringLiteral("usb-mic"), devices, 12)->id, 11u);
    // Default 12 is in the list, yet a named device that is absent resolves to nothing. An empty
    // UID is what asks for the default.
    EXPECT_EQ(AudioInput::resolve(QStringLiteral("unplugged"), devices, 12), std::nullopt);
    EXPECT_EQ(AudioInput::resolve(QString(), devices, std::nullopt), std::nullopt);
    // A default ID is not enough by itself; 99 matches no listed device.
    EXPECT_EQ(AudioInput::resolve(QString(), devices, 99), std::nullopt);
}

TEST_F(AudioInputTest, TheChoiceIsStoredAndSurvivesAnUnpluggedDevice)
{
    auto input = makeInput();
    input->setSelectedUID(QStringLiteral("usb-mic"));
    EXPECT_EQ(defaults->string(AudioInput::selectedUIDKey).value, QStringLiteral("usb-mic"));

    hardware.listed.erase(hardware.listed.begin());
    // This input was made without listening for changes, so it has to be told to read the list
    // again.
    input->refreshDevices();
    EXPECT_EQ(input->resolvedInput(), std::nullopt);
    auto engine = hardware.makeEngine();
    EXPECT_EQ(input->apply(engine->inputNode()).error(), AudioInput::InputError::unavailable)
        << "even though a default input exists";

    hardware.addInput(11, QStringLiteral("usb-mic"), QStringLiteral("USB Mic"));
    // No refreshDevices call comes between plugging in and this line, so apply has to look at the
    // present hardware itself.
    EXPECT_EQ(*input->apply(engine->inputNode()), QStringLiteral("USB Mic")) << "plugged back in, it resolves again";
    EXPECT_EQ(engine->inputNode().currentDevice(), 11u);

    auto restarted = makeInput();
    EXPECT_EQ(restarted->selectedUID(), QStringLiteral("usb-mic"));
}

TEST_F(AudioInputTest, SystemDefaultPointsTheNodeAtTheDefaultReportedNow)
{
    auto input = makeInput();
    input->setSelectedUID(QString());
    EXPECT_EQ(defaults->string(AudioInput::selectedUIDKey).value, QString(""));
    // The default moves after the input was built, so an ID remembered from construction would
    // pick device 12 here.
    hardware.defaultDevice = 11;
    auto engine = hardware.makeEngine();
    EXPECT_EQ(*input->apply(engine->inputNode()), QStringLiteral("USB Mic"));
    EXPECT_EQ(engine->inputNode().currentDevice(), 11u);
    EXPECT_EQ(input->defaultDeviceName(), QStringLiteral("USB Mic"));
}

TEST_F(AudioInputTest, NoDevicesOrADefaultOfZeroLeaveNothingToOpen)
{
    // Zero is a device ID that stands for no default, so it must come out as nullopt and not as a
    // device to look up.
    hardware.defaultDevice = 0;
    auto input = makeInput();
    EXPECT_EQ(input->defaultID(), std::nullopt);
    EXPECT_EQ(input->defaultDeviceName(), QStringLiteral("Unavailable"));

    hardware.listed.clear();
    input->setSelectedUID(QStringLiteral("usb-mic"));
    auto engine = hardware.makeEngine();
    EXPECT_EQ(input->apply(engine->inputNode()).error(), AudioInput::InputError::unavailable);
    EXPECT_TRUE(input->devices().empty());
}

TEST_F(AudioInputTest, ChangeNoticesReListTheDevicesOnALaterTurnOfTheLoop)
{
    auto input = makeInput(true);
    int published = 0;
    QObject::connect(input.get(), &AudioInput::devicesChanged, [&] { ++published; });
    hardware.addInput(20, QStringLiteral("headset"), QStringLiteral("Headset"));
    Q_EMIT hardware.devicesChanged();
    Q_EMIT hardware.defaultInputChanged();
    // Still the old count: the signals only queue the new listing, and runUntilIdle then lets it
    // happen.
    EXPECT_EQ(input->devices().size(), 2u);
    test::runUntilIdle();
    EXPECT_EQ(input->devices().size(), 3u);
    EXPECT_EQ(published, 2) << "notices are not coalesced";
}

// One way for a node to fail, with the error apply must return for it.
struct ApplyCase {
    const char* name;
    std::function<void(test::FakeNodeScript&)> edit;
    AudioInput::InputError error;
};

// GoogleTest calls this to show the parameter in failure messages; otherwise it would dump the
// struct's raw bytes.
void PrintTo(const ApplyCase& c, std::ostream* out)
{
    *out << c.name;
}

class AudioInputApplyTest : public AudioInputTest, public ::testing::WithParamInterface<ApplyCase> {};

TEST_P(AudioInputApplyTest, ANodeThatCannotCaptureFromTheDeviceIsRefused)
{
    auto input = makeInput();
    // Edits the script first, so that the engine made next has the fault.
    GetParam().edit(hardware.script);
    auto engine = hardware.makeEngine();
    EXPECT_EQ(input->apply(engine->inputNode()).error(), GetParam().error);
}

// A node that refuses device 12, or reports 11 after being given 12, is a failed selection. A
// missing audio unit or a format with no rate or channels counts as unavailable.
INSTANTIATE_TEST_SUITE_P(
    Nodes, AudioInputApplyTest,
    ::testing::Values(
        ApplyCase{"noAudioUnit", [](auto& s) { s.hasAudioUnit = false; }, AudioInput::InputError::unavailable},
        ApplyCase{"refusesDevice", [](auto& s) { s.refusesDevice = true; }, AudioInput::InputError::selectionFailed},
        ApplyCase{"readsBackAnother", [](auto& s) { s.readsBackDevice = 11; },
                  AudioInput::InputError::selectionFailed},
        ApplyCase{"zeroRate", [](auto& s) { s.inputFormat.sampleRate = 0; }, AudioInput::InputError::unavailable},
        ApplyCase{"noChannels", [](auto& s) { s.inputFormat.channels = 0; }, AudioInput::InputError::unavailable}),
    [](const auto& info) { return info.param.name; });

TEST(UsableInputFormatTest, AnUnusableInputFormatFallsBackToTheOutputFormat)
{
    test::FakeAudioHardware hardware;
    hardware.script.inputFormat.sampleRate = 0;
    hardware.script.outputFormat = AudioFormat{AudioSampleType::float32, 44100, 2, false};
    auto engine = hardware.makeEngine();
    EXPECT_EQ(usableInputFormat(engine->inputNode()), hardware.script.outputFormat);
    // Back to the script's own starting values, whose input format is usable and therefore wins
    // over the output format.
    hardware.script = {};
    auto healthy = hardware.makeEngine();
    EXPECT_EQ(usableInputFormat(healthy->inputNode()), hardware.script.inputFormat);
}

} // namespace
