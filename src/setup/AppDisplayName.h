#pragma once

#include <QString>

namespace cantomelle {

// The name the setup shows for the application: the build's display name, else "Cantomelle".
QString appDisplayName();

} // namespace cantomelle
