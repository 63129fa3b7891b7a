/*
 * Picks the one sentence that reports a history edit, and compares outcomes. The tests run in a
 * fixed order and the first match wins: no change, then saved words, then the reasons no word was
 * added, then words already held.
 */
#include "store/DictationEditOutcome.h"

#include "runtime/Text.h"

#include <QStringList>

namespace cantomelle {

namespace {

QString quotedList(const std::vector<QString>& words)
{
    QStringList quoted;
    for (const QString& word : words)
        quoted.append(QStringLiteral("\u201C") + word + QStringLiteral("\u201D"));
    return quoted.join(QStringLiteral(", "));
}

} // namespace

QString DictationEditOutcome::message() const
{
    if (!changed)
        return QStringLiteral("Nothing changed.");
    // With Qt in saved and SQLite in already, the sentence names Qt alone and SQLite goes
    // unmentioned.
    if (saved.size() == 1)
        return quotedList(saved) + QStringLiteral(" is now in your Dictionary.");
    if (!saved.empty())
        return QStringLiteral("Added to your Dictionary: ") + quotedList(saved) + QStringLiteral(".");
    // Reached only with nothing saved. A word the dictionary already held takes precedence over
    // learning being off.
    if (already.empty() && learningOff)
        return QStringLiteral("\u201CLearn the words I fix\u201D is off, so no word was added.");
    if (already.empty())
        return QStringLiteral("No new word was added. To teach a word, change only the wrong word.");
    if (already.size() == 1)
        return quotedList(already) + QStringLiteral(" is already in your Dictionary.");
    return QStringLiteral("Already in your Dictionary: ") + quotedList(already) + QStringLiteral(".");
}

bool DictationEditOutcome::operator==(const DictationEditOutcome& other) const
{
    return changed == other.changed && textEquals(saved, other.saved) && textEquals(already, other.already)
        && learningOff == other.learningOff;
}

} // namespace cantomelle
