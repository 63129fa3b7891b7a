#pragma once

#include "account/GoogleSignInRequest.h"
#include "runtime/OncePerTurn.h"
#include "runtime/TaskHandle.h"

#include <QMessageBox>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace cantomelle {

class AccountModel;
class AccountSection;
class AccountSignInCard;
class ElidedLabel;
class GoogleSignInFlow;
class WebSignIn;

// What the account page is given besides the model. An empty factory leaves its place empty.
struct AccountViewServices {
    using ViewFactory = std::function<QWidget*(QWidget* parent)>;

    // Where the Google sign-in's page is shown; none: the button's flow fails at once.
    WebSignIn* webSignIn = nullptr;
    GoogleSignInRequest::Fetch googleFetch;
    ViewFactory otherAppSection;
    // The sync screen, and whether the sync model has a client: the Sync section shows only
    // with both.
    ViewFactory syncView;
    std::function<bool()> syncClientPresent;
};

// The account page: the heading and one outlined card of sections (the account's status
// with the sign-in card and session controls, the phone edition, Sync, recovery, cloud
// cleanup, deletion), or the sync screen under a back button. It re-reads the model on each
// change, restores the saved sign-in while on screen, checks the connection when the program
// becomes active while signed in, and asks before a deletion. Main thread.
class AccountView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int maximumWidth = 820;

    AccountView(AccountModel& model, AccountViewServices services, QWidget* parent = nullptr);
    ~AccountView() override;

    bool showsSync() const { return m_showSync; }
    void setShowSync(bool shown);
    GoogleSignInFlow& google() const { return *m_google; }
    const TaskHandle<void>& restoreTask() const { return m_restore; }
    // The open deletion alert; none while no deletion is asked for.
    QMessageBox* deletionAlert() const { return m_alert; }

    // The program's state changed; only a change to active counts.
    void applicationStateChanged(Qt::ApplicationState state);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildPage();
    QWidget* buildSyncPage();
    QWidget* buildStatus();
    QWidget* buildSync();
    QWidget* buildRecovery();
    QWidget* buildDelete();
    void refresh();
    void refreshStatus();
    void followDeletionPrompt();
    void closeAlert();
    void applyBackground();
    void start(std::function<QCoro::Task<void>(AccountModel&)> entry);

    AccountModel& m_model;
    // One re-read for the states the model passes through in one turn: each shows and hides
    // sections, which costs more than laying out the page.
    OncePerTurn m_modelChanged { *this, [this] { refresh(); } };
    AccountViewServices m_services;
    GoogleSignInFlow* m_google = nullptr;
    bool m_showSync = false;
    Qt::ApplicationState m_applicationState;
    std::optional<QUuid> m_identity;
    TaskHandle<void> m_restore;
    QPointer<QMessageBox> m_alert;
    bool m_closingAlert = false;

    QStackedWidget* m_stack = nullptr;
    QWidget* m_syncPage = nullptr;
    QWidget* m_syncSlot = nullptr;
    QLabel* m_statusSymbol = nullptr;
    QString m_shownSymbol;
    QColor m_symbolInk;
    QLabel* m_status = nullptr;
    QWidget* m_emailRow = nullptr;
    ElidedLabel* m_email = nullptr;
    QLabel* m_detail = nullptr;
    QProgressBar* m_progress = nullptr;
    AccountSignInCard* m_signInCard = nullptr;
    QPushButton* m_refresh = nullptr;
    QPushButton* m_signOut = nullptr;
    QWidget* m_otherApp = nullptr;
    AccountSection* m_sync = nullptr;
    AccountSection* m_recovery = nullptr;
    QPushButton* m_recoveryButton = nullptr;
    QWidget* m_consent = nullptr;
    AccountSection* m_delete = nullptr;
    QPushButton* m_deleteButton = nullptr;
};

} // namespace cantomelle
