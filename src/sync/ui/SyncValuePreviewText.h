#pragma once

#include "syncrecords/SyncValue.h"

#include <QString>

#include <optional>

namespace cantomelle {

// A record's payload as the review sheets show it, whole and untrimmed; how much of it is laid
// out is the caller's business. Any thread.
QString syncValuePreviewText(const std::optional<SyncValue>& value);

} // namespace cantomelle
