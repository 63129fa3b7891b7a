// The decoder's words written as sentences, from scripted decoder output: utterances with the
// pauses after them, the decoder's state reported after every 50 ms of audio as the engines do.
#include "platform/linux/SphinxSentences.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

constexpr double kWordSeconds = 0.3;
// The decoder closes an utterance after this much silence.
constexpr double kDecoderPause = 0.5;
// The interval at which the scripted audio reports its position.
constexpr double kStep = 0.05;

struct Spoken {
    const char* words;
    // The silence after it; after the last one the audio ends.
    double pause;
};

// One scripted dictation and what must come of it. finals holds the pieces in the order they are
// released, volatiles one preview for each entry of spoken, an empty one included.
struct SentenceCase {
    const char* name;
    std::vector<Spoken> spoken;
    std::vector<const char*> finals;
    // The open utterance as the preview shows it just before it closes, one per utterance.
    std::vector<const char*> volatiles;
};

// GoogleTest finds this by argument lookup and prints the case's name in place of its raw bytes.
void PrintTo(const SentenceCase& c, std::ostream* out)
{
    *out << c.name;
}

SphinxUtterance utteranceOf(const QString& words, double start)
{
    SphinxUtterance utterance;
    for (const QString& word : words.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const double end = start + kWordSeconds;
        utterance.words.push_back({ word, start, end });
        start = end;
    }
    return utterance;
}

QStringList textsOf(const std::vector<SphinxUtterance>& utterances)
{
    QStringList texts;
    for (const auto& utterance : utterances)
        texts.push_back(utterance.text());
    return texts;
}

QStringList textsOf(const std::vector<const char*>& texts)
{
    QStringList list;
    for (const char* text : texts)
        list.push_back(QString::fromUtf8(text));
    return list;
}

class SphinxSentencesTest : public ::testing::TestWithParam<SentenceCase> { };

// Plays each utterance through the sentence writer as the audio would: the preview while it is
// open, then the silence step by step, with the utterance closed once the decoder's pause has
// passed, then either new speech or the end.
TEST_P(SphinxSentencesTest, WritesTheWordsAsSentencesDecidedByThePauses)
{
    SphinxSentences sentences;
    QStringList finals;
    QStringList volatiles;
    double position = 0;
    const auto& spoken = GetParam().spoken;
    for (std::size_t i = 0; i < spoken.size(); ++i) {
        const SphinxUtterance utterance = utteranceOf(QString::fromUtf8(spoken[i].words), position);
        // Asked before closed(), so the preview shows the capital but no closing stop yet. It must
        // also know whether the sentence before went on, which decides the first letter.
        volatiles.push_back(sentences.written(utterance).text());
        // Without words there is no end to move to, so the silence starts where the utterance did.
        position = utterance.words.empty() ? position : utterance.end();
        const double silenceEnds = position + spoken[i].pause;
        bool closed = false;
        // The 1e-9 absorbs the rounding of repeatedly adding 0.05. Without it a pause of 0.6 could
        // take a thirteenth step in place of twelve.
        for (; position < silenceEnds - 1e-9; position += kStep) {
            // Closed before the position is reported, so the same step can already decide on the
            // words just handed over.
            if (!closed && position >= utterance.end() + kDecoderPause - 1e-9) {
                sentences.closed(utterance);
                closed = true;
            }
            sentences.heard(position, false);
            for (const auto& written : sentences.takeWritten()) {
                finals.push_back(written.text());
                // Held no longer than the silence that decides it, and the stretch that showed it.
                EXPECT_LE(position - written.end(), SphinxSentences::sentencePause + kStep)
                    << written.text().toStdString();
            }
        }
        // A pause under 0.5 never reaches the close inside the loop, as with the 0.0 of
        // "finishWhileSpeaking".
        if (!closed)
            sentences.closed(utterance);
        // Speech resuming is what lets a held piece go without a stop: after 0.6 seconds "Go
        // forward" comes out bare and "ten meters." follows in lower case. At the end of the audio
        // finish() releases what is still held, with its stop.
        if (i + 1 < spoken.size())
            sentences.heard(position, true);
        else
            sentences.finish();
        finals.append(textsOf(sentences.takeWritten()));
    }
    EXPECT_EQ(finals, textsOf(GetParam().finals));
    EXPECT_EQ(volatiles, textsOf(GetParam().volatiles));
}

// Pauses of 0.6 and 0.7 seconds carry a sentence on, those of 1.2 and 1.5 end it. The question
// mark follows the sentence's opening, even across pieces: "Where did you" makes "put it?" a
// question, while the "what" inside "tell me what you think" does not.
INSTANTIATE_TEST_SUITE_P(DecoderOutput, SphinxSentencesTest,
    ::testing::Values(SentenceCase { "statement", { { "i think so", 2.0 } }, { "I think so." }, { "I think so" } },
        SentenceCase {
            "question", { { "can we meet at three", 2.0 } }, { "Can we meet at three?" }, { "Can we meet at three" } },
        SentenceCase { "nothing", { { "", 2.0 } }, {}, { "" } },
        SentenceCase { "oneWord", { { "thanks", 2.0 } }, { "Thanks." }, { "Thanks" } },
        SentenceCase { "onlyI", { { "i", 2.0 } }, { "I." }, { "I" } },
        SentenceCase { "formsOfI", { { "i'm sure i'll see what i've got and i'd say so", 2.0 } },
            { "I'm sure I'll see what I've got and I'd say so." },
            { "I'm sure I'll see what I've got and I'd say so" } },
        SentenceCase { "questionWordInside", { { "tell me what you think", 2.0 } }, { "Tell me what you think." },
            { "Tell me what you think" } },
        SentenceCase { "shortPauseContinues", { { "go forward", 0.6 }, { "ten meters", 2.0 } },
            { "Go forward", "ten meters." }, { "Go forward", "ten meters" } },
        SentenceCase { "longPauseEnds", { { "go forward", 1.2 }, { "ten meters", 2.0 } },
            { "Go forward.", "Ten meters." }, { "Go forward", "Ten meters" } },
        SentenceCase { "finishRightAfterAShortPause", { { "go forward", 0.6 } }, { "Go forward." }, { "Go forward" } },
        SentenceCase { "finishWhileSpeaking", { { "go forward", 0.0 } }, { "Go forward." }, { "Go forward" } },
        SentenceCase { "questionAcrossPieces", { { "where did you", 0.7 }, { "put it", 2.0 } },
            { "Where did you", "put it?" }, { "Where did you", "put it" } },
        SentenceCase { "questionThenStatement", { { "is it ready", 1.5 }, { "i hope so", 2.0 } },
            { "Is it ready?", "I hope so." }, { "Is it ready", "I hope so" } },
        SentenceCase { "continuedSentenceOpenedByI", { { "i know", 0.7 }, { "what you mean", 2.0 } },
            { "I know", "what you mean." }, { "I know", "what you mean" } },
        SentenceCase { "abbreviationKeepsItsStop", { { "see you at nine a.m.", 2.0 } }, { "See you at nine a.m." },
            { "See you at nine a.m." } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SphinxSentencesPlainTest, WithoutPunctuationTheWordsPassAsHeardAtOnce)
{
    SphinxSentences sentences(false);
    const SphinxUtterance utterance = utteranceOf(QStringLiteral("can i come"), 0);
    EXPECT_EQ(sentences.written(utterance).text(), QStringLiteral("can i come"));
    // No heard() comes between closing and taking: with punctuation off no pause has to be
    // awaited, and finish() has nothing left to add.
    sentences.closed(utterance);
    EXPECT_EQ(textsOf(sentences.takeWritten()), QStringList { QStringLiteral("can i come") });
    sentences.finish();
    EXPECT_TRUE(sentences.takeWritten().empty());
}

} // namespace
