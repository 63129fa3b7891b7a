#pragma once

#include <QString>

namespace cantomelle {

// Where a file panel opens: the Documents folder, else home. Left to itself a panel shows the
// folder the program was started from.
QString filePanelFolder();

} // namespace cantomelle
