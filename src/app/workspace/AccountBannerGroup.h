#pragma once

#include "app/workspace/Section.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace cantomelle {

class ReconnectingBanner;
class SignInAgainBanner;

// What the account tells the workspace's banners. Empty hooks: no banner ever shows.
struct AccountBannerHooks {
    std::function<bool()> showsSignInAgainBanner;
    std::function<bool()> showsReconnectingBanner;
    // Calls `changed` on `receiver`'s thread after each change of the two, while `receiver` lives.
    std::function<void(QObject* receiver, std::function<void()> changed)> watch;
    // "Try now": one refresh of the account.
    std::function<void()> retry;
};

// At most one account banner under the error banner, each followed by a hairline: the
// sign-in-again banner when it is due and the Account page is not on show, else the
// reconnecting banner when it is due.
class AccountBannerGroup final : public QWidget {
    Q_OBJECT

public:
    enum class Shown { none, signInAgain, reconnecting };

    static Shown choose(bool signInAgainDue, bool reconnectingDue, std::optional<Section> section);

    // `openAccount` shows the Account page.
    AccountBannerGroup(AccountBannerHooks hooks, std::function<void()> openAccount, QWidget* parent = nullptr);

    void refresh(std::optional<Section> section);
    Shown shown() const { return m_shown; }

private:
    AccountBannerHooks m_hooks;
    Shown m_shown = Shown::none;
    SignInAgainBanner* m_signInAgain = nullptr;
    ReconnectingBanner* m_reconnecting = nullptr;
};

} // namespace cantomelle
