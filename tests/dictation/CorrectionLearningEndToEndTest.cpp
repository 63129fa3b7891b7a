// A word fixed by hand after a whole dictation into the test window's multi-line field: the
// field is read back through AT-SPI, the fix learned and kept in the learned spellings'
// file. Runs inside scripts/x11-session.
#include "DesktopDictationFixture.h"

#include "platform/SpellChecker.h"
#include "platform/linux/X11Connection.h"
#include "store/LibraryFiles.h"

#include <QFile>

#include <xcb/xtest.h>

#include <gtest/gtest.h>

namespace cantomelle::test {
namespace {

using namespace Qt::StringLiterals;

constexpr quint32 kBackSpace = 0xff08;
constexpr quint32 kEnd = 0xff57;

class CorrectionLearningEndToEndTest : public DesktopDictationTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DesktopDictationTest::SetUp());
        // A skip in the base SetUp returns from that function only and is not a fatal failure, so
        // without this check the code below would go on with a desktop that may not exist.
        if (IsSkipped())
            return;
        // The recorder's spelling question is answered with a fixed en_US dictionary, so the
        // session's own language does not decide what counts as misspelled.
        desktop->recorder->closures().misspelled = [this](const QString& word) {
            return isMisspelled(desktop->spellChecker, word, u"en_US"_s);
        };
        keys = X11Connection::open();
        ASSERT_TRUE(keys);
    }

    // One key pressed and released through XTest.
    void press(quint32 keysym)
    {
        const auto code = keys->keycodeFor(keysym);
        ASSERT_TRUE(code) << "no key for " << keysym;
        xcb_connection_t* connection = keys->get();
        xcb_test_fake_input(connection, XCB_KEY_PRESS, *code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(connection, XCB_KEY_RELEASE, *code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        // The focus itself is not wanted. Waiting for the reply sends the queued events and
        // returns after the server has handled them, so keys keep their order. The caller owns an
        // xcb reply, hence the free.
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
    // "meters." at the end of the field becomes "metres."
    void fixMetersByHand()
    {
        // Four backspaces turn "meters." into "met", and typing "res." then gives "metres.".
        for (int i = 0; i < 4; ++i)
            press(kBackSpace);
        // For these characters the X11 keysym equals the character code, so a cast is enough.
        for (const char c : { 'r', 'e', 's', '.' })
            press(quint32(c));
        press(kEnd);
    }

    QStringList learned() const
    {
        QStringList words;
        for (const WordEntry& word : desktop->store->learnedHints())
            words << word.written;
        return words;
    }

    std::shared_ptr<X11Connection> keys;
};

TEST_F(CorrectionLearningEndToEndTest, AWordFixedInTheTextBoxIsLearned)
{
    Recorder& recorder = *desktop->recorder;
    ASSERT_TRUE(window->command("focus text", "focused text"));
    ASSERT_NO_FATAL_FAILURE(dictateTheRecording());
    // The learner starts from a confirmed delivery, so this and the watch are asserted before the
    // text is touched.
    ASSERT_EQ(recorder.deliveryOutcome(), InsertionOutcome::confirmed) << recorder.state().toStdString();
    ASSERT_TRUE(recorder.corrections().correctionLearner().watching());

    fixMetersByHand();
    EXPECT_TRUE(processEventsUntil([&] { return learned().contains(u"metres"_s); })) << learned().join(u' ').toStdString();
    EXPECT_EQ(recorder.savedWord(), u"metres"_s);
    EXPECT_EQ(recorder.state(), u"Word saved"_s);
    // The store's answer comes from memory; reading the file shows that the word was also written
    // out.
    QFile sideFile(LibraryFiles(desktop->libraryFile()).learnedSpellings());
    ASSERT_TRUE(sideFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(sideFile.readAll().contains("metres"));
}

TEST_F(CorrectionLearningEndToEndTest, ASingleLineFieldIsNeverLearnedFrom)
{
    Recorder& recorder = *desktop->recorder;
    // No focus command is sent, so the dictation goes into the field the fixture starts with,
    // unlike the test above, which first moves to the multi-line one.
    ASSERT_NO_FATAL_FAILURE(dictateTheRecording());
    ASSERT_EQ(recorder.deliveryOutcome(), InsertionOutcome::confirmed) << recorder.state().toStdString();
    fixMetersByHand();
    // Two reads that give nothing end the watch.
    EXPECT_TRUE(processEventsUntil([&] { return !recorder.corrections().correctionLearner().watching(); }));
    EXPECT_TRUE(learned().isEmpty());
    EXPECT_FALSE(recorder.savedWord());
}

TEST_F(CorrectionLearningEndToEndTest, APasswordFieldIsNeverWatched)
{
    Recorder& recorder = *desktop->recorder;
    ASSERT_TRUE(window->command("focus password", "focused password"));
    ASSERT_NO_FATAL_FAILURE(dictateTheRecording());
    // The exact outcome is left open; what matters is that the delivery does not count as
    // confirmed, and that nothing is watched afterwards.
    EXPECT_NE(recorder.deliveryOutcome(), InsertionOutcome::confirmed);
    EXPECT_FALSE(recorder.corrections().correctionLearner().watching());
    EXPECT_TRUE(learned().isEmpty());
}

} // namespace
} // namespace cantomelle::test
