#pragma once

#include <QByteArray>
#include <QList>

#include <functional>

namespace cantomelle::test {

// Starts `program` with `arguments` and waits for it to end; answers its wait status, or -1
// when it could not be started.
int runChildProcess(const QByteArray& program, const QList<QByteArray>& arguments);

// The main of a child made of tests that a test kills: `take` gets the child's own `count`
// arguments, and the one after them names the folder for its temporary files, since a killed
// child never removes them. Then the tests run on a QCoreApplication; 2 for wrong arguments.
int runChildTests(int argc, char** argv, int count, const std::function<void(const QList<QByteArray>&)>& take);

} // namespace cantomelle::test
