/*
 * Checks the decisions behind updates as plain functions of their input: whether a build with
 * given settings may update at all, whether a feed item is acceptable, and how the facts and flags
 * those decisions read are derived. The two table-driven suites start from a baseline that passes,
 * let each row change it through a lambda, and compare the refusal that comes back, where nullopt
 * means accepted. Most of the rows break a single thing, so a wrong result points at one check;
 * rows that break several pin which check answers first.
 */
#include "updates/UpdatePolicy.h"
#include "updates/UpdateSettings.h"

#include <gtest/gtest.h>

#include <ostream>

#include <functional>

using namespace cantomelle;
using Kind = UpdatePolicy::Refusal::Kind;
using UpdatePolicy::ItemRefusal;

namespace {

// Padded base64 of `bytes` equal bytes, for cases where the decoded length matters and the content
// does not. The text length does not tell nearby sizes apart: 31, 32 and 33 bytes all encode to 44
// characters, with two, one and no padding signs.
QString base64Of(int bytes)
{
    return QString::fromLatin1(QByteArray(bytes, '\x2a').toBase64());
}

// Settings that evaluate accepts, as the `release` row proves; the settings rows each depart from
// them. One flag is a JSON boolean and another the text YES, so the baseline also shows that both
// spellings are read.
Json releaseSettings()
{
    return Json {
        { UpdateSettings::feedURL, UpdatePolicy::feedAddress.toStdString() },
        { UpdateSettings::publicEDKey, base64Of(32).toStdString() },
        { UpdateSettings::requireSignedFeed, true },
        { UpdateSettings::verifyBeforeExtraction, "YES" },
        { UpdateSettings::signedFeedFailureExpiration, 0 },
        { UpdateSettings::allowsAutomaticUpdates, false },
    };
}

// What evaluate takes besides the settings. The defaults describe a website release that passes,
// so a row states only what differs.
struct Build {
    bool websiteRelease = true;
    bool debugBuild = false;
    // Any entry is enough for a refusal, and only the first one is named in it.
    std::vector<QString> reasons;
    bool testHost = false;
    // An absent identifier and a foreign one earn the same refusal, otherBundle.
    std::optional<QString> bundle = QStringLiteral("org.cantomelle.Cantomelle");
};

// One row of the table. GoogleTest builds the test's name from `name`, so it must be unique within
// its table and hold only letters, digits and underscores.
struct EvaluateCase {
    const char* name;
    // Runs on a fresh baseline for each row, so no row can affect another.
    std::function<void(Json&, Build&)> change;
    std::optional<UpdatePolicy::Refusal> expected;
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// EvaluateCase. Without it a failing row would be printed as the raw bytes of the struct.
void PrintTo(const EvaluateCase& c, std::ostream* out)
{
    *out << c.name;
}

// Returns an optional so that a refusal and std::nullopt fit the same column of the table.
std::optional<UpdatePolicy::Refusal> refusal(Kind kind, QString reason = {})
{
    return UpdatePolicy::Refusal { kind, std::move(reason) };
}

class EvaluateTest : public ::testing::TestWithParam<EvaluateCase> { };

// The order shows only when several checks would fail at once, so it is held by the three rows
// that do this: debugBeforeReasonsAndTestHost, firstReasonBeforeTestHost and
// testHostInNonWebsiteBuild.
TEST_P(EvaluateTest, RunsEachCheckInOrder)
{
    Json settings = releaseSettings();
    Build build;
    GetParam().change(settings, build);
    EXPECT_EQ(UpdatePolicy::evaluate(
                  settings, build.bundle, build.websiteRelease, build.debugBuild, build.reasons, build.testHost),
        GetParam().expected);
}

// Adds the key if it is missing, which the transportSecurity rows need because the baseline has no
// such entry.
void set(Json& settings, const std::string& key, Json value)
{
    settings[key] = std::move(value);
}

// The feed must match to the letter: an upper-case host is refused although it names the same
// server, and so is a trailing slash. The expiration must be a numeric zero, so 0 and 0.0 pass
// while false and the text "0" do not. Automatic updates must be switched off explicitly, since an
// absent or unreadable value is refused. For transportSecurity an empty object passes, but naming
// NSAllowsArbitraryLoads is refused even with the value false.
INSTANTIATE_TEST_SUITE_P(Cases, EvaluateTest,
    ::testing::Values(EvaluateCase { "release", [](Json&, Build&) {}, std::nullopt },
        EvaluateCase { "debugBeforeReasonsAndTestHost",
            [](Json&, Build& b) {
                // Three checks would refuse this build; the debug flag has to win over the other
                // two.
                b.debugBuild = true;
                b.reasons = { QStringLiteral("local") };
                b.testHost = true;
            },
            refusal(Kind::debugBuild) },
        EvaluateCase { "firstReasonBeforeTestHost",
            [](Json&, Build& b) {
                // Two reasons show that the refusal carries `local` and drops `other`, and the
                // test host flag must not take over from them.
                b.reasons = { QStringLiteral("local"), QStringLiteral("other") };
                b.testHost = true;
            },
            refusal(Kind::nonReleaseBuild, QStringLiteral("local")) },
        EvaluateCase { "testHostInNonWebsiteBuild",
            [](Json&, Build& b) {
                // Both flags would refuse on their own; the test host is reported because it is
                // looked at before the website release.
                b.websiteRelease = false;
                b.testHost = true;
            },
            refusal(Kind::testHost) },
        EvaluateCase { "testHost", [](Json&, Build& b) { b.testHost = true; }, refusal(Kind::testHost) },
        EvaluateCase {
            "notWebsiteRelease", [](Json&, Build& b) { b.websiteRelease = false; }, refusal(Kind::notWebsiteRelease) },
        EvaluateCase { "noBundle", [](Json&, Build& b) { b.bundle.reset(); }, refusal(Kind::otherBundle) },
        EvaluateCase { "otherBundle", [](Json&, Build& b) { b.bundle = QStringLiteral("org.example.Other"); },
            refusal(Kind::otherBundle) },
        EvaluateCase { "noFeed", [](Json& s, Build&) { s.erase(UpdateSettings::feedURL); }, refusal(Kind::feed) },
        EvaluateCase {
            "feedAsNumber", [](Json& s, Build&) { set(s, UpdateSettings::feedURL, 1); }, refusal(Kind::feed) },
        EvaluateCase { "feedUpperCaseHost",
            [](Json& s, Build&) { set(s, UpdateSettings::feedURL, "https://CANTOMELLE.org/linux/appcast.xml"); },
            refusal(Kind::feed) },
        EvaluateCase { "feedTrailingSlash",
            [](Json& s, Build&) { set(s, UpdateSettings::feedURL, "https://cantomelle.org/linux/appcast.xml/"); },
            refusal(Kind::feed) },
        EvaluateCase {
            "noKey", [](Json& s, Build&) { s.erase(UpdateSettings::publicEDKey); }, refusal(Kind::publicKey) },
        EvaluateCase { "key31Bytes",
            [](Json& s, Build&) { set(s, UpdateSettings::publicEDKey, base64Of(31).toStdString()); },
            refusal(Kind::publicKey) },
        EvaluateCase { "key33Bytes",
            [](Json& s, Build&) { set(s, UpdateSettings::publicEDKey, base64Of(33).toStdString()); },
            refusal(Kind::publicKey) },
        EvaluateCase { "keyWithLineBreak",
            [](Json& s, Build&) {
                // Swaps the character at index 20 for a line break instead of inserting one. The
                // text keeps the 44 characters and the padding of a valid key, so a check of the
                // text length alone would let it through.
                const QString key = base64Of(32);
                set(s, UpdateSettings::publicEDKey, (key.left(20) + QLatin1Char('\n') + key.mid(21)).toStdString());
            },
            refusal(Kind::publicKey) },
        EvaluateCase { "keyUnpadded",
            [](Json& s, Build&) { set(s, UpdateSettings::publicEDKey, base64Of(32).chopped(1).toStdString()); },
            refusal(Kind::publicKey) },
        EvaluateCase { "unsignedFeed", [](Json& s, Build&) { set(s, UpdateSettings::requireSignedFeed, "maybe"); },
            refusal(Kind::unsignedFeed) },
        EvaluateCase { "noVerifyBeforeExtraction",
            [](Json& s, Build&) { s.erase(UpdateSettings::verifyBeforeExtraction); }, refusal(Kind::unsignedFeed) },
        EvaluateCase { "expirationFalse",
            [](Json& s, Build&) { set(s, UpdateSettings::signedFeedFailureExpiration, false); },
            refusal(Kind::feedFailureFallback) },
        EvaluateCase { "expirationTextZero",
            [](Json& s, Build&) { set(s, UpdateSettings::signedFeedFailureExpiration, "0"); },
            refusal(Kind::feedFailureFallback) },
        EvaluateCase { "expirationRealZero",
            [](Json& s, Build&) { set(s, UpdateSettings::signedFeedFailureExpiration, 0.0); }, std::nullopt },
        EvaluateCase { "automaticAbsent", [](Json& s, Build&) { s.erase(UpdateSettings::allowsAutomaticUpdates); },
            refusal(Kind::automaticInstall) },
        EvaluateCase { "automaticMaybe",
            [](Json& s, Build&) { set(s, UpdateSettings::allowsAutomaticUpdates, "maybe"); },
            refusal(Kind::automaticInstall) },
        EvaluateCase { "automaticNoCapital",
            [](Json& s, Build&) { set(s, UpdateSettings::allowsAutomaticUpdates, "No"); }, std::nullopt },
        EvaluateCase { "arbitraryLoadsFalse",
            [](Json& s,
                Build&) { set(s, UpdateSettings::transportSecurity, Json { { "NSAllowsArbitraryLoads", false } }); },
            refusal(Kind::transportSecurity) },
        EvaluateCase { "emptyTransportSecurity",
            [](Json& s, Build&) { set(s, UpdateSettings::transportSecurity, Json::object()); }, std::nullopt }),
    [](const auto& info) { return std::string(info.param.name); });

// The stop lines expected in UpdaterTest.cpp, such as "Updater off: testHost", hold the same case
// names, so a renamed case has to be changed there too.
TEST(RefusalTextTest, IsTheCaseNameAndAReasonInQuotes)
{
    EXPECT_EQ(UpdatePolicy::Refusal { Kind::testHost }.text(), QStringLiteral("testHost"));
    // The extra parentheses are needed because the preprocessor does not group by braces and would
    // split the macro's argument at the comma.
    EXPECT_EQ((UpdatePolicy::Refusal { Kind::nonReleaseBuild, QStringLiteral("local") }.text()),
        QStringLiteral("nonReleaseBuild(\"local\")"));
}

// An item that passes checkItem until a row spoils it. checkItem receives these facts and no key,
// so 64 filler bytes, the length of an Ed25519 signature, are enough here. Links and delta flags
// keep their defaults.
UpdatePolicy::ItemFacts fullItem()
{
    return UpdatePolicy::ItemFacts {
        .fileURL = QUrl(QStringLiteral("https://cantomelle.org/linux/Cantomelle-2.zip")),
        .installationType = QStringLiteral("application"),
        .edSignature = base64Of(64),
        .contentLength = 1000,
        .version = QStringLiteral("2"),
    };
}

// The counterpart of EvaluateCase for feed items, with the same rules for `name`.
struct ItemCase {
    const char* name;
    std::function<void(UpdatePolicy::ItemFacts&)> change;
    std::optional<ItemRefusal> expected;
};

void PrintTo(const ItemCase& c, std::ostream* out)
{
    *out << c.name;
}

class CheckItemTest : public ::testing::TestWithParam<ItemCase> { };

// Each row gets its own full item, and the two sides are compared as optionals, so an unexpected
// refusal fails as surely as a missing one.
TEST_P(CheckItemTest, RunsEachCheckInOrder)
{
    UpdatePolicy::ItemFacts facts = fullItem();
    GetParam().change(facts);
    EXPECT_EQ(UpdatePolicy::checkItem(facts), GetParam().expected);
}

// The parsed URL keeps %2F apart from a real slash, which the encodedSlash row depends on.
QUrl url(const char* text)
{
    return QUrl(QString::fromLatin1(text));
}

// Leaves archive, signature and length unset. That checkItem accepts this shows that an
// information-only item skips the archive checks.
UpdatePolicy::ItemFacts informationOnly()
{
    UpdatePolicy::ItemFacts facts;
    facts.informationOnly = true;
    return facts;
}

// Links may use any path on cantomelle.org, but need https, the default port and no user name. The
// archive is held tighter: it must lie directly in /linux/, have a name before a lower-case .zip,
// and carry no query, fragment or encoded slash. The signature is judged by its decoded size,
// since 64 and 65 bytes both encode to 88 characters; signatureNotBase64 has 88 characters too,
// but none from the standard alphabet.
INSTANTIATE_TEST_SUITE_P(Cases, CheckItemTest,
    ::testing::Values(ItemCase { "full", [](auto&) {}, std::nullopt },
        ItemCase { "notesOnPort8443", [](auto& f) { f.releaseNotesURL = url("https://cantomelle.org:8443/notes"); },
            ItemRefusal::link },
        ItemCase { "notesOverHttp", [](auto& f) { f.releaseNotesURL = url("http://cantomelle.org/notes"); },
            ItemRefusal::link },
        ItemCase { "infoOnAnotherHost", [](auto& f) { f.infoURL = url("https://example.org/"); }, ItemRefusal::link },
        ItemCase { "fullNotesWithUser", [](auto& f) { f.fullReleaseNotesURL = url("https://me@cantomelle.org/"); },
            ItemRefusal::link },
        ItemCase { "informationOnlyElsewhere",
            [](auto& f) {
                // The whole item is replaced before the link is set; being information only does
                // not lift the rule about hosts.
                f = informationOnly();
                f.releaseNotesURL = url("https://example.org/notes");
            },
            ItemRefusal::link },
        ItemCase { "explicit443AndUpperCaseHost",
            [](auto& f) {
                // Port 443 is the https default and host names ignore case, so neither spelling
                // makes a link foreign. The feed address in the settings is not given this leeway.
                f.releaseNotesURL = url("https://cantomelle.org:443/notes");
                f.infoURL = url("https://CANTOMELLE.ORG/info");
            },
            std::nullopt },
        ItemCase { "informationOnlyWithNothing", [](auto& f) { f = informationOnly(); }, std::nullopt },
        ItemCase { "informationOnlyWithLinks",
            [](auto& f) {
                f = informationOnly();
                f.infoURL = url("https://cantomelle.org/info");
            },
            std::nullopt },
        ItemCase { "noArchive", [](auto& f) { f.fileURL.reset(); }, ItemRefusal::fileURL },
        ItemCase { "subFolder", [](auto& f) { f.fileURL = url("https://cantomelle.org/linux/sub/a.zip"); },
            ItemRefusal::fileURL },
        ItemCase { "upperCaseExtension", [](auto& f) { f.fileURL = url("https://cantomelle.org/linux/a.ZIP"); },
            ItemRefusal::fileURL },
        ItemCase {
            "noName", [](auto& f) { f.fileURL = url("https://cantomelle.org/linux/.zip"); }, ItemRefusal::fileURL },
        ItemCase { "otherFolder", [](auto& f) { f.fileURL = url("https://cantomelle.org/updates/a.zip"); },
            ItemRefusal::fileURL },
        ItemCase {
            "query", [](auto& f) { f.fileURL = url("https://cantomelle.org/linux/a.zip?x=1"); }, ItemRefusal::fileURL },
        ItemCase { "fragment", [](auto& f) { f.fileURL = url("https://cantomelle.org/linux/a.zip#x"); },
            ItemRefusal::fileURL },
        ItemCase { "encodedSlash", [](auto& f) { f.fileURL = url("https://cantomelle.org/linux/a%2Fb.zip"); },
            ItemRefusal::fileURL },
        ItemCase { "archiveOverHttp", [](auto& f) { f.fileURL = url("http://cantomelle.org/linux/a.zip"); },
            ItemRefusal::fileURL },
        ItemCase { "everyAllowedLetter",
            [](auto& f) { f.fileURL = url("https://cantomelle.org/linux/build-1.2_b.zip"); }, std::nullopt },
        ItemCase { "delta", [](auto& f) { f.isDelta = true; }, ItemRefusal::delta },
        ItemCase { "listsDeltas", [](auto& f) { f.hasDeltas = true; }, ItemRefusal::delta },
        ItemCase {
            "package", [](auto& f) { f.installationType = QStringLiteral("package"); }, ItemRefusal::installationType },
        ItemCase { "noSignature", [](auto& f) { f.edSignature.reset(); }, ItemRefusal::signature },
        ItemCase { "signature63", [](auto& f) { f.edSignature = base64Of(63); }, ItemRefusal::signature },
        ItemCase { "signature65", [](auto& f) { f.edSignature = base64Of(65); }, ItemRefusal::signature },
        ItemCase { "signatureNotBase64", [](auto& f) { f.edSignature = QString(88, QLatin1Char('-')); },
            ItemRefusal::signature },
        ItemCase { "lengthZero", [](auto& f) { f.contentLength = 0; }, ItemRefusal::length }),
    [](const auto& info) { return std::string(info.param.name); });

// itemFacts only extracts and does not judge: the short signature here comes through unchanged,
// although checkItem would refuse it for its length.
TEST(ItemFactsTest, TakesTheSignatureFromTheEnclosureOnlyAsText)
{
    UpdateItem item;
    item.fileURL = url("https://cantomelle.org/linux/a.zip");
    // A list that is present but empty must not count as having deltas; further down, one URL in
    // it does.
    item.deltaUpdates = std::vector<QUrl> {};
    item.contentLength = 7;
    item.versionString = QStringLiteral("9");
    item.rawProperties = Json { { "enclosure", Json { { UpdateItem::edSignatureAttribute, "c2ln" } } } };
    UpdatePolicy::ItemFacts facts = UpdatePolicy::itemFacts(item);
    EXPECT_EQ(facts.edSignature, QStringLiteral("c2ln"));
    EXPECT_FALSE(facts.hasDeltas);
    EXPECT_EQ(facts.contentLength, 7u);
    EXPECT_EQ(facts.version, QStringLiteral("9"));

    item.deltaUpdates = std::vector<QUrl> { url("https://cantomelle.org/linux/d.zip") };
    // A number is neither turned into the text "5" nor treated as an error; the signature is
    // simply absent.
    item.rawProperties = Json { { "enclosure", Json { { UpdateItem::edSignatureAttribute, 5 } } } };
    facts = UpdatePolicy::itemFacts(item);
    EXPECT_FALSE(facts.edSignature);
    EXPECT_TRUE(facts.hasDeltas);
    // With text in place of the enclosure object there is nothing to look the attribute up in, and
    // the lookup must cope with that.
    item.rawProperties = Json { { "enclosure", "text" } };
    EXPECT_FALSE(UpdatePolicy::itemFacts(item).edSignature);
}

// A value reads as true, false or, when it is not plainly a flag, nullopt. Words match in upper,
// lower or mixed case, but among the numbers 2 is no flag, not true. The policy builds on the
// third outcome: "maybe" is refused where either answer would be needed.
TEST(PlistFlagTest, ReadsBooleansNumbersAndTheFourWords)
{
    const std::vector<std::pair<Json, std::optional<bool>>> cases {
        { true, true },
        { false, false },
        { 1, true },
        { 0, false },
        { 0.0, false },
        { 2, std::nullopt },
        { "YES", true },
        { "True", true },
        { "no", false },
        { "FALSE", false },
        { "maybe", std::nullopt },
        { Json::array(), std::nullopt },
    };
    // All rows share one expectation, so the dumped value is what identifies a failing one.
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(UpdatePolicy::plistFlag(&value), expected) << value.dump();
    // The parameter is a pointer, so a key that is not there can be passed as null; it reads like
    // an unusable value.
    EXPECT_EQ(UpdatePolicy::plistFlag(nullptr), std::nullopt);
}

} // namespace
