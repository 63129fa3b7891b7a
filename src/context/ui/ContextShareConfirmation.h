#pragma once

#include "context/ConnectedApp.h"
#include "context/ContextExport.h"
#include "runtime/Clock.h"

#include <QDialog>
#include <QUuid>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace cantomelle {

class ContextSheet;

// One share waiting for the person's confirmation; each has its own identifier.
struct ContextShareOffer {
    QUuid id = QUuid::createUuid();
    ConnectedApp app;
    // The ticked entries as exported, in export order.
    ContextExport exported;
};

// What one connected application will be able to read, and until when, before anything leaves
// the device. Share stays disabled while the entries cannot be shared now; readiness is checked
// again when shown and whenever an approval starts or ends, so an open sheet turns to the review
// warning as an approval runs out. Sends nothing: `confirm` hands back to the panel, which
// closes the sheet first. Window-modal over its parent; deletes itself when closed.
class ContextShareConfirmation final : public QDialog {
    Q_OBJECT

public:
    ContextShareConfirmation(ContextShareOffer offer, std::function<void()> confirm, QWidget* parent = nullptr);
    ~ContextShareConfirmation() override;

    const ContextShareOffer& offer() const { return m_offer; }
    ContextSheet& sheet() const { return *m_sheet; }
    bool shareable() const;
    QString countText() const;
    QString expiryText() const;

    // Checks the offer against the current time and waits for the next moment that may change it.
    void checkReadiness();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void scheduleNextCheck();

    ContextShareOffer m_offer;
    ContextSheet* m_sheet;
    QLabel* m_count;
    QLabel* m_expiry;
    QPushButton* m_share;
    std::optional<Clock::WakeId> m_wake;
};

} // namespace cantomelle
