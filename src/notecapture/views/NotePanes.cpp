/*
 * Shows a note's growing transcript and its editable thoughts on two stacked pages, and keeps both
 * equal to the session's draft. Typing goes to the session at once, then a queued refresh() reads
 * the draft back, so the session has the last word on the text. Nothing here connects to the
 * session's own signals: transcript growth, the warning and the empty text follow when refresh()
 * is called. Picker segments and stack pages share the same indices, 0 for the transcript and 1
 * for the thoughts.
 */
#include "notecapture/views/NotePanes.h"

#include "notecapture/NoteSession.h"
#include "ui/HairlineDivider.h"
#include "ui/PlainLabel.h"
#include "ui/SegmentedPicker.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace cantomelle {

namespace {

constexpr int kPadding = 24;
constexpr int kTextWidth = 680;
constexpr int kBodySize = 18;
// Extra distance between lines, added to the font's own line height rather than replacing it.
constexpr int kExtraLineSpacing = 5;

// Replaces the text only when it differs, because setPlainText() would drop the user's selection
// and cursor on each refresh. With new text the whole document is replaced, not appended to.
void setBody(QTextEdit& edit, const QString& body)
{
    if (edit.toPlainText() == body)
        return;
    edit.setPlainText(body);
    // The spacing is merged after setPlainText(), over the blocks that call has just made; set
    // earlier, it would not cover them.
    QTextCursor cursor(edit.document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat spaced;
    spaced.setLineHeight(kExtraLineSpacing, QTextBlockFormat::LineDistanceHeight);
    cursor.mergeBlockFormat(spaced);
    // setPlainText() leaves the cursor at the start; moving it to the end brings the newest
    // sentences into view.
    edit.moveCursor(QTextCursor::End);
}

} // namespace

NotePanes::NotePanes(NoteSession& session, QWidget* parent) : QWidget(parent), m_session(&session)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(new HairlineDivider(this));

    auto* tabRow = new QHBoxLayout;
    tabRow->setContentsMargins(kPadding, 10, kPadding, 0);
    m_tabs = new SegmentedPicker({ QStringLiteral("Transcript"), QStringLiteral("My thoughts") }, this);
    m_tabs->setObjectName(QStringLiteral("note.capture.tabs"));
    m_tabs->setAccessibleName(QStringLiteral("Recording tab"));
    m_tabs->select(0);
    // The index follows the order of the labels above, so a new tab needs its place here, in
    // setTab() and in m_panes.
    m_tabs->onPick = [this](int index) { setTab(index == 1 ? Tab::thoughts : Tab::transcript); };
    tabRow->addWidget(m_tabs);
    tabRow->addStretch(1);
    m_warning = plainLabel(QStringLiteral("My thoughts couldn’t be saved to recovery yet. Keep Cantomelle open."),
                           StudioFont::sized(StudioFont::caption), this);
    m_warning->setWordWrap(false);
    setTextColor(m_warning, QColor(255, 149, 0));
    tabRow->addWidget(m_warning);
    stack->addLayout(tabRow);

    m_panes = new QStackedWidget(this);
    m_transcriptPane = new QWidget(m_panes);
    auto* transcriptRow = new QHBoxLayout(m_transcriptPane);
    transcriptRow->setContentsMargins(0, 0, 0, 0);
    auto* column = new QVBoxLayout;
    m_transcript = new QTextEdit(m_transcriptPane);
    m_transcript->setObjectName(QStringLiteral("note.capture.transcript"));
    m_transcript->setReadOnly(true);
    m_transcript->setFrameShape(QFrame::NoFrame);
    m_transcript->setFont(StudioFont::sized(kBodySize));
    m_transcript->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_transcript->document()->setDocumentMargin(kPadding);
    // The document margin lies inside the edit, so it is added to the text width: 680 + 2 * 24 =
    // 728.
    m_transcript->setMaximumWidth(kTextWidth + 2 * kPadding);
    // With the bar there from the start, the text does not rewrap when it grows past the visible
    // height.
    m_transcript->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    column->addWidget(m_transcript, 1);
    m_placeholder = plainLabel(QString(), StudioFont::sized(StudioFont::callout), m_transcriptPane);
    m_placeholder->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    m_placeholder->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    setTextColor(m_placeholder, studioSecondaryText());
    // Transcript and placeholder share the column with equal stretch; refresh() shows one and
    // hides the other, so the visible one gets the full height.
    column->addWidget(m_placeholder, 1);
    transcriptRow->addLayout(column, 1);
    transcriptRow->addStretch(0);
    m_panes->addWidget(m_transcriptPane);

    m_thoughts = new QPlainTextEdit(m_panes);
    m_thoughts->setObjectName(QStringLiteral("note.capture.thoughts"));
    // Tab goes on to the next control: a tab character here would hold the keyboard in.
    m_thoughts->setTabChangesFocus(true);
    m_thoughts->setPlaceholderText(QStringLiteral("Your own notes. They are saved with this recording."));
    m_thoughts->setFrameShape(QFrame::NoFrame);
    connect(m_thoughts, &QPlainTextEdit::textChanged, this, [this] {
        // Text put in by refresh() also emits textChanged; the flag keeps it from going back to
        // the session as if the user had typed it.
        if (!m_session || m_showingThoughts)
            return;
        m_session->setThoughts(m_thoughts->toPlainText());
        // Queued, so that the text is not replaced while the editor is still inside its own
        // textChanged signal.
        QMetaObject::invokeMethod(this, &NotePanes::refresh, Qt::QueuedConnection);
    });
    m_panes->addWidget(m_thoughts);
    stack->addWidget(m_panes, 1);
    refresh();
}

QString NotePanes::placeholderOf(const NoteSession& session)
{
    // An import is tested before the phase, so its text wins even if the session is preparing at
    // the same time.
    if (session.importing())
        return QStringLiteral("Reading the recording on this computer. Sentences appear here as they are found.");
    if (session.phase() == NoteSession::Phase::preparing)
        return QStringLiteral("Preparing the selected sources and on-device transcription…");
    return QStringLiteral("Finalized sentences will appear here as you speak.");
}

void NotePanes::setTab(Tab tab)
{
    m_tab = tab;
    m_tabs->select(tab == Tab::thoughts ? 1 : 0);
    m_panes->setCurrentIndex(tab == Tab::thoughts ? 1 : 0);
}

void NotePanes::refresh()
{
    if (!m_session)
        return;
    const NoteSession& session = *m_session;
    m_warning->setVisible(session.thoughtsUnsaved());
    // Without a draft the body is empty, which brings up the placeholder.
    const QString body = session.draft() ? session.draft()->body : QString();
    setBody(*m_transcript, body);
    m_transcript->setVisible(!body.isEmpty());
    m_placeholder->setVisible(body.isEmpty());
    m_placeholder->setText(placeholderOf(session));
    // The session may drop an edit (no draft): the pane then shows what the session holds.
    const QString thoughts = session.draft() ? session.draft()->thoughts : QString();
    // After an ordinary edit both sides match and the editor is left alone; setPlainText() would
    // otherwise move the cursor and clear the undo history while the user types.
    if (m_thoughts->toPlainText() != thoughts) {
        m_showingThoughts = true;
        m_thoughts->setPlainText(thoughts);
        m_thoughts->moveCursor(QTextCursor::End);
        m_showingThoughts = false;
    }
}

} // namespace cantomelle
