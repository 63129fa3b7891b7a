#pragma once

#include "app/AppPlatform.h"

#include <functional>

namespace cantomelle {

// The program from its first line to its last: the application object, the launch checks, the
// single instance, the event loop and the shutdown. `adjust` may change the platform before the
// program is built on it; the installed program passes none.
int runProgram(int& argc, char** argv, const std::function<void(AppPlatform&)>& adjust = {});

} // namespace cantomelle
