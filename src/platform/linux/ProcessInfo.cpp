#include "platform/linux/ProcessInfo.h"

#include <QFile>
#include <QString>

#include <unistd.h>

namespace cantomelle {

namespace {

constexpr double kUnixTo2001 = 978307200.0;

std::optional<double> bootTime()
{
    QFile stat(QStringLiteral("/proc/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Files of /proc report no size: read them whole.
    for (const QByteArray& line : stat.readAll().split('\n')) {
        if (line.startsWith("btime "))
            return line.mid(6).trimmed().toDouble();
    }
    return std::nullopt;
}

} // namespace

ProcessInfo ProcessInfo::of(qint64 pid)
{
    if (pid <= 0)
        return {};
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = stat.readAll();
    // The command name may hold spaces and parentheses: the fields start after the last ')'.
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0)
        return {};
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    ProcessInfo info;
    info.alive = !fields.isEmpty() && fields[0] != "Z" && fields[0] != "X";
    bool hasParent = false;
    if (const qint64 parent = fields.value(1).toLongLong(&hasParent); hasParent && parent > 0)
        info.parent = parent;
    // Field 22 of the whole line (index 19 after the state) is the start time in clock ticks.
    const auto boot = bootTime();
    const long ticks = sysconf(_SC_CLK_TCK);
    bool ok = false;
    const double start = fields.value(19).toDouble(&ok);
    if (ok && boot && ticks > 0)
        info.launchDate = *boot + start / double(ticks) - kUnixTo2001;
    return info;
}

} // namespace cantomelle
