/*
 * Stops processes one after another, waiting up to ten seconds after the request and again after
 * the kill, so two stuck processes can block for forty seconds.
 */
#include "support/ProcessEnding.h"

#include <QProcess>

namespace cantomelle::test {

namespace {

constexpr int kEndMilliseconds = 10000;

} // namespace

void endProcesses(std::initializer_list<QProcess*> processes)
{
    for (QProcess* process : processes) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        if (process->waitForFinished(kEndMilliseconds))
            continue;
        process->kill();
        process->waitForFinished(kEndMilliseconds);
    }
}

} // namespace cantomelle::test
