/*
 * Turns the recorder's state into a column of widgets: a status line, the microphone choice, live
 * text and a recovery box. The constructor builds them once, and refresh() afterwards only
 * rewrites their content and visibility, so it has to run whenever the recorder, the fold or the
 * hint changes. Live text also has a path of its own, straight from the recorder's LiveText, and
 * both paths end in showLiveText(). The buttons act on the recorder and set no widget themselves.
 */
#include "app/workspace/StatusStrip.h"

#include "app/TrayMenuModel.h"
#include "app/workspace/MicrophonePicker.h"
#include "app/workspace/WorkspaceRules.h"
#include "dictation/LiveText.h"
#include "dictation/Recorder.h"
#include "platform/Clipboard.h"
#include "ui/OutlinedBox.h"
#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"
#include "ui/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace cantomelle {

namespace {

const QString copyResultTitle = QStringLiteral("Copy result");

} // namespace

StatusStrip::StatusStrip(Recorder& recorder, Clipboard& clipboard, QWidget* parent)
    : QWidget(parent), m_recorder(recorder), m_clipboard(clipboard)
{
    setObjectName(QStringLiteral("status-strip"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(buildStatusLine());

    m_microphone = new MicrophonePicker(m_recorder.audioInput(), this);
    layout->addWidget(m_microphone, 0, Qt::AlignLeft);

    m_liveText = plainLabel(QString(), StudioFont::sized(StudioFont::callout), this);
    m_liveText->setObjectName(QStringLiteral("live-text"));
    // Caps the label at liveTextLines lines of its own font, so long speech cannot keep pushing
    // the page down: with a line spacing of 16 the cap is 48.
    m_liveText->setMaximumHeight(QFontMetrics(m_liveText->font()).lineSpacing() * liveTextLines);
    m_liveText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(m_liveText);
    // Partial results arrive many times a second: only the line follows them.
    connect(&m_recorder.liveText(), &LiveText::textChanged, this, &StatusStrip::showLiveText);

    layout->addWidget(buildRecovery());
}

QWidget* StatusStrip::buildStatusLine()
{
    m_statusLine = new QWidget(this);
    auto* row = new QHBoxLayout(m_statusLine);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    m_icon = new QLabel(m_statusLine);
    m_icon->setFixedSize(16, 16);
    m_icon->setAlignment(Qt::AlignCenter);
    row->addWidget(m_icon);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    m_state = plainLabel(QString(), StudioFont::sized(13, QFont::Medium), m_statusLine);
    m_state->setObjectName(QStringLiteral("status"));
    m_state->setMaximumHeight(QFontMetrics(m_state->font()).lineSpacing() * 2);
    m_state->setTextInteractionFlags(Qt::TextSelectableByMouse);
    texts->addWidget(m_state);
    m_hint = plainLabel(QString(), StudioFont::sized(11), m_statusLine);
    m_hint->setObjectName(QStringLiteral("status-hint"));
    setTextColor(m_hint, studioSecondaryText());
    texts->addWidget(m_hint);
    row->addLayout(texts, 1);
    row->addSpacing(8);

    m_cancel = new QPushButton(TrayMenuTexts::cancel, m_statusLine);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_recorder.cancel(TrayMenuTexts::cancelledReason); });
    row->addWidget(m_cancel);
    return m_statusLine;
}

QWidget* StatusStrip::buildRecovery()
{
    m_recovery = new OutlinedBox(8, this);
    m_recovery->setObjectName(QStringLiteral("recovery"));
    auto* row = new QHBoxLayout(m_recovery);
    row->setContentsMargins(12, 12, 12, 12);
    row->setAlignment(Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(6);
    QLabel* caption
        = plainLabel(QStringLiteral("Last result · available to copy"), StudioFont::sized(StudioFont::caption), m_recovery);
    setTextColor(caption, studioAccent());
    column->addWidget(caption);
    auto* scroll = new QScrollArea(m_recovery);
    scroll->setFrameShape(QFrame::NoFrame);
    // The label goes in while it is still empty. A resizable widget lets the scroll area fit it
    // again when refresh() puts a longer text in; otherwise it would keep its first size.
    scroll->setWidgetResizable(true);
    scroll->setMaximumHeight(recoveryHeight);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_recoveryText = plainLabel(QString(), StudioFont::sized(13), scroll);
    m_recoveryText->setObjectName(QStringLiteral("recovery-text"));
    m_recoveryText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_recoveryText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scroll->setWidget(m_recoveryText);
    column->addWidget(scroll);
    row->addLayout(column, 1);
    auto* copy = new QPushButton(copyResultTitle, m_recovery);
    copy->setObjectName(QStringLiteral("copy-recovery-result"));
    copy->setAccessibleName(copyResultTitle);
    connect(copy, &QPushButton::clicked, this, &StatusStrip::copyResult);
    row->addWidget(copy, 0, Qt::AlignTop);
    return m_recovery;
}

void StatusStrip::refresh(bool folded, const QString& hint)
{
    const bool recording = m_recorder.recording();
    const bool busy = m_recorder.busy();
    const QString& state = m_recorder.state();

    // statusLineVisible() does not read hasRecoveryText, so the constant false has no effect on
    // the answer.
    m_statusLine->setVisible(WorkspaceRules::statusLineVisible(
        folded, { .recording = recording, .busy = busy, .hasRecoveryText = false, .state = state }));
    // refresh() follows each recorder change, so the symbol is drawn again only when recording
    // starts or stops. m_iconDrawn forces the first drawing: m_iconRecording starts as false, and
    // an idle recorder would otherwise match it and leave the label without a picture.
    if (!m_iconDrawn || m_iconRecording != recording) {
        m_iconDrawn = true;
        m_iconRecording = recording;
        m_icon->setPixmap(recording
                ? Symbols::pixmap(QStringLiteral("waveform"), 16, studioAccent(), devicePixelRatioF())
                : Symbols::pixmap(QStringLiteral("circle.fill"), 6, studioSecondaryText(), devicePixelRatioF()));
    }
    m_state->setText(state);
    m_hint->setText(hint);
    m_cancel->setVisible(recording || busy);

    m_microphone->setVisible(!recording && !busy);
    // Visibility of the live text also depends on recording, which can change without a
    // textChanged signal, so the current text is passed through again here.
    showLiveText(m_recorder.liveText().text());

    const std::optional<QString>& recovery = m_recorder.recoveryText();
    // A result that waits for copying stays hidden during the next dictation and comes back once
    // the recorder is idle, provided the recorder still holds it.
    m_recovery->setVisible(recovery.has_value() && !recording && !busy);
    m_recoveryText->setText(recovery.value_or(QString()));
}

void StatusStrip::showLiveText(const QString& text)
{
    m_liveText->setText(text);
    // Text left over after recording stops is hidden by the first test, and a recording that has
    // produced no words yet takes no space because of the second.
    m_liveText->setVisible(m_recorder.recording() && !text.isEmpty());
}

void StatusStrip::copyResult()
{
    // The recorder supplies the text and this callback does the writing. Its return value is what
    // setText() reports, so the recorder learns how the copy went.
    m_recorder.copyRecoveryText([this](const QString& text) {
        m_clipboard.clearContents();
        return m_clipboard.setText(text);
    });
}

bool StatusStrip::statusLineShown() const
{
    // isHidden() reads the widget's own flag. isVisible() would also be false while a parent is
    // hidden or the window is not yet shown, so these queries would give other answers before the
    // first show.
    return !m_statusLine->isHidden();
}

bool StatusStrip::microphoneShown() const
{
    return !m_microphone->isHidden();
}

bool StatusStrip::liveTextShown() const
{
    return !m_liveText->isHidden();
}

bool StatusStrip::recoveryShown() const
{
    return !m_recovery->isHidden();
}

QString StatusStrip::stateText() const
{
    return m_state->text();
}

} // namespace cantomelle
