#pragma once

#include "syncrecords/SyncValue.h"

#include <QString>

#include <optional>

namespace cantomelle {

// This device's side of one record under review. A decision carrying it is refused when the
// side rebuilt at decision time is not equal to it.
struct SyncLocalReview {
    // Lower-case hexadecimal SHA-256 over this device's state of the record.
    QString fingerprint;
    // None when the item does not exist on this device.
    std::optional<SyncValue> value;
    // This device kept its copy after the record was deleted in the cloud.
    bool keptOnDevice = false;

    bool operator==(const SyncLocalReview&) const = default;
};

} // namespace cantomelle
