/*
 * Checks when the cloud provider counts as granted, and what it remembers about the notes. A grant
 * needs a current session and a consent naming that account and sign-in; a recording provider
 * taken from it is tied to its generation. The tests move between setSession, refreshSession,
 * setConsent and clearGrant and watch which of them keep or drop consent and generation. The last
 * ones cover the separate notes consent, the off entries stored in the user defaults, and the
 * renewer. Expiry is driven by the fixture's clock.
 */
#include "CloudProviderFixture.h"

#include "runtime/UserDefaults.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::test;
using Kind = CloudEditingError::Kind;

namespace {

// Gives the kind of a CloudEditingError, or none when the call returns normally. Other exceptions
// pass through and fail the test.
template <class Call>
std::optional<Kind> thrownBy(Call call)
{
    try {
        call();
    } catch (const CloudEditingError& error) {
        return error.kind();
    }
    return std::nullopt;
}

class CloudGrantTest : public CloudProviderTest { };

TEST_F(CloudGrantTest, ConsentRightAfterSignInGrantsAtOnce)
{
    EXPECT_FALSE(provider->isSignedIn());
    EXPECT_FALSE(provider->recordingProvider());
    provider->setSession(session(100));
    EXPECT_TRUE(provider->isSignedIn());
    EXPECT_FALSE(provider->recordingProvider()) << "signed in without consent";
    // Consent comes after the session, since it must name one that is already set. The last
    // argument is the consent for the dictionary, withheld here.
    provider->setConsent(account, signIn, false);
    const std::optional<CloudEditingProvider::RecordingProvider> recording = provider->recordingProvider();
    ASSERT_TRUE(recording);
    EXPECT_EQ(recording->location(), EditingLocation::cloud);
    EXPECT_FALSE(recording->includesDictionary());
    // The recording provider carries the generation it was made under, which later decides whether
    // it still counts.
    EXPECT_EQ(recording->generation(), provider->generation());
    EXPECT_EQ(recording->owner(), provider);
}

TEST_F(CloudGrantTest, AGrantExpiringNowGivesNoRecordingProvider)
{
    grant(true, 100);
    clock.advance(Seconds(99.999));
    EXPECT_TRUE(provider->recordingProvider());
    // Brings the date to exactly 100 s after the grant. A session that expires at this very moment
    // is already over, so the last valid instant lies before its expiry.
    clock.setDate(clock.date() + 0.001);
    EXPECT_FALSE(provider->recordingProvider());
    EXPECT_FALSE(provider->isAuthorized({}));
}

TEST_F(CloudGrantTest, ANewSessionValueNeverInheritsConsent)
{
    grant();
    // Setting a session drops the consent even if the value is for the same sign-in. Renewing
    // without losing it goes through refreshSession.
    provider->setSession(session());
    EXPECT_FALSE(provider->consent());
    EXPECT_FALSE(provider->recordingProvider());
    EXPECT_FALSE(provider->isAuthorized({}));
}

TEST_F(CloudGrantTest, ConsentForAnotherSessionChangesNothing)
{
    // Granted without the dictionary, so that a wrongly accepted consent would show up as a
    // dictionary consent below.
    grant(false);
    const QUuid generation = provider->generation();
    // The session and the account are each tried alone with a foreign identifier; both have to
    // match.
    EXPECT_EQ(thrownBy([&] { provider->setConsent(account, QUuid::createUuid(), true); }), Kind::notAuthorized);
    EXPECT_EQ(thrownBy([&] { provider->setConsent(QUuid::createUuid(), signIn, true); }), Kind::notAuthorized);
    // A refused consent must not start a new generation, or recording providers already handed out
    // would become void.
    EXPECT_EQ(provider->generation(), generation);
    ASSERT_TRUE(provider->recordingProvider());
    EXPECT_FALSE(provider->recordingProvider()->includesDictionary());

    // An expired or malformed session can be set without an error; it is the consent to it that
    // throws.
    provider->setSession(session(-1));
    EXPECT_EQ(thrownBy([&] { provider->setConsent(account, signIn, true); }), Kind::notAuthorized) << "expired";
    CloudEditingSession malformed = session();
    malformed.accessToken = QStringLiteral("short");
    provider->setSession(malformed);
    EXPECT_EQ(thrownBy([&] { provider->setConsent(account, signIn, true); }), Kind::notAuthorized) << "malformed";
    EXPECT_FALSE(provider->recordingProvider());
}

TEST_F(CloudGrantTest, TheDictionaryNeedsItsOwnConsent)
{
    const ContextualDictionary words { { { QStringLiteral("a"), QStringLiteral("b") } } };
    grant(false);
    // An empty dictionary needs no dictionary consent, so a plain grant is enough for it.
    EXPECT_TRUE(provider->isAuthorized({}));
    EXPECT_FALSE(provider->isAuthorized(words));
    provider->setConsent(account, signIn, true);
    EXPECT_TRUE(provider->isAuthorized(words));
}

TEST_F(CloudGrantTest, RenewingTheSameSessionKeepsTheGrantAndMovesItsExpiry)
{
    // The first session ends at 400 s and the renewed one at 4000 s, so the check at 1000 s passes
    // only if the expiry has moved.
    grant(true, 400);
    const std::optional<CloudEditingProvider::RecordingProvider> before = provider->recordingProvider();
    ASSERT_TRUE(before);
    CloudEditingSession renewed = session(4000);
    // Differs from the fixture's token, so the header sent below shows which of them was used.
    renewed.accessToken = QStringLiteral("renewed.cloud-token_9d0c77aa");
    EXPECT_EQ(provider->refreshSession(renewed), true);
    EXPECT_EQ(provider->generation(), before->generation());
    EXPECT_EQ(provider->session()->accessToken, renewed.accessToken);
    clock.advance(Seconds(1000));
    const std::optional<CloudEditingProvider::RecordingProvider> after = provider->recordingProvider();
    ASSERT_TRUE(after) << "the window moved to the new expiry";
    EXPECT_EQ(after->generation(), before->generation());

    route(kCleanupPath, jsonReply(R"({"version":1,"requestID":"@ID@","text":"kept"})"));
    std::optional<CloudOutcome<ContextualEditingResponse>> outcome;
    // Taken before the renewal. It still works because the generation is unchanged, and it sends
    // the new token, not the one it was made under.
    CloudEditingProvider::RecordingProvider edited = *before;
    QCoro::Task<ContextualEditingResponse> editing = edited.edit(request(), {});
    QCoro::Task<void> waiting = outcomeInto(std::move(editing), outcome);
    ASSERT_TRUE(processEventsUntil([&] { return outcome.has_value(); }));
    EXPECT_EQ(describe(*outcome), describe(ContextualEditingResponse { requestID, QStringLiteral("kept") }));
    EXPECT_EQ(backend.requests().at(0).headers.find("Authorization")->second,
        "Bearer " + renewed.accessToken.toStdString());
}

TEST_F(CloudGrantTest, RenewingIntoAnotherSessionDropsTheGrant)
{
    grant();
    CloudEditingSession other = session();
    other.sessionID = QUuid::createUuid();
    // False means that the grant was not carried over. The other session is still taken on, so the
    // user stays signed in but has to consent again.
    EXPECT_EQ(provider->refreshSession(other), false);
    EXPECT_FALSE(provider->recordingProvider());
    EXPECT_EQ(provider->session()->sessionID, other.sessionID);
    // Renewing into no session is a sign-out, reported by the same false.
    EXPECT_EQ(provider->refreshSession(std::nullopt), false);
    EXPECT_FALSE(provider->isSignedIn());
}

TEST_F(CloudGrantTest, RenewingWithAnUnusableTokenSignsOut)
{
    grant();
    CloudEditingSession renewed = session();
    // One of 19 characters is refused as unusable.
    renewed.accessToken = QString(19, u'a');
    EXPECT_EQ(thrownBy([&] { provider->refreshSession(renewed); }), Kind::notAuthorized);
    // The old session is not kept when the new one is refused: session and consent are both gone
    // after the throw.
    EXPECT_FALSE(provider->session());
    EXPECT_FALSE(provider->consent());
    EXPECT_FALSE(provider->recordingProvider());
    EXPECT_FALSE(provider->isSignedIn());
    EXPECT_EQ(thrownBy([&] { provider->refreshSession(session(0)); }), Kind::notAuthorized) << "expiring now";
}

TEST_F(CloudGrantTest, ARecordingProviderOfAWithdrawnGrantStaysVoid)
{
    route(kCleanupPath, jsonReply(R"({"version":1,"requestID":"@ID@","text":"x"})"));
    grant();
    CloudEditingProvider::RecordingProvider before = *provider->recordingProvider();
    // Removes the consent but not the session, so the consent on the next line is accepted.
    provider->clearGrant();
    provider->setConsent(account, signIn, true);
    std::optional<CloudOutcome<ContextualEditingResponse>> outcome;
    QCoro::Task<ContextualEditingResponse> editing = before.edit(request(), {});
    QCoro::Task<void> waiting = outcomeInto(std::move(editing), outcome);
    ASSERT_TRUE(processEventsUntil([&] { return outcome.has_value(); }));
    // A new grant for the same sign-in does not revive the old recording provider, as its
    // generation has passed. The request is refused without reaching the server.
    EXPECT_EQ(describe(*outcome), describe(Kind::notAuthorized));
    EXPECT_EQ(backend.hits(kCleanupPath), 0);
}

TEST_F(CloudGrantTest, TheNotesConsentStaysOnlyWithTheSameSession)
{
    const QUuid first = provider->notesGeneration();
    provider->setSession(session());
    const QUuid signedIn = provider->notesGeneration();
    EXPECT_NE(signedIn, first) << "sign-in";
    // Unlike the editing consent, the notes generation outlives setSession as long as account and
    // session identifier stay the same.
    provider->setSession(session(7200));
    EXPECT_EQ(provider->notesGeneration(), signedIn) << "the same session, renewed";
    CloudEditingSession again = session();
    // Only the session identifier changes here, which is enough to end the notes consent.
    again.sessionID = QUuid::createUuid();
    provider->setSession(again);
    EXPECT_NE(provider->notesGeneration(), signedIn) << "a new sign-in of the same account";
    const QUuid newSignIn = provider->notesGeneration();
    provider->setSession(std::nullopt);
    EXPECT_NE(provider->notesGeneration(), newSignIn) << "sign-out";
    EXPECT_FALSE(provider->notesConsent());
}

TEST_F(CloudGrantTest, TheNotesOffEntriesSurviveARestartOnePerAccount)
{
    const NotesAIOffMemory::Entry entry { account, signIn };
    const NotesAIOffMemory::Entry other { QUuid::createUuid(), QUuid::createUuid() };
    EXPECT_TRUE(provider->notesOffMemory().read().empty());
    provider->notesOffMemory().remember(entry);
    provider->notesOffMemory().remember(other);
    const NotesAIOffMemory::Entry later { account, QUuid::createUuid() };
    provider->notesOffMemory().remember(later);
    // The account has one entry: the later one replaces the first and goes to the end, behind the
    // other account's.
    EXPECT_EQ(provider->notesOffMemory().read(), (std::vector { other, later }));
    const std::optional<QByteArray> stored = defaults->data(NotesAIOffMemory::defaultsKey).value;
    ASSERT_TRUE(stored);
    // The stored bytes are checked exactly, as a later start has to read the same form.
    EXPECT_EQ(stored->toStdString(), R"([{"accountID":")" + uuidString(other.accountID).toStdString()
            + R"(","sessionID":")" + uuidString(other.sessionID).toStdString() + R"("},{"accountID":")"
            + uuidString(account).toStdString() + R"(","sessionID":")" + uuidString(later.sessionID).toStdString()
            + R"("}])");

    // A second provider on freshly opened defaults stands for the restart, so what it knows must
    // come from storage.
    const std::unique_ptr<UserDefaults> reopened = defaults.reopened();
    const std::shared_ptr<CloudEditingProvider> restarted = makeProvider(*reopened);
    EXPECT_TRUE(restarted->notesOffMemory().isOff(account));
    restarted->notesOffMemory().forget(account);
    restarted->notesOffMemory().forget(other.accountID);
    // Forgetting the last entry removes the key itself and does not leave an empty list behind.
    EXPECT_FALSE(reopened->contains(NotesAIOffMemory::defaultsKey));
}

TEST_F(CloudGrantTest, AnUndecodableNotesOffEntryReadsAsNoneAndStays)
{
    defaults->setData(NotesAIOffMemory::defaultsKey, R"({"accountID":"not a uuid","sessionID":"x"})");
    EXPECT_TRUE(provider->notesOffMemory().read().empty());
    // Reading must not delete or overwrite a value it can't decode.
    EXPECT_TRUE(defaults->contains(NotesAIOffMemory::defaultsKey));
    // A value of another type, a string and not data, is also read as no entries.
    defaults->setString(NotesAIOffMemory::defaultsKey, QStringLiteral("text"));
    EXPECT_TRUE(provider->notesOffMemory().read().empty());
    // Lower-case identifiers are read as well. The account serves for both fields, so one string
    // is enough.
    const std::string lower = uuidString(account).toLower().toStdString();
    // The earlier form, a single object, reads as one entry.
    defaults->setData(NotesAIOffMemory::defaultsKey,
        QByteArray::fromStdString(R"({"accountID":")" + lower + R"(","sessionID":")" + lower + R"("})"));
    EXPECT_EQ(provider->notesOffMemory().read(), (std::vector { NotesAIOffMemory::Entry { account, account } }));
    // In a list the bad items, a number and an object without usable identifiers, are skipped one
    // by one and the good entry is kept.
    defaults->setData(NotesAIOffMemory::defaultsKey,
        QByteArray::fromStdString(R"([7,{"accountID":"x"},{"accountID":")" + lower + R"(","sessionID":")" + lower
            + R"("}])"));
    EXPECT_EQ(provider->notesOffMemory().read(), (std::vector { NotesAIOffMemory::Entry { account, account } }));
}

TEST_F(CloudGrantTest, TheRenewerIsKeptForTheNotesRequests)
{
    EXPECT_FALSE(provider->renewer());
    int renewed = 0;
    // Counts its runs: the one run expected below belongs to the explicit call, so setting the
    // renewer does not start it.
    provider->setRenewer([&renewed]() -> QCoro::Task<void> {
        ++renewed;
        co_return;
    });
    ASSERT_TRUE(provider->renewer());
    QCoro::Task<void> renewing = provider->renewer()();
    runUntilIdle();
    EXPECT_EQ(renewed, 1);
}

} // namespace
