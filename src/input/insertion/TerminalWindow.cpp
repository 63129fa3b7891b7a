#include "input/insertion/TerminalWindow.h"

#include "input/insertion/StyleRuleCatalog.h"

#include <array>

namespace cantomelle {

namespace {

struct TerminalKeys {
    QStringView windowClass;
    PasteKeys keys;
};

// xterm 379, kitty 0.26 and Alacritty 0.11 from Debian 12 were tried under Xvfb: xterm
// pastes only the primary selection (Shift+Insert) and ignores Control+Shift+V; kitty and
// Alacritty paste the clipboard with Control+Shift+V. urxvt pastes the primary selection
// with Shift+Insert, as its manual says. On Wayland the name is the window's app_id: foot 1.13
// on sway pastes the clipboard with Control+Shift+V (its server's windows are "footclient").
constexpr std::array terminals = {
    TerminalKeys { u"XTerm", PasteKeys::selection },
    TerminalKeys { u"UXTerm", PasteKeys::selection },
    TerminalKeys { u"URxvt", PasteKeys::selection },
    TerminalKeys { u"kitty", PasteKeys::terminal },
    TerminalKeys { u"Alacritty", PasteKeys::terminal },
    TerminalKeys { u"foot", PasteKeys::terminal },
    TerminalKeys { u"footclient", PasteKeys::terminal },
};

} // namespace

std::optional<PasteKeys> pasteKeysOfTerminalWindow(const RunningApplication& application)
{
    if (!application.windowClass)
        return std::nullopt;
    for (const TerminalKeys& terminal : terminals) {
        if (terminal.windowClass == *application.windowClass)
            return terminal.keys;
    }
    return std::nullopt;
}

Target terminalWindowTarget(const StyleRuleCatalog& rules, const RunningApplication& application, PasteKeys keys,
    QUuid captureID, bool classifies)
{
    const std::optional<StyleRule> rule
        = classifies ? rules.ruleForBundleID(application.bundleIdentifier) : std::nullopt;
    Target target;
    target.pid = application.processIdentifier;
    target.range = AccessibilityRange { 0, 0 };
    target.captureID = captureID;
    target.cleanupContext
        = rule ? CleanupContext::app(rule->id, false) : CleanupContext::of(CleanupContext::Kind::otherApp);
    target.windowPasteKeys = keys;
    return target;
}

} // namespace cantomelle
