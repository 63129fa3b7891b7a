#pragma once

#include "account/GoogleSignInRequest.h"
#include "runtime/TaskHandle.h"

#include <QObject>
#include <QPointer>

namespace cantomelle {

class AccountModel;
class WebSignIn;

// The Google button's sign-in in the browser: the program's own authorisation when a client
// identifier is configured, else the backend's hosted one; the model takes the outcome
// either way. `sheetOpen` is true from the tap until the road taken has ended; a tap while it
// is true does nothing. Main thread.
class GoogleSignInFlow final : public QObject {
    Q_OBJECT

public:
    static inline const QString hostedScheme = QStringLiteral("cantomelle");

    GoogleSignInFlow(AccountModel& model, WebSignIn* browser, GoogleSignInRequest::Fetch fetch, QObject* parent = nullptr);

    bool sheetOpen() const { return m_sheetOpen; }
    // The button's tap.
    void start();
    // Stops waiting for the browser; the model hears that the person cancelled.
    void cancel();

Q_SIGNALS:
    void changed();

private:
    static QCoro::Task<void> run(QPointer<GoogleSignInFlow> self, QPointer<AccountModel> model, WebSignIn* browser,
        GoogleSignInRequest::Fetch fetch, CancelToken cancel);
    void setSheetOpen(bool open);

    QPointer<AccountModel> m_model;
    WebSignIn* m_browser;
    GoogleSignInRequest::Fetch m_fetch;
    bool m_sheetOpen = false;
    TaskHandle<void> m_task;
};

} // namespace cantomelle
