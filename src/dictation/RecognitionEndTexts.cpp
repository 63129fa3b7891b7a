/*
 * Turns three flags into one pair of texts; the first flag that holds wins, so truncated hides
 * partialKept and partialKept hides noSpeech.
 */
#include "dictation/RecognitionEndTexts.h"

namespace cantomelle {

RecognitionEndTexts recognitionEndTexts(bool partialKept, bool noSpeech, bool truncated)
{
    if (truncated)
        return { QStringLiteral("The backup recording limit was reached. Review the partial text before using it."),
            QStringLiteral("Backup limit reached.\nReview partial text.") };
    if (partialKept)
        return { QStringLiteral("Recognition did not finish. Review the partial text before using it."),
            QStringLiteral("Speech did not finish.\nReview partial text.") };
    // Hearing nothing does not count as a failure: the state reads as ready and there is no
    // notice.
    if (noSpeech)
        return { QStringLiteral("Ready"), std::nullopt };
    return { QStringLiteral("The speech engine did not answer. Try again."),
        QStringLiteral("No words came back.\nTry again.") };
}

} // namespace cantomelle
