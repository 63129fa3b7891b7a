#pragma once

#include "BareAtspiRead.h"

#include <QProcess>
#include <QTemporaryDir>

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace cantomelle {
class AccessibilityClient;
}

namespace cantomelle::test {

class DesktopUser;

// What a dictation into the application gets.
enum class Delivery {
    typed,       // the text is pasted and confirmed in the focused field
    pastedBlind, // the text is pasted by the terminal's keys, unconfirmed, and offered for copying
    copyOffer,   // nothing is typed: the result is offered for copying
};

// Where the field is and how its text is read back.
enum class Field {
    editor,        // a text editor's document, read through AT-SPI
    pageTextArea,  // a <textarea> of a local page
    pageEditable,  // a contenteditable <div> of a local page
    terminal,      // a terminal's screen, read through AT-SPI
    password,      // a password entry, read through AT-SPI (it reads empty or as bullets)
    terminalLog,   // a terminal without accessibility: what it showed, from its own log
    pageUnexposed, // a <textarea> of a browser that shows AT-SPI none of its page: read from
                   // the window's title, which the page keeps as "Field:" and its text
};

// A Debian application as a person dictates into it.
struct RealApplication {
    std::string name; // the test row's name
    QString package;
    QString program;
    Field field;
    Delivery delivery;
    // Given first on its command line (a browser's platform switches).
    QStringList switches = {};
};

// The applications tried, one row each.
const std::vector<RealApplication>& realApplications();

// One of them, started on a folder of its own (its home, profile and page), with the
// session's display and buses.
class RealApplicationProcess {
public:
    // Reads go through `accessibility` when given (a process whose recorder has its own
    // client: libatspi keeps to one accessibility thread), else through a client of its own.
    explicit RealApplicationProcess(const RealApplication& application, AccessibilityClient* accessibility = nullptr);
    ~RealApplicationProcess();
    RealApplicationProcess(const RealApplicationProcess&) = delete;
    RealApplicationProcess& operator=(const RealApplicationProcess&) = delete;

    bool installed() const;
    bool start();
    // Waits until a window of it has the keyboard focus and its field is focused within.
    bool waitUntilFocused(DesktopUser& user, int timeoutMs);
    // The same where no X11 window manager tells which window has the focus (Wayland): its
    // own process's field says it is focused.
    bool waitUntilFieldFocused(int timeoutMs);
    // Where the keyboard focus is, for a failure message.
    std::string focusDescription(DesktopUser& user);
    // The process owning its focused window (a browser's main process).
    qint64 windowPid() const { return m_windowPid; }
    qint64 pid() const { return m_process.processId(); }
    bool running() const { return m_process.state() != QProcess::NotRunning; }

    // The field's text as read back now; nothing when it cannot be read.
    std::optional<QString> fieldText();
    // The focused element, through AT-SPI (nothing for the terminal without accessibility).
    std::optional<FocusedElementRead> focusedElement();

private:
    QStringList arguments() const;
    QProcessEnvironment environment() const;
    void writePage() const;
    bool ownsProcess(qint64 pid) const;
    bool fieldIsFocused();

    RealApplication m_application;
    // The desktop its window is on, once it was waited for.
    DesktopUser* m_user = nullptr;
    QTemporaryDir m_folder;
    QProcess m_process;
    qint64 m_windowPid = 0;
    // Its own process group, so that its helpers go with it.
    pid_t m_group = 0;
    AccessibilityClient* m_client = nullptr;
    std::unique_ptr<AccessibilityClient> m_accessibility;
};

} // namespace cantomelle::test
