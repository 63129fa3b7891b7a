#pragma once

#include "app/TrayMenuModel.h"

#include <QStringList>

namespace cantomelle {

// The dictation command a launch carries: "--toggle-dictation" (what the desktop's own
// shortcut runs where the desktop owns the shortcuts) or "--cancel-dictation". A program
// already running does it without bringing any window forward; one started by it opens none.
TrayAction launchCommandIn(const QStringList& arguments);

} // namespace cantomelle
