/*
 * Builds the speech backup panel and keeps it in step with the settings, the account and the saved
 * key. State lives in a few members and in the user defaults, and refresh() derives every changing
 * part of the panel from them, so handlers change state first and redraw after. Keyring, network
 * and consent work runs in static coroutines that hold the widget through a guarded pointer. They
 * must test that pointer after each wait before touching the widget, as the panel may be closed by
 * then.
 */
#include "dictation/views/SpeechBackupSettings.h"

#include "dictation/SpeechBackupSetting.h"
#include "runtime/UserDefaults.h"
#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace cantomelle {

namespace {

using KeyCheck = OwnKeySpeechBackup::KeyCheck;

// The sentence about the Dictionary words holds because SpeechBackupRouter::transcribe() does not
// pass them to the account route. Change both together.
const QString kAccountCopy = QStringLiteral(
    "Only when the speech engine fails, Cantomelle sends that one recording through your Cantomelle account to "
    "OpenAI, and types back the words. Your Dictionary words stay on this computer. Cantomelle doesn’t keep the "
    "recording or the words.");
// The recording goes with the Dictionary words, which are sent as a prompt.
const QString kOwnKeyCopy = QStringLiteral(
    "Only when the speech engine fails, Cantomelle sends that one recording and your Dictionary words to OpenAI "
    "with your key, and types back the words. OpenAI bills your account a fraction of a cent per minute.");

const QColor& orange()
{
    static const QColor color = studioRGB(0.85, 0.45, 0.0);
    return color;
}

QLabel* callout(const QString& text, const QColor& color, QWidget* parent)
{
    QLabel* label = plainLabel(text, StudioFont::sized(StudioFont::callout), parent);
    setTextColor(label, color);
    return label;
}

// Wrapping is off so that a title stays on one line beside the controls in its row.
QLabel* rowTitle(const QString& text, QWidget* parent)
{
    QLabel* title = plainLabel(text, StudioFont::sized(13), parent);
    title->setWordWrap(false);
    return title;
}

} // namespace

// m_hasKey starts from the key store's last known answer, without a keyring call, and is later
// changed by saving, removing and checking. `defaults`, `router` and `ownKey` are kept by
// reference and must outlive the widget; the account may go at any time.
SpeechBackupSettings::SpeechBackupSettings(UserDefaults& defaults, SpeechBackupRouter& router,
    OwnKeySpeechBackup& ownKey, std::weak_ptr<SpeechBackupAccount> account, QWidget* parent)
    : QWidget(parent), m_defaults(defaults), m_router(router), m_ownKey(ownKey), m_account(std::move(account)),
      m_hasKey(ownKey.keys().hasSavedKey())
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    m_toggle = new QCheckBox(toggleTitle, this);
    m_toggle->setObjectName(QStringLiteral("settings.speechBackup"));
    layout->addWidget(m_toggle);

    auto* routeBox = new QWidget(this);
    routeBox->setObjectName(QStringLiteral("settings.speechBackupRoute"));
    routeBox->setAccessibleName(QStringLiteral("Send the recording through"));
    auto* routeLayout = new QVBoxLayout(routeBox);
    routeLayout->setContentsMargins(0, 0, 0, 0);
    routeLayout->addWidget(rowTitle(QStringLiteral("Send the recording through"), routeBox));
    m_accountChoice = new QRadioButton(QStringLiteral("My Cantomelle account"), routeBox);
    m_ownKeyChoice = new QRadioButton(QStringLiteral("My own OpenAI key"), routeBox);
    // The group makes the two choices exclusive and belongs to the box, which deletes it.
    auto* routes = new QButtonGroup(routeBox);
    routes->addButton(m_accountChoice);
    routes->addButton(m_ownKeyChoice);
    routeLayout->addWidget(m_accountChoice);
    routeLayout->addWidget(m_ownKeyChoice);
    layout->addWidget(routeBox);

    m_accountPart = new QWidget(this);
    buildAccountPart(m_accountPart);
    layout->addWidget(m_accountPart);
    m_ownKeyPart = new QWidget(this);
    buildOwnKeyPart(m_ownKeyPart);
    layout->addWidget(m_ownKeyPart);

    m_noteLabel = callout(QString(), studioSecondaryText(), this);
    m_noteLabel->setObjectName(QStringLiteral("settings.speechBackupNote"));
    layout->addWidget(m_noteLabel);

    connect(m_toggle, &QCheckBox::toggled, this,
        [this](bool on) { m_defaults.setBoolean(SpeechBackupSetting::enabledKey, on); });
    // clicked() comes from the user alone, unlike toggled(), so refresh() can set these buttons
    // without choosing a route.
    connect(m_accountChoice, &QRadioButton::clicked, this, [this] { chooseRoute(SpeechBackupRouter::accountRoute); });
    connect(m_ownKeyChoice, &QRadioButton::clicked, this, [this] { chooseRoute(SpeechBackupRouter::ownKeyRoute); });
    // Also catches changes made outside this panel, such as the router clearing the consent after
    // the server refused it.
    connect(&m_defaults, &UserDefaults::changed, this, [this](const QString& key) {
        if (key == SpeechBackupSetting::enabledKey || key == SpeechBackupRouter::routeKey
            || key == SpeechBackupRouter::accountAllowedKey)
            refresh();
    });
    // Must come after all parts are built, because it touches every one of them. It also gives the
    // Allow and Check buttons their first text.
    refresh();
}

// Creates the widgets for all account states at once; refresh() shows the ones that apply.
void SpeechBackupSettings::buildAccountPart(QWidget* part)
{
    auto* layout = new QVBoxLayout(part);
    layout->setContentsMargins(0, 0, 0, 0);
    m_accountUnavailable = callout(noAccountTransport, orange(), part);
    layout->addWidget(m_accountUnavailable);
    m_signInFirst = callout(QStringLiteral("Sign in under Account to use this."), orange(), part);
    layout->addWidget(m_signInFirst);
    m_signInRow = new QWidget(part);
    auto* row = new QHBoxLayout(m_signInRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(rowTitle(QStringLiteral("This sign-in"), m_signInRow));
    m_signInStatus = rowTitle(QString(), m_signInRow);
    setTextColor(m_signInStatus, studioSecondaryText());
    row->addWidget(m_signInStatus);
    m_allow = new QPushButton(m_signInRow);
    m_allow->setObjectName(QStringLiteral("settings.speechBackupAllow"));
    row->addWidget(m_allow);
    row->addStretch();
    layout->addWidget(m_signInRow);
    m_pressAllow = callout(QStringLiteral("Press Allow, or the backup can’t run."), orange(), part);
    layout->addWidget(m_pressAllow);
    layout->addWidget(callout(kAccountCopy, studioSecondaryText(), part));
    // The consent is read at the click, so one button serves both Allow and Stop.
    connect(m_allow, &QPushButton::clicked, this, [this] { setAllowed(!accountAllowed()); });
}

// The saved row and the paste row share one line, and refresh() shows one of them depending on
// m_hasKey.
void SpeechBackupSettings::buildOwnKeyPart(QWidget* part)
{
    auto* layout = new QVBoxLayout(part);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    QLabel* title = rowTitle(QStringLiteral("OpenAI key"), part);
    row->addWidget(title);

    m_savedRow = new QWidget(part);
    auto* saved = new QHBoxLayout(m_savedRow);
    saved->setContentsMargins(0, 0, 0, 0);
    QLabel* savedText = rowTitle(QStringLiteral("Saved"), m_savedRow);
    setTextColor(savedText, studioSecondaryText());
    saved->addWidget(savedText);
    m_check = new QPushButton(m_savedRow);
    saved->addWidget(m_check);
    m_remove = new QPushButton(QStringLiteral("Remove"), m_savedRow);
    saved->addWidget(m_remove);
    row->addWidget(m_savedRow);

    m_pasteRow = new QWidget(part);
    auto* paste = new QHBoxLayout(m_pasteRow);
    paste->setContentsMargins(0, 0, 0, 0);
    m_keyField = new QLineEdit(m_pasteRow);
    m_keyField->setEchoMode(QLineEdit::Password);
    m_keyField->setPlaceholderText(QStringLiteral("Paste your OpenAI key"));
    m_keyField->setAccessibleName(QStringLiteral("OpenAI key"));
    m_keyField->setMaximumWidth(260);
    title->setBuddy(m_keyField);
    paste->addWidget(m_keyField);
    m_save = new QPushButton(QStringLiteral("Save"), m_pasteRow);
    paste->addWidget(m_save);
    row->addWidget(m_pasteRow);
    row->addStretch();
    layout->addLayout(row);

    m_addKey = callout(QStringLiteral("Add your OpenAI key, or the backup can’t run."), orange(), part);
    layout->addWidget(m_addKey);
    layout->addWidget(callout(kOwnKeyCopy, studioSecondaryText(), part));

    // Each edit runs refresh(), which judges the text again and turns Save on or off.
    connect(m_keyField, &QLineEdit::textChanged, this, [this] { refresh(); });
    // Return works even while the Save button is disabled, so the button's state is tested here.
    connect(m_keyField, &QLineEdit::returnPressed, this, [this] {
        if (m_save->isEnabled())
            save();
    });
    connect(m_save, &QPushButton::clicked, this, &SpeechBackupSettings::save);
    connect(m_check, &QPushButton::clicked, this, &SpeechBackupSettings::check);
    connect(m_remove, &QPushButton::clicked, this, &SpeechBackupSettings::remove);
}

QString SpeechBackupSettings::route() const
{
    return m_router.usesOwnKey() ? SpeechBackupRouter::ownKeyRoute : SpeechBackupRouter::accountRoute;
}

bool SpeechBackupSettings::accountAllowed() const
{
    return m_defaults.boolean(SpeechBackupRouter::accountAllowedKey).valueOr(false);
}

// Every note goes through here, and the refresh redraws the whole panel. State changed just before
// a call therefore shows without a refresh of its own.
void SpeechBackupSettings::setNote(std::optional<QString> note)
{
    m_note = std::move(note);
    refresh();
}

void SpeechBackupSettings::refresh()
{
    const bool enabled = SpeechBackupSetting::enabled(m_defaults);
    const bool onAccount = !m_router.usesOwnKey();
    const bool allowed = accountAllowed();
    const std::shared_ptr<SpeechBackupAccount> account = m_account.lock();
    // A missing account counts as no transport, and signedIn implies transport. Exactly one of the
    // three account views below is therefore visible: unavailable, sign in first, or the sign-in
    // row.
    const bool transport = account && account->hasTransport();
    const bool signedIn = transport && account->signedIn();

    // setChecked() would emit toggled(), whose handler writes the setting back. Blocking it keeps
    // a redraw from changing the defaults.
    const QSignalBlocker blockToggle(m_toggle);
    m_toggle->setChecked(enabled);
    m_accountChoice->setChecked(onAccount);
    m_ownKeyChoice->setChecked(!onAccount);
    m_accountPart->setVisible(onAccount);
    m_ownKeyPart->setVisible(!onAccount);

    m_accountUnavailable->setVisible(!transport);
    m_signInFirst->setVisible(transport && !signedIn);
    m_signInRow->setVisible(signedIn);
    m_signInStatus->setText(allowed ? QStringLiteral("Allowed") : QStringLiteral("Not allowed yet"));
    // A running request wins over the consent state, so the button reads "Saving…" and is disabled
    // until the answer is in.
    m_allow->setText(m_allowing ? QStringLiteral("Saving…") : allowed ? QStringLiteral("Stop") : QStringLiteral("Allow"));
    m_allow->setEnabled(!m_allowing);
    // Shown only when consent is the one thing left to give: the backup is on and the user is
    // signed in.
    m_pressAllow->setVisible(enabled && signedIn && !allowed);

    m_savedRow->setVisible(m_hasKey);
    m_pasteRow->setVisible(!m_hasKey);
    m_check->setText(m_checking ? QStringLiteral("Checking…") : QStringLiteral("Check key"));
    m_check->setEnabled(!m_checking);
    // "sk-" and 16 letters make 19 bytes and leave Save off; one more letter turns it on.
    m_save->setEnabled(!m_saving && SpeechBackupKeyStore::validatedKey(m_keyField->text()).has_value());
    m_addKey->setVisible(enabled && !m_hasKey);

    m_noteLabel->setText(m_note.value_or(QString()));
    m_noteLabel->setVisible(m_note.has_value());
}

void SpeechBackupSettings::chooseRoute(const QString& route)
{
    // A click on the button that is already chosen arrives here too; returning keeps the current
    // note.
    if (route == this->route())
        return;
    m_defaults.setString(SpeechBackupRouter::routeKey, route);
    setNote(std::nullopt);
    // Leaving the account route also withdraws its consent. Coming back does not restore it, so
    // the user has to press Allow again. The old note is cleared first, as the withdrawal may
    // bring one of its own.
    if (route != SpeechBackupRouter::accountRoute && accountAllowed())
        setAllowed(false);
}

void SpeechBackupSettings::save()
{
    // Repeats the button's conditions, so a second call during a save, or one with a malformed
    // key, does nothing.
    if (m_saving || !SpeechBackupKeyStore::validatedKey(m_keyField->text()))
        return;
    m_saving = true;
    refresh();
    // The lambda is no coroutine; it passes its captures by value to one, whose frame keeps its
    // own copies after the lambda is gone. The draft is taken now, so typing during the save does
    // not alter what is stored.
    m_keyTask = spawn([self = QPointer<SpeechBackupSettings>(this), ownKey = &m_ownKey, draft = m_keyField->text()] {
        return saving(self, ownKey, draft);
    });
}

QCoro::Task<void> SpeechBackupSettings::saving(
    QPointer<SpeechBackupSettings> self, OwnKeySpeechBackup* ownKey, QString draft)
{
    QCoro::Task<bool> storing = ownKey->keys().saveKey(std::move(draft));
    const bool stored = co_await storing;
    if (!self)
        co_return;
    // Cleared before either outcome is handled, so the redraw that follows can enable Save again.
    self->m_saving = false;
    if (!stored) {
        // The field keeps its text, so the user can try again without pasting the key a second
        // time.
        self->setNote(saveFailed);
        co_return;
    }
    self->m_keyField->clear();
    self->m_hasKey = true;
    // A stored key has only the right form, so it is checked with OpenAI straight away. The
    // refresh inside check() also swaps the paste row for the saved one.
    self->check();
}

void SpeechBackupSettings::check()
{
    if (m_checking)
        return;
    // Set before the note is cleared, because that redraw shows "Checking…" and disables the
    // button.
    m_checking = true;
    setNote(std::nullopt);
    m_keyTask = spawn([self = QPointer<SpeechBackupSettings>(this), ownKey = &m_ownKey](CancelToken token) {
        return checkingKey(self, ownKey, std::move(token));
    });
}

QCoro::Task<void> SpeechBackupSettings::checkingKey(
    QPointer<SpeechBackupSettings> self, OwnKeySpeechBackup* ownKey, CancelToken token)
{
    // The key is read from the keyring for each check; the panel keeps no copy after saving.
    QCoro::Task<std::optional<QString>> reading = ownKey->keys().savedKey();
    const std::optional<QString> key = co_await reading;
    if (!self)
        co_return;
    if (!key) {
        self->m_checking = false;
        // No usable key came back. If the item is gone, the flag is false and the paste row
        // returns. If the lookup failed or the content is malformed, the flag can still be true
        // and the saved row stays.
        self->m_hasKey = ownKey->keys().hasSavedKey();
        self->refresh();
        co_return;
    }
    QCoro::Task<KeyCheck> asking = ownKey->checkKey(*key, token);
    const KeyCheck result = co_await asking;
    if (!self)
        co_return;
    // Cleared ahead of the cancel test, or a cancelled check would leave the button stuck on
    // "Checking…".
    self->m_checking = false;
    // A removal while the check ran decides what the note says.
    if (token.isCancelled()) {
        self->refresh();
        co_return;
    }
    // An unreachable service gets its own note, so a network failure is not shown as a refused
    // key.
    self->setNote(result == KeyCheck::works ? keyWorks : result == KeyCheck::refused ? keyRefused : keyUnreachable);
}

void SpeechBackupSettings::remove()
{
    m_keyTask = spawn([self = QPointer<SpeechBackupSettings>(this), ownKey = &m_ownKey] { return removing(self, ownKey); });
}

QCoro::Task<void> SpeechBackupSettings::removing(QPointer<SpeechBackupSettings> self, OwnKeySpeechBackup* ownKey)
{
    QCoro::Task<bool> deleting = ownKey->keys().removeKey();
    const bool removed = co_await deleting;
    if (!self)
        co_return;
    if (!removed) {
        // m_hasKey stays true, since the key may still be in the keyring, and Remove remains there
        // for another try.
        self->setNote(removeFailed);
        co_return;
    }
    // Changed before the note is cleared, so that the redraw already shows the paste row.
    self->m_hasKey = false;
    self->setNote(std::nullopt);
}

void SpeechBackupSettings::setAllowed(bool allowed)
{
    if (m_allowing)
        return;
    // Must be set before the coroutine starts, because that one can finish without waiting. With
    // the account gone, an allow comes back at once with "Sign in under Account first."; setting
    // the flag afterwards would leave the button on "Saving…", and clearing the note afterwards
    // would wipe that sentence.
    m_allowing = true;
    setNote(std::nullopt);
    // Runs at once up to its first wait, so a stop clears the consent before this returns.
    (void)changingConsent(QPointer<SpeechBackupSettings>(this), &m_router, allowed);
}

// The router is used only to start the call; after the wait, just the guarded widget is touched.
QCoro::Task<void> SpeechBackupSettings::changingConsent(
    QPointer<SpeechBackupSettings> self, SpeechBackupRouter* router, bool allowed)
{
    QCoro::Task<std::optional<QString>> asking = router->setAccountAllowed(allowed);
    std::optional<QString> note = co_await asking;
    if (!self)
        co_return;
    // Reset first, because setNote() redraws the button from it. A confirmed change brings no note
    // and leaves the line hidden.
    self->m_allowing = false;
    self->setNote(std::move(note));
}

} // namespace cantomelle
