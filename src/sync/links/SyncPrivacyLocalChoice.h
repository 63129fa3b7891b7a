#pragma once

namespace cantomelle {

// What becomes of this device's copy of an item deleted on the server.
enum class SyncPrivacyLocalChoice { keepOnDevice, removeFromDevice };

} // namespace cantomelle
