/*
 * Builds the screen from which a note is started or a recording imported. The chosen mode lives in
 * m_selected: a pick changes it and calls refresh(), and the session first hears of it when the
 * record button calls start(). refresh() copies the session's state into the widgets and is safe
 * to repeat, but nothing here connects to the session's change signal, so session changes appear
 * when it is called from outside. Parts with a missing source are not built, which is why their
 * pointers are tested before use.
 */
#include "notecapture/views/NoteReadyHeader.h"

#include "notecapture/NoteSession.h"
#include "notecapture/views/CaptureSourceMenu.h"
#include "notecapture/views/MeetingSourceLabel.h"
#include "notecapture/views/NoteReadyControls.h"
#include "ui/PlainLabel.h"
#include "ui/PrimaryButton.h"
#include "ui/SegmentedPicker.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"
#include "ui/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace cantomelle {

namespace {

constexpr int kModePickerWidth = 230;
constexpr int kMicrophoneWidth = 350;

// Returns the labelled box, which is what gets laid out, and hands the picker inside it back
// through `picker` for the caller to connect.
QWidget* modePicker(SegmentedPicker*& picker, QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("note.capture.mode"));
    box->setAccessibleName(QStringLiteral("Record"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("Record"), box));
    // The order fixes the indices used by onPick and refresh(): 0 is voice, 1 is both sides.
    picker = new SegmentedPicker({ rawValue(NoteCaptureMode::voice), rawValue(NoteCaptureMode::bothSides) }, box);
    picker->setFixedWidth(kModePickerWidth);
    row->addWidget(picker);
    return box;
}

QLabel* hint(const QString& text, QWidget* parent)
{
    QLabel* label = plainLabel(text, StudioFont::sized(StudioFont::caption), parent);
    setTextColor(label, studioSecondaryText());
    return label;
}

} // namespace

NoteReadyHeader::NoteReadyHeader(NoteSession& session, NoteReadySources sources, QWidget* parent)
    : QWidget(parent), m_session(&session)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);

    QWidget* mode = modePicker(m_mode, this);
    // The pick is only stored and shown; no capture starts or changes here.
    m_mode->onPick = [this](int index) {
        m_selected = index == 1 ? NoteCaptureMode::bothSides : NoteCaptureMode::voice;
        refresh();
    };
    // A fixed width sets both minimum and maximum, so NoteReadyControls measures 350 whatever the
    // picker's own hint says.
    if (sources.microphonePicker)
        sources.microphonePicker->setFixedWidth(kMicrophoneWidth);
    m_record = new PrimaryButton(QStringLiteral("Record note"), false, this);
    m_record->setObjectName(QStringLiteral("note.capture.start"));
    m_record->setSymbol(QStringLiteral("mic.fill"));
    // The mode is read at the click, not when the connection is made, so the latest pick counts.
    // The session pointer is tested because the session may be destroyed before this widget.
    connect(m_record, &QPushButton::clicked, this, [this] {
        if (m_session)
            m_session->start(m_selected);
    });
    m_import = new QPushButton(QStringLiteral("Import recording…"), this);
    m_import->setObjectName(QStringLiteral("note.capture.import"));
    m_import->setIcon(Symbols::icon(QStringLiteral("square.and.arrow.down"), 14, palette().color(QPalette::ButtonText)));
    m_import->setToolTip(QStringLiteral("Transcribe an audio or video file saved on this computer"));
    // Read after the record button has its text and symbol, so that the import button is at least
    // as tall as the finished one.
    m_import->setMinimumHeight(m_record->sizeHint().height());
    connect(m_import, &QPushButton::clicked, this, &NoteReadyHeader::importRequested);
    // The four controls become children of m_controls, including the microphone picker that came
    // from outside; a null picker is accepted.
    m_controls = new NoteReadyControls(mode, sources.microphonePicker, m_record, m_import, this);
    stack->addWidget(m_controls);

    auto* status = new QHBoxLayout;
    m_message = plainLabel(QString(), StudioFont::sized(StudioFont::callout), this);
    setTextColor(m_message, studioSecondaryText());
    // Up to one line's width, wrapping only when the row is narrower; the menu follows it.
    status->addWidget(m_message, 1);
    // The menu needs an audio input, while the meeting selection is passed as a pointer and may be
    // null.
    if (sources.input) {
        m_sources = new CaptureSourceMenu(*sources.input, sources.meeting, this);
        status->addWidget(m_sources);
    }
    status->addStretch(0);
    stack->addLayout(status);
    if (sources.meeting) {
        m_meetingLabel = new MeetingSourceLabel(*sources.meeting, this);
        stack->addWidget(m_meetingLabel);
    }

    m_retry = new QPushButton(QStringLiteral("Retry recovery"), this);
    connect(m_retry, &QPushButton::clicked, this, [this] {
        if (m_session)
            m_session->recoverDraft();
    });
    stack->addWidget(m_retry, 0, Qt::AlignLeading);
    m_modeHint = hint(QString(), this);
    stack->addWidget(m_modeHint);
    QLabel* importHint = hint(QStringLiteral("Already recorded it? Import an audio or video file, or drop one here. It’s "
                                             "transcribed on this computer and your file isn’t changed."),
                              this);
    importHint->setObjectName(QStringLiteral("note.capture.import-hint"));
    stack->addWidget(importHint);
    // Comes last, since refresh() writes to widgets created throughout the constructor.
    refresh();
}

void NoteReadyHeader::refresh()
{
    if (!m_session)
        return;
    const NoteSession& session = *m_session;
    // The picker follows m_selected, so the two agree from the first refresh on.
    m_mode->select(m_selected == NoteCaptureMode::bothSides ? 1 : 0);
    // While the recovery file cannot be read, recording is disabled and the retry button below is
    // shown. Importing follows the session's separate canImport() answer.
    m_record->setEnabled(!session.recoveryUnreadable());
    m_import->setEnabled(session.canImport());
    m_message->setText(session.message());
    // The label stretches in its row, so without this limit it would push the source menu to the
    // far edge. The 2 is slack against wrapping: a message 180 wide may take up to 182.
    m_message->setMaximumWidth(m_message->fontMetrics().horizontalAdvance(session.message()) + 2);
    const bool bothSides = m_selected == NoteCaptureMode::bothSides;
    // The menu's meeting part, the meeting label and the mode hint all follow the same choice and
    // change together.
    if (m_sources)
        m_sources->setIncludesMeeting(bothSides);
    if (m_meetingLabel)
        m_meetingLabel->setVisible(bothSides);
    m_retry->setVisible(session.recoveryUnreadable());
    m_modeHint->setText(bothSides
            ? QStringLiteral("Choose one meeting app and let everyone know you’re recording. Only the transcript is kept.")
            : QStringLiteral("Your microphone. A local transcript. No audio saved."));
}

} // namespace cantomelle
