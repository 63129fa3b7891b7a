/*
 * Keeps a combo box in step with the audio input. A choice by the user is written to the input,
 * and the input's signals rebuild the list through fill(), which also runs once at construction.
 * The input must outlive the picker, which holds it by reference.
 */
#include "app/workspace/MicrophonePicker.h"

#include "dictation/AudioInput.h"
#include "dictation/MicrophoneItems.h"
#include "ui/ElidingComboBox.h"
#include "ui/PlainLabel.h"
#include "ui/StudioFont.h"

#include <QHBoxLayout>
#include <QLabel>

namespace cantomelle {

MicrophonePicker::MicrophonePicker(AudioInput& input, QWidget* parent) : QWidget(parent), m_input(input)
{
    setMaximumWidth(maximumWidth);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    QLabel* title = plainLabel(QStringLiteral("Microphone"), StudioFont::sized(13), this);
    title->setWordWrap(false);
    row->addWidget(title);
    m_box = new ElidingComboBox(this);
    m_box->setObjectName(QStringLiteral("microphone.selector"));
    m_box->setAccessibleName(QStringLiteral("Microphone"));
    m_box->setToolTip(QStringLiteral("System Default follows the sound settings. A selected microphone applies only "
                                     "to Cantomelle. Changes apply to the next recording."));
    row->addWidget(m_box, 1);
    title->setBuddy(m_box);

    // activated reports the user's choices, not index changes made by code. The flag also blocks
    // any write to the input while fill() is rebuilding the box.
    connect(m_box, &QComboBox::activated, this, [this](int index) {
        if (!m_filling)
            m_input.setSelectedUID(m_box->itemData(index).toString());
    });
    connect(&m_input, &AudioInput::devicesChanged, this, &MicrophonePicker::fill);
    connect(&m_input, &AudioInput::defaultIDChanged, this, &MicrophonePicker::fill);
    connect(&m_input, &AudioInput::selectedUIDChanged, this, &MicrophonePicker::fill);
    fill();
}

void MicrophonePicker::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The list re-fills when the input signals what changed.
    m_input.refreshDevices();
}

void MicrophonePicker::fill()
{
    // Clearing and adding items changes the current index along the way, so the flag stays up
    // until the final selection is in place.
    m_filling = true;
    m_box->clear();
    for (const MicrophoneItem& item : microphoneItems(m_input))
        m_box->addItem(item.title, item.uid);
    // findData gives -1 when no item carries the selected UID, and max turns that into 0, the
    // first item. A match at row 2 stays 2.
    m_box->setCurrentIndex(std::max(0, m_box->findData(m_input.selectedUID())));
    m_filling = false;
}

} // namespace cantomelle
