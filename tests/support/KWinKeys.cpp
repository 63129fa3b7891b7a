// Presses keys and clicks in KWin through its fake input protocol, for tests of a KWin session (KWin
// offers the protocol to any client when started with KWIN_WAYLAND_NO_PERMISSION_CHECKS=1).
// Its input devices stay open while it runs: with no input device KWin loses the first key
// and no application says it has the focus. It prints "ready" once KWin took it, and answers
// lines on standard input:
//   keys <code>...   presses the evdev key codes in order and releases them in reverse, then
//                    prints "pressed" once KWin has handled them
//   click <x> <y>    clicks the left button at that point of the screen, then prints "clicked"
// It ends when standard input closes; it exits 1 when KWin offers no fake input.
#include "fake-input-client-protocol.h"

#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// wl_keyboard's key states.
constexpr uint32_t kReleased = 0;
constexpr uint32_t kPressed = 1;
// evdev's BTN_LEFT.
constexpr uint32_t kLeftButton = 0x110;

struct Globals {
    org_kde_kwin_fake_input* fakeInput = nullptr;
};

void announced(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
    auto* globals = static_cast<Globals*>(data);
    // keyboard_key came with version 4.
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
        globals->fakeInput = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
}

void withdrawn(void*, wl_registry*, uint32_t)
{
}

const wl_registry_listener kRegistryListener { announced, withdrawn };

void say(const char* line)
{
    std::puts(line);
    std::fflush(stdout);
}

} // namespace

int main()
{
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fputs("no Wayland display\n", stderr);
        return 1;
    }
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &globals);
    wl_display_roundtrip(display);
    if (!globals.fakeInput) {
        std::fputs("the compositor offers no org_kde_kwin_fake_input 4\n", stderr);
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(globals.fakeInput, "Cantomelle tests", "Presses keys in a test session");
    if (wl_display_roundtrip(display) < 0)
        return 1;
    say("ready");

    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, stdin)) {
        const std::string line(buffer);
        int x = 0;
        int y = 0;
        if (std::sscanf(buffer, "click %d %d", &x, &y) == 2) {
            org_kde_kwin_fake_input_pointer_motion_absolute(
                globals.fakeInput, wl_fixed_from_int(x), wl_fixed_from_int(y));
            org_kde_kwin_fake_input_button(globals.fakeInput, kLeftButton, kPressed);
            org_kde_kwin_fake_input_button(globals.fakeInput, kLeftButton, kReleased);
            if (wl_display_roundtrip(display) < 0)
                return 1;
            say("clicked");
            continue;
        }
        if (line.rfind("keys ", 0) != 0) {
            std::fprintf(stderr, "unknown command: %s", buffer);
            continue;
        }
        std::vector<uint32_t> codes;
        char* cursor = buffer + 5;
        for (char* end = nullptr;; cursor = end) {
            const unsigned long code = std::strtoul(cursor, &end, 10);
            if (end == cursor)
                break;
            codes.push_back(uint32_t(code));
        }
        for (const uint32_t code : codes)
            org_kde_kwin_fake_input_keyboard_key(globals.fakeInput, code, kPressed);
        for (auto code = codes.rbegin(); code != codes.rend(); ++code)
            org_kde_kwin_fake_input_keyboard_key(globals.fakeInput, *code, kReleased);
        if (wl_display_roundtrip(display) < 0)
            return 1;
        say("pressed");
    }
    org_kde_kwin_fake_input_destroy(globals.fakeInput);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return 0;
}
