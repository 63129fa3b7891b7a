/*
 * Runs an installed desktop application in a folder of its own and reads back what its text field
 * holds, so tests can try dictation on real programs. start() writes the page or profile, sets
 * arguments and environment, and puts the process into a group of its own, which the destructor
 * ends. One of the two waits must follow, since they record the window's process that later reads
 * depend on. The text comes through accessibility, from a window title or from a terminal's log,
 * as the application's Field says.
 */
#include "RealApplication.h"

#include "DesktopUser.h"
#include "platform/AccessibilityThread.h"
#include "platform/linux/AtspiAccessibility.h"
#include "support/EventLoop.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace cantomelle::test {

namespace {

const QString kPage = QStringLiteral("page.html");
// Shared by arguments(), which has the terminal write this file, and fieldText(), which reads it.
const QString kTerminalLog = QStringLiteral("terminal.log");

// A page whose field has the focus once it loaded, as a person's click would give it.
QByteArray pageWith(Field field)
{
    // Every variant keeps the id "field", by which the closing script focuses it. The unexposed
    // one copies its value into the title, so typing "hi" gives "Field:hi". Its "Field:" at the
    // start tells an empty field from a page that has not run its script.
    QByteArray element = "<textarea id=\"field\" rows=\"8\" cols=\"60\"></textarea>";
    if (field == Field::pageEditable)
        element = "<div id=\"field\" contenteditable=\"true\" style=\"min-height:8em;border:1px solid\"></div>";
    else if (field == Field::pageUnexposed)
        element = "<textarea id=\"field\" rows=\"8\" cols=\"60\" "
                  "oninput=\"document.title='Field:'+this.value\"></textarea><script>document.title='Field:'</script>";
    // The script stands after the element, which must exist when it runs.
    return "<!doctype html><html><head><meta charset=\"utf-8\"><title>Dictation field</title></head><body>" + element
        + "<script>document.getElementById('field').focus()</script></body></html>";
}

// A fresh profile of the browser without its first-run pages, which would take the focus.
QByteArray firefoxPreferences()
{
    return "user_pref(\"browser.aboutwelcome.enabled\", false);\n"
           "user_pref(\"browser.shell.checkDefaultBrowser\", false);\n"
           "user_pref(\"browser.startup.homepage_override.mstone\", \"ignore\");\n"
           "user_pref(\"datareporting.policy.dataSubmissionPolicyBypassNotification\", true);\n"
           "user_pref(\"toolkit.telemetry.reportingpolicy.firstRun\", false);\n"
           "user_pref(\"app.update.auto\", false);\n";
}

// Gives 0 when the process has gone or the line is too short, which ends the walk in
// ownsProcess().
qint64 parentOf(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // "pid (name) state ppid ...": the name may hold spaces, so count from its closing bracket.
    const QByteArray line = status.readAll();
    // From "12 (a b) S 7 ..." this keeps "S 7 ...": field 0 is the state and field 1 the parent,
    // 7.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() : 0;
}

bool isBrowserPage(Field field)
{
    return field == Field::pageTextArea || field == Field::pageEditable || field == Field::pageUnexposed;
}

} // namespace

// Built at the first call and kept until the program ends, so the reference stays valid. A new row
// whose program needs switches to show its field also needs a branch in arguments(); without one
// it starts with none, as mousepad does.
const std::vector<RealApplication>& realApplications()
{
    static const std::vector<RealApplication> applications {
        { "gnome_text_editor_gtk4", QStringLiteral("gnome-text-editor"), QStringLiteral("gnome-text-editor"),
            Field::editor, Delivery::typed },
        { "mousepad_gtk3", QStringLiteral("mousepad"), QStringLiteral("mousepad"), Field::editor, Delivery::typed },
        { "featherpad_qt5", QStringLiteral("featherpad"), QStringLiteral("featherpad"), Field::editor,
            Delivery::typed },
        { "chromium_textarea", QStringLiteral("chromium"), QStringLiteral("chromium"), Field::pageTextArea,
            Delivery::typed },
        { "chromium_contenteditable", QStringLiteral("chromium"), QStringLiteral("chromium"), Field::pageEditable,
            Delivery::typed },
        { "firefox_esr_textarea", QStringLiteral("firefox-esr"), QStringLiteral("firefox-esr"), Field::pageTextArea,
            Delivery::typed },
        { "lxterminal_vte", QStringLiteral("lxterminal"), QStringLiteral("lxterminal"), Field::terminal,
            Delivery::typed },
        { "chromium_without_accessibility_switch", QStringLiteral("chromium"), QStringLiteral("chromium"),
            Field::pageUnexposed, Delivery::copyOffer },
        { "xterm", QStringLiteral("xterm"), QStringLiteral("xterm"), Field::terminalLog, Delivery::pastedBlind },
        { "kitty", QStringLiteral("kitty"), QStringLiteral("kitty"), Field::terminalLog, Delivery::pastedBlind },
        { "zenity_password_gtk3", QStringLiteral("zenity"), QStringLiteral("zenity"), Field::password,
            Delivery::copyOffer },
    };
    return applications;
}

// `accessibility` may be null; focusedElement() then makes a client of its own when it first needs
// one.
RealApplicationProcess::RealApplicationProcess(const RealApplication& application, AccessibilityClient* accessibility)
    : m_application(application), m_client(accessibility)
{
    // Empty when the program is not found, which is what installed() tests.
    m_process.setProgram(QStandardPaths::findExecutable(application.program));
    // Browsers talk a lot on standard error about services a test desktop lacks.
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.setStandardInputFile(QProcess::nullDevice());
    m_process.setWorkingDirectory(m_folder.path());
}

RealApplicationProcess::~RealApplicationProcess()
{
    // The client's thread ends through the event loop, before the application goes.
    m_accessibility.reset();
    // Set once start() has succeeded. With a group of 0, kill() would signal the tests' own
    // process group.
    if (m_group > 0) {
        // A browser's helpers outlive its main process for a moment, still writing into its
        // profile: the whole group is told, and the folder goes only once it is empty of them.
        ::kill(-m_group, SIGTERM);
        // This also reaps the main process. Left as a zombie it would still count as a member, and
        // the group would never look empty.
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished(10000);
        // Signal 0 sends nothing and only asks whether the group still has a process. Helpers get
        // ten seconds to end by themselves before SIGKILL.
        if (!processEventsUntil([this] { return ::kill(-m_group, 0) != 0; }, 10000))
            ::kill(-m_group, SIGKILL);
        processEventsUntil([this] { return ::kill(-m_group, 0) != 0; }, 10000);
    }
    // Tried again until it works, since a file written during the removal can make it fail.
    processEventsUntil([this] { return QDir(m_folder.path()).removeRecursively(); }, 10000);
}

bool RealApplicationProcess::installed() const
{
    return !m_process.program().isEmpty();
}

QStringList RealApplicationProcess::arguments() const
{
    const QString folder = m_folder.path();
    const QString page = QUrl::fromLocalFile(folder + QLatin1Char('/') + kPage).toString();
    if (m_application.program == QLatin1String("chromium")) {
        QStringList arguments { QStringLiteral("--no-first-run"), QStringLiteral("--no-default-browser-check"),
            QStringLiteral("--disable-background-networking"), QStringLiteral("--disable-component-update"),
            QStringLiteral("--disable-sync"),
            // The keyring would put up its own password prompt over the page.
            QStringLiteral("--password-store=basic"), QStringLiteral("--user-data-dir=") + folder + "/chromium" };
        // Its sandbox refuses to run as root.
        if (geteuid() == 0)
            arguments.append(QStringLiteral("--no-sandbox"));
        // Without this switch Chromium does not expose the page's content, which is the case the
        // unexposed row wants; its text is read from the title instead.
        if (m_application.field != Field::pageUnexposed)
            arguments.prepend(QStringLiteral("--force-renderer-accessibility"));
        return arguments << page;
    }
    // Keeps Firefox from handing the page to an instance that already runs. The profile is the
    // folder writePage() fills.
    if (m_application.program == QLatin1String("firefox-esr"))
        return { QStringLiteral("--no-remote"), QStringLiteral("--profile"), folder + "/firefox", page };
    if (m_application.program == QLatin1String("gnome-text-editor"))
        return { QStringLiteral("--standalone") };
    if (m_application.program == QLatin1String("lxterminal"))
        return { QStringLiteral("--no-remote") };
    // xterm keeps its log itself: -l turns it on and -lf names the file.
    if (m_application.program == QLatin1String("xterm"))
        return { QStringLiteral("-l"), QStringLiteral("-lf"), folder + QLatin1Char('/') + kTerminalLog };
    // kitty logs through script(1), which keeps what the terminal showed as xterm's log does.
    if (m_application.program == QLatin1String("kitty"))
        return { QStringLiteral("--config=NONE"), QStringLiteral("script"), QStringLiteral("-q"), QStringLiteral("-f"),
            folder + QLatin1Char('/') + kTerminalLog };
    // With -f, script writes the log out after each output, so fieldText() sees the text while the
    // terminal still runs.
    if (m_application.program == QLatin1String("alacritty"))
        return { QStringLiteral("-e"), QStringLiteral("script"), QStringLiteral("-q"), QStringLiteral("-f"),
            folder + QLatin1Char('/') + kTerminalLog };
    if (m_application.program == QLatin1String("foot"))
        return { QStringLiteral("script"), QStringLiteral("-q"), QStringLiteral("-f"),
            folder + QLatin1Char('/') + kTerminalLog };
    if (m_application.program == QLatin1String("zenity"))
        return { QStringLiteral("--password"), QStringLiteral("--title=Unlock") };
    return {};
}

QProcessEnvironment RealApplicationProcess::environment() const
{
    // A home of its own, so no setting or session of another run is restored.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString home = m_folder.path() + QStringLiteral("/home");
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    // The terminals run a plain sh with a fixed prompt instead of the person's shell and its
    // settings.
    environment.insert(QStringLiteral("SHELL"), QStringLiteral("/bin/sh"));
    environment.insert(QStringLiteral("PS1"), QStringLiteral("$ "));
    environment.insert(QStringLiteral("ENV"), QString());
    // Settings meant for the test program would reach the application too: QT_FATAL_WARNINGS would
    // end a Qt editor at its first warning, and NO_AT_BRIDGE would keep GTK 3 programs off the
    // accessibility bus.
    for (const char* name : { "QT_LOGGING_RULES", "QT_FATAL_WARNINGS", "QT_MESSAGE_PATTERN", "NO_AT_BRIDGE" })
        environment.remove(QLatin1String(name));
    return environment;
}

void RealApplicationProcess::writePage() const
{
    QFile page(m_folder.filePath(kPage));
    if (page.open(QIODevice::WriteOnly))
        page.write(pageWith(m_application.field));
    // Firefox reads user.js from its profile when it starts, so the file has to be there before
    // the process is.
    if (m_application.program == QLatin1String("firefox-esr")) {
        QDir().mkpath(m_folder.filePath(QStringLiteral("firefox")));
        QFile preferences(m_folder.filePath(QStringLiteral("firefox/user.js")));
        if (preferences.open(QIODevice::WriteOnly))
            preferences.write(firefoxPreferences());
    }
}

bool RealApplicationProcess::start()
{
    if (!m_folder.isValid() || !installed())
        return false;
    QDir().mkpath(m_folder.filePath(QStringLiteral("home")));
    if (isBrowserPage(m_application.field))
        writePage();
    m_process.setArguments(m_application.switches + arguments());
    m_process.setProcessEnvironment(environment());
    // Runs in the child before the program is loaded. It makes the child leader of a new group
    // whose id is its own pid, which is why the process id can serve as m_group below. Helpers
    // started later inherit the group.
    m_process.setChildProcessModifier([] { ::setpgid(0, 0); });
    m_process.start();
    if (!m_process.waitForStarted(30000))
        return false;
    m_group = pid_t(m_process.processId());
    return true;
}

// Climbs from `pid` through its parents, because a window may belong to a child of the started
// process: with 50 started, 52 counts if its parent is 51 and that one's parent is 50. The walk
// ends at pid 1, or at the 0 of a process that has gone.
bool RealApplicationProcess::ownsProcess(qint64 pid) const
{
    for (qint64 walked = pid; walked > 1; walked = parentOf(walked))
        if (walked == m_process.processId())
            return true;
    return false;
}

std::optional<FocusedElementRead> RealApplicationProcess::focusedElement()
{
    // These two kinds of field are read in other ways, and before one of the waits there is no
    // process to ask.
    if (m_application.field == Field::terminalLog || m_application.field == Field::pageUnexposed || m_windowPid == 0)
        return std::nullopt;
    // Made once and owned by m_accessibility, which the destructor resets first; m_client only
    // points to it.
    if (!m_client) {
        m_accessibility = std::make_unique<AtspiAccessibilityClient>();
        m_client = m_accessibility.get();
    }
    // Copied so that the lambda, which runs on the accessibility thread, does not touch this
    // object.
    const qint64 pid = m_windowPid;
    auto read = runOnAccessibilityThread(*m_client, Seconds(30), [pid] { return readFocusedElement(pid); });
    // Folds a call that gave no result into the same nullopt as a read that found no element.
    return test::waitFor(read).value_or(std::nullopt);
}

// nullopt means the field could not be read; an empty string means it was read and holds nothing.
std::optional<QString> RealApplicationProcess::fieldText()
{
    if (m_application.field == Field::terminalLog) {
        QFile log(m_folder.filePath(kTerminalLog));
        if (!log.open(QIODevice::ReadOnly))
            return std::nullopt;
        return QString::fromUtf8(log.readAll());
    }
    if (m_application.field == Field::pageUnexposed) {
        const QString prefix = QStringLiteral("Field:");
        // m_user is set by waitUntilFocused() alone, so after only waitUntilFieldFocused() an
        // unexposed page cannot be read. A title of "Field:hello - Chromium" loses the prefix and
        // then the browser's name, which leaves "hello".
        const auto title = m_user ? m_user->topWindowTitleOf(m_windowPid) : std::nullopt;
        if (!title || !title->startsWith(prefix))
            return std::nullopt;
        // Chromium adds its own name after the page's title.
        return title->mid(prefix.size()).section(QStringLiteral(" - Chromium"), 0, 0);
    }
    const auto focused = focusedElement();
    if (!focused)
        return std::nullopt;
    return focused->text;
}

// Each kind of field shows in its own way that it is ready. An unexposed page counts only while
// its field is read as empty, so this turns false once text has arrived there.
bool RealApplicationProcess::fieldIsFocused()
{
    if (m_application.field == Field::terminalLog) {
        // The shell printed its prompt.
        const auto shown = fieldText();
        return shown && !shown->isEmpty();
    }
    // The page's script focused its field once it had loaded.
    if (m_application.field == Field::pageUnexposed)
        return fieldText() == QString();
    const auto focused = focusedElement();
    if (!focused)
        return false;
    // Terminals and password entries are recognised by their role; other fields only have to be
    // editable.
    switch (m_application.field) {
    case Field::terminal:
        return focused->role == QLatin1String("terminal");
    case Field::password:
        return focused->role == QLatin1String("password text");
    default:
        return focused->editable;
    }
}

std::string RealApplicationProcess::focusDescription(DesktopUser& user)
{
    const auto front = user.frontmostPid();
    std::string description = "the focused window's process: " + (front ? std::to_string(*front) : std::string("none"))
        + (front && ownsProcess(*front) ? " (the application's)" : " (not the application's)");
    // This also finds nothing for fields that are not read through accessibility, so the last
    // phrase appears for those even when their window has the focus.
    if (const auto focused = focusedElement())
        description += "; its focused element: " + focused->role.toStdString()
            + (focused->editable ? ", editable" : ", not editable");
    else
        description += "; no focused element found through AT-SPI";
    return description;
}

bool RealApplicationProcess::waitUntilFocused(DesktopUser& user, int timeoutMs)
{
    // Kept for fieldText(), so `user` must live as long as this object is asked for text.
    m_user = &user;
    return processEventsUntil(
               [&] {
                   // An application that has ended stops the wait early; the running() check after
                   // the wait then turns the result into false.
                   if (!running())
                       return true;
                   const auto front = user.frontmostPid();
                   if (!front || !ownsProcess(*front))
                       return false;
                   // Recorded before the field is checked, because fieldIsFocused() reads through
                   // this pid.
                   m_windowPid = *front;
                   return fieldIsFocused();
               },
               timeoutMs)
        && running();
}

bool RealApplicationProcess::waitUntilFieldFocused(int timeoutMs)
{
    // Takes the started process itself as the window's owner and does not ask which window is in
    // front, so a window that belongs to a child process is not found this way.
    m_windowPid = m_process.processId();
    return processEventsUntil([&] { return !running() || fieldIsFocused(); }, timeoutMs) && running();
}

} // namespace cantomelle::test
