/*
 * Shows the current hot key and lets a person type a new one in its place. Clicking Change starts
 * a capture, and an accepted key, Cancel, Escape, lost focus, hiding or destruction ends it. Both
 * ends go through beginCapture() and endCapture(), with m_recording making sure that each
 * setCapturing(true) gets one setCapturing(false). What is visible is redrawn by refresh() from
 * the hot key's state and m_recording.
 */
#include "input/shortcuts/ShortcutSettings.h"

#include "input/shortcuts/HotKey.h"
#include "input/shortcuts/ShortcutCaptureView.h"
#include "input/shortcuts/ShortcutSettingsColors.h"
#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <utility>

namespace cantomelle {

ShortcutSettings::ShortcutSettings(HotKey& hotKey, KeyPositionLookup keyPosition, QWidget* parent)
    : QWidget(parent), m_hotKey(&hotKey), m_keyPosition(std::move(keyPosition))
{
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    row->addWidget(plainLabel(QStringLiteral("Global shortcut"), StudioFont::sized(13), this));
    row->addStretch();

    auto* shown = new QWidget(this);
    auto* shownRow = new QHBoxLayout(shown);
    shownRow->setContentsMargins(0, 0, 0, 0);
    m_current = new QLabel(shown);
    m_current->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* change = new QPushButton(QStringLiteral("Change…"), shown);
    shownRow->addWidget(m_current);
    shownRow->addWidget(change);

    m_captureRow = new QWidget(this);
    auto* captureRow = new QHBoxLayout(m_captureRow);
    captureRow->setContentsMargins(0, 0, 0, 0);
    captureRow->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), m_captureRow);
    captureRow->addWidget(cancel);

    auto* content = new QWidget(this);
    m_content = new QStackedLayout(content);
    // The order matters: refresh() selects index 0 for the shown shortcut and index 1 for the
    // capture row.
    m_content->addWidget(shown);
    m_content->addWidget(m_captureRow);
    row->addWidget(content);
    rows->addLayout(row);

    auto* statusRow = new QHBoxLayout;
    m_status = plainLabel(QString(), StudioFont::sized(StudioFont::callout), this);
    m_retry = new QPushButton(QStringLiteral("Retry"), this);
    statusRow->addWidget(m_status, 1);
    statusRow->addWidget(m_retry);
    rows->addLayout(statusRow);

    connect(change, &QPushButton::clicked, this, &ShortcutSettings::beginCapture);
    connect(cancel, &QPushButton::clicked, this, &ShortcutSettings::endCapture);
    // The hot key is held by a guarded pointer, since it may be gone by the time the button is
    // clicked.
    connect(m_retry, &QPushButton::clicked, this, [this] {
        if (m_hotKey)
            m_hotKey->applyShortcut();
    });
    connect(&hotKey, &HotKey::shortcutChanged, this, &ShortcutSettings::refresh);
    connect(&hotKey, &HotKey::statusChanged, this, &ShortcutSettings::refresh);
    refresh();
}

ShortcutSettings::~ShortcutSettings()
{
    // Takes the hot key out of capturing if the widget goes away midway. The child widgets still
    // exist here, because QWidget deletes them only after this body, so refresh() can use them.
    endCapture();
}

void ShortcutSettings::beginCapture()
{
    if (m_recording || !m_hotKey)
        return;
    m_hotKey->setCapturing(true);
    m_recording = true;
    m_capture = new ShortcutCaptureView(m_captureRow);
    m_capture->onKey = [this](const QKeyEvent& event) { receiveKey(event); };
    m_capture->onCancel = [this] { endCapture(); };
    // Index 0 puts the view ahead of the stretch and the Cancel button. The cast holds because the
    // constructor gave this row a QHBoxLayout.
    static_cast<QHBoxLayout*>(m_captureRow->layout())->insertWidget(0, m_capture);
    refresh();
}

void ShortcutSettings::endCapture()
{
    if (!m_recording)
        return;
    // Cleared first, so that a nested call returns at the check above and any refresh meanwhile
    // shows the normal page.
    m_recording = false;
    if (m_capture) {
        // The view may be reporting right now: it goes once the event is done.
        m_capture->onKey = nullptr;
        // Hiding the view takes its focus away, which queues a late cancel. With the callback
        // emptied, that cancel cannot end a capture begun in the meantime.
        m_capture->onCancel = nullptr;
        m_capture->hide();
        m_capture->deleteLater();
    }
    if (m_hotKey)
        m_hotKey->setCapturing(false);
    refresh();
}

void ShortcutSettings::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Otherwise a page closed during a capture would leave the hot key in capturing mode.
    endCapture();
}

void ShortcutSettings::receiveKey(const QKeyEvent& event)
{
    const auto shortcut = shortcutFromKeyEvent(event, m_keyPosition);
    // An unusable press leaves the capture open: Ctrl on its own gives nothing, and Ctrl+Alt+D
    // typed next is saved.
    if (!shortcut || !m_hotKey)
        return;
    // Saved while the hot key is still capturing; endCapture() lifts that afterwards and redraws
    // the row.
    m_hotKey->saveShortcut(*shortcut);
    endCapture();
}

void ShortcutSettings::setRefusalExplainedBelow(bool explained)
{
    // std::exchange returns the old value, so the row is redrawn only when the flag really
    // changes.
    if (std::exchange(m_refusalExplainedBelow, explained) != explained)
        refresh();
}

QString ShortcutSettings::statusText() const
{
    // isHidden() reports only an explicit hide, so the text can be read even while the surrounding
    // window is not shown.
    return m_status->isHidden() ? QString() : m_status->text();
}

void ShortcutSettings::refresh()
{
    if (!m_hotKey)
        return;
    m_content->setCurrentIndex(m_recording ? 1 : 0);
    m_current->setText(m_hotKey->shortcut().displayText());
    QString status;
    QColor color = studioSecondaryText();
    const HotKey::Status hotKeyStatus = m_hotKey->status();
    // A problem outranks the typing hint, so a conflict stays visible during a new capture. When
    // the refusal is explained below, an unavailable shortcut falls through to the hint.
    if (hotKeyStatus == HotKey::Status::conflict) {
        status = QStringLiteral("That shortcut is unavailable. The previous shortcut is still active.");
        color = settingsProblemRed();
    } else if (hotKeyStatus == HotKey::Status::unavailable && !m_refusalExplainedBelow) {
        status = QStringLiteral("Shortcut unavailable. Use the tray icon to record.");
        color = settingsProblemRed();
    } else if (m_recording) {
        status = QStringLiteral("Press a key with Ctrl, Alt, or Super. Press Escape to cancel.");
    }
    m_status->setText(status);
    setTextColor(m_status, color);
    m_status->setHidden(status.isEmpty());
    // Retry is for an unavailable shortcut only; after a conflict the previous one still works, so
    // there is nothing to apply again.
    m_retry->setHidden(hotKeyStatus != HotKey::Status::unavailable || m_refusalExplainedBelow);
}

} // namespace cantomelle
