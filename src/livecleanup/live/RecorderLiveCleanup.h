#pragma once

#include "dictation/RecorderHooks.h"
#include "livecleanup/cloud/CloudEditingProvider.h"
#include "livecleanup/live/LiveCleanup.h"
#include "livecleanup/live/RecorderLiveDictation.h"

#include <QObject>

#include <memory>

namespace cantomelle {

class Recorder;

// A recorder's cleanup while speaking and its contextual editing: a child of the recorder, so
// it lives exactly as long as the recorder's hooks that call it.
class RecorderLiveCleanup final : public QObject {
public:
    // Makes the recorder's live cleanup and puts its passes into `hooks`, which the caller
    // then gives the recorder. Each dictation takes the cloud route while `provider` exists
    // and holds a cloud-cleanup grant.
    static RecorderLiveCleanup& install(
        Recorder& recorder, RecorderCleanupHooks& hooks, std::weak_ptr<CloudEditingProvider> provider = {});

    LiveCleanup& live() { return m_live; }
    RecorderLiveDictation& dictation() { return m_dictation; }

private:
    RecorderLiveCleanup(Recorder& recorder, std::weak_ptr<CloudEditingProvider> provider);

    void beginDictation();
    std::shared_ptr<const FinalEditing> finalEditing(const FinalCleanupJob& job);

    Recorder& m_recorder;
    std::weak_ptr<CloudEditingProvider> m_provider;
    RecorderLiveDictation m_dictation;
    LiveCleanup m_live;
};

} // namespace cantomelle
