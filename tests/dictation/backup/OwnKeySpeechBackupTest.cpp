/*
 * Runs OwnKeySpeechBackup against a loopback server: transcription, the multipart body it builds,
 * the vocabulary prompt and the key check. A transcription test plants a key in a fake secret
 * store, scripts the reply, starts a coroutine that writes into an optional, and pumps the event
 * loop until that is filled. Steps that interrupt a call first wait until the backend holds the
 * request, so the interruption falls in mid-flight. The transcription and key-check tables end by
 * searching files and log lines for the planted key.
 */
#include "BackupReplies.h"

#include "dictation/backup/OwnKeySpeechBackup.h"
#include "dictation/backup/SpeechBackupError.h"
#include "support/EventLoop.h"
#include "support/net/LoopbackTest.h"
#include "support/platform/FakeSecretStore.h"

#include <QTcpServer>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <variant>

using namespace cantomelle;
using namespace cantomelle::test;
using Kind = SpeechBackupError::Kind;
using Mode = LoopbackReply::Mode;
using KeyCheck = OwnKeySpeechBackup::KeyCheck;

namespace {

const QString kKey = QStringLiteral("sk-planted_backup_key_0123456789");
const QString kService = QStringLiteral("org.cantomelle.speech-backup.test");
// Fixed so that the multipart body can be compared byte for byte.
const QUuid kBoundary = QUuid::fromString(QStringLiteral("{1b4e28ba-2fa1-11d2-883f-0016d3cca427}"));
const std::string& kTranscriptions = kTranscriptionsPath;
const std::string& kModels = kModelsPath;

// What the test does while the call runs.
enum class Step { answer, stall, cancelInFlight, closedPort, noKey, malformedKey };

// Cancellation arrives as the exception Cancelled and not as a SpeechBackupError, so it has no
// Kind.
struct Cancelledness { };
// The words, or the error's case; Cancelledness for a cancellation.
using Outcome = std::variant<QString, Kind, Cancelledness>;

class OwnKeyTest : public LoopbackTest {
protected:
    // The assertion lets saveKey fail for a key of a bad form; such a key is then written straight
    // into the secret store under the same service and account, so a test can start from a kept
    // key that does not validate.
    void plantKey(const QString& key = kKey)
    {
        ASSERT_TRUE(test::waitFor(keys.saveKey(key)) || !SpeechBackupKeyStore::validatedKey(key));
        if (!SpeechBackupKeyStore::validatedKey(key))
            (void)test::waitFor(secrets.store({ kService, SpeechBackupKeyStore::account }, QString(), key.toUtf8(), Seconds(1)));
    }

    void route(const std::string& path, LoopbackReply scripted)
    {
        backend.route(path == kModels ? "GET" : "POST", path, aimedAt(std::move(scripted), other));
    }

    // The scan for the planted key in every file under HOME and every log line so far.
    QStringList keyPlaces() const
    {
        return placesHolding({ kKey.toUtf8() }, home.path(), log.messages());
    }

    // Order matters: keys is built on secrets, and backup on keys and origin, and members are
    // initialised in the order they are declared.
    FakeSecretStore secrets;
    SpeechBackupKeyStore keys { secrets, kService };
    QUrl origin = backend.url(QString());
    OwnKeySpeechBackup backup { keys, origin, HttpExchange(HttpTrust { { backend.certificate() } }),
        [] { return kBoundary; } };
    // Handed to the coroutine by value, yet cancelling this one has to reach the running call, so
    // the test relies on copies sharing their state.
    CancelToken cancel;
};

// The audio, locale, words and token come by value because the caller's temporaries are gone
// before the upload ends; backup and into are references and must outlive the task.
QCoro::Task<void> transcribeInto(OwnKeySpeechBackup& backup, QByteArray wav, QString locale, QStringList words,
    CancelToken cancel, std::optional<Outcome>& into)
{
    try {
        QCoro::Task<QString> running = backup.transcribe(std::move(wav), std::move(locale), std::move(words), cancel);
        into.emplace(co_await running);
    } catch (const SpeechBackupError& error) {
        into.emplace(error.kind());
    } catch (const Cancelled&) {
        into.emplace(Cancelledness {});
    }
}

struct TranscribeCase {
    const char* name;
    LoopbackReply reply;
    Outcome outcome;
    Step step = Step::answer;
};

void PrintTo(const TranscribeCase& c, std::ostream* out)
{
    *out << c.name;
}

class Transcribe : public OwnKeyTest, public ::testing::WithParamInterface<TranscribeCase> { };

// Steps of 7 cut to a byte run through all 256 values before repeating, CR, LF and zero included,
// so any text handling of the audio would show in the body.
QByteArray wavOf(int bytes)
{
    QByteArray wav(bytes, '\0');
    for (int i = 0; i < bytes; ++i)
        wav[i] = char(i * 7);
    return wav;
}

TEST_P(Transcribe, EndsInTheWordsOrItsCase)
{
    const TranscribeCase& c = GetParam();
    std::optional<OwnKeySpeechBackup> offline;
    if (c.step == Step::malformedKey)
        plantKey(QStringLiteral("sk-has.a.full.stop.0123456789"));
    else if (c.step != Step::noKey)
        plantKey();
    route(kTranscriptions, c.reply);
    if (c.step == Step::closedPort) {
        // Listening picks a free port and closing gives it up again, which leaves an address where
        // nothing answers.
        QTcpServer closed;
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
        QUrl gone = origin;
        gone.setPort(closed.serverPort());
        closed.close();
        offline.emplace(keys, gone, HttpExchange(HttpTrust { { backend.certificate() } }));
    }

    std::optional<Outcome> outcome;
    QCoro::Task<void> running = transcribeInto(
        offline ? *offline : backup, wavOf(4096), QStringLiteral("en-US"), { QStringLiteral("Cantomelle") }, cancel, outcome);
    switch (c.step) {
    case Step::stall:
        // The clock may move only once the request is held, so that the call is really waiting for
        // its reply. It then stops a millisecond short of the limit to show that the call does not
        // end early.
        ASSERT_TRUE(processEventsUntil([&] { return backend.holding(); }));
        clock.advance(OwnKeySpeechBackup::idleTimeout - Seconds(0.001));
        EXPECT_FALSE(outcome) << "ended before its time-out";
        clock.advance(Seconds(0.001));
        break;
    case Step::cancelInFlight:
        ASSERT_TRUE(processEventsUntil([&] { return backend.holding(); }));
        cancel.cancel();
        break;
    default:
        break;
    }
    ASSERT_TRUE(processEventsUntil([&] { return outcome.has_value(); }));
    // Compares which alternative was reached before its value; std::get below throws if they
    // differ.
    EXPECT_EQ(outcome->index(), c.outcome.index());
    if (const QString* words = std::get_if<QString>(&c.outcome)) {
        EXPECT_EQ(std::get<QString>(*outcome), *words);
    }
    if (const Kind* kind = std::get_if<Kind>(&c.outcome)) {
        EXPECT_STREQ(SpeechBackupError::name(std::get<Kind>(*outcome)), SpeechBackupError::name(*kind));
    }
    EXPECT_EQ(other.hits("/landed"), 0) << "a redirect was followed";
    if (c.step == Step::noKey || c.step == Step::malformedKey) {
        // The reply was scripted for these rows too, so zero hits mean that the call stopped
        // before sending.
        EXPECT_EQ(backend.hits(kTranscriptions), 0);
    }
    EXPECT_EQ(keyPlaces(), QStringList());
}

// A 200 without usable text is noSpeech, be it blank, not JSON or a number. The oversized row
// wraps replyLimit - 10 letters in 11 characters of JSON, one byte over the limit. A kept key of a
// bad form ends as keyMissing, the same as none at all.
INSTANTIATE_TEST_SUITE_P(Table, Transcribe,
    ::testing::Values(
        TranscribeCase { "words", loopbackReply(200, R"({"text":"  go forward ten meters \n"})"),
            QStringLiteral("go forward ten meters") },
        TranscribeCase { "blank_text", loopbackReply(200, R"({"text":" \n "})"), Kind::noSpeech },
        TranscribeCase { "not_json", loopbackReply(200, "<html>busy</html>"), Kind::noSpeech },
        TranscribeCase { "text_of_another_type", loopbackReply(200, R"({"text":42})"), Kind::noSpeech },
        TranscribeCase { "unauthorised", loopbackReply(401, R"({"error":{}})"), Kind::keyRejected },
        TranscribeCase { "forbidden", loopbackReply(403, "{}"), Kind::keyRejected },
        TranscribeCase { "rate_limited", loopbackReply(429, "{}"), Kind::limited },
        TranscribeCase { "server_error", loopbackReply(500, "{}"), Kind::unavailable },
        TranscribeCase { "redirect_is_refused", redirectElsewhere(), Kind::unavailable },
        TranscribeCase { "reply_over_a_mebibyte",
            loopbackReply(200, R"({"text":")" + std::string(OwnKeySpeechBackup::replyLimit - 10, 'a') + R"("})"),
            Kind::unavailable },
        TranscribeCase { "connection_reset", loopbackReply(200, std::string(2000, 'a'), Mode::closedMidBody), Kind::unavailable },
        TranscribeCase { "offline", loopbackReply(200, "{}"), Kind::unavailable, Step::closedPort },
        TranscribeCase { "stall_past_the_time_out", loopbackReply(200, R"({"text":"late"})", Mode::heldBeforeHead),
            Kind::unavailable, Step::stall },
        TranscribeCase { "cancelled_during_upload", loopbackReply(200, R"({"text":"late"})", Mode::heldBeforeHead),
            Cancelledness {}, Step::cancelInFlight },
        TranscribeCase { "no_key", loopbackReply(200, R"({"text":"x"})"), Kind::keyMissing, Step::noKey },
        TranscribeCase { "kept_key_of_a_bad_form", loopbackReply(200, R"({"text":"x"})"), Kind::keyMissing, Step::malformedKey }),
    [](const ::testing::TestParamInfo<TranscribeCase>& info) { return std::string(info.param.name); });

// The JSON around the words is 9 characters before and 2 after, so replyLimit - 11 letters make a
// body of exactly replyLimit, which is still accepted.
TEST_F(OwnKeyTest, TheReplyLimitIsOneMebibyteExactly)
{
    plantKey();
    route(kTranscriptions,
        loopbackReply(200, R"({"text":")" + std::string(OwnKeySpeechBackup::replyLimit - 11, 'a') + R"("})"));
    std::optional<Outcome> outcome;
    QCoro::Task<void> running = transcribeInto(backup, wavOf(100), QStringLiteral("en-US"), {}, cancel, outcome);
    ASSERT_TRUE(processEventsUntil([&] { return outcome.has_value(); }));
    ASSERT_TRUE(std::holds_alternative<QString>(*outcome));
    EXPECT_EQ(std::get<QString>(*outcome).size(), OwnKeySpeechBackup::replyLimit - 11);
}

// The digits of kBoundary in capitals behind a fixed prefix; the body and the Content-Type header
// must both use this spelling.
const QByteArray kBoundaryText = "cantomelle-1B4E28BA-2FA1-11D2-883F-0016D3CCA427";

// The blank line ends the part's headers, and the last CRLF belongs to the next delimiter, not to
// the value.
QByteArray field(const QByteArray& name, const QByteArray& value)
{
    return "--" + kBoundaryText + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
}

// The file comes last. The CRLF after the audio is part of the closing delimiter, and the two
// dashes after the boundary mark the end of the whole body.
QByteArray fileAndClosing(const QByteArray& wav)
{
    return "--" + kBoundaryText
        + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"dictation.wav\"\r\nContent-Type: audio/wav\r\n\r\n"
        + wav + "\r\n--" + kBoundaryText + "--\r\n";
}

struct BodyCase {
    const char* name;
    QString locale;
    QStringList words;
    QByteArray parts; // between the fixed fields and the file
};

class Body : public OwnKeyTest, public ::testing::WithParamInterface<BodyCase> { };

void PrintTo(const BodyCase& c, std::ostream* out)
{
    *out << c.name;
}

// Works in two stages: the request from makeTranscriptionRequest is compared in full, then a real
// call is made and its headers are compared.
TEST_P(Body, IsSentByteForByte)
{
    const BodyCase& c = GetParam();
    // Needed by the real call below; makeTranscriptionRequest takes the key as an argument.
    plantKey();
    route(kTranscriptions, loopbackReply(200, R"({"text":"ok"})"));
    const QByteArray wav = wavOf(3001);
    const QByteArray expected = field("model", "gpt-4o-mini-transcribe") + field("response_format", "json") + c.parts
        + fileAndClosing(wav);
    const HttpRequest request = backup.makeTranscriptionRequest(wav, kKey, c.locale, c.words);
    EXPECT_EQ(request.body, expected);
    EXPECT_EQ(request.idleTimeout, Seconds(20.0));
    EXPECT_EQ(request.wholeTimeout, Seconds(40.0));

    std::optional<Outcome> outcome;
    QCoro::Task<void> running = transcribeInto(backup, wav, c.locale, c.words, cancel, outcome);
    ASSERT_TRUE(processEventsUntil([&] { return outcome.has_value(); }));
    // The loopback server reads a multipart body into its parts, so only its length is seen.
    const std::vector<LoopbackRequest> seen = backend.requests();
    ASSERT_EQ(seen.size(), 1u);
    const LoopbackRequest& sent = seen[0];
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.path, kTranscriptions);
    EXPECT_EQ(sent.headers.find("Authorization")->second, "Bearer " + kKey.toStdString());
    EXPECT_EQ(sent.headers.find("Content-Type")->second, "multipart/form-data; boundary=" + kBoundaryText.toStdString());
    EXPECT_EQ(sent.headers.find("Content-Length")->second, std::to_string(expected.size()));
}

// pt-BR is cut to pt, while the three-letter fil yields no language field. When no word fits, the
// prompt field is left out altogether. The ë is expected as its two UTF-8 bytes.
INSTANTIATE_TEST_SUITE_P(Table, Body,
    ::testing::Values(
        BodyCase { "language_and_prompt", QStringLiteral("pt-BR"), { QStringLiteral("Cantomelle"), QStringLiteral("Zoë") },
            field("language", "pt") + field("prompt", "Vocabulary: Cantomelle, Zo\xc3\xab") },
        BodyCase { "three_letter_language_and_no_words", QStringLiteral("fil-PH"), {}, QByteArray() },
        BodyCase { "only_words_too_long", QStringLiteral("en-US"), { QString(989, u'x') }, field("language", "en") }),
    [](const ::testing::TestParamInfo<BodyCase>& info) { return std::string(info.param.name); });

// The comma and space between words count towards the limit. In the skipping example 12 + 980
// makes 992; the ten letters would bring it to 1004 and are dropped, and z ends it at 995.
TEST(VocabularyPrompt, KeepsTheWordsThatFitInGraphemes)
{
    EXPECT_EQ(OwnKeySpeechBackup::vocabularyPrompt({ QStringLiteral("A"), QStringLiteral("B") }, 1000),
        QStringLiteral("Vocabulary: A, B"));
    // No words give no prompt, not the bare prefix.
    EXPECT_EQ(OwnKeySpeechBackup::vocabularyPrompt({}, 1000), std::nullopt);
    // "Vocabulary: " is 12 characters; a word of 988 fits exactly, one of 989 does not.
    EXPECT_EQ(OwnKeySpeechBackup::vocabularyPrompt({ QString(989, u'x') }, 1000), std::nullopt);
    EXPECT_EQ(OwnKeySpeechBackup::vocabularyPrompt({ QString(988, u'x') }, 1000)->size(), 1000);
    // A long word is skipped while a later short one still goes in.
    EXPECT_EQ(OwnKeySpeechBackup::vocabularyPrompt(
                  { QString(980, u'x'), QString(10, u'y'), QStringLiteral("z") }, 1000)->right(3),
        QStringLiteral(", z"));
    // A family emoji is one character though it is many UTF-16 units.
    const QString family = QStringLiteral("👨‍👩‍👧‍👦");
    // 12 + 985 + 2 for the separator + 1 for the family is exactly 1000. Counted as its 11 UTF-16
    // units the emoji would not fit.
    QStringList many(1, QString(985, u'x'));
    many.append(family);
    EXPECT_EQ(OwnKeySpeechBackup::vocabularyPrompt(many, 1000),
        QStringLiteral("Vocabulary: ") + QString(985, u'x') + QStringLiteral(", ") + family);
}

struct CheckCase {
    const char* name;
    LoopbackReply reply;
    KeyCheck result;
    // Aims the check at a closed port, so the scripted reply is not reached.
    bool offline = false;
};

void PrintTo(const CheckCase& c, std::ostream* out)
{
    *out << c.name;
}

class CheckKey : public OwnKeyTest, public ::testing::WithParamInterface<CheckCase> { };

// Catches nothing: a failure is expected as a KeyCheck value, and an exception would leave `into`
// empty and fail the wait.
QCoro::Task<void> checkInto(OwnKeySpeechBackup& backup, QString key, std::optional<KeyCheck>& into)
{
    QCoro::Task<KeyCheck> checking = backup.checkKey(std::move(key));
    into.emplace(co_await checking);
}

// The key is passed straight to checkKey and is not planted first, so a copy found under HOME at
// the end would come from the check itself.
TEST_P(CheckKey, TellsARefusedKeyFromAnUnreachableService)
{
    const CheckCase& c = GetParam();
    route(kModels, c.reply);
    QUrl url = origin;
    std::optional<QTcpServer> closed;
    if (c.offline) {
        closed.emplace();
        ASSERT_TRUE(closed->listen(QHostAddress::LocalHost));
        url.setPort(closed->serverPort());
        closed->close();
    }
    // Built here and not taken from the fixture, since the row may change the address.
    OwnKeySpeechBackup checking(keys, url, HttpExchange(HttpTrust { { backend.certificate() } }));
    std::optional<KeyCheck> result;
    QCoro::Task<void> running = checkInto(checking, kKey, result);
    ASSERT_TRUE(processEventsUntil([&] { return result.has_value(); }));
    EXPECT_EQ(int(*result), int(c.result));
    if (!c.offline) {
        const std::vector<LoopbackRequest> seen = backend.requests();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].method, "GET");
        EXPECT_EQ(seen[0].headers.find("Authorization")->second, "Bearer " + kKey.toStdString());
    }
    EXPECT_EQ(other.hits("/landed"), 0);
    EXPECT_EQ(keyPlaces(), QStringList());
}

// A 404 for the model counts as refused, like 401 and 403. A 500, a redirect or a closed port says
// nothing about the key and is therefore unreachable.
INSTANTIATE_TEST_SUITE_P(Table, CheckKey,
    ::testing::Values(CheckCase { "works", loopbackReply(200, R"({"id":"gpt-4o-mini-transcribe"})"), KeyCheck::works },
        CheckCase { "unauthorised", loopbackReply(401, "{}"), KeyCheck::refused },
        CheckCase { "forbidden", loopbackReply(403, "{}"), KeyCheck::refused },
        CheckCase { "no_such_model_for_the_key", loopbackReply(404, "{}"), KeyCheck::refused },
        CheckCase { "server_error", loopbackReply(500, "{}"), KeyCheck::unreachable },
        CheckCase { "redirect_is_refused", redirectElsewhere(), KeyCheck::unreachable },
        CheckCase { "offline", loopbackReply(200, "{}"), KeyCheck::unreachable, true }),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

} // namespace
