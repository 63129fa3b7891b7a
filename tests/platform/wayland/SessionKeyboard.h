#pragma once

#include <QString>

#include <initializer_list>
#include <memory>

namespace cantomelle {
class WaylandInputConnection;
}

namespace cantomelle::test {

// The one virtual keyboard of a test's compositor, open from its start to its end as a
// person's keyboard is: without one the first injected key is lost, and each new one makes
// sway take the keyboard focus from the focused window and give it back. Through the
// program's own virtual keyboard code.
class SessionKeyboard {
public:
    SessionKeyboard();
    ~SessionKeyboard();
    SessionKeyboard(const SessionKeyboard&) = delete;
    SessionKeyboard& operator=(const SessionKeyboard&) = delete;

    // Opens it on the compositor at `socket` (an absolute path) and waits until it is there.
    bool open(const QString& socket, int timeoutMs);
    // Presses `key` (a keysym's name, "d") with the modifiers named ("Control", "Mod1") held,
    // queued to the connection; false when the keyboard or the keys are not there.
    bool press(const char* key, std::initializer_list<const char*> modifiers);

private:
    std::unique_ptr<WaylandInputConnection> m_connection;
};

} // namespace cantomelle::test
