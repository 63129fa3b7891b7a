/*
 * Runs the update archive check on real archives, packed by bsdtar and signed with a key made for
 * the test, while a fake stands in for the code signature step. A failed check throws
 * ArchiveCheckFailure, which failureOf turns into a value that can be compared by kind. The cases
 * pin down both the reason given and the order of the steps: length before signature, and
 * signature before unpacking. Several tests also look into the scratch folder afterwards, since a
 * check must leave nothing there whether it passes or fails.
 */
#include "UpdateArchives.h"

#include "runtime/BundleInfo.h"
#include "support/platform/FakeCodeSignature.h"
#include "updates/UpdateArchiveCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <ostream>

#include <unistd.h>

using namespace cantomelle;
using namespace cantomelle::test;
using Kind = ArchiveCheckFailure::Kind;

namespace {

const std::vector<QString> kRequirements { QStringLiteral("developer"), QStringLiteral("designated") };

// An empty result means that `run` finished without throwing. Exceptions of other types are not
// caught, so they fail the test instead of passing for a refusal.
std::optional<ArchiveCheckFailure> failureOf(const std::function<void()>& run)
{
    try {
        run();
    } catch (const ArchiveCheckFailure& failure) {
        return failure;
    }
    return std::nullopt;
}

QString appIn(const QString& stage)
{
    return stage + QStringLiteral("/Cantomelle");
}

// The identifier is the application's own and the build is "2", the version that the table of
// cases asks for. Cases that start from this therefore fail only for what they add or rename.
void releaseIn(const QString& stage)
{
    writeBundleInfo(appIn(stage), BundleInfo::bundleIdentifier(), QStringLiteral("2"));
}

class ArchiveCheckTest : public ::testing::Test {
protected:
    // The check trusts the fixture's public key, so only signatures made with `key` are accepted.
    // It works in `scratch`, the same folder that leftovers() lists.
    UpdateArchiveCheck makeCheck() const
    {
        return UpdateArchiveCheck(key.publicBase64(), kRequirements, signature, scratch.path());
    }

    // Hidden and system entries count too, so a dot file or a broken link left behind is noticed.
    // "." and ".." are left out, as the list could otherwise never be empty.
    QStringList leftovers() const
    {
        return QDir(scratch.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    // GoogleTest builds a new fixture for each test, so each has its own key, archives and scratch
    // folder.
    SigningKey key = SigningKey::make();
    std::shared_ptr<FakeCodeSignature> signature = std::make_shared<FakeCodeSignature>();
    UpdateArchives archives;
    TemporaryFolder scratch;
};

// `fill` builds the staging folder, `rename` holds bsdtar substitutions that change names only
// while packing, and `keepAbsolute` makes bsdtar keep names it would otherwise alter. No expected
// kind means that the archive must pass.
struct ArchiveCase {
    const char* name;
    std::function<void(const QString& stage)> fill;
    QStringList rename;
    bool keepAbsolute;
    std::optional<Kind> expected;
};

void PrintTo(const ArchiveCase& c, std::ostream* out)
{
    *out << c.name;
}

class HostileArchiveTest : public ArchiveCheckTest, public ::testing::WithParamInterface<ArchiveCase> { };

TEST_P(HostileArchiveTest, IsJudgedByItsContentsAndLeavesNothing)
{
    const QString archive
        = archives.make(QStringLiteral("update.zip"), GetParam().fill, GetParam().rename, GetParam().keepAbsolute);
    const UpdateArchiveCheck check = makeCheck();
    // Signature and length are correct for every case, so a refusal can only come from what the
    // archive holds.
    const auto failure
        = failureOf([&] { check.check(archive, key.sign(archive), QFileInfo(archive).size(), QStringLiteral("2")); });
    // Both sides are optionals: a pass where a failure was expected is reported as a mismatch, and
    // no missing failure is dereferenced.
    EXPECT_EQ(failure ? std::optional(failure->kind) : std::nullopt, GetParam().expected)
        << (failure ? failure->text().toStdString() : "passed");
    EXPECT_EQ(leftovers(), QStringList());
    EXPECT_TRUE(QFileInfo::exists(archive)) << "the archive is the caller's";
}

// The substitutions produce names that a staging folder can't hold. ",^Cantomelle,../Cantomelle,"
// turns "Cantomelle/bundle-info.json" into "../Cantomelle/bundle-info.json", which must stop the
// extraction. The name with a leading slash is expected to fail on layout instead, so that archive
// does get unpacked before it is refused.
INSTANTIATE_TEST_SUITE_P(Cases, HostileArchiveTest,
    ::testing::Values(ArchiveCase { "release", releaseIn, {}, false, std::nullopt },
        ArchiveCase { "hiddenSecondEntry",
            [](const QString& stage) {
                // The release beside the extra entry is complete, so the refusal shows that hidden
                // entries count towards the layout.
                releaseIn(stage);
                QFile(stage + QStringLiteral("/.hidden")).open(QIODevice::WriteOnly);
            },
            {}, false, Kind::layout },
        ArchiveCase { "twoFolders",
            [](const QString& stage) {
                // The second folder has a valid description of its own; being a second top-level
                // entry is what is wrong with it.
                releaseIn(stage);
                writeBundleInfo(stage + QStringLiteral("/Other"), BundleInfo::bundleIdentifier(), QStringLiteral("2"));
            },
            {}, false, Kind::layout },
        ArchiveCase { "linkNamedCantomelle",
            [](const QString& stage) { QFile::link(QStringLiteral("/"), appIn(stage)); }, {}, false, Kind::layout },
        ArchiveCase { "fileNamedCantomelle",
            [](const QString& stage) { QFile(appIn(stage)).open(QIODevice::WriteOnly); }, {}, false, Kind::layout },
        ArchiveCase {
            "parentMember", releaseIn, { QStringLiteral(",^Cantomelle,../Cantomelle,") }, true, Kind::extraction },
        ArchiveCase { "memberThroughLink",
            [](const QString& stage) {
                // "0link" sorts before "Cantomelle", so the link is packed first and already
                // exists when the renamed member "0link/cantomelle-planted" is unpacked. Followed,
                // it would lead to "/cantomelle-planted".
                releaseIn(stage);
                QFile::link(QStringLiteral("/"), stage + QStringLiteral("/0link"));
            },
            { QStringLiteral(",^Cantomelle/bundle-info.json,0link/cantomelle-planted,") }, false, Kind::extraction },
        ArchiveCase {
            "leadingSlash", releaseIn, { QStringLiteral(",^Cantomelle,/srv/Cantomelle,") }, true, Kind::layout },
        ArchiveCase { "noDescription", [](const QString& stage) { ASSERT_TRUE(QDir().mkpath(appIn(stage))); }, {},
            false, Kind::bundleIdentifier },
        ArchiveCase { "noIdentifier",
            [](const QString& stage) { writeBundleInfo(appIn(stage), std::nullopt, QStringLiteral("2")); }, {}, false,
            Kind::bundleIdentifier },
        ArchiveCase { "otherIdentifier",
            [](const QString& stage) {
                writeBundleInfo(appIn(stage), QStringLiteral("org.example.Other"), QStringLiteral("2"));
            },
            {}, false, Kind::bundleIdentifier },
        ArchiveCase { "otherBuild",
            [](const QString& stage) {
                // Identifier and layout are right, but build "3" does not match the "2" that the
                // test passes to the check.
                writeBundleInfo(appIn(stage), BundleInfo::bundleIdentifier(), QStringLiteral("3"));
            },
            {}, false, Kind::version }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ArchiveCheckTest, NothingIsWrittenThroughALinkOrAboveTheFolder)
{
    // The link points to "/", so a write through it would end up here. Any file of that name from
    // an earlier run is removed first, or the test would fail for the wrong reason.
    const QString planted = QStringLiteral("/cantomelle-planted");
    ::unlink(QFile::encodeName(planted).constData());
    const QString archive = archives.make(QStringLiteral("through.zip"),
        [](const QString& stage) {
            releaseIn(stage);
            QFile::link(QStringLiteral("/"), stage + QStringLiteral("/0link"));
        },
        { QStringLiteral(",^Cantomelle/bundle-info.json,0link/cantomelle-planted,") });
    const UpdateArchiveCheck check = makeCheck();
    // Only the refusal matters here, as the table above fixes its kind. What this test adds is a
    // look outside the scratch folder.
    EXPECT_TRUE(failureOf([&] { check.check(archive, key.sign(archive), std::nullopt, std::nullopt); }));
    EXPECT_FALSE(QFileInfo::exists(planted));
    EXPECT_FALSE(QFileInfo::exists(QDir(scratch.path()).filePath(QStringLiteral("../Cantomelle"))));
}

TEST_F(ArchiveCheckTest, TheReleaseIsCheckedAgainstEveryRequirement)
{
    const QString archive = archives.release(QStringLiteral("good.zip"));
    const UpdateArchiveCheck check = makeCheck();
    // With neither a length nor a version given, there is nothing to compare those with, and the
    // archive still passes.
    EXPECT_FALSE(failureOf([&] { check.check(archive, key.sign(archive), std::nullopt, std::nullopt); }));
    // A single request must carry both requirements. The assertion also guards front(), which
    // needs a non-empty list.
    ASSERT_EQ(signature->asked().size(), 1u);
    EXPECT_EQ(signature->asked().front().requirements, kRequirements);
    EXPECT_TRUE(signature->asked().front().folder.endsWith(QStringLiteral("/Cantomelle")));
}

TEST_F(ArchiveCheckTest, EachCodeSignatureDetailIsWritten)
{
    const QString archive = archives.release(QStringLiteral("good.zip"));
    const UpdateArchiveCheck check = makeCheck();
    // One check object serves all three rounds, so an earlier failure must not affect a later one.
    // The fake's detail has to come through unchanged, both in the failure itself and at the end
    // of its text.
    for (const QString& detail : { QStringLiteral("no code signature"), QStringLiteral("requirement text is not valid"),
             QStringLiteral("status -67050") }) {
        signature->failWith(detail);
        const auto failure = failureOf([&] { check.check(archive, key.sign(archive), std::nullopt, std::nullopt); });
        ASSERT_TRUE(failure);
        EXPECT_EQ(*failure, ArchiveCheckFailure(Kind::codeSignature, detail));
        EXPECT_EQ(
            failure->text(), QStringLiteral("the app in the update fails the Developer ID requirement: ") + detail);
    }
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(ArchiveCheckTest, LengthAndSignatureComeBeforeUnpacking)
{
    const QString archive = archives.release(QStringLiteral("good.zip"));
    const qint64 size = QFileInfo(archive).size();
    const UpdateArchiveCheck check = makeCheck();
    const QString good = key.sign(archive);
    const QString foreign = SigningKey::make().sign(archive);
    const QString short63 = QString::fromLatin1(QByteArray::fromBase64(good.toLatin1()).left(63).toBase64());
    // Each entry breaks one thing, except the first: "AAAA" decodes to 3 bytes and is no signature
    // either, so getting `length` shows that the length is judged first. `short63` lacks the last
    // of 64 bytes. The line break replaces character 40, so the text keeps its length and a
    // decoder that skips stray characters is caught.
    const std::vector<std::tuple<const char*, QString, std::optional<quint64>, Kind>> cases {
        { "lengthOneMore", QStringLiteral("AAAA"), quint64(size + 1), Kind::length },
        { "lengthOneLess", good, quint64(size - 1), Kind::length },
        { "signature63", short63, quint64(size), Kind::signature },
        { "foreignSignature", foreign, quint64(size), Kind::signature },
        { "signatureWithLineBreak", good.left(40) + QLatin1Char('\n') + good.mid(41), std::nullopt, Kind::signature },
    };
    for (const auto& [name, signed_, length, expected] : cases) {
        const auto failure = failureOf([&] { check.check(archive, signed_, length, std::nullopt); });
        EXPECT_EQ(failure ? std::optional(failure->kind) : std::nullopt, expected) << name;
    }
    // None of the cases may get as far as the code signature, which is asked about the unpacked
    // app.
    EXPECT_TRUE(signature->asked().empty());
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(ArchiveCheckTest, TheSizeLimitHoldsToTheByte)
{
    const UpdateArchiveCheck check = makeCheck();
    // 536870912 is 512 * 1024 * 1024. A file of exactly that size goes on to the signature, and
    // one byte more is refused for its size.
    for (const auto& [size, expected] :
        std::vector<std::pair<qint64, Kind>> { { 536870912, Kind::signature }, { 536870913, Kind::tooLarge } }) {
        QFile sparse(archives.path() + QStringLiteral("/sparse-%1.zip").arg(size));
        ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
        // Growing an empty file this way writes no data, so on file systems with sparse files it
        // takes up hardly any space.
        ASSERT_TRUE(sparse.resize(size));
        sparse.close();
        // 64 bytes is the right length for an Ed25519 signature, so it is refused by verification
        // and not for its form.
        const QString junk = QString::fromLatin1(QByteArray(64, '\x01').toBase64());
        const auto failure = failureOf([&] { check.check(sparse.fileName(), junk, quint64(size), std::nullopt); });
        EXPECT_EQ(failure ? std::optional(failure->kind) : std::nullopt, expected) << size;
        sparse.remove();
    }
}

// An empty archive is read (as no bytes) and judged by its signature like any other.
TEST_F(ArchiveCheckTest, AnEmptyArchiveIsJudgedByItsSignature)
{
    const UpdateArchiveCheck check = makeCheck();
    QFile empty(archives.path() + QStringLiteral("/empty.zip"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    const QString junk = QString::fromLatin1(QByteArray(64, '\x01').toBase64());
    // A genuine signature from the right key, but over other bytes, so it must not be accepted for
    // the empty file.
    const QString ofAnother = key.sign(archives.release(QStringLiteral("release.zip")));
    for (const QString& signed_ : { junk, ofAnother }) {
        const auto failure = failureOf([&] { check.check(empty.fileName(), signed_, quint64(0), std::nullopt); });
        EXPECT_EQ(failure, ArchiveCheckFailure(Kind::signature)) << signed_.toStdString();
    }
    // Correctly signed, the empty file gets past the signature and must fail later. Either kind
    // will do, depending on whether the unpacker rejects an empty input or simply produces
    // nothing.
    const auto failure = failureOf([&] { check.check(empty.fileName(), key.sign(empty.fileName()), 0, std::nullopt); });
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->kind == Kind::extraction || failure->kind == Kind::layout) << failure->text().toStdString();
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(ArchiveCheckTest, AMissingArchiveIsUnreadable)
{
    const UpdateArchiveCheck check = makeCheck();
    // The signature is empty as well, yet the failure must be `unreadable`: the file is reported
    // before the signature is judged.
    const auto failure = failureOf(
        [&] { check.check(archives.path() + QStringLiteral("/missing.zip"), QString(), std::nullopt, std::nullopt); });
    EXPECT_EQ(failure, ArchiveCheckFailure(Kind::unreadable));
}

TEST_F(ArchiveCheckTest, TheKeyAndTheRequirementsAreCheckedWhenMade)
{
    // Has the 32 bytes of an Ed25519 public key but is not a valid one, so a test of the length
    // alone would let it through. The other two are a key one byte short and a text that is not
    // standard Base64.
    const QString notAPoint = QString::fromLatin1(QByteArray(32, '\xff').toBase64());
    for (const QString& bad :
        { notAPoint, QString::fromLatin1(QByteArray(31, '\x01').toBase64()), QStringLiteral("-") }) {
        EXPECT_EQ(failureOf([&] { UpdateArchiveCheck(bad, kRequirements, signature, scratch.path()); }),
            ArchiveCheckFailure(Kind::signature))
            << bad.toStdString();
    }
    // The key is good here, so the empty list alone is refused. Without this rule a check could be
    // made that asks nothing of the app's code signature.
    EXPECT_EQ(failureOf([&] { UpdateArchiveCheck(key.publicBase64(), {}, signature, scratch.path()); }),
        ArchiveCheckFailure(Kind::codeSignature, QStringLiteral("no requirement given")));
}

} // namespace
