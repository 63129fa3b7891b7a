// Pronunciations of hint words: the model's dictionary first, espeak-ng once per word for the
// rest, and a word that cannot be pronounced left out alone.
#include "platform/linux/SphinxHints.h"

#include <gtest/gtest.h>

namespace cantomelle {
namespace {

// Stands in for espeak-ng and records each list of words it is asked for. The record is behind a
// shared pointer because the function from ipa() holds its own copy of that pointer, so the test
// still sees calls made after it was handed over.
struct FakeIpa {
    std::shared_ptr<std::vector<QStringList>> asked = std::make_shared<std::vector<QStringList>>();

    SphinxHints::Ipa ipa() const
    {
        return [asked = asked](const QStringList& words) {
            asked->push_back(words);
            std::vector<std::optional<QString>> answers;
            for (const QString& word : words) {
                // Three kinds of answer: one that can be written in the model's phones, one with a
                // sound that cannot (Loch), and none at all.
                if (word == QLatin1String("Kubernetes"))
                    answers.push_back(QStringLiteral("kjˈuːbɚnˌiːts"));
                else if (word == QLatin1String("Loch"))
                    answers.push_back(QStringLiteral("lˈɒx"));
                else
                    answers.push_back(std::nullopt);
            }
            return answers;
        };
    }
};

std::optional<QString> modelDictionary(const QString& word)
{
    // Matches the lower-case spelling alone, so "Apple" finds its entry only when it is looked up
    // as "apple".
    if (word == QLatin1String("apple"))
        return QStringLiteral("AE P AH L");
    return std::nullopt;
}

QStringList written(const std::vector<HintWord>& words)
{
    QStringList list;
    for (const HintWord& word : words)
        list.push_back(word.written + QLatin1Char('=') + word.phones);
    return list;
}

TEST(SphinxHintsTest, TakesTheModelsEntryAndAsksEspeakOnceForTheRest)
{
    FakeIpa fake;
    SphinxHints hints(fake.ipa());
    const QStringList words { QStringLiteral("Apple"), QStringLiteral("Kubernetes"), QStringLiteral("Loch"),
        QStringLiteral("Zzz") };
    // Loch and Zzz are both missing, the first for its sound, the second for want of an answer.
    // The words that remain keep their order and their capitals.
    const QStringList expected { QStringLiteral("Apple=AE P AH L"), QStringLiteral("Kubernetes=K Y UW B ER N IY T S") };
    EXPECT_EQ(written(hints.pronounce(words, modelDictionary)), expected);
    ASSERT_EQ(fake.asked->size(), 1u);
    EXPECT_EQ(fake.asked->front(),
        (QStringList { QStringLiteral("Kubernetes"), QStringLiteral("Loch"), QStringLiteral("Zzz") }));

    // The run's cache answers the same words again, the unpronounceable ones too.
    EXPECT_EQ(written(hints.pronounce(words, modelDictionary)), expected);
    // Still one call after two rounds: had the failures not been remembered, Loch and Zzz would
    // have been asked for again.
    EXPECT_EQ(hints.ipaCalls(), 1);
}

TEST(SphinxHintsTest, SplitsHintsIntoDistinctWordsTheDecoderCanHold)
{
    const QStringList hints { QStringLiteral("Anika Schmidt"), QStringLiteral("Kubernetes"), QStringLiteral("Anika"),
        QStringLiteral("<s>"), QStringLiteral("word(2) C++") };
    // The second "Anika" is dropped, and words keep the order of their first appearance. "<s>" and
    // "word(2)" are left out, while "C++" from the same hint as "word(2)" stays.
    EXPECT_EQ(SphinxHints::words(hints),
        (QStringList {
            QStringLiteral("Anika"), QStringLiteral("Schmidt"), QStringLiteral("Kubernetes"), QStringLiteral("C++") }));
}

} // namespace
} // namespace cantomelle
