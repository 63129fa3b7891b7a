#pragma once

#include <QString>

namespace cantomelle::bench {

// Debian's pocketsphinx test recordings (pocketsphinx-testdata).
inline const QString kSpeechData = QStringLiteral("/usr/share/pocketsphinx/test/data/");
// The LibriVox reader's clips, below `kSpeechData`.
inline const char* const kLibriVoxReaders[] = {
    "librivox/sense_and_sensibility_01_austen_64kb-0870.wav",
    "librivox/sense_and_sensibility_01_austen_64kb-0880.wav",
    "librivox/sense_and_sensibility_01_austen_64kb-0890.wav",
    "librivox/sense_and_sensibility_01_austen_64kb-0920.wav",
    "librivox/sense_and_sensibility_01_austen_64kb-0930.wav",
};

} // namespace cantomelle::bench
