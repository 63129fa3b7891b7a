/*
 * Keeps one row per source of the session's mode and fills each with a fresh reading whenever the
 * timeline or the session asks for it. Rows are rebuilt on a change of mode and otherwise reused.
 */
#include "notecapture/views/NoteSourceLevels.h"

#include "notecapture/NoteSession.h"
#include "notecapture/views/NoteLiveTimeline.h"
#include "notecapture/views/NoteSourceRow.h"
#include "notecapture/views/NoteSourceStatus.h"

#include <QVBoxLayout>

namespace cantomelle {

NoteSourceLevels::NoteSourceLevels(NoteSession& session, std::function<bool()> reduceMotion, QWidget* parent)
    : QWidget(parent), m_session(&session)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(8);
    m_timeline = new NoteLiveTimeline(*this, session, std::move(reduceMotion), [this] { refresh(); });
    rebuildRows(session.mode());
    connect(&session, &NoteSession::changed, this, &NoteSourceLevels::refresh);
}

void NoteSourceLevels::refresh()
{
    if (!m_session)
        return;
    // Rebuilding comes before reading, so no reading goes to a row of the former mode.
    if (m_session->mode() != m_mode || m_rows.empty())
        rebuildRows(m_session->mode());
    for (NoteSourceRow* row : m_rows)
        row->setReading(noteSourceReading(*m_session, row->source()));
}

void NoteSourceLevels::rebuildRows(NoteCaptureMode mode)
{
    // Deleting a widget also takes it out of its layout. Row pointers obtained from rows() earlier
    // are invalid after this.
    for (NoteSourceRow* row : m_rows)
        delete row;
    m_rows.clear();
    m_mode = mode;
    for (NoteSource source : noteSourcesOf(mode)) {
        auto* row = new NoteSourceRow(source, this);
        m_layout->addWidget(row);
        m_rows.push_back(row);
    }
}

} // namespace cantomelle
