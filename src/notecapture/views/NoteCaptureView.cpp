/*
 * Switches one page between a ready layout and a note layout, driven by the session's change
 * signal: refresh reads the session, then shows, hides and updates the child widgets. Actions go
 * the other way, from a header, the review bar or a drop to a session call, and the page then
 * waits for the session's signal rather than updating itself. The session is held by a guarded
 * pointer and checked before use, since it may be destroyed first, even while a modal dialog runs.
 */
#include "notecapture/views/NoteCaptureView.h"

#include "notecapture/NoteSession.h"
#include "notecapture/views/NoteCaptureDialogs.h"
#include "notecapture/views/NoteDropHighlight.h"
#include "notecapture/views/NoteHeader.h"
#include "notecapture/views/NotePanes.h"
#include "notecapture/views/NoteReadyHeader.h"
#include "notecapture/views/NoteReviewBar.h"
#include "platform/Clipboard.h"
#include "ui/PrimaryButton.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QVBoxLayout>

namespace cantomelle {

namespace {

// The layout makes the content a child of the box, so refresh can hide the content and its margins
// together through parentWidget().
QWidget* padded(QWidget* content, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(24, 16, 24, 16);
    layout->addWidget(content);
    return box;
}

} // namespace

NoteCaptureView::NoteCaptureView(NoteSession& session, NoteCaptureViewOptions options, QWidget* parent)
    : QWidget(parent), m_session(&session), m_options(std::move(options))
{
    // Missing callbacks fall back to the real modal dialogs, so the later calls need no check for
    // an empty function.
    if (!m_options.chooseRecording)
        m_options.chooseRecording = chooseRecordingToImport;
    if (!m_options.confirmDiscard)
        m_options.confirmDiscard = confirmTranscriptDiscard;
    setAcceptDrops(true);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    QWidget* microphone = m_options.makeMicrophonePicker ? m_options.makeMicrophonePicker(this) : nullptr;
    m_ready = new NoteReadyHeader(session, {microphone, m_options.input, m_options.meeting}, this);
    connect(m_ready, &NoteReadyHeader::importRequested, this, &NoteCaptureView::chooseAndImport);
    stack->addWidget(padded(m_ready, this));
    m_note = new NoteHeader(session, m_options.reduceMotion, this);
    stack->addWidget(padded(m_note, this));
    m_panes = new NotePanes(session, this);
    stack->addWidget(m_panes, 1);
    m_review = new NoteReviewBar(this);
    connect(m_review, &NoteReviewBar::copyRequested, this, &NoteCaptureView::copyTranscript);
    connect(m_review, &NoteReviewBar::discardRequested, this, &NoteCaptureView::askToDiscard);
    stack->addWidget(m_review);
    // refresh sets the stretch of this last item, which it finds at count() - 1; an item added
    // after it would get that stretch instead.
    stack->addStretch(0);

    m_highlight = new NoteDropHighlight(this);
    m_highlight->hide();
    connect(&session, &NoteSession::changed, this, &NoteCaptureView::refresh);
    refresh();
}

bool NoteCaptureView::showsNote(const NoteSession& session)
{
    return session.isBusy() || session.draft().has_value();
}

void NoteCaptureView::refresh()
{
    if (!m_session)
        return;
    const bool note = showsNote(*m_session);
    m_ready->parentWidget()->setVisible(!note);
    m_note->parentWidget()->setVisible(note);
    m_panes->setVisible(note);
    m_review->setVisible(note && m_session->phase() == NoteSession::Phase::review);
    if (note) {
        m_note->refresh();
        m_panes->refresh();
    } else {
        m_ready->refresh();
    }
    auto* stack = static_cast<QVBoxLayout*>(layout());
    // The ready header keeps to the top; a note's panes take the height.
    stack->setStretch(stack->count() - 1, note ? 0 : 1);
}

void NoteCaptureView::chooseAndImport()
{
    if (!m_session || !m_session->canImport())
        return;
    const std::optional<QString> file = m_options.chooseRecording(this);
    // The dialog ran its own event loop, so the session is checked again: it may be gone by now.
    if (file && m_session)
        m_session->importRecording(*file);
}

void NoteCaptureView::copyTranscript()
{
    // Without a draft or a clipboard nothing happens, and what the clipboard already holds is left
    // alone.
    if (!m_session || !m_session->draft() || !m_options.clipboard)
        return;
    m_options.clipboard->clearContents();
    m_options.clipboard->setText(m_session->draft()->body);
}

void NoteCaptureView::askToDiscard()
{
    if (m_options.confirmDiscard(this) && m_session)
        m_session->discard();
}

void NoteCaptureView::dragEnterEvent(QDragEnterEvent* event)
{
    const bool file = event->mimeData()->hasUrls();
    if (file && m_session && m_session->canImport()) {
        setDropTargeted(true);
        event->acceptProposedAction();
        return;
    }
    event->ignore();
}

void NoteCaptureView::dragLeaveEvent(QDragLeaveEvent* event)
{
    setDropTargeted(false);
    QWidget::dragLeaveEvent(event);
}

void NoteCaptureView::dropEvent(QDropEvent* event)
{
    setDropTargeted(false);
    const QList<QUrl> urls = event->mimeData()->urls();
    // The session may have changed since the drag entered, so whether it can import is asked again
    // at the drop.
    if (!m_session || !m_session->canImport() || urls.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Of several dropped files only the first is imported.
    const QUrl first = urls.constFirst();
    if (!first.isLocalFile())
        return;
    // Queued so that the import starts from the event loop after the drop has been handled; the
    // guarded copy of the session covers its destruction in between.
    QMetaObject::invokeMethod(
        this, [session = m_session, file = first.toLocalFile()] {
            if (session)
                session->importRecording(file);
        },
        Qt::QueuedConnection);
}

void NoteCaptureView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The highlight is in no layout, so its size is set here and again whenever the drop target
    // state changes.
    m_highlight->setGeometry(rect());
}

void NoteCaptureView::setDropTargeted(bool targeted)
{
    m_dropTargeted = targeted;
    m_highlight->setGeometry(rect());
    m_highlight->setVisible(targeted);
    if (targeted)
        m_highlight->raise();
}

void NoteCaptureView::paintEvent(QPaintEvent*)
{
    // Black in a dark colour scheme and white in a light one, whatever the window's own colour.
    QPainter painter(this);
    painter.fillRect(rect(), PrimaryButton::isDarkScheme(palette()) ? Qt::black : Qt::white);
}

} // namespace cantomelle
