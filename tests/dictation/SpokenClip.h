#pragma once

#include "support/platform/AudioSamples.h"

#include <QString>

#include <optional>

namespace cantomelle::test {

// `text` read by flite's voice `voice` ("slt", "rms", "awb": 16 kHz mono) into a WAV file in
// `folder`; none when flite is missing or fails.
std::optional<Recording> spokenClip(const QString& text, const QString& voice, const QString& folder);

} // namespace cantomelle::test
