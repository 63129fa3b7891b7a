/*
 * Shows the cloud cleanup choice and changes it through the model. `refresh` derives which
 * controls are visible from the consent state, so a click does not alter the display by itself;
 * the new state appears once the model publishes it. Enabling cleanup or sharing the dictionary
 * first goes through `setConfirmation`, which keeps at most one question open, while turning
 * either off starts at once. A question's answer is checked against the model again before
 * anything is sent, as the account may have changed while it was open.
 */
#include "accountui/CleanupConsentView.h"

#include "account/AccountModel.h"
#include "accountui/AccountSection.h"
#include "accountui/AccountTasks.h"
#include "ui/ConfirmationBox.h"
#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace cantomelle {

namespace {

constexpr int bodySize = 13;

// Takes a label made without a parent and gives it to the row, which then owns it. The stretch
// between the two pushes the value to the right edge.
QWidget* valueRow(const QString& label, QLabel* value, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(plainLabel(label, StudioFont::sized(bodySize), row));
    layout->addStretch(1);
    value->setParent(row);
    setTextColor(value, studioSecondaryText());
    layout->addWidget(value);
    return row;
}

bool signedIn(const AccountModel& model)
{
    return model.state().kind() == AccountState::Kind::signedIn;
}

} // namespace

QString CleanupConsentView::rawValue(Confirmation confirmation)
{
    return confirmation == Confirmation::cleanup ? QStringLiteral("cleanup") : QStringLiteral("dictionary");
}

// The inverse of `rawValue`. The match is exact, including case, and any other text gives no
// value.
std::optional<CleanupConsentView::Confirmation> CleanupConsentView::confirmationFrom(const QString& raw)
{
    if (raw == QStringLiteral("cleanup"))
        return Confirmation::cleanup;
    if (raw == QStringLiteral("dictionary"))
        return Confirmation::dictionary;
    return std::nullopt;
}

QString CleanupConsentView::statusText(const CleanupConsentState& consent)
{
    switch (consent.kind()) {
    case CleanupConsentState::Kind::enabled:
        return QStringLiteral("On · Claude");
    case CleanupConsentState::Kind::updating:
        return QStringLiteral("Updating…");
    case CleanupConsentState::Kind::revocationPending:
        return QStringLiteral("Off · confirmation pending");
    // Both read "Off": a failed change leaves cleanup off, and the reason appears in the separate
    // error text.
    case CleanupConsentState::Kind::failed:
    case CleanupConsentState::Kind::disabled:
        break;
    }
    return QStringLiteral("Off");
}

// The need to sign in again is tested first and wins over the error kind: an offline error with
// `signInAgainNeeded` true still gives the sign-in text. Kinds not named here fall through to the
// general message.
QString CleanupConsentView::errorText(AccountError::Kind error, bool signInAgainNeeded)
{
    const QString signInEnded = QStringLiteral(
        "Your sign-in ended, so your choice wasn’t sent. Sign in again above, then enable cleanup. Cloud cleanup is off.");
    if (signInAgainNeeded)
        return signInEnded;
    if (error == AccountError::Kind::offline)
        return QStringLiteral(
            "You’re offline, so your choice wasn’t sent. Cloud cleanup is off. Try again when you’re connected.");
    if (error == AccountError::Kind::invalidSession)
        return signInEnded;
    return QStringLiteral("Your choice could not be saved. Cloud cleanup is off. Check your connection and try again.");
}

CleanupConsentView::CleanupConsentView(AccountModel& model, const QString& header, QWidget* parent)
    : QWidget(parent), m_model(model), m_identity(model.currentIdentity())
{
    setObjectName(QStringLiteral("account.cleanupSection"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* section = new AccountSection(header, this);
    outer->addWidget(section);
    const QFont callout = StudioFont::sized(StudioFont::callout);

    section->add(valueRow(QStringLiteral("Speech recognition"), new QLabel(QStringLiteral("On-device")), section));
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("account.cloudStatus"));
    section->add(valueRow(QStringLiteral("Cloud cleanup"), m_status, section));
    QWidget* told = secondaryText(disclosure, StudioFont::callout, section);
    told->setObjectName(QStringLiteral("account.cleanupDisclosure"));
    section->add(told);
    section->add(secondaryText(QStringLiteral("If cloud cleanup is unavailable, Cantomelle keeps the on-device result. "
                                              "Turning it off cancels pending cleanup; it cannot recall text already sent."),
        StudioFont::callout, section));

    m_dictionary = new QCheckBox(QStringLiteral("Share dictionary words"), section);
    m_dictionary->setObjectName(QStringLiteral("account.dictionaryConsent"));
    // `clicked` comes from the user and not from `setChecked`, so `refresh` can set the box
    // without starting anything.
    connect(m_dictionary, &QCheckBox::clicked, this, [this](bool on) {
        // Puts the box back to the model's value, undoing the click. Ticking an empty box gives
        // `on` as true, the box empties again, and it stays so until the model reports that the
        // dictionary is included; cancelling the question therefore needs no repair.
        refresh();
        if (on) {
            setConfirmation(Confirmation::dictionary);
            return;
        }
        startAccountTask(&m_model, [](AccountModel& account) { return account.setCleanupConsent(true, false); });
    });
    section->add(m_dictionary);
    m_dictionaryNote = secondaryText(QStringLiteral("On when you enable cleanup. Includes your saved words and "
                                                    "replacements, so Claude can preserve their spelling. Turn off to "
                                                    "send only the transcript and style."),
        StudioFont::caption, section);
    section->add(m_dictionaryNote);

    m_updating = new QWidget(section);
    m_updating->setObjectName(QStringLiteral("account.consentUpdating"));
    m_updating->setAccessibleName(QStringLiteral("Updating your choice…"));
    auto* updating = new QHBoxLayout(m_updating);
    updating->setContentsMargins(0, 0, 0, 0);
    auto* spinner = new QProgressBar(m_updating);
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setMaximumSize(80, 6);
    updating->addWidget(spinner);
    updating->addWidget(plainLabel(QStringLiteral("Updating your choice…"), callout, m_updating), 1);
    section->add(m_updating);

    m_revocation = plainLabel(QStringLiteral("Cloud cleanup is off on this device. The server has not confirmed that "
                                             "change yet. Retry when connected."),
        StudioFont::sized(bodySize), section);
    m_revocation->setObjectName(QStringLiteral("account.revocationPending"));
    section->add(m_revocation);

    m_error = plainLabel(QString(), StudioFont::sized(bodySize), section);
    m_error->setObjectName(QStringLiteral("account.consentError"));
    setTextColor(m_error, QColor(255, 149, 0));
    section->add(m_error);

    // The first two buttons share an identifier and the same slot. They stand for one action in
    // different states, and `refresh` shows at most one of them.
    m_turnOff = accountButton(QStringLiteral("Turn off cloud cleanup"), QStringLiteral("account.consentOff"), true, section);
    m_retryOff = accountButton(QStringLiteral("Retry turning off"), QStringLiteral("account.consentOff"), false, section);
    m_enable = accountButton(QStringLiteral("Enable Claude cleanup…"), QStringLiteral("account.consentEnable"), false, section);
    for (QPushButton* button : { m_turnOff, m_retryOff, m_enable }) {
        section->add(button);
        section->content().setAlignment(button, Qt::AlignLeft);
    }
    connect(m_turnOff, &QPushButton::clicked, this, &CleanupConsentView::turnOff);
    connect(m_retryOff, &QPushButton::clicked, this, &CleanupConsentView::turnOff);
    connect(m_enable, &QPushButton::clicked, this, [this] { setConfirmation(Confirmation::cleanup); });

    m_signInNote = secondaryText(
        QStringLiteral("Sign in to choose cloud cleanup. Signing in alone keeps it off."), StudioFont::caption, section);
    section->add(m_signInNote);

    connect(&m_model, &AccountModel::changed, this, [this] { m_modelChanged.request(); });
    refresh();
}

// The question is opened on the window rather than on this view, so it has to be closed here.
CleanupConsentView::~CleanupConsentView()
{
    closeAlert();
}

void CleanupConsentView::turnOff()
{
    startAccountTask(&m_model, [](AccountModel& account) { return account.setCleanupConsent(false, false); });
}

// Derives every control from the model's current values. Signed out with consent disabled, for
// example, shows "Off", a disabled enable button and the sign-in note, and hides the dictionary
// box.
void CleanupConsentView::refresh()
{
    const std::optional<QUuid> identity = m_model.currentIdentity();
    if (identity != m_identity) {
        m_identity = identity;
        // An open question was put to the previous account, so it is withdrawn rather than
        // answered for the new one.
        setConfirmation(std::nullopt);
    }
    const CleanupConsentState& consent = m_model.cleanupConsent();
    const CleanupConsentState::Kind kind = consent.kind();
    const bool busy = m_model.isBusy();
    const bool in = signedIn(m_model);
    m_status->setText(statusText(consent));

    const bool enabled = kind == CleanupConsentState::Kind::enabled;
    m_dictionary->setVisible(enabled);
    m_dictionaryNote->setVisible(enabled);
    {
        const QSignalBlocker quiet(m_dictionary);
        m_dictionary->setChecked(enabled && consent.includesDictionary());
    }
    m_dictionary->setEnabled(!busy);
    m_updating->setVisible(kind == CleanupConsentState::Kind::updating);
    // Stays usable while a change is running: it is not tied to `busy`, unlike the dictionary box
    // and the enable button.
    m_turnOff->setVisible(enabled || kind == CleanupConsentState::Kind::updating);
    m_revocation->setVisible(kind == CleanupConsentState::Kind::revocationPending);
    m_retryOff->setVisible(kind == CleanupConsentState::Kind::revocationPending);

    const bool off = kind == CleanupConsentState::Kind::disabled || kind == CleanupConsentState::Kind::failed;
    m_error->setVisible(kind == CleanupConsentState::Kind::failed);
    // The text is set just for the failed state, where the consent carries an error to explain;
    // otherwise the label is hidden and its old text does not matter.
    if (kind == CleanupConsentState::Kind::failed)
        m_error->setText(errorText(consent.error(), m_model.signInAgainNeeded()));
    m_enable->setVisible(off);
    m_enable->setEnabled(in && !busy);
    m_signInNote->setVisible(off && !in);
}

// The one place that opens a question. Asking for the question already open does nothing, a
// different one replaces it, and no value closes it.
void CleanupConsentView::setConfirmation(std::optional<Confirmation> confirmation)
{
    if (m_confirmation == confirmation)
        return;
    m_confirmation = confirmation;
    closeAlert();
    if (confirmation)
        openAlert(*confirmation);
}

void CleanupConsentView::openAlert(Confirmation confirmation)
{
    const QPointer<CleanupConsentView> self = this;
    const QPointer<AccountModel> model = &m_model;
    const auto dismissed = [self, confirmation] {
        // Ignores a dismissal caused by `closeAlert` or one from a question that is no longer
        // current. Clearing `m_confirmation` is needed after a real answer: left set, the next
        // click on the same control would look like a repeat in `setConfirmation` and open
        // nothing.
        if (self && !self->m_closingAlert && self->m_confirmation == confirmation) {
            self->m_alert = nullptr;
            self->m_confirmation.reset();
        }
    };
    if (confirmation == Confirmation::cleanup) {
        m_alert = openQuestion(window(), QStringLiteral("Enable Claude cleanup?"), cleanupMessage,
            QStringLiteral("Enable cleanup"),
            [dismissed, model] {
                dismissed();
                // The question may have been open for a while, so the conditions that enabled the
                // button are tested again at the moment of the answer.
                if (!model || !signedIn(*model) || model->isBusy())
                    return;
                startAccountTask(model, [](AccountModel& account) { return account.cleanupConsentAction(); });
            },
            QStringLiteral("Cancel"), dismissed);
    } else {
        m_alert = openQuestion(window(), QStringLiteral("Share dictionary words?"), dictionaryMessage,
            QStringLiteral("Share dictionary"),
            [dismissed, model] {
                dismissed();
                // Cleanup must also still be enabled: the call below passes true for cleanup as
                // well, so a late answer could otherwise ask to turn it on again after it was
                // switched off.
                if (!model || !signedIn(*model) || model->isBusy()
                    || model->cleanupConsent().kind() != CleanupConsentState::Kind::enabled)
                    return;
                startAccountTask(model, [](AccountModel& account) { return account.setCleanupConsent(true, true); });
            },
            QStringLiteral("Cancel"), dismissed);
    }
    // Gives "account.cleanupConfirm" or "account.dictionaryConfirm".
    m_alert->setObjectName(QStringLiteral("account.") + rawValue(confirmation) + QStringLiteral("Confirm"));
}

// Closes the box without touching `m_confirmation`, which `setConfirmation` has already set to its
// new value by then. The flag keeps the dismissal callback from clearing that value during
// `close`.
void CleanupConsentView::closeAlert()
{
    if (!m_alert)
        return;
    m_closingAlert = true;
    const QPointer<QMessageBox> alert = std::exchange(m_alert, nullptr);
    alert->close();
    m_closingAlert = false;
}

} // namespace cantomelle
