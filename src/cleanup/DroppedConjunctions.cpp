/*
 * Puts back conjunctions that a reply left out, by walking the reply's words over the spoken words
 * and noting which spoken ones were passed over. The walk only gathers insertions; the text
 * changes after the whole reply has been matched. Whatever the walk cannot explain gives the
 * unchanged reply, and the finished result must still pass keepsOriginalWords.
 */
#include "cleanup/ReplyLetterFixes.h"

#include "cleanup/CleanupRepairSentences.h"
#include "cleanup/EditCheck.h"
#include "cleanup/SpokenContractions.h"
#include "cleanup/TextCharacters.h"
#include "cleanup/WordRepair.h"

#include <QStringList>

#include <vector>

namespace cantomelle {

using namespace Qt::StringLiterals;

namespace {

bool isRestorableConjunction(const QString& key)
{
    // The match is exact, so a key has to be in lower case to be found here.
    static const QStringList conjunctions { u"and"_s, u"but"_s, u"or"_s, u"nor"_s, u"so"_s, u"yet"_s, u"because"_s };
    return conjunctions.contains(key);
}

// Restored words go in front of a reply word, which may lose a false capital.
struct Insertion {
    TextRange word;
    QString text;
};

bool opensSentence(QStringView before)
{
    const QString trimmed = before.trimmed().toString();
    return trimmed.isEmpty() || trimmed.endsWith(u'.') || trimmed.endsWith(u'!') || trimmed.endsWith(u'?');
}

// A word the model capitalised because it opened a sentence keeps the capital behind a
// restored conjunction only when it is "I" or a name; the speaker's form tells names.
QString followerBehindConjunction(
    const CleanupRepair::Words& words, qsizetype index, const QString& reply, const QString& spoken)
{
    // The spoken form is already known from the walk, so the lookup hands it over without a
    // search.
    const CleanupRepair::SpokenLookup lookup = [&spoken]() -> std::optional<QString> { return spoken; };
    return CleanupRepair::repairedFollower(words[index], CleanupRepair::adjacentWord(words, index, 1, reply),
        CleanupRepair::isInNameRun(words, index, reply), lookup)
        .value_or(words[index].text);
}

} // namespace

QString restoreDroppedConjunctions(const QString& original, const QString& reply)
{
    if (CleanupRepair::keepsOriginalWords(original, reply, true))
        return reply;
    const CleanupRepair::Words spoken = keyedWordTokens(original);
    const CleanupRepair::Words written = CleanupRepair::words(reply);
    if (written.isEmpty())
        return reply;

    std::vector<Insertion> insertions;
    qsizetype restored = 0;
    qsizetype p = 0;
    for (qsizetype index = 0; index < written.size(); ++index) {
        const CleanupRepair::Word& word = written[index];
        qsizetype found = p;
        while (found < spoken.size() && spoken[found].key != word.key)
            ++found;
        if (found == spoken.size())
            return reply;
        if (found > p) {
            QStringList dropped;
            for (qsizetype i = p; i < found; ++i) {
                if (!isRestorableConjunction(spoken[i].key))
                    return reply;
                dropped << spoken[i].text;
            }
            const qsizetype at = word.range.start;
            // Right behind a bracket, quote or hyphen there is no room for a separate word.
            if (at > 0 && !reply[at - 1].isSpace())
                return reply;
            restored += dropped.size();
            QString text = dropped.join(u' ') + u' ';
            if (opensSentence(QStringView(reply).left(at)))
                text = withFirstCharacterUppercased(text)
                    + followerBehindConjunction(written, index, reply, spoken[found].text);
            else
                text += word.text;
            insertions.push_back({ word.range, text });
        }
        p = found + 1;
    }
    // If p stops short of the end, spoken words behind the last reply word are missing. The share
    // is limited too: two restored words need at least six spoken ones.
    if (p != spoken.size() || restored < 1 || restored > 3 || spoken.size() < 3 * restored)
        return reply;

    QString result = reply;
    // The ranges refer to the unchanged reply, so working from the back keeps the earlier ones
    // valid.
    for (auto it = insertions.rbegin(); it != insertions.rend(); ++it)
        result.replace(it->word.start, it->word.length, it->text);
    return CleanupRepair::keepsOriginalWords(original, result, true) ? result : reply;
}

} // namespace cantomelle
