#pragma once

namespace cantomelle {

// Where an editing provider does its work.
enum class EditingLocation { onDevice, cloud };

} // namespace cantomelle
