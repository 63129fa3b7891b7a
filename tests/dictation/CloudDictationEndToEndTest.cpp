// Dictations edited by the backend: the recorded sentence said into the test window on the
// real desktop layers, the cleanup and gate functions answered by a loopback backend. Runs
// inside scripts/x11-session.
#include "DesktopDictationFixture.h"

#include "dictation/DeliveryReceipt.h"
#include "net/HttpExchange.h"
#include "runtime/Clock.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"
#include "support/net/LoopbackBackend.h"
#include "support/net/LoopbackReplies.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace cantomelle::test {
namespace {

using namespace Qt::StringLiterals;

const std::string kCleanupPath = "/functions/v1/cleanup-dictation";
const std::string kGatePath = "/functions/v1/dictation-gate";

LoopbackReply editedTo(const std::string& text, LoopbackReply::Mode mode = LoopbackReply::Mode::whole)
{
    return loopbackReply(200, R"({"version":1,"requestID":"@requestID@","text":")" + text + R"("})", mode);
}

// "Go forward ten meters. " has 23 characters with its trailing space, so ten copies make an edit
// of 230 characters for a sentence of 22.
std::string tenTimes(const std::string& text)
{
    std::string repeated;
    for (int copy = 0; copy < 10; ++copy)
        repeated += text;
    return repeated;
}

// Puts a real provider between the desktop and a loopback backend. The gate asks for the cloud by
// default, but no session or consent exists until a test calls grant().
class CloudDictationEndToEndTest : public DesktopDictationTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(backend.missing().empty()) << backend.missing();
        const HttpExchange exchange(HttpTrust { { backend.certificate() } });
        const std::optional<QUrl> base = backend.url(QString());
        // cloudProvider() hands out an empty pointer until this assignment, so the provider is
        // built before the base SetUp runs. The cleanup and gate transports share one exchange,
        // which trusts the loopback's certificate, and one base address.
        provider = std::make_shared<CloudEditingProvider>(
            CloudTransport::bounded(exchange, CloudExchangeSettings::cleanup(base)),
            CloudTransport::bounded(exchange, CloudExchangeSettings::gate(base)),
            NotesAIOffMemory::overDefaults(*providerDefaults));
        // This default lets the tests reach the cleanup path. A test that routes the gate path
        // again afterwards gets its own answer instead.
        backend.route("POST", kGatePath, loopbackReply(200, R"({"version":1,"needsCloud":true})"));
        DesktopDictationTest::SetUp();
    }
    void TearDown() override
    {
        // Replies held by a test are let go before the desktop is taken down. It is a loop because
        // one release need not empty the backend.
        while (backend.holding())
            backend.release();
        DesktopDictationTest::TearDown();
    }

    // The fixture's member keeps the provider alive; the desktop is handed a weak pointer and has
    // to cope with it being gone.
    std::weak_ptr<CloudEditingProvider> cloudProvider() const override { return provider; }

    // Session and consent must name the same account and sign-in, so both identifiers are made
    // once and passed to both calls. The session runs out an hour (3600 s) after the app clock's
    // present time.
    void grant(bool includesDictionary = true)
    {
        const QUuid account = QUuid::createUuid();
        const QUuid signIn = QUuid::createUuid();
        provider->setSession(CloudEditingSession { account, signIn, u"loopback.cloud-token_51c2"_s,
            cantomelle::clock().date() + 3600, std::nullopt });
        provider->setConsent(account, signIn, includesDictionary);
    }
    void addWord(const QString& spoken, const QString& written)
    {
        // The library is copied, extended and set back whole, so the words already in it stay.
        LibraryData library = desktop->store->data();
        library.words.push_back({ QUuid::createUuid(), spoken, written });
        desktop->store->setData(library);
    }
    // The recorded sentence said into a field that reads "Heard: ".
    void dictate()
    {
        ASSERT_TRUE(window->command("set Heard: ", "set"));
        ASSERT_NO_FATAL_FAILURE(dictateTheRecording());
    }
    QString fieldText()
    {
        // A missing field and an unreadable one both come back as an empty string. A comparison
        // with the expected "Heard: " text then fails instead of reading through an empty
        // optional.
        const auto field = test::waitFor(desktop->capture->currentFocusedField());
        return field ? test::waitFor(desktop->capture->fieldText(field->element)).value_or(QString()) : QString();
    }
    // The dictation's gate holds its answer about `text`.
    bool gateAnswered(const QString& text) const
    {
        const std::shared_ptr<CloudGate>& gate = desktop->liveCleanup->live().cloudGate();
        // Answers are looked up by a key made from the text, so an answer about an earlier,
        // shorter transcript does not count for the present one. Before a gate exists the result
        // is false, which lets a test poll this.
        return gate && gate->answers().contains(CloudGate::keyOf(text));
    }
    // The newest dictation: the history holds the newest first.
    const CaptureResult& kept() const { return desktop->store->data().history.front(); }
    // Bodies come back in the order the backend lists its requests. A body that is not a JSON
    // object turns into an empty object, so it still counts towards the size but its fields read
    // as empty.
    std::vector<QJsonObject> bodiesSent(const std::string& path) const
    {
        std::vector<QJsonObject> bodies;
        for (const LoopbackRequest& request : backend.requests()) {
            if (request.path == path)
                bodies.push_back(QJsonDocument::fromJson(QByteArray::fromStdString(request.body)).object());
        }
        return bodies;
    }

    // Members are destroyed in reverse order, so this fixture's share of the provider goes before
    // the defaults and the backend it was built with.
    LoopbackBackend backend;
    TemporaryUserDefaults providerDefaults;
    std::shared_ptr<CloudEditingProvider> provider;
};

TEST_F(CloudDictationEndToEndTest, WithoutAGrantNothingIsSentAndTheDeviceCleans)
{
    ASSERT_NO_FATAL_FAILURE(dictate());
    // The list covers both paths, so this also shows that the gate was not asked.
    EXPECT_TRUE(backend.requests().empty());
    EXPECT_EQ(fieldText(), u"Heard: Go forward ten meters."_s);
    EXPECT_FALSE(kept().cleanupState.value_or(QString()).contains(u"contextual"_s));
}

TEST_F(CloudDictationEndToEndTest, AShortDictationSendsItsFinalTextAndTypesTheEdit)
{
    grant();
    // The reply differs from the rule-cleaned sentence in one word, "metres" for "meters", so the
    // field's text shows which of the two was typed.
    backend.route("POST", kCleanupPath, editedTo("Go forward ten metres."));
    ASSERT_NO_FATAL_FAILURE(dictate());

    const std::vector<QJsonObject> sent = bodiesSent(kCleanupPath);
    ASSERT_EQ(sent.size(), 1u);
    // The history keeps the words as they were before the edit, and these must be the words that
    // left the device.
    EXPECT_EQ(sent.front().value(u"transcript"_s).toString(), kept().originalText);
    EXPECT_EQ(sent.front().value(u"locale"_s).toString(), u"en-US"_s);
    EXPECT_EQ(sent.front().value(u"dictionary"_s).toArray(), QJsonArray());
    EXPECT_EQ(kept().cleanupState, u"contextual:cloud:edited"_s);
    EXPECT_EQ(fieldText(), u"Heard: Go forward ten metres."_s);
}

struct FailureCase {
    const char* name;
    LoopbackReply reply;
    QString key;
};

// GoogleTest finds this by argument lookup and prints the row's name in a failure instead of the
// struct's raw bytes.
void PrintTo(const FailureCase& c, std::ostream* out)
{
    *out << c.name;
}

// The parameter interface is mixed in beside the desktop fixture, so each row gets its own
// backend, provider and desktop.
class CloudDictationFailure : public CloudDictationEndToEndTest, public ::testing::WithParamInterface<FailureCase> { };

// A slow, failing or hostile backend still leaves the rule-cleaned text in the field.
TEST_P(CloudDictationFailure, TypesTheRuleText)
{
    grant();
    backend.route("POST", kCleanupPath, GetParam().reply);
    ASSERT_NO_FATAL_FAILURE(dictate());
    // The field text is the same for all rows, so the kept state is what tells a timeout from a
    // refused answer or a failed request.
    EXPECT_EQ(kept().cleanupState, GetParam().key);
    EXPECT_EQ(fieldText(), u"Heard: Go forward ten meters."_s);
}

INSTANTIATE_TEST_SUITE_P(Backends, CloudDictationFailure,
    ::testing::Values(FailureCase { "ServerError", loopbackReply(500, "{}"), u"original:contextual:failed"_s },
        FailureCase { "HeldPastFourSeconds", editedTo("Go forward.", LoopbackReply::Mode::heldBeforeHead),
            u"original:contextual:timeout"_s },
        FailureCase { "Redirect", redirectElsewhere(), u"original:contextual:failed"_s },
        FailureCase { "EscapeSequence", editedTo(R"(Go forward\u001b]2;owned\u0007 ten meters.)"),
            u"original:contextual:invalidResponse"_s },
        FailureCase { "TenTimesTheDictation", editedTo(tenTimes("Go forward ten meters. ")),
            u"original:contextual:invalidResponse"_s }),
    [](const auto& info) { return std::string(info.param.name); });

// The first toggle starts the recording and the second stops it. The cleanup reply is held, so the
// dictation is still waiting for its edit when cancel() arrives.
TEST_F(CloudDictationEndToEndTest, CancelDuringTheEditDeliversNothing)
{
    grant();
    backend.route("POST", kCleanupPath, editedTo("Go forward.", LoopbackReply::Mode::heldBeforeHead));
    ASSERT_TRUE(window->command("set Heard: ", "set"));
    Recorder& recorder = *desktop->recorder;
    recorder.toggle();
    // The wait also ends when the recorder is no longer busy, so a recording that fails to start
    // does not use up the whole waiting time.
    ASSERT_TRUE(processEventsUntil([&] { return recorder.recording() || !recorder.busy(); }));
    ASSERT_NO_FATAL_FAILURE(sayTheRecording());
    recorder.toggle();
    // One hit proves that the request has reached the backend. Cancelling earlier would test a
    // stop before the edit, not during it.
    ASSERT_TRUE(processEventsUntil([&] { return backend.hits(kCleanupPath) == 1; }));
    recorder.cancel(u"Cancelled"_s);
    ASSERT_TRUE(processEventsUntil([&] { return !recorder.busy(); }));
    // Neither the held edit nor the rule-cleaned text may arrive, so the field keeps just the
    // prefix it was given.
    EXPECT_EQ(fieldText(), u"Heard: "_s);
    EXPECT_EQ(recorder.state(), u"Cancelled"_s);
}

TEST_F(CloudDictationEndToEndTest, WithoutDictionaryConsentTheWordsStayHomeAndStillApply)
{
    grant(false);
    addWord(u"meters"_s, u"METERS"_s);
    // The reply has "meters" in lower case, so the capitals in the field can come only from the
    // saved word being applied on the device after the edit.
    backend.route("POST", kCleanupPath, editedTo("Go forward ten meters."));
    ASSERT_NO_FATAL_FAILURE(dictate());

    const std::vector<QJsonObject> sent = bodiesSent(kCleanupPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.front().value(u"dictionary"_s).toArray(), QJsonArray());
    EXPECT_EQ(kept().cleanupState, u"contextual:cloud:edited"_s);
    EXPECT_EQ(fieldText(), u"Heard: Go forward ten METERS."_s);
}

TEST_F(CloudDictationEndToEndTest, ATextTheGateFindsCleanIsNotEdited)
{
    grant();
    // This replaces the answer routed in SetUp, which asked for the cloud.
    backend.route("POST", kGatePath, loopbackReply(200, R"({"version":1,"needsCloud":false})"));
    // A usable edit is routed all the same: if cleanup were asked by mistake, its words would show
    // in the field and the hit count would not be zero.
    backend.route("POST", kCleanupPath, editedTo("Never typed."));
    ASSERT_TRUE(window->command("set Heard: ", "set"));
    Recorder& recorder = *desktop->recorder;
    recorder.toggle();
    ASSERT_TRUE(processEventsUntil([&] { return recorder.recording() || !recorder.busy(); }));
    ASSERT_NO_FATAL_FAILURE(sayTheRecording());
    // The pause after the sentence lets the pause watch ask ahead of Stop; Stop waits only
    // briefly for the answer, so the dictation holds it first.
    ASSERT_TRUE(processEventsUntil([&] { return gateAnswered(recorder.lastText()); }, 60000))
        << "heard: " << recorder.lastText().toStdString() << ", gate asked " << backend.hits(kGatePath) << " times";
    recorder.toggle();
    ASSERT_NO_FATAL_FAILURE(awaitTheEnd());
    EXPECT_EQ(kept().cleanupState, u"gate:clean"_s);
    EXPECT_EQ(backend.hits(kCleanupPath), 0);
    EXPECT_EQ(fieldText(), u"Heard: Go forward ten meters."_s);
}

// A long dictation's finished sentences come from the test's own engine here, so which of them
// are finished, and when, does not hang on the decoder finding pauses in a recording; the rest is
// the real desktop, the provider and the backend.
class CloudTailEndToEndTest : public CloudDictationEndToEndTest {
protected:
    // With the silent engines no speech is decoded; the transcript consists of what say() reports.
    DesktopRecorder::Engines engines() const override { return DesktopRecorder::Engines::silent; }

    void say(const QString& text, double start, double end)
    {
        desktop->silentNewer.transcription->report(LiveTranscriptPiece { text, start, end, true });
    }
};

// The backend's edit: British spelling, so the test can tell which words it went through.
LoopbackReply britishSpelling(const LoopbackRequest& request)
{
    // The reply is built from the transcript in the request, so it fits however the tail groups
    // the sentences. The result goes into the JSON unescaped, which works because the sentences
    // hold no quotes or backslashes.
    const QJsonObject body = QJsonDocument::fromJson(QByteArray::fromStdString(request.body)).object();
    const QString edited = body.value(u"transcript"_s).toString().replace(u"meters"_s, u"metres"_s);
    return editedTo(edited.toStdString());
}

TEST_F(CloudTailEndToEndTest, ALongDictationSendsFinishedSentencesWhileSpeakingAndEndsThroughTheTail)
{
    grant();
    // answer() takes a function run on the request, where route() would give the same fixed text
    // to requests that carry different sentences.
    backend.answer("POST", kCleanupPath, britishSpelling);
    ASSERT_TRUE(window->command("set Heard: ", "set"));
    Recorder& recorder = *desktop->recorder;
    recorder.toggle();
    ASSERT_TRUE(processEventsUntil([&] { return recorder.recording() || !recorder.busy(); }));
    ASSERT_TRUE(recorder.recording()) << recorder.state().toStdString();
    // Recording alone is not enough: the test waits until the engine has been given its input
    // before it reports pieces through it.
    ASSERT_TRUE(processEventsUntil([&] { return desktop->silentNewer.transcription->input.has_value(); }));

    // The three sentences are joined by single spaces, so a request holding one of them, or
    // several in a row, is found in this string as a substring.
    const QString settled = u"Go forward ten meters and then turn left at the old corner. "
                            u"Walk past the bakery for twenty meters until you reach the bridge. "
                            u"Wait for me there because I will be a few minutes late."_s;
    say(u"Go forward ten meters and then turn left at the old corner."_s, 0, 4);
    say(u"Walk past the bakery for twenty meters until you reach the bridge."_s, 4, 8);
    say(u"Wait for me there because I will be a few minutes late."_s, 8, 12);
    // The quiet after the third sentence lets the tail send what is finished; Stop waits only
    // briefly for a tail edit still under way, so the dictation holds the edit first.
    const LiveCleanup& live = desktop->liveCleanup->live();
    // The tail may not exist yet, so it is tested before its cleaned text is read.
    ASSERT_TRUE(processEventsUntil([&] { return live.tail() && !live.tail()->cleaned.isEmpty(); }, 30000))
        << "heard: " << recorder.lastText().toStdString() << ", sent " << backend.hits(kCleanupPath) << " times";
    // The requests are copied before the fourth piece is said, because what is sent after Stop may
    // rightly hold the unfinished words.
    const std::vector<QJsonObject> whileSpeaking = bodiesSent(kCleanupPath);
    // This piece has no full stop. Had it been sent while speaking, it would fail both the ending
    // and the substring check below.
    say(u"Then we walk to the meeting together and sit"_s, 12, 15);
    recorder.toggle();
    ASSERT_NO_FATAL_FAILURE(awaitTheEnd());

    for (const QJsonObject& body : whileSpeaking) {
        const QString sent = body.value(u"transcript"_s).toString();
        EXPECT_TRUE(sent.endsWith(u'.')) << "an unfinished sentence left while speaking: " << sent.toStdString();
        EXPECT_TRUE(settled.contains(sent)) << sent.toStdString();
    }
    EXPECT_EQ(kept().cleanupState, u"contextual:cloud:edited"_s);
    const std::optional<Json> receipt = desktop->defaults.dictionary(DeliveryReceipt::lastReceiptKey).value;
    ASSERT_TRUE(receipt);
    // Editing the whole text in one request at the end would put the same words in the field, so
    // the receipt's path is what proves that the tail was used.
    EXPECT_EQ((*receipt)["cleanupPath"], "cloudTail");
    // Both "meters" went through the backend and came back as "metres". The last piece contains no
    // such word and is typed as it was said.
    EXPECT_EQ(fieldText(),
        u"Heard: Go forward ten metres and then turn left at the old corner. Walk past the bakery for twenty "
        u"metres until you reach the bridge. Wait for me there because I will be a few minutes late. Then we "
        u"walk to the meeting together and sit"_s);
}

} // namespace
} // namespace cantomelle::test
