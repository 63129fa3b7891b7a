#include "cleanup/DictationCleanup.h"

#include "cleanup/FalseSentenceStarts.h"
#include "cleanup/HesitationSounds.h"
#include "cleanup/StraightApostrophes.h"
#include "cleanup/WordRepair.h"

namespace cantomelle::DictationCleanup {

QString ruleFallback(const QString& prepared, CleanupStyle style)
{
    QString text = removeHesitationSounds(prepared);
    text = lowercaseFalseSentenceStarts(text);
    text = CleanupRepair::repairWords(text, style, prepared).text;
    return restoreStraightApostrophes(text, prepared);
}

} // namespace cantomelle::DictationCleanup
