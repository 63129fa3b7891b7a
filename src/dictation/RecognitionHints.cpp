/*
 * Gathers the written forms of the dictionary words and the learned words in two separate lists,
 * which speechHintsFromWords joins under the limit.
 */
#include "dictation/RecognitionHints.h"

#include "personalize/SpeechHints.h"
#include "store/LibraryStore.h"
#include "store/SpeechPriority.h"

namespace cantomelle {

QStringList recognitionHints(const LibraryStore& store, int limit)
{
    QStringList dictionary;
    // Sorted before the limit applies, so the order can decide which words remain.
    for (const WordEntry& word : wordsInSpeechPriorityOrder(store.data().words, store.speechPriority()))
        dictionary.push_back(word.written);
    QStringList learned;
    for (const WordEntry& word : store.learnedHints())
        learned.push_back(word.written);
    return speechHintsFromWords(dictionary, learned, limit);
}

} // namespace cantomelle
