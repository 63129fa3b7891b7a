#pragma once

namespace cantomelle {

// What a dictation allows its contextual edits: none, only an editor on the device, or the
// cloud editor too.
enum class EditingPermission { disabled, onDeviceOnly, cloudAllowed };

} // namespace cantomelle
