/*
 * Turns a speech engine's error into what the user sees, by matching its domain first and its code
 * second. The sentence and the restart decision come from separate functions that share no state,
 * so a code that means "restart" has to be listed in both.
 */
#include "dictation/SpeechFailureText.h"

#include "platform/LiveTranscription.h"

namespace cantomelle {

QString speechFailureMessage(const SpeechEngineError& error)
{
    if (error.domain == SpeechEngineError::lsrDomain) {
        if (error.code == 201)
            return QStringLiteral(
                "The speech engine is off or stuck. Check that the package pocketsphinx-en-us is installed. "
                "If it is, restart the computer, then try again.");
        if (error.code == 102)
            return QStringLiteral("The speech model is missing. Install the package pocketsphinx-en-us.");
    }
    if (error.domain == SpeechEngineError::assistantDomain) {
        if (error.code == 1110)
            return QStringLiteral("No speech detected. Check your microphone input and try again.");
        if (error.code == 1101 || error.code == 1107)
            return QStringLiteral(
                "The speech engine stopped working on this computer. To fix it, restart the computer, then try again.");
    }
    // Reached by an unlisted domain and also by a listed domain with another code, such as 300 in
    // `lsrDomain`, so the caller gets a sentence for every error.
    return QStringLiteral("Speech recognition stopped. Try again. If it continues, check that the package "
                          "pocketsphinx-en-us is installed.");
}

bool speechEngineNeedsRestart(const SpeechEngineError& error)
{
    // Code 102 answers false here, because a missing model calls for an install.
    if (error.domain == SpeechEngineError::lsrDomain)
        return error.code == 201;
    if (error.domain == SpeechEngineError::assistantDomain)
        return error.code == 1101 || error.code == 1107;
    return false;
}

QString speechRestartNotice()
{
    return QStringLiteral("Speech failed.\nRestart this computer.");
}

} // namespace cantomelle
