/*
 * Builds the sign-in form and keeps its controls in step with the account model and the Google
 * flow. The constructor creates the widgets and wires them, and refresh alone sets what is shown
 * and enabled. It runs once at the end of construction, on every edit of the address and whenever
 * the flow reports a change. Clicks go to the flow or start a model task.
 */
#include "accountui/AccountSignInCard.h"

#include "account/AccountModel.h"
#include "accountui/AccountTasks.h"
#include "accountui/GoogleSignInButton.h"
#include "accountui/GoogleSignInFlow.h"
#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace cantomelle {

// The card keeps references only, so the model and the flow must outlive it.
AccountSignInCard::AccountSignInCard(AccountModel& model, GoogleSignInFlow& google, QWidget* parent)
    : QWidget(parent), m_model(model), m_google(google)
{
    setObjectName(QStringLiteral("account.signInCard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* googleRow = new QHBoxLayout;
    m_googleButton = new GoogleSignInButton(this);
    // The stretch of 1 lets the Google button take the row's spare width, all of it while Cancel
    // is hidden.
    googleRow->addWidget(m_googleButton, 1);
    m_cancelGoogle = accountButton(QStringLiteral("Cancel"), QStringLiteral("account.cancelGoogle"), false, this);
    googleRow->addWidget(m_cancelGoogle);
    column->addLayout(googleRow);
    connect(m_googleButton, &QAbstractButton::clicked, &m_google, &GoogleSignInFlow::start);
    connect(m_cancelGoogle, &QPushButton::clicked, &m_google, &GoogleSignInFlow::cancel);

    m_orUseEmail = plainLabel(QStringLiteral("or use email"), StudioFont::sized(StudioFont::caption), this);
    m_orUseEmail->setObjectName(QStringLiteral("account.orUseEmail"));
    m_orUseEmail->setAlignment(Qt::AlignHCenter);
    setTextColor(m_orUseEmail, studioSecondaryText());
    column->addWidget(m_orUseEmail);

    m_email = new QLineEdit(this);
    m_email->setObjectName(QStringLiteral("account.email"));
    m_email->setPlaceholderText(QStringLiteral("Email address"));
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    column->addWidget(m_email);
    // refresh uses m_send, which doesn't exist yet, so the text must not be changed before that
    // button is made.
    connect(m_email, &QLineEdit::textChanged, this, &AccountSignInCard::refresh);

    // Starts without a label because refresh picks one from the model's state.
    m_send = accountButton(QString(), QStringLiteral("account.send"), false, this);
    column->addWidget(m_send, 0, Qt::AlignLeft);
    connect(m_send, &QPushButton::clicked, this, [this] {
        // The address is copied at the click, so later typing can't alter what the running task
        // sends.
        const QString typed = m_email->text();
        startAccountTask(&m_model, [typed](AccountModel& model) { return model.sendSignInLink(typed); });
    });
    connect(&m_google, &GoogleSignInFlow::changed, this, &AccountSignInCard::refresh);
    // Must come after all widgets are made, as refresh dereferences each of them.
    refresh();
}

QString AccountSignInCard::email() const
{
    return m_email->text();
}

void AccountSignInCard::refresh()
{
    const bool busy = m_model.isBusy();
    const SignInOptions& options = m_model.signInOptions();
    m_googleButton->setVisible(options.google);
    // An open sheet blocks a second start even when the model isn't busy.
    m_googleButton->setEnabled(!busy && !m_google.sheetOpen());
    // Cancel depends on the sheet alone and not on busy, so the person can always leave an open
    // sheet.
    m_cancelGoogle->setVisible(options.google && m_google.sheetOpen());
    // The words divide email from another way of signing in, so they go when there is none.
    m_orUseEmail->setVisible(options.apple || options.google);
    m_email->setEnabled(!busy);
    m_send->setText(m_model.state().kind() == AccountState::Kind::awaitingEmail ? QStringLiteral("Send another link")
                                                                                : QStringLiteral("Send sign-in link"));
    // Trimming serves only this test, so blanks alone don't enable the button; the text is passed
    // to the model as typed.
    m_send->setEnabled(!busy && !m_email->text().trimmed().isEmpty());
}

} // namespace cantomelle
