// Hints on the real decoder, with sentences full of names read by flite: the hinted search hears
// them, the model's own search stays as it was, and the files that taught the decoder are gone.
#include "SpokenClip.h"
#include "platform/linux/SphinxDecoder.h"
#include "platform/linux/SphinxHints.h"
#include "platform/linux/SphinxModel.h"
#include "support/SkipWhenMissing.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace cantomelle {
namespace {

// The clips are made once for the suite because reading them aloud starts a process for each one.
// The decoder, the pronouncer and the runtime folder are new for each test, so hints prepared in
// one test can't reach the next.
class SphinxDecoderHintsTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Returning early leaves s_clips null, and SetUp() takes that as the sign to skip each
        // test.
        if (!SphinxModel::installed().isInstalled() || QStandardPaths::findExecutable(QStringLiteral("flite")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("espeak-ng")).isEmpty())
            return;
        // The folder and its files go when this function returns; the tests need just the samples,
        // which the recordings hold in memory.
        QTemporaryDir folder;
        if (auto clips = test::nameClips(folder.path()))
            s_clips = new std::vector<test::Recording>(std::move(*clips));
    }
    static void TearDownTestSuite()
    {
        delete s_clips;
        // Back to null, so that a repeated run of the suite in this process can't meet a deleted
        // pointer when no clips are made.
        s_clips = nullptr;
    }

    void SetUp() override
    {
        if (!s_clips)
            CANTOMELLE_SKIP_WHEN_MISSING("the speech model, flite or espeak-ng is not installed");
        // The hints' files go to the runtime folder: one of the test's own, to see them gone.
        m_savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        ASSERT_TRUE(m_runtime.isValid());
        // Has to be in place before a test prepares hints, since filesLeft() looks only below this
        // folder.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
        m_decoder = SphinxDecoder::load(SphinxModel::installed());
        ASSERT_TRUE(m_decoder);
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", m_savedRuntime); }

    const std::vector<test::Recording>& clip() const { return *s_clips; }

    QStringList filesLeft() const
    {
        QStringList left;
        QDir folder(m_runtime.filePath(QStringLiteral("Cantomelle")));
        // Hidden and System bring in dot files, sockets and broken links too, so a leftover of an
        // unusual kind is still seen. A folder that doesn't exist gives an empty list.
        for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
            left.push_back(name);
        return left;
    }

    static inline std::vector<test::Recording>* s_clips = nullptr;
    QTemporaryDir m_runtime;
    QByteArray m_savedRuntime;
    SphinxHints m_pronouncer;
    std::unique_ptr<SphinxDecoder> m_decoder;
};

const QStringList kHints { QStringLiteral("Kubernetes"), QStringLiteral("Priyanka") };

TEST_F(SphinxDecoderHintsTest, TheHintedSearchHearsTheNamesAndTheModelsDoesNot)
{
    // Heard before there are any hints, as the baseline for the last check. The comparisons are
    // case-sensitive, so a lower-case "kubernetes" would not count as the hinted spelling.
    const QString plain = test::heardIn(*m_decoder, clip());
    EXPECT_FALSE(plain.contains(QLatin1String("Kubernetes"))) << plain.toStdString();
    EXPECT_FALSE(plain.contains(QLatin1String("Priyanka"))) << plain.toStdString();

    ASSERT_TRUE(m_decoder->prepareHints(kHints, m_pronouncer));
    EXPECT_TRUE(filesLeft().isEmpty()) << filesLeft().join(QLatin1Char(' ')).toStdString();
    ASSERT_TRUE(m_decoder->useHints(true));
    const QString hinted = test::heardIn(*m_decoder, clip());
    EXPECT_TRUE(hinted.contains(QLatin1String("Kubernetes"))) << hinted.toStdString();
    EXPECT_TRUE(hinted.contains(QLatin1String("Priyanka"))) << hinted.toStdString();

    // A reset keeps both searches and the one chosen.
    EXPECT_EQ(test::heardIn(*m_decoder, clip()), hinted);
    ASSERT_TRUE(m_decoder->useHints(false));
    // The text must equal the baseline in full: preparing hints may not change what the model's
    // own search hears.
    EXPECT_EQ(test::heardIn(*m_decoder, clip()), plain);
}

TEST_F(SphinxDecoderHintsTest, ARemovedHintNoLongerWinsAndNoneGivesTheModelsSearch)
{
    const QString plain = test::heardIn(*m_decoder, clip());
    ASSERT_TRUE(m_decoder->prepareHints(kHints, m_pronouncer));
    // A second call replaces the hints of the first and doesn't add to them, so "Kubernetes" must
    // be gone from the hinted search.
    ASSERT_TRUE(m_decoder->prepareHints({ QStringLiteral("Priyanka") }, m_pronouncer));
    ASSERT_TRUE(m_decoder->useHints(true));
    const QString fewer = test::heardIn(*m_decoder, clip());
    EXPECT_FALSE(fewer.contains(QLatin1String("Kubernetes"))) << fewer.toStdString();
    EXPECT_TRUE(fewer.contains(QLatin1String("Priyanka"))) << fewer.toStdString();

    // useHints(true) is still in force here. With an empty list there is no hinted search to use,
    // so the decoder must fall back to the model's own.
    ASSERT_TRUE(m_decoder->prepareHints({}, m_pronouncer));
    EXPECT_EQ(test::heardIn(*m_decoder, clip()), plain) << "asks for hints, but there are none";
    EXPECT_TRUE(m_decoder->hints().isEmpty());
    EXPECT_TRUE(filesLeft().isEmpty());
}

TEST_F(SphinxDecoderHintsTest, AWordNoPronunciationFitsIsSkippedAndTheOthersStay)
{
    // Words that can't be pronounced, here one in brackets and one ending in a control character,
    // don't make the call fail; it still returns true and the usable hints take effect.
    ASSERT_TRUE(m_decoder->prepareHints({ QStringLiteral("Kubernetes"), QStringLiteral("(x)"),
                                            QStringLiteral("xyzzy\u0001"), QStringLiteral("Priyanka") },
        m_pronouncer));
    ASSERT_TRUE(m_decoder->useHints(true));
    const QString hinted = test::heardIn(*m_decoder, clip());
    EXPECT_TRUE(hinted.contains(QLatin1String("Kubernetes"))) << hinted.toStdString();
}

} // namespace
} // namespace cantomelle
