#pragma once

namespace cantomelle {

// Whether notes AI can be used under the current account: `ready` exactly while signed in.
enum class NotesAIAccess { signedOut, ready };

} // namespace cantomelle
