#pragma once

namespace cantomelle {

// How a pass ended: the scope is in step, or another pass is worthwhile.
enum class SyncPassResult { idle, moreWork };

} // namespace cantomelle
