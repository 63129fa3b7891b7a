#include "input/shortcuts/ShortcutRoad.h"

#include <gtest/gtest.h>

namespace cantomelle {
namespace {

struct RoadCase {
    const char* name;
    ShortcutRoadFacts facts;
    QString text;
};

class ShortcutRoadTest : public testing::TestWithParam<RoadCase> { };

TEST_P(ShortcutRoadTest, SaysWhichRoadIsLive)
{
    EXPECT_EQ(shortcutRoadText(GetParam().facts), GetParam().text);
}

const QString keys = QStringLiteral("Ctrl+Alt+D");
const QString command = QStringLiteral("cantomelle --toggle-dictation");

INSTANTIATE_TEST_SUITE_P(Roads, ShortcutRoadTest,
    testing::Values(
        RoadCase { "x11Grab", { ShortcutOwner::application, HotKeyRoad::keyGrab, true, false, keys, command },
            QStringLiteral("Cantomelle listens for Ctrl+Alt+D itself, through an X11 key grab.") },
        RoadCase { "kglobalaccel", { ShortcutOwner::kde, HotKeyRoad::desktopService, true, false, keys, command },
            QStringLiteral(
                "Ctrl+Alt+D is registered with KDE Plasma’s global shortcuts, listed there under Cantomelle.") },
        RoadCase { "portal",
            { ShortcutOwner::gnome, HotKeyRoad::portal, true, false, QStringLiteral("Super+D"), command },
            QStringLiteral("The desktop’s shortcut portal has bound Super+D for Cantomelle.") },
        RoadCase { "asking", { ShortcutOwner::gnome, HotKeyRoad::portal, false, true, keys, command },
            QStringLiteral("Asking the desktop for Ctrl+Alt+D…") },
        RoadCase { "desktopsOwnBinding", { ShortcutOwner::sway, HotKeyRoad::portal, false, false, keys, command },
            QStringLiteral("The desktop’s own shortcut starts dictation here: the one you set up in its keyboard "
                           "settings to run cantomelle --toggle-dictation.") },
        RoadCase { "none", { ShortcutOwner::application, HotKeyRoad::keyGrab, false, false, keys, command },
            QStringLiteral("No shortcut works in this session yet. Use the tray icon to record.") }),
    [](const testing::TestParamInfo<RoadCase>& info) { return info.param.name; });

} // namespace
} // namespace cantomelle
