/*
 * Asks the account hooks which banners are due and shows at most one of the two. Both banners are
 * built once; refresh() runs the answers and the current section through choose() and then only
 * switches visibility.
 */
#include "app/workspace/AccountBannerGroup.h"

#include "app/workspace/ReconnectingBanner.h"
#include "app/workspace/SignInAgainBanner.h"
#include "ui/HairlineDivider.h"

#include <QVBoxLayout>

namespace cantomelle {

AccountBannerGroup::Shown AccountBannerGroup::choose(
    bool signInAgainDue, bool reconnectingDue, std::optional<Section> section)
{
    // On the Account page a due sign-in falls through, so a due reconnecting banner can still show
    // there. No section at all counts as being elsewhere.
    if (signInAgainDue && section != Section::account)
        return Shown::signInAgain;
    if (reconnectingDue)
        return Shown::reconnecting;
    return Shown::none;
}

AccountBannerGroup::AccountBannerGroup(AccountBannerHooks hooks, std::function<void()> openAccount, QWidget* parent)
    : QWidget(parent), m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("account-banners"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_signInAgain = new SignInAgainBanner(std::move(openAccount), this);
    column->addWidget(m_signInAgain);
    // Taken from the member, because the parameter has already been moved from.
    m_reconnecting = new ReconnectingBanner(m_hooks.retry, this);
    column->addWidget(m_reconnecting);
    column->addWidget(new HairlineDivider(this));
    refresh(std::nullopt);
}

void AccountBannerGroup::refresh(std::optional<Section> section)
{
    // Calling an empty std::function throws, so a missing hook is read as not due.
    const bool signInAgain = m_hooks.showsSignInAgainBanner && m_hooks.showsSignInAgainBanner();
    const bool reconnecting = m_hooks.showsReconnectingBanner && m_hooks.showsReconnectingBanner();
    m_shown = choose(signInAgain, reconnecting, section);
    m_signInAgain->setVisible(m_shown == Shown::signInAgain);
    m_reconnecting->setVisible(m_shown == Shown::reconnecting);
    // Hides the hairline too, which has no visibility switch of its own.
    setVisible(m_shown != Shown::none);
}

} // namespace cantomelle
