/*
 * Follows a dictation from its stop to its delivery: which text is inserted, what the history
 * entry and receipt say of it, and when nothing is inserted at all. Most tests listen, hear a
 * partial text, stop, hear the final one and wait until the recorder is no longer busy. The route
 * set before listening decides the treatment, from words exactly as spoken, through dictionary and
 * rules, to an email layout. The language model is off by default, so the expected texts come from
 * fixed steps alone.
 */
#include "StopSideFixture.h"

#include "store/LibraryFiles.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

namespace cantomelle::test {
namespace {

using namespace std::chrono_literals;

const QString kRemoved = QStringLiteral("This dictation was removed from history.");

class RecorderFinishTest : public StopSideTest {
protected:
    void SetUp() override
    {
        StopSideTest::SetUp();
        // Must come after the base SetUp, which could otherwise set it again; a test that needs
        // the model turns it back on before listening.
        languageModel.available = false;
    }

    // The library is replaced as a whole, so it is read first and extended; writing only the new
    // word would lose the other entries.
    void addWord(const QString& spoken, const QString& written)
    {
        LibraryData library = store->data();
        library.words.push_back({ QUuid::createUuid(), spoken, written });
        store->setData(library);
    }
    // Stopped, then finished with exactly this text, as the end of recognition does.
    void finishWith(const QString& text)
    {
        listen();
        recorder->toggle();
        // Hands the text straight to finish() in the same turn as the stop, without waiting for an
        // engine result. This lets a test fix the exact string, outer spaces included.
        recorder->finish(text, id, recorder->session().captureBegan(), recorder->destination().target(),
            recorder->captureLocale(), 2.0);
        pumpUntil([this] { return !recorder->busy(); });
    }
    // To be called before listening, since the target and the route are captured from there on.
    // Both are needed: the preference turns automatic choice on, and the route is what that choice
    // yields.
    void useAutomaticRoute(AutomaticRoute route)
    {
        preference.automatic = true;
        automaticRoute = route;
        capturedTarget = Target { 7, FakeElement::textField(QString()), {}, {}, {},
            CleanupContext::of(CleanupContext::Kind::otherApp) };
    }
};

TEST_F(RecorderFinishTest, ABlankTextEndsTheDictationWithoutAnEntry)
{
    languageModel.available = true;
    listen();
    EXPECT_TRUE(recorder->cleaner().hasPrepared()) << "prewarmed when listening began";
    recorder->toggle();
    // A final result of one space counts as no text: no history entry, no insertion, and the
    // cleanup session prepared at the start is released.
    hear(QStringLiteral(" "), true);
    runUntilIdle();

    EXPECT_EQ(recorder->state(), QStringLiteral("Ready"));
    EXPECT_FALSE(recorder->busy());
    EXPECT_FALSE(recorder->captureID());
    EXPECT_FALSE(recorder->session().pendingResult());
    EXPECT_TRUE(store->data().history.empty());
    EXPECT_TRUE(insertions.empty());
    EXPECT_FALSE(recorder->cleaner().hasPrepared());
}

TEST_F(RecorderFinishTest, AProtectedDestinationGetsTheWordsExactlyAsSpoken)
{
    addWord(QStringLiteral("there"), QStringLiteral("THERE"));
    // The second route field marks a protected destination and the third a literal one. Here the
    // dictionary entry for "there" must stay unused and the spaces at both ends must survive.
    useAutomaticRoute({ CleanupStyle::unchanged, true, false });
    finishWith(QStringLiteral("  hello there  "));

    EXPECT_EQ(inserted(), QStringLiteral("  hello there  "));
    ASSERT_TRUE(historyEntry());
    EXPECT_EQ(historyEntry()->text, QStringLiteral("  hello there  "));
    EXPECT_EQ(historyEntry()->originalText, QStringLiteral("  hello there  "));
    EXPECT_EQ(historyEntry()->cleanupState, QStringLiteral("unchanged"));
    EXPECT_EQ(historyEntry()->cleanupStyle, QStringLiteral("unchanged"));
    EXPECT_EQ(receiptField("cleanupPath"), QStringLiteral("protected"));
}

TEST_F(RecorderFinishTest, ALiteralDestinationGetsTheDictionaryAndTheRulesOnly)
{
    addWord(QStringLiteral("cantomel"), QStringLiteral("Cantomelle"));
    // The light style is set, but the literal flag overrules it: the rules drop "um, " and the
    // dictionary replaces one word, while "i" stays lower case.
    useAutomaticRoute({ CleanupStyle::light, false, true });
    listen();
    hear(QStringLiteral("um, i use cantomel daily"));
    recorder->toggle();
    // Puts a speculative cleanup in place between the stop and the final text, so the last check
    // can show that it was discarded and not used.
    holdSpeculation();
    hear(QStringLiteral("um, i use cantomel daily"), true);
    pumpUntil([this] { return !recorder->busy(); });

    EXPECT_EQ(inserted(), QStringLiteral("i use Cantomelle daily"));
    EXPECT_EQ(historyEntry()->originalText, QStringLiteral("um, i use cantomel daily"));
    EXPECT_EQ(historyEntry()->cleanupState, QStringLiteral("literal"));
    EXPECT_EQ(receiptField("cleanupPath"), QStringLiteral("literal"));
    EXPECT_FALSE(speculationHeld()) << "no speculative cleanup serves a literal destination";
}

TEST_F(RecorderFinishTest, AWholeSnippetPhraseBecomesTheSnippet)
{
    LibraryData library = store->data();
    library.snippets.push_back(
        { QUuid::createUuid(), QStringLiteral("my address"), QStringLiteral("1 Main Street\nSpringfield") });
    store->setData(library);
    useAutomaticRoute({ CleanupStyle::email, false, true });
    // The capital and the full stop differ from the stored phrase "my address", yet it matches,
    // because the phrase makes up the whole dictation.
    dictate(QStringLiteral("My address."));

    EXPECT_EQ(inserted(), QStringLiteral("1 Main Street\nSpringfield")) << "no layout, even for a literal destination";
    EXPECT_EQ(historyEntry()->cleanupState, QStringLiteral("snippet"));
    EXPECT_EQ(historyEntry()->originalText, QStringLiteral("My address."));
    EXPECT_EQ(receiptField("cleanupPath"), QStringLiteral("snippet"));
}

// When automatic is false the route is not applied, so the first case leaves it empty.
struct SpacingCase {
    const char* name;
    bool automatic;
    AutomaticRoute route;
    JoiningSpace spacing;
};

void PrintTo(const SpacingCase& c, std::ostream* out)
{
    *out << c.name;
}

class RecorderSpacingTest : public RecorderFinishTest, public ::testing::WithParamInterface<SpacingCase> { };

// A protected or literal destination gets the words exactly as kept; elsewhere the insertion
// may keep them from running into the word before the caret.
TEST_P(RecorderSpacingTest, OnlyProtectedAndLiteralDestinationsRefuseAJoiningSpace)
{
    const auto& c = GetParam();
    if (c.automatic)
        useAutomaticRoute(c.route);
    dictate(QStringLiteral("hello there"));
    // An ASSERT, so that front() is not reached when nothing was inserted.
    ASSERT_EQ(insertionSpacings.size(), 1u);
    EXPECT_EQ(insertionSpacings.front(), c.spacing);
}

INSTANTIATE_TEST_SUITE_P(Destinations, RecorderSpacingTest,
    ::testing::Values(SpacingCase { "chosenStyle", false, {}, JoiningSpace::whenJoined },
        SpacingCase { "automatic", true, { CleanupStyle::message, false, false }, JoiningSpace::whenJoined },
        SpacingCase { "protected", true, { CleanupStyle::unchanged, true, false }, JoiningSpace::never },
        SpacingCase { "literal", true, { CleanupStyle::email, false, true }, JoiningSpace::never }),
    [](const auto& info) { return std::string(info.param.name); });

// One destination and language, and whether the same email-like sentence is broken into lines
// there.
struct EmailShapeCase {
    const char* name;
    bool multiline;
    QString language;
    bool laidOutAsEmail;
};

void PrintTo(const EmailShapeCase& c, std::ostream* out)
{
    *out << c.name;
}

class RecorderEmailShapeTest : public RecorderFinishTest, public ::testing::WithParamInterface<EmailShapeCase> { };

TEST_P(RecorderEmailShapeTest, APlainDictationShapedLikeAnEmailIsLaidOutAsOne)
{
    const auto& c = GetParam();
    language = c.language;
    // The multi-line flag goes both to the field and to the target, so the two agree in each case.
    capturedTarget = Target { 7, FakeElement::textField(QString(), -1, c.multiline), {}, {}, {},
        CleanupContext::of(CleanupContext::Kind::otherApp), c.multiline };
    dictate(QStringLiteral("Hi Sam, the report is attached. Thanks, Alex"));
    ASSERT_EQ(insertions.size(), 1u);
    // The spoken sentence has no line break, so a break in the inserted text can only come from
    // the layout.
    EXPECT_EQ(inserted().contains(QLatin1Char('\n')), c.laidOutAsEmail) << inserted().toStdString();
}

// Layout needs a multi-line field and, of the two languages tried, English: the second case
// changes only the field and the third only the language.
INSTANTIATE_TEST_SUITE_P(Destinations, RecorderEmailShapeTest,
    ::testing::Values(EmailShapeCase { "multiLine", true, QStringLiteral("en-US"), true },
        EmailShapeCase { "singleLine", false, QStringLiteral("en-US"), false },
        EmailShapeCase { "french", true, QStringLiteral("fr-FR"), false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecorderFinishTest, WhileHistoryDeletionIsRequestedTheTextIsOfferedForCopying)
{
    // Waited for before listening starts, so the deletion request already stands when the text is
    // ready to be stored.
    test::waitFor(store->writeHistoryPrivacy({ HistoryRetention::forever, true, {} }));
    listen();
    hear(QStringLiteral("hello there"));
    recorder->toggle();
    hear(QStringLiteral("hello there"), true);
    pumpUntil([this] { return !recorder->busy(); });

    EXPECT_TRUE(insertions.empty());
    EXPECT_TRUE(store->data().history.empty());
    EXPECT_EQ(recorder->state(), kRemoved);
    EXPECT_EQ(recorder->recoveryText(), QStringLiteral("hello there"));
    EXPECT_TRUE(recorder->requiresRecovery()) << "it exists nowhere else";
    EXPECT_TRUE(recorder->needsCopyPopup());
    EXPECT_FALSE(recorder->captureID());
}

// A crash-recovery checkpoint that cannot be read: the store takes no new checkpoint.
class UnreadableCheckpointTest : public RecorderFinishTest {
protected:
    void SetUp() override
    {
        const LibraryFiles files(folder.file(QStringLiteral("Cantomelle/mac-library.json")));
        // QFile does not create missing folders, so the path is made first. The unreadable file
        // has to be on disk before the base SetUp runs, so that the store meets it from the
        // beginning.
        QDir().mkpath(folder.file(QStringLiteral("Cantomelle")));
        QFile pending(files.pending());
        ASSERT_TRUE(pending.open(QIODevice::WriteOnly));
        pending.write("not a dictation");
        pending.close();
        RecorderFinishTest::SetUp();
    }
};

TEST_F(UnreadableCheckpointTest, TheRecognisedTextIsDeliveredWithoutCleanup)
{
    addWord(QStringLiteral("there"), QStringLiteral("THERE"));
    listen();
    hear(QStringLiteral("um hello there"));
    recorder->toggle();
    // The key holds the spoken text, the same text after the dictionary, the style and the
    // language. It describes this very dictation, so the speculation is left unused because of the
    // storage failure and not because of a mismatch.
    const SpeculativeResult::Key key { id, QStringLiteral("um hello there"), QStringLiteral("um hello THERE"),
        CleanupStyle::light, QStringLiteral("en-US") };
    recorder->speculation().key = key;
    hear(QStringLiteral("um hello there"), true);
    pumpUntil([this] { return !recorder->busy(); });

    EXPECT_EQ(inserted(), QStringLiteral("um hello there")) << "no dictionary, no rules";
    ASSERT_TRUE(historyEntry());
    // Cleanup is skipped when the checkpoint cannot be written, and the entry names that reason.
    // The words are still inserted and kept in the history.
    EXPECT_EQ(historyEntry()->cleanupState, QStringLiteral("original:storageUnavailable"));
    EXPECT_EQ(recorder->state(), QStringLiteral("Inserted into the original field."));
    EXPECT_FALSE(speculationHeld());
}

} // namespace
} // namespace cantomelle::test
