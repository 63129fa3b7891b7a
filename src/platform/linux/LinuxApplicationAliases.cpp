#include "platform/linux/LinuxApplicationAliases.h"

#include <array>

namespace cantomelle {

namespace {

struct Alias {
    QStringView linuxName;
    QStringView bundleID;
};

// Each name was checked on Debian 12 packages: the desktop-file id in the package's
// /usr/share/applications, and both parts of WM_CLASS read with xprop from the program's
// first window under Xvfb. Firefox ESR is Firefox; Chromium, the open build of Chrome, takes
// Chrome's identifier so that its web pages select the website rules.
constexpr std::array aliases = {
    // firefox-esr 153 ESR: firefox-esr.desktop, WM_CLASS "firefox-esr", "Firefox-esr"
    Alias{u"firefox-esr", u"org.mozilla.firefox"},
    Alias{u"Firefox-esr", u"org.mozilla.firefox"},
    // chromium 156: chromium.desktop, WM_CLASS "chromium", "Chromium"
    Alias{u"chromium", u"com.google.Chrome"},
    Alias{u"Chromium", u"com.google.Chrome"},
    // kitty 0.26: kitty.desktop, WM_CLASS "kitty", "kitty"
    Alias{u"kitty", u"net.kovidgoyal.kitty"},
    // alacritty 0.11: Alacritty.desktop, WM_CLASS "Alacritty", "Alacritty"
    Alias{u"Alacritty", u"org.alacritty"},
};

} // namespace

std::optional<QString> bundleIDForLinuxApplication(QStringView desktopFileIDOrWMClass)
{
    QStringView name = desktopFileIDOrWMClass;
    if (name.endsWith(u".desktop"))
        name.chop(8);
    for (const Alias& alias : aliases) {
        if (alias.linuxName == name)
            return alias.bundleID.toString();
    }
    return std::nullopt;
}

} // namespace cantomelle
