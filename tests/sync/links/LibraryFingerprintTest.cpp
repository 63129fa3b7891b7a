/*
 * Pins the fingerprint that tells whether an item or its link changed since it was reviewed. The
 * tests fix the encoding that is hashed first, then show that changes to value or link give
 * another digest.
 */
#include "sync/links/LibraryFingerprint.h"
#include "SyncFixtures.h"
#include "sync/links/SyncDigest.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::synctest;

namespace {

QString sha256Hex(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Returns a fresh link on each call, so every variation below differs from it in one field.
LibrarySyncLink link()
{
    return { uuid(1), active(10, 3, vocabulary(QStringLiteral("a/b"))), false, std::nullopt, std::nullopt };
}

TEST(LibraryFingerprintTest, NothingOnThisDeviceHashesAnEmptyObject)
{
    // With neither value nor link, the hashed object has no keys.
    EXPECT_EQ(LibrarySync::fingerprint(std::nullopt, std::nullopt),
        QStringLiteral("44136fa355b3678a1146ad16f7e8649e94fb4fc21fe77e8310c060f61caaff8a"));
}

TEST(LibraryFingerprintTest, TheDigestSortsKeysAndLeavesSlashesAlone)
{
    const Json document = { { "value", "a/b" }, { "link", { { "z", 1 }, { "a", true } } } };
    // Keys are sorted at both levels, although value and z are given first.
    EXPECT_EQ(syncDigestEncoding(document), QByteArray(R"({"link":{"a":true,"z":1},"value":"a/b"})"));
    EXPECT_EQ(syncDigest(document), sha256Hex(syncDigestEncoding(document)));
    // Two documents are encoded one after the other and hashed together, with no separator.
    EXPECT_EQ(syncDigest(document, Json::object()), sha256Hex(syncDigestEncoding(document) + "{}"));
}

TEST(LibraryFingerprintTest, CoversTheValueAndEveryFieldOfTheLink)
{
    const SyncValue value = vocabulary(QStringLiteral("w"));
    const QString base = LibrarySync::fingerprint(value, link());
    EXPECT_EQ(base, syncDigest(Json { { "link", link().toJson() }, { "value", value.toJson() } }));
    // SHA-256 gives 32 bytes, hence 64 hex digits.
    EXPECT_EQ(base.size(), 64);

    LibrarySyncLink decided = link();
    decided.appliedDecisionID = uuid(5);
    EXPECT_NE(decided, link());
    EXPECT_NE(LibrarySync::fingerprint(value, decided), base);

    LibrarySyncLink removed = link();
    removed.removedFromDevice = true;
    EXPECT_NE(LibrarySync::fingerprint(value, removed), base);
    EXPECT_NE(LibrarySync::fingerprint(std::nullopt, link()), base);
    EXPECT_NE(LibrarySync::fingerprint(value, std::nullopt), base);
    EXPECT_NE(LibrarySync::fingerprint(vocabulary(QStringLiteral("x")), link()), base);
}

} // namespace
