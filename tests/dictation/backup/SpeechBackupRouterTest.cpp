/*
 * Sends a recording through the router over both of its routes and checks the words or the kind of
 * error that comes back. The own-key route is a lambda that records what it was given, while the
 * account route runs the real client against a loopback HTTPS backend. Route and permission live
 * in temporary user defaults, which the tests set directly and the router reads again at each
 * question. The tests of permission check how that local flag and the server's answer go together:
 * allowing needs the server, stopping does not.
 */
#include "BackupReplies.h"
#include "FakeSpeechBackupAccount.h"

#include "dictation/backup/SpeechBackupError.h"
#include "dictation/backup/SpeechBackupRouter.h"
#include "runtime/UserDefaults.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"
#include "support/SkipWhenMissing.h"
#include "support/net/LoopbackBackend.h"
#include "support/net/SecretScan.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace cantomelle;
using namespace cantomelle::test;
using Kind = SpeechBackupError::Kind;

namespace {

const QString& kPublishable = kPlantedPublishableKey;
const QString& kToken = kPlantedToken;
const std::string& kTranscribe = kTranscribePath;
const std::string& kConsent = kConsentPath;

class RouterTest : public ManualClockTest {
protected:
    void SetUp() override
    {
        ManualClockTest::SetUp();
        if (!backend.missing().empty())
            CANTOMELLE_SKIP_WHEN_MISSING("no loopback backend: " + backend.missing());
    }

    // Writes the stored value itself, so the router has to notice a change made outside it.
    void useAccount() { defaults->setString(SpeechBackupRouter::routeKey, QStringLiteral("account")); }
    void allow(bool allowed) { defaults->setBoolean(SpeechBackupRouter::accountAllowedKey, allowed); }
    // A missing value counts as not allowed.
    bool allowed() { return defaults->boolean(SpeechBackupRouter::accountAllowedKey).valueOr(false); }

    // A client of a signed-in session whose sign-in stays.
    AccountSpeechBackupClient client() const
    {
        // Ends one hour after the manual clock's present time. The lambda gives the same session
        // whenever the client asks whether the sign-in still stands.
        const SpeechBackupSession session { kToken, clock.date() + 3600 };
        return AccountSpeechBackupClient(transport, session,
            [session]() -> QCoro::Task<std::optional<SpeechBackupSession>> { return answered(std::optional(session)); });
    }

    // The words, or the case name, or "cancelled".
    std::string transcribe(const QString& locale = QStringLiteral("pt-BR"))
    {
        // Stays empty if the call never ends. The expectation below then fails and the text is
        // "none", which matches no expected outcome.
        std::optional<std::string> outcome;
        QCoro::Task<void> running = outcomeOf(router, locale, outcome);
        EXPECT_TRUE(processEventsUntil([&] { return outcome.has_value(); }));
        return outcome.value_or("none");
    }

    // The locale is taken by value, so the coroutine keeps its own copy while it is suspended. The
    // router and `into` are references and must outlive the task.
    static QCoro::Task<void> outcomeOf(SpeechBackupRouter& router, QString locale, std::optional<std::string>& into)
    {
        try {
            // Passes the bytes "wav" as the recording and one dictionary word, which lets a test
            // see which of the two reaches a route.
            QCoro::Task<QString> running = router.transcribe("wav", locale, { QStringLiteral("Cantomelle") }, {});
            into.emplace((co_await running).toStdString());
        } catch (const SpeechBackupError& error) {
            // Reduces the error to the name of its kind, so that one string comparison covers
            // words, errors and a cancelled call.
            into.emplace(SpeechBackupError::name(error.kind()));
        } catch (const Cancelled&) {
            into.emplace("cancelled");
        }
    }

    std::optional<QString> setAllowed(bool value)
    {
        return test::waitFor(router.setAccountAllowed(value));
    }

    // Comes first because the transport below needs its address and its certificate.
    LoopbackBackend backend { LoopbackBackend::Scheme::https };
    // The result is dereferenced unchecked, so the planted key and the backend's address must be
    // ones that make() accepts.
    AccountSpeechBackupTransport transport = *AccountSpeechBackupTransport::make(
        kPublishable, backend.url(QString()), HttpExchange(HttpTrust { { backend.certificate() } }));
    TemporaryUserDefaults defaults;
    // The fixture holds the owning pointer and the router does not keep the account alive, so
    // resetting this one makes the account go away.
    std::shared_ptr<FakeSpeechBackupAccount> account = std::make_shared<FakeSpeechBackupAccount>();
    bool keyKept = false;
    std::vector<QString> ownKeyLocales;
    // Both lambdas go through `this`, so a test can change `keyKept` after the router is built and
    // the next call sees it.
    SpeechBackupRouter router { account, *defaults, [this] { return keyKept; },
        [this](QByteArray, QString locale, QStringList, CancelToken) -> QCoro::Task<QString> {
            ownKeyLocales.push_back(locale);
            return answered(QStringLiteral("own words"));
        } };
};

TEST_F(RouterTest, OnlyTheExactWordAccountPicksTheAccountRoute)
{
    EXPECT_TRUE(router.usesOwnKey()) << "no value";
    // Each word is close to "account" or plainly another: empty, a capital letter, a blank at the
    // end. None may send a recording by the account route, and the word reported for all of them
    // is "ownKey".
    for (const char* word : { "ownKey", "", "Account", "account " }) {
        defaults->setString(SpeechBackupRouter::routeKey, QString::fromUtf8(word));
        EXPECT_TRUE(router.usesOwnKey()) << word;
        EXPECT_EQ(router.routeWord(), QStringLiteral("ownKey"));
    }
    useAccount();
    EXPECT_FALSE(router.usesOwnKey());
    EXPECT_EQ(router.routeWord(), QStringLiteral("account"));
}

TEST_F(RouterTest, ReadinessFollowsTheRoute)
{
    EXPECT_FALSE(router.isReady());
    keyKept = true;
    EXPECT_TRUE(router.isReady()) << "a kept key item is enough";

    // The key is still kept here. It must not count any more once the other route is chosen.
    useAccount();
    EXPECT_FALSE(router.isReady()) << "signed in but not allowed";
    allow(true);
    EXPECT_TRUE(router.isReady());
    // From here each condition is taken away alone and put back, with the permission left on, so
    // that every false has a single cause.
    account->transport = false;
    EXPECT_FALSE(router.isReady()) << "no transport, whatever the flag";
    account->transport = true;
    account->signedInNow = false;
    EXPECT_FALSE(router.isReady());
    account->signedInNow = true;
    account.reset();
    EXPECT_FALSE(router.isReady()) << "the account is gone";
}

TEST_F(RouterTest, TheOwnKeyRouteGetsTheWordsAndTheAccountRouteNone)
{
    EXPECT_EQ(transcribe(), "own words");
    EXPECT_EQ(ownKeyLocales, std::vector<QString>({ QStringLiteral("pt-BR") }));

    // The same router follows the changed setting without being built again.
    useAccount();
    EXPECT_EQ(transcribe(), "signInRequired") << "no client";
    account->client = client();
    backend.route("POST", kTranscribe, loopbackReply(200, R"({"text":"account words"})"));
    EXPECT_EQ(transcribe(), "account words");
    const LoopbackRequest sent = backend.requests().back();
    // The call was made with "pt-BR", and the account route sends only the language part.
    EXPECT_EQ(sent.headers.find("X-Dictation-Language")->second, "pt");
    EXPECT_EQ(sent.body, "wav") << "the words are not sent on this route";
}

// One reply of the server and what the router must make of it. `stillAllowed` is the permission
// expected afterwards, and is true unless a row says otherwise.
struct MappingCase {
    const char* name;
    int status;
    const char* body;
    const char* thrown;
    bool stillAllowed = true;
};

// GoogleTest finds this by its name and argument type and prints the case name. Without it a
// failure would show the struct as raw bytes.
void PrintTo(const MappingCase& c, std::ostream* out)
{
    *out << c.name;
}

class RouterMapping : public RouterTest, public ::testing::WithParamInterface<MappingCase> { };

TEST_P(RouterMapping, WordsTheAccountFailure)
{
    const MappingCase& c = GetParam();
    useAccount();
    // Turned on first, so that a flag the router cleared differs from one that was never set.
    allow(true);
    account->client = client();
    backend.route("POST", kTranscribe, loopbackReply(c.status, c.body));
    EXPECT_EQ(transcribe(), c.thrown);
    EXPECT_EQ(allowed(), c.stillAllowed);
}

// Two rows carry a consent error, and only one of them clears the flag. Status 403 with
// "consent_required" means that the server holds no consent, while 409 with "consent_changed" is
// worded as "unavailable" and leaves the permission alone.
INSTANTIATE_TEST_SUITE_P(Table, RouterMapping,
    ::testing::Values(MappingCase { "sign_in", 401, "{}", "signInRequired" },
        MappingCase { "consent_required_clears_the_flag", 403, R"({"error":"consent_required"})", "consentRequired",
            false },
        MappingCase { "limited_is_the_daily_limit", 429, "{}", "dailyLimit" },
        MappingCase { "too_long", 413, "{}", "tooLong" },
        MappingCase { "no_speech", 422, "{}", "noSpeech" },
        MappingCase { "consent_changed", 409, R"({"error":"consent_changed"})", "unavailable" },
        MappingCase { "unavailable", 500, "{}", "unavailable" }),
    [](const ::testing::TestParamInfo<MappingCase>& info) { return std::string(info.param.name); });

TEST_F(RouterTest, ASignInThatEndsDuringTheRequestNeedsASignIn)
{
    useAccount();
    const SpeechBackupSession session { kToken, clock.date() + 3600 };
    // Counts the questions about the sign-in. The first gets the session and later ones get none,
    // as if the person had signed out while the request ran.
    int asked = 0;
    account->client = AccountSpeechBackupClient(transport, session, [&]() -> QCoro::Task<std::optional<SpeechBackupSession>> {
        return answered(++asked == 1 ? std::optional(session) : std::nullopt);
    });
    backend.route("POST", kTranscribe, loopbackReply(200, R"({"text":"words"})"));
    // The server did answer 200 with words, yet they are not handed over once the sign-in has
    // ended.
    EXPECT_EQ(transcribe(), "signInRequired");
}

TEST_F(RouterTest, TheAccountLanguageIsTwoLowerCaseAsciiLetters)
{
    EXPECT_EQ(SpeechBackupRouter::accountLanguage(QStringLiteral("pt-BR")), QStringLiteral("pt"));
    EXPECT_EQ(SpeechBackupRouter::accountLanguage(QStringLiteral("DE-de")), QStringLiteral("de"));
    // A language of three letters gives none. Cutting it to "fi" would name another language.
    EXPECT_EQ(SpeechBackupRouter::accountLanguage(QStringLiteral("fil-PH")), std::nullopt);
    EXPECT_EQ(SpeechBackupRouter::accountLanguage(QString()), std::nullopt);
}

TEST_F(RouterTest, AllowAndStopKeepTheFlagAsTheServerAnswered)
{
    account->client.reset();
    EXPECT_EQ(setAllowed(true), QStringLiteral("Sign in under Account first."));
    EXPECT_FALSE(allowed());

    account->client = client();
    backend.route("POST", kConsent, loopbackReply(200, "null"));
    // No text means success, as setAllowed() returns only what has to be shown to the person.
    EXPECT_EQ(setAllowed(true), std::nullopt);
    EXPECT_TRUE(allowed());
    EXPECT_EQ(backend.requests().back().body, R"({"p_enabled":true})");

    EXPECT_EQ(setAllowed(false), std::nullopt);
    EXPECT_FALSE(allowed());
    EXPECT_EQ(backend.requests().back().body, R"({"p_enabled":false})");

    backend.route("POST", kConsent, loopbackReply(500, ""));
    // Allowing is not assumed: with a 500 from the server the flag stays off and the person is
    // asked to try again.
    EXPECT_EQ(setAllowed(true), QStringLiteral("Couldn’t turn it on. Check your connection and try again."));
    EXPECT_FALSE(allowed());
    allow(true);
    // Stopping works the other way round. The flag goes off here first, and the text only says
    // that the server has not confirmed it.
    EXPECT_EQ(setAllowed(false),
        QStringLiteral(
            "Stopped on this computer. The server didn’t confirm it yet, so press Stop again when you’re online."));
    EXPECT_FALSE(allowed()) << "stopped here whatever the server said";

    // With the account gone there is no server to tell, so stopping succeeds without a text, while
    // allowing asks for a sign-in.
    allow(true);
    account.reset();
    EXPECT_EQ(setAllowed(false), std::nullopt);
    EXPECT_FALSE(allowed());
    EXPECT_EQ(setAllowed(true), QStringLiteral("Sign in under Account first."));
}

// Has nothing to wait for, so it ends without suspending and leaves a mark that it ran.
QCoro::Task<void> noteRan(bool& ran)
{
    ran = true;
    co_return;
}

TEST_F(RouterTest, TheLaunchCheckRestoresTheSignInThenLogsReadiness)
{
    CapturedLog log;
    // launchCheck() takes shared ownership, so this test builds its own router and does not use
    // the fixture's. No recording is sent, so the own-key function may be null.
    auto shared = std::make_shared<SpeechBackupRouter>(account, *defaults, [] { return true; }, nullptr);
    bool before = false;
    test::waitFor(SpeechBackupRouter::launchCheck(shared, noteRan(before)));
    EXPECT_TRUE(before);
    EXPECT_EQ(account->restores, 1);
    // Ready because the lambda says that a key is kept, and "ownKey" because no route was stored.
    // The size of 1 also fails if the line is logged twice.
    EXPECT_EQ(log.messages().filter(QStringLiteral("Speech backup at launch ready=true route=ownKey")).size(), 1);
}

} // namespace
