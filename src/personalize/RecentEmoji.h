#pragma once

#include <QStringList>

namespace cantomelle {

class UserDefaults;

// The emoji the user picked last, as stored; nothing when none are.
QStringList recentEmoji(const UserDefaults& defaults);

} // namespace cantomelle
