#include "dictation/SpeechFailureText.h"

#include "platform/LiveTranscription.h"

namespace cantomelle {

QString speechFailureMessage(const SpeechEngineError& error)
{
    if (error.domain == SpeechEngineError::lsrDomain) {
        if (error.code == 201)
            return QStringLiteral(
                "Apple’s speech engine is off or stuck. Check that Dictation is on in System Settings → "
                "Keyboard. If it is, restart the Mac, then try again.");
        if (error.code == 102)
            return QStringLiteral("Speech files are missing. Check Dictation in System Settings → Keyboard.");
    }
    if (error.domain == SpeechEngineError::assistantDomain) {
        if (error.code == 1110)
            return QStringLiteral("No speech detected. Check your microphone input and try again.");
        if (error.code == 1101 || error.code == 1107)
            return QStringLiteral(
                "Apple’s speech engine stopped working on this Mac. To fix it, restart the Mac, then try again.");
    }
    return QStringLiteral(
        "Speech recognition stopped. Try again. If it continues, check Dictation in System Settings → Keyboard.");
}

bool speechEngineNeedsRestart(const SpeechEngineError& error)
{
    if (error.domain == SpeechEngineError::lsrDomain)
        return error.code == 201;
    if (error.domain == SpeechEngineError::assistantDomain)
        return error.code == 1101 || error.code == 1107;
    return false;
}

QString speechRestartNotice()
{
    return QStringLiteral("Speech failed.\nRestart this Mac.");
}

} // namespace cantomelle
