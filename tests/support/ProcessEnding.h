#pragma once

#include <initializer_list>

class QProcess;

namespace cantomelle::test {

// Ends each of `processes` still running, in order: asks it to end, and kills it when it has not
// within ten seconds.
void endProcesses(std::initializer_list<QProcess*> processes);

} // namespace cantomelle::test
