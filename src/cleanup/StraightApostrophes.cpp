/*
 * Replaces typographic apostrophes inside words with straight ones, unless the spoken transcript
 * contains one itself.
 */
#include "cleanup/StraightApostrophes.h"

#include "runtime/Regex.h"

namespace cantomelle {

using namespace Qt::StringLiterals;

QString restoreStraightApostrophes(const QString& edited, const QString& spokenTranscript)
{
    constexpr QChar typographic(0x2019);
    if (spokenTranscript.contains(typographic) || !edited.contains(typographic))
        return edited;
    // The lookarounds consume nothing, so the neighbouring letters survive; the mark ending "dogs’
    // " has no letter after it and stays.
    static const Regex inWordApostrophe(uR"re((?<=[\p{L}\p{N}])’(?=[\p{L}\p{N}]))re"_s);
    return inWordApostrophe.replaceAll(edited, u"'"_s);
}

} // namespace cantomelle
