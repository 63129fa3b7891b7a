#pragma once

#include <QString>

namespace cantomelle {

struct SpeechEngineError;

// The one sentence the recorder shows for a speech engine's error; never fails.
QString speechFailureMessage(const SpeechEngineError& error);

// The engine itself is off, stuck or broken, so that only a restart of the machine helps.
bool speechEngineNeedsRestart(const SpeechEngineError& error);

// The recording panel's notice for such an error.
QString speechRestartNotice();

} // namespace cantomelle
