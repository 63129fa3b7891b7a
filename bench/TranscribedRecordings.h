#pragma once

#include "support/platform/AudioSamples.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace cantomelle::bench {

// Debian's recordings (pocketsphinx-testdata) with what each says: "go forward ten meters" and
// the LibriVox clips by their shipped transcript. None when the transcript cannot be read.
std::optional<std::vector<std::pair<QString, test::Recording>>> transcribedRecordings();

} // namespace cantomelle::bench
