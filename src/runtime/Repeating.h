#pragma once

#include "runtime/Clock.h"
#include "runtime/TaskHandle.h"

#include <functional>

namespace cantomelle {

// Runs `step` at once and then every `interval` on the clock, until `step` answers false or
// the handle is cancelled; a cancelled sleep ends it before the next step.
TaskHandle<> repeatEvery(Seconds interval, std::function<bool()> step);

} // namespace cantomelle
