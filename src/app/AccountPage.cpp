/*
 * Stacks a slot for the switch card above the account view. The slot is a fixed place in the
 * column, so the card can come and go with the sign-in while the view below it stays. The model's
 * changed signal drives refresh().
 */
#include "app/AccountPage.h"

#include "account/AccountModel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace cantomelle {

AccountPage::AccountPage(AccountModel& model, CardFactory switchCard, AccountViewServices services, QWidget* parent)
    : QWidget(parent), m_model(model), m_switchCard(std::move(switchCard))
{
    setObjectName(QStringLiteral("account-page"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_cardSlot = new QWidget(this);
    auto* slot = new QHBoxLayout(m_cardSlot);
    slot->setContentsMargins(28, 20, 28, 0);
    column->addWidget(m_cardSlot);
    m_view = new AccountView(m_model, std::move(services), this);
    column->addWidget(m_view, 1);
    connect(&m_model, &AccountModel::changed, this, &AccountPage::refresh);
    refresh();
}

void AccountPage::refresh()
{
    const bool signedIn = m_model.state().kind() == AccountState::Kind::signedIn;
    // Builds the card once per sign-in; repeated signals while signed in keep the existing one.
    // The factory must return a widget, as it is used straight away.
    if (signedIn && !m_card && m_switchCard) {
        m_card = m_switchCard(m_cardSlot);
        m_card->setMaximumWidth(AccountView::maximumWidth);
        m_cardSlot->layout()->addWidget(m_card);
    } else if (!signedIn && m_card) {
        // Deleting the card also takes it out of the slot's layout, and the cleared pointer lets
        // the next sign-in build a new one.
        delete std::exchange(m_card, nullptr);
    }
    m_cardSlot->setVisible(m_card != nullptr);
}

} // namespace cantomelle
