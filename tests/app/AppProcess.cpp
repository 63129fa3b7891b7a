/*
 * Runs a program in a throwaway home folder and gathers what it writes to standard error. AppHome
 * lays out the folders and builds the environment. AppProcess takes that environment once, in its
 * constructor, so a sound server set on the home later does not reach it. Output arrives through
 * the event loop into one byte buffer, which the line queries split afresh at each call.
 */
#include "AppProcess.h"

#include "runtime/UserDefaults.h"
#include "setup/SetupModel.h"
#include "support/EventLoop.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cstring>

namespace cantomelle::test {

namespace {

// Each line starts with its message type, so warnings can be told from log lines.
const QString kMessagePattern = QStringLiteral("%{type}|%{if-category}%{category}: %{endif}%{message}");

} // namespace

AppHome::AppHome()
{
    // The XDG rules want a runtime folder that its owner alone can enter.
    QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // A desktop's sound server wrote the user's cookie long before. In a home without one the
    // program's two connections race to create it, and libpulse warns of the loser.
    QDir().mkpath(home() + QStringLiteral("/.config/pulse"));
    QFile cookie(home() + QStringLiteral("/.config/pulse/cookie"));
    if (cookie.open(QIODevice::WriteOnly)) {
        QByteArray bytes(256, Qt::Uninitialized);
        // fillRange counts 32-bit words, not bytes: 256 / 4 = 64 words fill the array exactly. The
        // size has to stay a multiple of 4, or the last bytes remain uninitialized.
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        cookie.write(bytes);
        cookie.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
}

bool AppHome::isValid() const
{
    // Covers the two temporary folders only; a cookie that could not be written does not show
    // here.
    return m_home.isValid() && m_runtime.isValid();
}

QString AppHome::libraryFile() const
{
    return home() + QStringLiteral("/.local/share/Cantomelle/mac-library.json");
}

QString AppHome::defaultsFile() const
{
    return home() + QStringLiteral("/.config/Cantomelle/defaults.json");
}

void AppHome::putOffSetup() const
{
    UserDefaults(defaultsFile()).setBoolean(SetupModel::dismissedKey, true);
}

QProcessEnvironment AppHome::environment() const
{
    // Starts from the test's own environment, so whatever is not replaced or removed below carries
    // over.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home() + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home() + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home() + QStringLiteral("/.cache"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder());
    environment.insert(QStringLiteral("QT_MESSAGE_PATTERN"), kMessagePattern);
    // The applications driven here answer late on a loaded machine; the bounds themselves are
    // held by the unit tests.
    environment.insert(QStringLiteral("CANTOMELLE_ACCESSIBILITY_TIMEOUT_SCALE"), QStringLiteral("8"));
    // Inherited logging rules could hide or add lines, and fatal warnings would abort the program
    // at a warning the test means to collect.
    environment.remove(QStringLiteral("QT_LOGGING_RULES"));
    environment.remove(QStringLiteral("QT_FATAL_WARNINGS"));
    environment.remove(QStringLiteral("PULSE_SERVER"));
    if (!m_soundServer.isEmpty())
        environment.insert(QStringLiteral("PULSE_SERVER"), m_soundServer);
    return environment;
}

AppProcess::AppProcess(const AppHome& home, QStringList arguments)
    : AppProcess(QStringLiteral(CANTOMELLE_PROGRAM), home, std::move(arguments))
{
}

AppProcess::AppProcess(const QString& program, const AppHome& home, QStringList arguments)
{
    m_process.setProgram(program);
    m_process.setArguments(arguments);
    m_process.setProcessEnvironment(home.environment());
    m_process.setWorkingDirectory(home.home());
    // Standard output goes straight to the test's own output; standard error stays readable here.
    m_process.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    m_process.setStandardInputFile(QProcess::nullDevice());
    // The lambda holds `this`, which is one reason the class must not be copied.
    QObject::connect(&m_process, &QProcess::readyReadStandardError, [this] { take(); });
}

// m_error is destroyed before m_process, so the process has to be ended here, while take() still
// has a buffer to append to.
AppProcess::~AppProcess()
{
    if (!running())
        return;
    // Its shutdown may call what the test serves on the bus, so the event loop runs meanwhile.
    m_process.terminate();
    if (!waitForExit(10000))
        kill();
}

bool AppProcess::start()
{
    m_process.start();
    if (!m_process.waitForStarted(10000))
        return false;
    // Kept because QProcess reports 0 once the process has ended.
    m_pid = m_process.processId();
    return true;
}

bool AppProcess::waitForLine(const QString& fragment, int timeoutMs)
{
    // The end of the program also ends the wait, so a crash does not cost the whole timeout. The
    // count is then taken again to tell a match from an exit. Lines received before the call count
    // too.
    return processEventsUntil([&] { return linesContaining(fragment) > 0 || !running(); }, timeoutMs)
        && linesContaining(fragment) > 0;
}

bool AppProcess::waitForExit(int timeoutMs)
{
    processEventsUntil([&] { return !running(); }, timeoutMs);
    take();
    return !running();
}

bool AppProcess::exitedCleanly() const
{
    return !running() && m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

QString AppProcess::exitDescription() const
{
    if (running())
        return QStringLiteral("still running");
    // On Unix, QProcess gives the signal number as the exit code after a crash: 11 reads "ended by
    // signal 11 (Segmentation fault)".
    if (m_process.exitStatus() == QProcess::CrashExit)
        return QStringLiteral("ended by signal %1 (%2)")
            .arg(m_process.exitCode())
            .arg(QString::fromUtf8(strsignal(m_process.exitCode())));
    return QStringLiteral("exit code %1").arg(m_process.exitCode());
}

void AppProcess::kill()
{
    m_process.kill();
    m_process.waitForFinished(10000);
    take();
}

QStringList AppProcess::lines() const
{
    // Decoding the whole buffer keeps a character intact when its bytes came in two reads. "a\n"
    // splits into "a" and an empty piece, which is dropped.
    QStringList lines = QString::fromUtf8(m_error).split(QLatin1Char('\n'));
    lines.removeAll(QString());
    return lines;
}

int AppProcess::linesContaining(const QString& fragment) const
{
    int count = 0;
    for (const QString& line : lines())
        if (line.contains(fragment))
            ++count;
    return count;
}

QStringList AppProcess::warnings() const
{
    QStringList warnings;
    // The prefixes come from kMessagePattern and must change with it. A library's unprefixed line
    // is kept, and so are the second and later lines of a multi-line debug message.
    for (const QString& line : lines())
        if (!line.startsWith(QLatin1String("debug|")) && !line.startsWith(QLatin1String("info|")))
            warnings.append(line);
    return warnings;
}

void AppProcess::take()
{
    // Reading empties QProcess's buffer, so repeated calls never add the same text twice.
    m_error += m_process.readAllStandardError();
}

std::string joined(const QStringList& lines)
{
    return lines.join(QLatin1Char('\n')).toStdString();
}

} // namespace cantomelle::test
