// A dictation whose speech engines never answer, rescued by the own-key backup on the real
// desktop layers: the recording goes to a loopback OpenAI route with the key from a private
// gnome-keyring, and the words that come back are typed into the test window and kept.
// Runs inside scripts/x11-session and scripts/secret-session.
#include "DesktopDictationFixture.h"

#include "dictation/BackupAudio.h"
#include "dictation/SpeechBackupSetting.h"
#include "dictation/backup/OwnKeySpeechBackup.h"
#include "dictation/backup/SpeechBackupKeyStore.h"
#include "dictation/backup/SpeechBackupRouter.h"
#include "net/BackendConfiguration.h"
#include "platform/linux/LibsecretStore.h"
#include "support/net/LoopbackBackend.h"
#include "support/net/SecretScan.h"

#include <QDir>

#include <gtest/gtest.h>

namespace cantomelle::test {
namespace {

// Saved in the keyring, expected in the request header, and at the end searched for everywhere it
// must not appear.
const QString kKey = QStringLiteral("sk-planted_end_to_end_key_0123456789");
const std::string kTranscriptions = "/v1/audio/transcriptions";

// Joins the recorder to the loopback backend: the recorder's speechBackup closure calls the
// router, the router calls ownKey, and ownKey takes the key from the key store and sends the
// request. The unique_ptr members are declared in the order they depend on each other, so they are
// destroyed in reverse, the router first.
class BackupEndToEndTest : public DesktopDictationTest {
protected:
    DesktopRecorder::Engines engines() const override { return DesktopRecorder::Engines::silent; }

    void SetUp() override
    {
        // A non-empty variable carries the reason why there is no keyring. Both skip checks come
        // before the base SetUp, so no desktop is started for a test that cannot run.
        if (const QByteArray why = qgetenv("CANTOMELLE_SECRETS_UNAVAILABLE"); !why.isEmpty())
            CANTOMELLE_SKIP_WHEN_MISSING("no private keyring: " + why.toStdString());
        if (!backend.missing().empty())
            CANTOMELLE_SKIP_WHEN_MISSING("no loopback backend: " + backend.missing());
        // A fatal failure inside the base SetUp returns only from that function. This macro stops
        // here too, before desktop is used below.
        ASSERT_NO_FATAL_FAILURE(DesktopDictationTest::SetUp());
        keys = std::make_unique<SpeechBackupKeyStore>(secrets, service);
        ownKey = std::make_unique<OwnKeySpeechBackup>(*keys, backend.url(QString()), HttpExchange());
        // The empty weak_ptr gives the router no account to use, which leaves the saved key as the
        // way to a transcription. Whether a key exists is asked at call time, since the test saves
        // it after SetUp.
        router = std::make_unique<SpeechBackupRouter>(std::weak_ptr<SpeechBackupAccount>(), desktop->defaults,
            [this] { return keys->hasSavedKey(); },
            [this](QByteArray wav, QString locale, QStringList words, CancelToken cancel) {
                return ownKey->transcribe(std::move(wav), std::move(locale), std::move(words), std::move(cancel));
            });
        // A reference to the recorder's own closures, so these assignments take effect in the
        // recorder that the desktop already built.
        RecorderClosures& closures = desktop->recorder->closures();
        closures.speechBackup = [this](QByteArray wav, QString locale, QStringList hints, CancelToken cancel) {
            return router->transcribe(std::move(wav), std::move(locale), std::move(hints), std::move(cancel));
        };
        closures.speechBackupRouteReady = [this] { return router->isReady(); };
    }

    CapturedLog log;
    LoopbackBackend backend { LoopbackBackend::Scheme::http };
    LibsecretStore secrets;
    const QString service = BackendConfiguration::make(QString(), std::nullopt, QString(),
        QStringLiteral("org.cantomelle.Cantomelle")).speechBackupSecretService;
    std::unique_ptr<SpeechBackupKeyStore> keys;
    std::unique_ptr<OwnKeySpeechBackup> ownKey;
    std::unique_ptr<SpeechBackupRouter> router;
};

TEST_F(BackupEndToEndTest, TheBackupTypesTheWordsWhenTheEnginesNeverAnswer)
{
    LoopbackReply words;
    words.body = R"({"text":"go forward ten meters"})";
    backend.route("POST", kTranscriptions, words);
    // The key must be stored and the setting switched on before recording starts, because the
    // router depends on both.
    ASSERT_TRUE(test::waitFor(keys->saveKey(kKey)));
    desktop->defaults.setBoolean(SpeechBackupSetting::enabledKey, true);
    // Text already in the window shows that the words are added to it and do not replace it.
    ASSERT_TRUE(window->command("set Heard: ", "set"));

    Recorder& recorder = *desktop->recorder;
    recorder.toggle();
    // Also ends when the recorder gives up, so that a failed start is reported with its state and
    // not as a timeout.
    ASSERT_TRUE(processEventsUntil([&] { return recorder.recording() || !recorder.busy(); }));
    ASSERT_TRUE(recorder.recording()) << recorder.state().toStdString();
    desktop->microphone().playOnSourceThread(chunked(readRaw16kFile(kRecording), 1024));
    desktop->microphone().waitForSource();
    // More than 32000 bytes is over one second of 16 kHz 16-bit audio. The source thread having
    // finished does not mean the recorder has taken in the buffers, so this waits for them before
    // stopping.
    ASSERT_TRUE(processEventsUntil([&] { return desktop->recorder->backupAudio().byteCount() > 32000; }));
    recorder.toggle();
    // Seeing this state on the way proves that the words came through the backup. It passes once
    // the backup is done, so it has to be caught before waiting for the recorder to finish.
    ASSERT_TRUE(processEventsUntil([&] { return recorder.state() == OnlineBackup::usingBackupState; }, 30000))
        << recorder.state().toStdString();
    ASSERT_TRUE(processEventsUntil([&] { return !recorder.busy(); }, 60000)) << recorder.state().toStdString();

    const std::vector<LoopbackRequest> sent = backend.requests();
    // One recording makes exactly one request. The check is fatal because the next line reads
    // sent[0].
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].headers.find("Authorization")->second, "Bearer " + kKey.toStdString()) << "the key from the keyring";
    EXPECT_EQ(recorder.deliveryOutcome(), InsertionOutcome::confirmed) << recorder.state().toStdString();
    const auto field = test::waitFor(desktop->capture->currentFocusedField());
    ASSERT_TRUE(field);
    // The rules of the cleanup keep the backup's words as they came.
    EXPECT_EQ(test::waitFor(desktop->capture->fieldText(field->element)), QStringLiteral("Heard: go forward ten meters"));
    ASSERT_EQ(desktop->store->data().history.size(), 1u);
    // History keeps the dictated words alone, without the text that was already in the window.
    EXPECT_EQ(desktop->store->data().history.front().text, QStringLiteral("go forward ten meters"));

    // Runs while the keyring still holds the key, so even its stored form must not show the plain
    // text under the home folder. The log is searched here once, which is why the next call passes
    // an empty list.
    EXPECT_EQ(placesHolding({ kKey.toUtf8() }, QDir::homePath(), log.messages()), QStringList());
    EXPECT_EQ(placesHolding({ kKey.toUtf8() }, desktop->folder.path(), {}), QStringList());
    // Comes last so that the searches above cover a saved key, and leaves the keyring without it
    // for whatever runs next in the session.
    EXPECT_TRUE(test::waitFor(keys->removeKey()));
}

} // namespace
} // namespace cantomelle::test
