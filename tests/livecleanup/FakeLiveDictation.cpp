/*
 * Plays the recorder: settling words adds an utterance and passes the whole text through `hear`,
 * which drops the speculative result when the wording has changed.
 */
#include "FakeLiveDictation.h"

#include "dictation/PreviewTextChecks.h"
#include "livecleanup/live/UtteranceSettledText.h"

namespace cantomelle::test {

FakeLiveDictation::FakeLiveDictation() : gate { clock().now(), std::nullopt, 0 }
{
}

void FakeLiveDictation::hear(const QString& text)
{
    // Going from "Hello" to "Hello." keeps the revision and the result; "Hello you" renews one and
    // cancels the other.
    if (text != live && !addsOnlyEndMark(live, text)) {
        gate.lastRevision = clock().now();
        result.cancel();
    }
    live = text;
}

void FakeLiveDictation::settle(const QString& words)
{
    // Each utterance gets one second of made-up audio, end to end, so spans never overlap.
    utterances.completed.push_back({ m_audioEnd, m_audioEnd + 1, words });
    utterances.partial.clear();
    utterances.partialSpan.reset();
    m_audioEnd += 1;
    hear(utterances.text());
}

QString FakeLiveDictation::settledText() const
{
    return cantomelle::settledText(utterances);
}

std::vector<WordEntry> FakeLiveDictation::dictionaryWords() const
{
    std::vector<WordEntry> entries;
    for (const auto& [spoken, written] : words)
        entries.push_back(WordEntry { QUuid::createUuid(), spoken, written });
    return entries;
}

WordsAndSnippets FakeLiveDictation::applyWordsAndSnippets(const QString& text, const QString&)
{
    // Only a whole text matches, and it returns before the word replacements.
    for (const QString& phrase : snippetPhrases) {
        if (phrase.compare(text, Qt::CaseInsensitive) == 0)
            return { QStringLiteral("[snippet]"), true };
    }
    QString applied = text;
    // Pairs apply in list order, so a later one also sees what an earlier one wrote.
    for (const auto& [spoken, written] : words)
        applied.replace(spoken, written);
    return { applied, false };
}

} // namespace cantomelle::test
