#pragma once

#include "cleanup/CleanupRepairWords.h"
#include "cleanup/CleanupStyle.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

// Undoes two mistakes of sentence casing in dictated text: a full stop after the name of a
// spoken greeting ("Hey John. How are you") and after a discourse word that opens a
// sentence ("So. We went"). The follower loses its false capital unless it is a name, "I"
// or a word the speaker capitalised.
namespace cantomelle::CleanupRepair {

// The spoken transcript's words, aligned with an edited text's words on first lookup; the
// alignment is kept while the edited words keep their keys.
class SpokenWords {
public:
    explicit SpokenWords(const QString& spokenTranscript);

    // The spoken word aligned with the edited word at `index`.
    std::optional<QString> spokenText(qsizetype index, const Words& edited);

    // How many times the alignment was computed.
    int alignments() const { return m_alignments; }

private:
    Words m_said;
    QStringList m_keys;
    bool m_aligned = false;
    QHash<qsizetype, QString> m_atPosition;
    int m_alignments = 0;
};

struct RepairedWords {
    QString text;
    int alignments = 0;
};

// Looks up how the speaker said a word; empty when there is nobody to ask.
using SpokenLookup = std::function<std::optional<QString>()>;

// Texts over 5000 UTF-8 bytes and the style `unchanged` are left alone.
RepairedWords repairWords(const QString& text, CleanupStyle style, const QString& spokenTranscript);

QString repairGreetingPeriod(const QString& text, CleanupStyle style);

// One discourse repair from word index `start` on: the new text and the index of the
// discourse word it joined.
std::optional<std::pair<QString, qsizetype>> repairDiscoursePeriod(const QString& text, qsizetype start,
                                                                   SpokenWords& spoken);

// The form `word` takes once the full stop before it is gone, or none when it cannot be
// told.
std::optional<QString> repairedFollower(const Word& word, const std::optional<Word>& next, bool inRun,
                                        const SpokenLookup& lookup);

} // namespace cantomelle::CleanupRepair
