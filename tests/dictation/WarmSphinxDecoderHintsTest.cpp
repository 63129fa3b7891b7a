// The warm decoder with the dictionary's hints: prepared off the borrowers' path, lent with the
// hinted search only to those that ask, and carried by the hand-over's second decoder.
#include "SpokenClip.h"
#include "platform/linux/SphinxDecoder.h"
#include "platform/linux/SphinxModel.h"
#include "platform/linux/WarmSphinxDecoder.h"
#include "support/EventLoop.h"
#include "support/SkipWhenMissing.h"

#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>


namespace cantomelle {
namespace {

// A preparation or a load takes about a second; a busy machine gets a minute.
void settle(WarmSphinxDecoder& decoders)
{
    ASSERT_TRUE(test::processEventsUntil([&decoders] { return !decoders.isLoading(); }, 60'000));
}

class WarmSphinxDecoderHintsTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!SphinxModel::installed().isInstalled()
            || QStandardPaths::findExecutable(QStringLiteral("espeak-ng")).isEmpty())
            CANTOMELLE_SKIP_WHEN_MISSING("the speech model or espeak-ng is not installed");
        m_savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    }
    void TearDown() override
    {
        if (m_decoders)
            settle(*m_decoders);
        qputenv("XDG_RUNTIME_DIR", m_savedRuntime);
    }

    // Warmed up and prepared with `hints`.
    void warmUpWith(const QStringList& hints)
    {
        m_decoders->setHints(hints);
        m_decoders->warmUp();
        settle(*m_decoders);
    }

    std::shared_ptr<SphinxDecoder> borrowed(bool hinted) { return test::waitFor(m_decoders->borrowed(hinted)); }

    QTemporaryDir m_runtime;
    QByteArray m_savedRuntime;
    std::shared_ptr<WarmSphinxDecoder> m_decoders = std::make_shared<WarmSphinxDecoder>(SphinxModel::installed());
};

TEST_F(WarmSphinxDecoderHintsTest, OnlyABorrowerThatAsksListensWithTheHints)
{
    QTemporaryDir folder;
    const auto clips = test::nameClips(folder.path());
    if (!clips)
        CANTOMELLE_SKIP_WHEN_MISSING("flite is not installed");
    warmUpWith(test::nameHints());

    auto hinted = borrowed(true);
    ASSERT_TRUE(hinted);
    EXPECT_TRUE(hinted->usesHints());
    EXPECT_EQ(hinted->hints(), test::nameHints());
    const QString heard = test::heardIn(*hinted, *clips);
    EXPECT_TRUE(heard.contains(QLatin1String("Kubernetes")) && heard.contains(QLatin1String("Priyanka")))
        << heard.toStdString();
    hinted.reset();

    // The same decoder, reset, with the model's own search: notes and imports are never biased.
    auto plain = borrowed(false);
    EXPECT_FALSE(plain->usesHints());
    EXPECT_FALSE(test::heardIn(*plain, *clips).contains(QLatin1String("Kubernetes")));
    plain.reset();
    auto note = test::waitFor(m_decoders->borrowedFreeOrOwn());
    EXPECT_FALSE(note->usesHints());
    note.reset();

    // Given back and lent again, it still holds the hints.
    EXPECT_EQ(borrowed(true)->hints(), test::nameHints());
    EXPECT_EQ(m_decoders->loads(), 1);
}

TEST_F(WarmSphinxDecoderHintsTest, TheHandOversSecondDecoderIsPreparedBeforeItIsLent)
{
    warmUpWith(test::nameHints());
    const auto first = borrowed(true);
    const auto second = borrowed(true);
    ASSERT_TRUE(second);
    EXPECT_EQ(m_decoders->loads(), 2);
    EXPECT_TRUE(second->usesHints());
    EXPECT_EQ(second->hints(), test::nameHints());
}

TEST_F(WarmSphinxDecoderHintsTest, NewHintsReachAFreeDecoderAtOnceAndALentOneWhenItComesBack)
{
    warmUpWith({});
    m_decoders->setHints(test::nameHints());
    EXPECT_TRUE(m_decoders->isLoading()) << "prepared on a thread of its own";
    settle(*m_decoders);

    auto lent = borrowed(true);
    EXPECT_EQ(lent->hints(), test::nameHints());
    m_decoders->setHints({ QStringLiteral("Priyanka") });
    EXPECT_FALSE(m_decoders->isLoading()) << "the lent decoder is left alone";
    EXPECT_EQ(lent->hints(), test::nameHints());
    lent.reset();
    settle(*m_decoders);
    EXPECT_EQ(borrowed(true)->hints(), QStringList { QStringLiteral("Priyanka") });

    EXPECT_EQ(m_decoders->loads(), 1);
}

} // namespace
} // namespace cantomelle
