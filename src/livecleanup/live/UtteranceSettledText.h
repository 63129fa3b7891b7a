#pragma once

#include "dictation/SpeechUtteranceBuffer.h"

#include <QString>

namespace cantomelle {

// The recognised text the recogniser will not revise any more: the closed utterances up to
// the first that reaches into the partial result's audio, joined by single spaces.
QString settledText(const SpeechUtteranceBuffer& utterances);

} // namespace cantomelle
