#pragma once

#include "dictation/RecorderHooks.h"
#include "livecleanup/live/LiveCleanup.h"
#include "livecleanup/live/RecorderLiveDictation.h"

#include <QObject>

namespace cantomelle {

class Recorder;

// A recorder's cleanup while speaking: a child of the recorder, so it lives exactly as long
// as the recorder's hooks that call it.
class RecorderLiveCleanup final : public QObject {
public:
    // Makes the recorder's live cleanup and puts its passes into `hooks`, which the caller
    // then gives the recorder.
    static RecorderLiveCleanup& install(Recorder& recorder, RecorderCleanupHooks& hooks);

    LiveCleanup& live() { return m_live; }

private:
    explicit RecorderLiveCleanup(Recorder& recorder);

    RecorderLiveDictation m_dictation;
    LiveCleanup m_live;
};

} // namespace cantomelle
