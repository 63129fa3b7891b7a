#pragma once

#include <QString>

namespace cantomelle {

// Fixes that undo what the language model does to an English dictation against its
// instructions. Each takes the text the model was asked to clean and its reply, and returns
// the reply fixed or unchanged.

// Drops a last paragraph the speaker never said: "Thanks,\n[Name]" or a lone "—".
QString removeInventedSignOff(const QString& original, const QString& reply);

// Puts back the spoken greeting word ("hey sam …" → "Hey Sam," not "Hi Sam,").
QString keepSpokenGreeting(const QString& original, const QString& reply);

// Puts back up to three conjunctions the model dropped at sentence starts ("I called. And
// she answered."). A conjunction that now opens a sentence takes the capital, and the word
// after it keeps one only when it is "I" or a name.
QString restoreDroppedConjunctions(const QString& original, const QString& reply);

// Removes the full stop the model put after the name of a spoken "tell Sarah I …".
QString fixTellNamePeriod(const QString& original, const QString& reply);

} // namespace cantomelle
