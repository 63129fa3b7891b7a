#pragma once

#include "accountui/AccountView.h"

#include <QWidget>

#include <functional>

namespace cantomelle {

class AccountModel;

// The Account section's page: the Wispr Flow switch card while signed in, then the account
// page itself.
class AccountPage final : public QWidget {
    Q_OBJECT

public:
    using CardFactory = std::function<QWidget*(QWidget* parent)>;

    AccountPage(AccountModel& model, CardFactory switchCard, AccountViewServices services, QWidget* parent = nullptr);

    AccountView& view() const { return *m_view; }
    QWidget* switchCard() const { return m_card; }

private:
    void refresh();

    AccountModel& m_model;
    CardFactory m_switchCard;
    QWidget* m_cardSlot = nullptr;
    QWidget* m_card = nullptr;
    AccountView* m_view = nullptr;
};

} // namespace cantomelle
