#pragma once

#include "support/platform/AudioSamples.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace cantomelle {
class SphinxDecoder;
}

namespace cantomelle::test {

// `text` read by flite's voice `voice` ("slt", "rms", "awb": 16 kHz mono) into a WAV file in
// `folder`; none when flite is missing or fails.
std::optional<Recording> spokenClip(const QString& text, const QString& voice, const QString& folder);

// Two sentences holding "Kubernetes" and "Priyanka", which the model alone hears as "to burn
// each" and "pretty handily"; none when flite is missing.
std::optional<std::vector<Recording>> nameClips(const QString& folder);
QStringList nameHints();

// What `decoder` hears in each clip from a fresh start, as each dictation gets it.
QString heardIn(SphinxDecoder& decoder, const std::vector<Recording>& clips);

} // namespace cantomelle::test
