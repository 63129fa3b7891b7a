#pragma once

#include <QLoggingCategory>

namespace cantomelle {

// The program's own start-up and shutdown lines.
const QLoggingCategory& lcApp();

} // namespace cantomelle
