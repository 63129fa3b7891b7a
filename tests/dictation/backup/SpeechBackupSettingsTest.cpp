/*
 * Works the speech backup section of the settings as a person would, by typing and clicking, and
 * compares what it shows with what reached the keyring, the user defaults and the server. The
 * keyring is a fake, and the server is a loopback HTTPS backend whose replies are set before the
 * click that needs them. A click starts work that ends later, so tests look at the busy state
 * straight after it and then process events until the section is done. The section is never shown
 * on screen, so visibility is asked relative to it.
 */
#include "BackupReplies.h"
#include "FakeSpeechBackupAccount.h"

#include "dictation/SpeechBackupSetting.h"
#include "dictation/views/SpeechBackupSettings.h"
#include "runtime/UserDefaults.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"
#include "support/SkipWhenMissing.h"
#include "support/net/LoopbackBackend.h"
#include "support/platform/FakeSecretStore.h"
#include "ui/StudioColors.h"
#include "ui/StudioSettingsGroup.h"
#include "ui/StudioStyle.h"

#include <QDir>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::test;

namespace {

const QString kService = QStringLiteral("org.cantomelle.speech-backup.test");
const QString kKey = QStringLiteral("sk-planted_settings_key_0123456789");
const std::string& kModels = kModelsPath;
const std::string& kConsent = kConsentPath;

class SpeechBackupSettingsTest : public ManualClockTest {
protected:
    void SetUp() override
    {
        ManualClockTest::SetUp();
        if (!backend.missing().empty())
            CANTOMELLE_SKIP_WHEN_MISSING("no loopback backend: " + backend.missing());
    }

    // Builds a new router and section over the same defaults and keyring, as if the settings were
    // opened again. The section from an earlier call is destroyed, so a reference to it must not
    // be used afterwards.
    SpeechBackupSettings& open(std::weak_ptr<SpeechBackupAccount> withAccount = {})
    {
        // The own-key function is null because these tests send no recording.
        router.emplace(withAccount, *defaults, [this] { return keys.hasSavedKey(); }, nullptr);
        section = std::make_unique<SpeechBackupSettings>(*defaults, *router, ownKey, withAccount);
        return *section;
    }

    // The note once `done` holds.
    std::optional<QString> noteWhen(const std::function<bool()>& done)
    {
        // A wait that runs out is reported here, and the note is still returned so that the
        // caller's comparison shows what was there instead.
        EXPECT_TRUE(processEventsUntil(done));
        return section->note();
    }

    // With CANTOMELLE_SCREENSHOTS the section as it looks now, inside its settings card.
    void shoot(const QString& name)
    {
        const QString folder = qEnvironmentVariable("CANTOMELLE_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        StudioSettingsGroup card(
            QStringLiteral("Speech backup"), QStringLiteral("Keep dictating when the speech engine fails."));
        card.addRow(section.get());
        // In the workspace's colours and marks, as the settings page shows it. The style stays
        // with the section's buttons after the card.
        static StudioStyle* const style = new StudioStyle;
        // A widget does not own the style it is given, so this one is created once and kept for
        // the whole run. Sections opened later in the same run share it.
        for (QAbstractButton* button : section->findChildren<QAbstractButton*>())
            button->setStyle(style);
        card.setPalette(studioDarkPalette());
        // The width is fixed and the height follows the content, so longer texts make a taller
        // picture.
        card.resize(620, card.sizeHint().height());
        QPixmap shot(card.size());
        shot.fill(card.palette().window().color());
        card.render(&shot);
        shot.save(QDir(folder).filePath(name));
        // Takes the section out of the card before the card is destroyed. A parent widget deletes
        // its children, and the section would then be deleted a second time by its unique_ptr.
        section->setParent(nullptr);
    }

    QLabel* label(const QString& text) const
    {
        // Compares the whole text, so a changed word in the interface makes the label count as
        // missing.
        for (QLabel* found : section->findChildren<QLabel*>()) {
            if (found->text() == text)
                return found;
        }
        return nullptr;
    }
    // Shown when the section is shown.
    bool showing(const QString& text) const
    {
        // False both for a label that does not exist and for one that is hidden. When a test
        // expects false, a mistyped text would pass too, so pair it with a check that the same
        // text does show at another moment.
        QLabel* found = label(text);
        return found && found->isVisibleTo(section.get());
    }

    LoopbackBackend backend { LoopbackBackend::Scheme::https };
    TemporaryUserDefaults defaults;
    FakeSecretStore secrets;
    SpeechBackupKeyStore keys { secrets, kService };
    // The real own-key client, pointed at the loopback backend and trusting its certificate alone.
    OwnKeySpeechBackup ownKey { keys, backend.url(QString()), HttpExchange(HttpTrust { { backend.certificate() } }) };
    std::optional<SpeechBackupRouter> router;
    // Declared last and so destroyed first, as it works with the router, the own-key client and
    // the defaults above.
    std::unique_ptr<SpeechBackupSettings> section;
};

TEST_F(SpeechBackupSettingsTest, APastedKeyIsSavedAndCheckedAtOnce)
{
    // Set before anything is clicked, as saving starts the check without another click.
    backend.route("GET", kModels, loopbackReply(200));
    SpeechBackupSettings& s = open();
    EXPECT_TRUE(s.keyField().isVisibleTo(&s));
    EXPECT_EQ(s.keyField().echoMode(), QLineEdit::Password);
    EXPECT_EQ(s.keyField().placeholderText(), QStringLiteral("Paste your OpenAI key"));
    EXPECT_FALSE(s.saveButton().isEnabled());
    // Has the right prefix but only 12 characters, so the button follows the full check of the key
    // and not just whether the field has text.
    s.keyField().setText(QStringLiteral("sk-too-short"));
    EXPECT_FALSE(s.saveButton().isEnabled());
    s.keyField().setText(QStringLiteral("  ") + kKey + QStringLiteral("\n"));
    EXPECT_TRUE(s.saveButton().isEnabled());
    EXPECT_TRUE(showing(QStringLiteral(
        "Only when the speech engine fails, Cantomelle sends that one recording and your Dictionary words to OpenAI "
        "with your key, and types back the words. OpenAI bills your account a fraction of a cent per minute.")));
    shoot(QStringLiteral("settings-speech-backup-no-key.png"));

    s.saveButton().click();
    // A successful save alone writes no note. The first note to appear is the result of the check,
    // so this one wait covers both steps.
    EXPECT_EQ(noteWhen([&] { return s.note().has_value(); }), SpeechBackupSettings::keyWorks);
    EXPECT_TRUE(s.hasKey());
    // The key must not stay in the field after it has been saved.
    EXPECT_TRUE(s.keyField().text().isEmpty());
    EXPECT_FALSE(s.keyField().isVisibleTo(&s));
    EXPECT_TRUE(s.checkButton().isVisibleTo(&s));
    EXPECT_EQ(s.checkButton().text(), QStringLiteral("Check key"));
    EXPECT_EQ(secrets.items().at({ kService, QStringLiteral("openai") }).secret, kKey.toUtf8());
    shoot(QStringLiteral("settings-speech-backup-key-works.png"));
    // The pasted blanks are gone from the header too, so the check used the trimmed key.
    EXPECT_EQ(backend.requests().at(0).headers.find("Authorization")->second, "Bearer " + kKey.toStdString());
}

TEST_F(SpeechBackupSettingsTest, ACheckSaysWhetherTheKeyWasRefusedOrOpenAIWasNotReached)
{
    // Saved before the section is opened, so that it starts with the check button and not with the
    // empty field.
    ASSERT_TRUE(test::waitFor(keys.saveKey(kKey)));
    SpeechBackupSettings& s = open();
    ASSERT_TRUE(s.checkButton().isVisibleTo(&s));

    backend.route("GET", kModels, loopbackReply(401));
    s.checkButton().click();
    // No events have been processed since the click, so this is the state the person sees at once.
    EXPECT_TRUE(s.checking());
    EXPECT_EQ(s.checkButton().text(), QStringLiteral("Checking…"));
    EXPECT_FALSE(s.checkButton().isEnabled());
    EXPECT_EQ(noteWhen([&] { return !s.checking(); }), SpeechBackupSettings::keyRefused);

    // Replaces the reply for the same path. A 401 is a verdict on the key, but a 503 says nothing
    // about it and must not be shown as a refusal.
    backend.route("GET", kModels, loopbackReply(503));
    s.checkButton().click();
    EXPECT_EQ(noteWhen([&] { return !s.checking(); }), SpeechBackupSettings::keyUnreachable);
}

TEST_F(SpeechBackupSettingsTest, AKeyringThatRefusesKeepsWhatItHasAndSaysSo)
{
    SpeechBackupSettings& s = open();
    // The keyring starts refusing only after the section has opened.
    secrets.failWith(SecretStoreError::locked());
    s.keyField().setText(kKey);
    s.saveButton().click();
    EXPECT_EQ(noteWhen([&] { return s.note().has_value(); }), SpeechBackupSettings::saveFailed);
    EXPECT_FALSE(s.hasKey());
    EXPECT_EQ(s.keyField().text(), kKey) << "the pasted key waits for another try";

    secrets.failWith(std::nullopt);
    // Saved through the key store and not through the section, so the new section opens with a key
    // and without a note.
    ASSERT_TRUE(test::waitFor(keys.saveKey(kKey)));
    SpeechBackupSettings& again = open();
    ASSERT_TRUE(again.hasKey());
    // The key must still be shown as saved, since it is still in the keyring.
    secrets.failWith(SecretStoreError::failed());
    again.removeButton().click();
    EXPECT_EQ(noteWhen([&] { return again.note().has_value(); }), SpeechBackupSettings::removeFailed);
    EXPECT_TRUE(again.hasKey());
    EXPECT_TRUE(showing(QStringLiteral("Saved")));

    secrets.failWith(std::nullopt);
    again.removeButton().click();
    // Waits for the key to go and not for a note, because a removal that works leaves none.
    EXPECT_TRUE(processEventsUntil([&] { return !again.hasKey(); }));
    EXPECT_EQ(again.note(), std::nullopt);
    EXPECT_EQ(secrets.count(kService), 0u);
    EXPECT_TRUE(again.keyField().isVisibleTo(&again));
}

TEST_F(SpeechBackupSettingsTest, TheSwitchAndTheMissingKeyWarning)
{
    SpeechBackupSettings& s = open();
    EXPECT_EQ(s.toggle().text(), QStringLiteral("Use online backup when the speech engine fails"));
    EXPECT_EQ(s.toggle().objectName(), QStringLiteral("settings.speechBackup"));
    // The switch is still off, so a missing key is no problem yet. The click below turns it on,
    // and the same text must then appear.
    EXPECT_FALSE(showing(QStringLiteral("Add your OpenAI key, or the backup can’t run.")));
    s.toggle().click();
    EXPECT_TRUE(SpeechBackupSetting::enabled(*defaults));
    EXPECT_TRUE(showing(QStringLiteral("Add your OpenAI key, or the backup can’t run.")));
}

TEST_F(SpeechBackupSettingsTest, WithoutAnAccountTheAccountRouteIsNotAvailable)
{
    SpeechBackupSettings& s = open();
    EXPECT_TRUE(s.ownKeyChoice().isChecked());
    s.accountChoice().click();
    // The choice is stored even though this route cannot work here. The section explains that and
    // does not undo the choice.
    EXPECT_EQ(defaults->string(SpeechBackupRouter::routeKey).valueOr(QString()), QStringLiteral("account"));
    EXPECT_TRUE(showing(SpeechBackupSettings::noAccountTransport));
    EXPECT_FALSE(s.keyField().isVisibleTo(&s));
    EXPECT_FALSE(s.allowButton().isVisibleTo(&s));
    shoot(QStringLiteral("settings-speech-backup-account-route.png"));
}

TEST_F(SpeechBackupSettingsTest, LeavingAnAllowedAccountRouteWithdrawsItsConsent)
{
    // The test owns the account, as the section and the router are given only weak pointers to it.
    auto account = std::make_shared<FakeSpeechBackupAccount>();
    const SpeechBackupSession session { kPlantedToken, clock.date() + 3600 };
    account->client = AccountSpeechBackupClient(*AccountSpeechBackupTransport::make(
                                                    QStringLiteral("sb_publishable_key"), backend.url(QString()),
                                                    HttpExchange(HttpTrust { { backend.certificate() } })),
        session, [session]() -> QCoro::Task<std::optional<SpeechBackupSession>> { return answered(std::optional(session)); });
    // One reply serves both consent requests, the one from Allow and the one from leaving the
    // route.
    backend.route("POST", kConsent, loopbackReply(200, "null"));
    defaults->setString(SpeechBackupRouter::routeKey, QStringLiteral("account"));
    SpeechBackupSettings& s = open(account);
    EXPECT_TRUE(showing(QStringLiteral("Not allowed yet")));
    EXPECT_EQ(s.allowButton().text(), QStringLiteral("Allow"));
    s.toggle().click();
    EXPECT_TRUE(showing(QStringLiteral("Press Allow, or the backup can’t run.")));

    s.allowButton().click();
    // Read before events are processed, while the request is still under way.
    EXPECT_EQ(s.allowButton().text(), QStringLiteral("Saving…"));
    EXPECT_TRUE(processEventsUntil([&] { return !s.allowing(); }));
    EXPECT_TRUE(defaults->boolean(SpeechBackupRouter::accountAllowedKey).valueOr(false));
    EXPECT_EQ(s.allowButton().text(), QStringLiteral("Stop"));
    EXPECT_TRUE(showing(QStringLiteral("Allowed")));

    s.ownKeyChoice().click();
    // The fallback is true on purpose: a value that was merely missing would fail, so false must
    // really be stored. No events have run yet, so the flag does not wait for the server.
    EXPECT_FALSE(defaults->boolean(SpeechBackupRouter::accountAllowedKey).valueOr(true)) << "at once";
    EXPECT_TRUE(processEventsUntil([&] { return !s.allowing(); }));
    EXPECT_EQ(backend.requests().back().body, R"({"p_enabled":false})");
    // One request from Allow and one from leaving the route.
    EXPECT_EQ(backend.hits(kConsent), 2);

    // Goes to the account route and back with the permission already off. Running until idle gives
    // a third request the chance to be sent, so the unchanged count means something.
    s.accountChoice().click();
    s.ownKeyChoice().click();
    runUntilIdle();
    EXPECT_EQ(backend.hits(kConsent), 2) << "nothing to withdraw";
}

} // namespace
