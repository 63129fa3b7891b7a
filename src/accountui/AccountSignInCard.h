#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace cantomelle {

class AccountModel;
class GoogleSignInButton;
class GoogleSignInFlow;

// The sign-in card: the Google button with its Cancel while the browser is open, "or use
// email" when a provider is offered, the address field and the link button. Keeps the typed
// address for the page's life; re-read by `refresh`.
class AccountSignInCard final : public QWidget {
    Q_OBJECT

public:
    AccountSignInCard(AccountModel& model, GoogleSignInFlow& google, QWidget* parent = nullptr);

    void refresh();
    QString email() const;

private:
    AccountModel& m_model;
    GoogleSignInFlow& m_google;
    GoogleSignInButton* m_googleButton = nullptr;
    QPushButton* m_cancelGoogle = nullptr;
    QLabel* m_orUseEmail = nullptr;
    QLineEdit* m_email = nullptr;
    QPushButton* m_send = nullptr;
};

} // namespace cantomelle
