#pragma once

#include "platform/LiveTranscription.h"

#include <QUuid>

namespace cantomelle {

// What the speech engines tell the stop side: the end of recognition, either way.
class SpeechEngineEvents {
public:
    virtual void finalResult(const QUuid& generation) = 0;
    virtual void recognitionError(const SpeechEngineError& error) = 0;

protected:
    ~SpeechEngineEvents() = default;
};

} // namespace cantomelle
