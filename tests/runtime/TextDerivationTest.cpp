/*
 * Describes one text as steps against a similar base text, rebuilds it from the base and those
 * steps, and demands the same bytes back. The tests go through rebuilt, which hands back the text
 * itself when describe declines, so the tables also compare the described flag to tell the two
 * outcomes apart. Hand-written pairs cover the expected kinds of difference, and a seeded random
 * run covers arbitrary bytes.
 */
#include "runtime/TextDerivation.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

QByteArray rebuilt(const QByteArray& base, const QByteArray& text, bool* described)
{
    TextDerivation::Steps steps;
    *described = TextDerivation::describe(base, text, steps);
    // The view borrows the bytes held by steps, so steps has to live until rebuildInto has
    // returned.
    const QByteArrayView view(steps.data(), steps.size());
    if (!*described)
        return text;
    // rebuildInto receives a bare pointer and no length, so the output must be sized first. The
    // size comes from the steps alone, without looking at the base.
    EXPECT_EQ(TextDerivation::rebuiltSize(view), text.size());
    QByteArray out(TextDerivation::rebuiltSize(view), Qt::Uninitialized);
    TextDerivation::rebuildInto(base, view, out.data());
    return out;
}

} // namespace

// A text as recognised beside its cleaned-up form: case, punctuation, dropped fillers,
// spoken numbers, text past either end. Each is held in far fewer bytes and rebuilt exactly.
TEST(TextDerivationTest, RebuildsATextAsRecognisedFromItsCleanedUpFormExactly)
{
    // Lengths and matches are in bytes, so an accented letter such as \xc3\xa9 counts as two. In
    // the fourth pair the \xc3\x89 stays a capital on both sides while the plain Z becomes z.
    const struct {
        const char* cleaned;
        const char* recognised;
    } cases[] = {
        { "Questions send Sarah time meeting. More cluster the after quarter good on meeting.",
            "questions send sarah time meeting more cluster the after quarter good on meeting" },
        { "So I think we should ship it on Friday, and then rest.",
            "um so i think we should uh ship it on friday and then rest" },
        { "We need 25 chairs for the meeting with the design team tomorrow.",
            "we need twenty five chairs for the meeting with the design team tomorrow" },
        { "Caf\xc3\xa9 au lait for \xc3\x89milie and Zo\xc3\xab at the caf\xc3\xa9 near the station \xf0\x9f\x98\x80.",
            "caf\xc3\xa9 au lait for \xc3\x89milie and zo\xc3\xab at the caf\xc3\xa9 near the station \xf0\x9f\x98\x80" },
        { "Send the report to the whole team before the end of the day",
            "send the report to the whole team before the end of the day please thanks" },
        { "Please send the report to the whole team before the end of the day.",
            "send the report to the whole team before the end of the day" },
    };
    for (const auto& c : cases) {
        bool described = false;
        EXPECT_EQ(rebuilt(c.cleaned, c.recognised, &described), QByteArray(c.recognised)) << c.recognised;
        EXPECT_TRUE(described) << c.recognised;
    }
    // Long texts take steps longer than one step's reach, many times over.
    QByteArray cleaned;
    QByteArray recognised;
    // Each round adds 78 bytes to cleaned and 76 to recognised, the comma and the full stop being
    // dropped. After 400 rounds that is 31200 against 30400 bytes, so matching places drift up to
    // 800 bytes apart.
    for (int sentence = 0; sentence < 400; ++sentence) {
        cleaned += "The quarterly numbers look better than last year, and Sarah agrees with them. ";
        recognised += "the quarterly numbers look better than last year and sarah agrees with them ";
    }
    bool described = false;
    EXPECT_EQ(rebuilt(cleaned, recognised, &described), recognised);
    EXPECT_TRUE(described);
}

// Texts that share too little are not described, and nothing in between goes wrong:
// empty texts, one byte, unrelated sentences, random bytes (any byte may cut a character).
TEST(TextDerivationTest, GivesUpOnTextsThatShareTooLittleAndNeverRebuildsWrongly)
{
    // An empty text needs nothing from its base and counts as described, whatever the base. The
    // two alphabet rows show that direction matters: small letters can be had from capitals, but
    // not capitals from small letters. The literal ending in \xbc is split before "ck" because a
    // hex escape would otherwise swallow the c.
    const struct {
        QByteArray base;
        QByteArray text;
        bool described;
    } cases[] = {
        { "", "", true },
        { "Anything at all.", "", true },
        { "", "a text with no base to start from", false },
        { "x", "y", false },
        { "The meeting moved to Thursday afternoon.", "Bitte rufen Sie mich morgen fr\xc3\xbch zur\xc3\xbc" "ck.", false },
        { "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz", true },
        { "abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", false },
    };
    for (const auto& c : cases) {
        bool described = false;
        EXPECT_EQ(rebuilt(c.base, c.text, &described), c.text) << c.text.constData();
        EXPECT_EQ(described, c.described) << c.text.constData();
    }
    // The fixed seed gives the same 300 pairs on every run, so a failing round number can be
    // reproduced. Base lengths run from 0 to 299, which includes the empty base.
    QRandomGenerator random(7);
    for (int round = 0; round < 300; ++round) {
        QByteArray base(qsizetype(random.bounded(300)), Qt::Uninitialized);
        for (char& byte : base)
            byte = char(random.bounded(256));
        // Partly the base, with bytes changed, dropped and added here and there.
        QByteArray text;
        for (qsizetype i = 0; i < base.size(); ++i) {
            // A roll of 0 to 2 drops the byte, 3 to 5 writes two random bytes in its place, 6 to 8
            // writes one, and 9 to 99 copies it. About 91 bytes in 100 therefore survive.
            const quint32 roll = random.bounded(100);
            if (roll < 3)
                continue;
            if (roll < 6)
                text += char(random.bounded(256));
            text += roll < 9 ? char(random.bounded(256)) : base[i];
        }
        bool described = false;
        // Either answer from describe is accepted here; what is checked is that a described text
        // comes back exactly.
        EXPECT_EQ(rebuilt(base, text, &described), text) << round;
    }
}
