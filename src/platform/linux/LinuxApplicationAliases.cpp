#include "platform/linux/LinuxApplicationAliases.h"

#include <array>

namespace cantomelle {

namespace {

struct Alias {
    QStringView linuxName;
    QStringView bundleID;
    QStringView appName;
};

// Each name was checked on Debian 12 packages: the desktop-file id in the package's
// /usr/share/applications, and both parts of WM_CLASS read with xprop from the program's
// first window under Xvfb. Firefox ESR is Firefox; Chromium, the open build of Chrome, takes
// Chrome's identifier so that its web pages select the website rules.
constexpr std::array aliases = {
    // firefox-esr 153 ESR: firefox-esr.desktop, WM_CLASS "firefox-esr", "Firefox-esr"
    Alias{u"firefox-esr", u"org.mozilla.firefox", u"Firefox ESR"},
    Alias{u"Firefox-esr", u"org.mozilla.firefox", u"Firefox ESR"},
    // chromium 156: chromium.desktop, WM_CLASS "chromium", "Chromium"
    Alias{u"chromium", u"com.google.Chrome", u"Chromium"},
    Alias{u"Chromium", u"com.google.Chrome", u"Chromium"},
    // kitty 0.26: kitty.desktop, WM_CLASS "kitty", "kitty"
    Alias{u"kitty", u"net.kovidgoyal.kitty", u"kitty"},
    // alacritty 0.11: Alacritty.desktop, WM_CLASS "Alacritty", "Alacritty"
    Alias{u"Alacritty", u"org.alacritty", u"Alacritty"},
    // xterm 379: debian-xterm.desktop, WM_CLASS "xterm", "XTerm"
    Alias{u"debian-xterm", u"com.apple.Terminal", u"XTerm"},
    Alias{u"xterm", u"com.apple.Terminal", u"XTerm"},
    Alias{u"XTerm", u"com.apple.Terminal", u"XTerm"},
    // lxterminal 0.4: lxterminal.desktop, WM_CLASS "lxterminal", "Lxterminal"
    Alias{u"lxterminal", u"com.apple.Terminal", u"LXTerminal"},
    Alias{u"Lxterminal", u"com.apple.Terminal", u"LXTerminal"},
    // Not installed here, so only the desktop-file id each Debian 12 package installs:
    // Thunderbird and Evolution write mail as Mail does, GNOME Terminal and Konsole are
    // terminals as Terminal is.
    Alias{u"thunderbird", u"com.apple.mail", u"Thunderbird"},
    Alias{u"org.gnome.Evolution", u"com.apple.mail", u"Evolution"},
    Alias{u"org.gnome.Terminal", u"com.apple.Terminal", u"GNOME Terminal"},
    Alias{u"org.kde.konsole", u"com.apple.Terminal", u"Konsole"},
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

QStringList linuxApplicationNames(const QStringList& bundleIDs)
{
    QStringList names;
    for (const Alias& alias : aliases) {
        const QString name = alias.appName.toString();
        if (bundleIDs.contains(alias.bundleID.toString()) && !names.contains(name))
            names.append(name);
    }
    return names;
}

} // namespace cantomelle
