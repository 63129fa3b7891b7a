/*
 * Builds the settings section and ties each control to the stored defaults. Controls take their
 * initial state from the defaults before their signals are connected, so opening the section
 * writes nothing. After that a change is stored at once, and the placement and idle controls then
 * tell the panel to show it. The sound buttons share one player, created on first use.
 */
#include "recordingpanel/RecordingControls.h"

#include "recordingfeedback/RecordingFeatureSettings.h"
#include "recordingpanel/RecordingPanel.h"
#include "recordingpanel/RecordingPanelPlacement.h"
#include "recordingfeedback/RecordingSounds.h"
#include "runtime/UserDefaults.h"
#include "ui/PlainLabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>
#include <utility>

namespace cantomelle {

RecordingControls::RecordingControls(UserDefaults& defaults, RecordingPanel& panel,
    std::function<std::unique_ptr<RecordingSounds>()> makeSounds, QWidget* parent)
    : QWidget(parent)
    , m_defaults(defaults)
    , m_panel(panel)
    , m_makeSounds(std::move(makeSounds))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* position = new QFormLayout;
    m_placement = new QComboBox;
    const std::array<std::pair<RecordingPanelPlacement, QString>, 3> placements { {
        { RecordingPanelPlacement::bottom, QStringLiteral("Bottom center") },
        { RecordingPanelPlacement::bottomRight, QStringLiteral("Bottom right") },
        { RecordingPanelPlacement::left, QStringLiteral("Left side") },
    } };
    // Each item carries the raw value as its data, which is what gets stored; the visible titles
    // can change without touching saved settings.
    for (const auto& [placement, title] : placements)
        m_placement->addItem(title, rawValue(placement));
    // Must come before the connect below, otherwise restoring the saved choice would write it back
    // and open the preview popup.
    m_placement->setCurrentIndex(m_placement->findData(rawValue(storedPlacement(m_defaults))));
    m_placement->setAccessibleName(QStringLiteral("Control position"));
    position->addRow(QStringLiteral("Control position"), m_placement);
    layout->addLayout(position);
    connect(m_placement, &QComboBox::currentIndexChanged, this, [this] {
        // Stored before the preview is requested, so the new position is already in the defaults
        // when the panel is called.
        m_defaults.setString(kRecordingPanelPlacementKey, m_placement->currentData().toString());
        m_panel.previewMicrophonePopup();
    });

    QCheckBox* idle = addToggle(QStringLiteral("Show edge control when idle"), kEdgeLauncherEnabledKey);
    // addToggle has already connected the slot that stores the value. Qt runs slots in connection
    // order, so the default is written before the panel refreshes.
    connect(idle, &QCheckBox::toggled, this, [this] { m_panel.refresh(); });
    layout->addWidget(idle);

    auto* preview = new QPushButton(QStringLiteral("Preview microphone popup"));
    connect(preview, &QPushButton::clicked, this, [this] { m_panel.previewMicrophonePopup(); });
    // Widgets here are created without a parent; adding them to the layout makes this section
    // their owner.
    layout->addWidget(preview, 0, Qt::AlignLeft);
    layout->addWidget(addToggle(QStringLiteral("Start & stop sounds"), kRecordingSoundsKey));
    // No haptics row: Linux desktops have no haptic trackpad to switch.

    auto* previews = new QHBoxLayout;
    previews->setSpacing(8);
    auto* start = new QPushButton(QStringLiteral("Preview start sound"));
    auto* stop = new QPushButton(QStringLiteral("Preview stop sound"));
    connect(start, &QPushButton::clicked, this, [this] { soundPreview().play(RecordingCue::start); });
    connect(stop, &QPushButton::clicked, this, [this] { soundPreview().play(RecordingCue::stop); });
    previews->addWidget(start);
    previews->addWidget(stop);
    previews->addStretch();
    layout->addLayout(previews);

    auto* footnote = new QLabel(QStringLiteral(
        "Hover or click the indicator to dictate, record a personal note, or record an app with your microphone. "
        "Each recording action has an audio source menu. Recording and recovery controls stay visible when the "
        "idle indicator is hidden."));
    footnote->setWordWrap(true);
    footnote->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(footnote);
}

// Defined here because the unique_ptr members need the complete RecordingSounds type to destroy
// it, and the header only declares that class.
RecordingControls::~RecordingControls() = default;

QCheckBox* RecordingControls::addToggle(const QString& title, const QString& key)
{
    // Qt reads an ampersand in button text as a shortcut marker, and a title such as "Start & stop
    // sounds" contains one, so the text is converted first. The accessible name takes the title as
    // it is.
    auto* toggle = new QCheckBox(literalButtonText(title));
    toggle->setAccessibleName(title);
    toggle->setChecked(recordingFeatureEnabled(m_defaults, key));
    // The key is captured by value because the slot outlives the caller's string. Connecting after
    // setChecked keeps the initial state from being written as a user choice.
    connect(toggle, &QCheckBox::toggled, this, [this, key](bool on) { m_defaults.setBoolean(key, on); });
    return toggle;
}

RecordingSounds& RecordingControls::soundPreview()
{
    // Creation waits for the first click, so opening the settings makes no player. The result is
    // dereferenced directly, so the factory must not return null.
    if (!m_soundPreview)
        m_soundPreview = m_makeSounds();
    return *m_soundPreview;
}

} // namespace cantomelle
