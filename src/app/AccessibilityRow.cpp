/*
 * Shows the accessibility step and keeps it in step with the system by polling. A spawned loop
 * calls the refresh callback, and the permissions' changed signal then brings update(), which sets
 * the texts and shows or hides the row. The click goes through the permissions too, and its answer
 * only decides whether the helper panel opens.
 */
#include "app/AccessibilityRow.h"

#include "setup/Permissions.h"
#include "setup/views/SetupHelperPanel.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace cantomelle {

namespace {

const QString kTitle = QStringLiteral("Accessibility");
const QString kExplanation = QStringLiteral("This lets Cantomelle read the field where your cursor is and put your "
                                            "words there. Click Turn on. Apps that were already open may need a "
                                            "restart.");
const QString kTurnOn = QStringLiteral("Turn on");
const QString kWaiting = QStringLiteral("Waiting for accessibility. This moves on by itself.");

QLabel* wrapping(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    // Plain text keeps Qt from reading markup into a string, such as the typing message that comes
    // from the permissions.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

AccessibilityRow::AccessibilityRow(
    Permissions& permissions, SetupHelperPanel& helper, std::function<void()> refreshFacts, QWidget* parent)
    : QWidget(parent), m_permissions(permissions), m_helper(helper), m_refreshFacts(std::move(refreshFacts))
{
    setObjectName(QStringLiteral("setup.accessibility"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 16, 0, 0);
    m_status = wrapping(QString(), this);
    QFont bold = m_status->font();
    bold.setBold(true);
    m_status->setFont(bold);
    layout->addWidget(m_status);
    layout->addWidget(wrapping(kExplanation, this));
    m_typing = wrapping(QString(), this);
    layout->addWidget(m_typing);
    m_waiting = wrapping(kWaiting, this);
    layout->addWidget(m_waiting);
    m_turnOn = new QPushButton(kTurnOn, this);
    m_turnOn->setObjectName(QStringLiteral("setup.accessibility.turnOn"));
    connect(m_turnOn, &QPushButton::clicked, this, &AccessibilityRow::turnOn);
    layout->addWidget(m_turnOn, 0, Qt::AlignLeft);
    connect(&m_permissions, &Permissions::changed, this, &AccessibilityRow::update);
    // Fills the labels and sets the visibility from the present state, without waiting for a first
    // signal.
    update();
    m_refreshing = spawn([row = QPointer<AccessibilityRow>(this)](CancelToken token) {
        return refreshWhileOpen(row, std::move(token));
    });
}

void AccessibilityRow::turnOn()
{
    // Never reset, so the waiting line returns if accessibility is turned off again after a click.
    m_asked = true;
    update();
    // The answer comes later; the helper shows only when it is still off.
    m_permissions.requestAccessibility([row = QPointer<AccessibilityRow>(this)](bool enabled) {
        if (row && !enabled)
            row->m_helper.show();
    });
}

// Hides QWidget::update(), so a call in this class rebuilds the row's contents and does not
// schedule a repaint.
void AccessibilityRow::update()
{
    const bool on = m_permissions.accessibility();
    // Closes the helper whichever way accessibility came on, by the button or in the system's
    // settings.
    if (on)
        m_helper.hide();
    m_status->setText(kTitle + QStringLiteral(": ") + (on ? QStringLiteral("On") : QStringLiteral("Off")));
    const std::optional<QString> typing = m_permissions.typingUnavailable();
    m_typing->setText(typing.value_or(QString()));
    m_typing->setVisible(typing.has_value());
    m_waiting->setVisible(m_asked && !on);
    // The row is hidden, not deleted: it stays connected and shows again if accessibility goes
    // off.
    setVisible(!on);
}

QCoro::Task<void> AccessibilityRow::refreshWhileOpen(QPointer<AccessibilityRow> row, CancelToken token)
{
    try {
        // Refreshes at once and then after each sleep. The weak pointer is tested after every
        // wait, before the row is touched again; cancelling the token ends the sleep by throwing
        // Cancelled.
        while (row) {
            row->m_refreshFacts();
            co_await clock().sleepFor(refreshInterval, token);
        }
    } catch (const Cancelled&) {
        // The window closed.
    }
}

} // namespace cantomelle
