#pragma once

#include "cleanup/SpokenTakeBack.h"

#include <QString>
#include <QStringView>

#include <optional>

// The merge of a refused model reply into the spoken words: the spoken words stay as they
// are and take the reply's separators (commas, sentence ends, paragraph and list breaks)
// and capitals where the two align soundly.
namespace cantomelle::CleanupRepair {

// The spoken words with the reply's punctuation and capitals, or none when the reply is
// too far from them or the merge would change a word or a symbol beyond the spoken
// take-backs the reply carried out. `prepared` is the transcript the model was given.
std::optional<QString> mergeRejectedEdit(
    const QString& prepared, const QString& reply, const std::optional<SpokenTakeBack::Context>& takeBacks);

// Two keys that may be one word spelled two ways ("color", "colour").
bool isSpellingVariant(const QString& a, const QString& b);

// The gap's sentence end (".", "?!") without the blanks around it, or none.
std::optional<QString> terminalPunctuation(QStringView gap);

// Every bullet of the gap opens a line (the first gap may also open the text with one).
bool bulletsStartLines(QStringView gap, bool firstGap);

// The word with its first letter uppercased, unless it has a capital already.
QString capitalizeUnlessCased(const QString& word);

} // namespace cantomelle::CleanupRepair
