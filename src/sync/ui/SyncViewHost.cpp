/*
 * Keeps one Sync page on show and swaps it when the model's presentation ID changes. Each change
 * signal runs follow(), which compares IDs, puts a new page in the old one's place, wires its
 * sheet requests and then announces it. The sheets are children of the window, so a page swap does
 * not delete them.
 */
#include "sync/ui/SyncViewHost.h"

#include "sync/client/SyncModel.h"
#include "sync/ui/HistorySelectionSheet.h"
#include "sync/ui/WritingChoiceSheet.h"

#include <QVBoxLayout>

namespace cantomelle {

SyncViewHost::SyncViewHost(SyncModel& model, SyncView::PrivacyEntryFactory privacyEntry, QWidget* parent)
    : QWidget(parent), m_model(&model), m_privacyEntry(std::move(privacyEntry)), m_presentation(model.presentationID())
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new SyncView(model, false, m_privacyEntry, this);
    layout->addWidget(m_view);
    openSheetsFrom(m_view);
    connect(&model, &SyncModel::changed, this, &SyncViewHost::follow);
}

// Its page's going may change the model; the host, half taken down, no longer hears it.
SyncViewHost::~SyncViewHost()
{
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
}

void SyncViewHost::follow()
{
    if (!m_model || m_model->presentationID() == m_presentation)
        return;
    // Noted before the new page is built, so a change signalled during the building finds equal
    // IDs and returns.
    m_presentation = m_model->presentationID();
    auto* next = new SyncView(*m_model, false, m_privacyEntry, this);
    // replaceWidget returns the old page's layout item, now the caller's to free; the page itself
    // lives on.
    delete layout()->replaceWidget(m_view, next);
    // Later: the old page may be the receiver of the change being delivered.
    m_view->hide();
    m_view->deleteLater();
    m_view = next;
    openSheetsFrom(next);
    Q_EMIT viewReplaced(next);
}

void SyncViewHost::openSheetsFrom(SyncView* view)
{
    connect(view, &SyncView::historySelectionRequested, this, [this](bool archive) {
        if (m_model)
            (new HistorySelectionSheet(*m_model, window(), archive))->open();
    });
    connect(view, &SyncView::writingChoiceRequested, this, [this] {
        if (m_model)
            (new WritingChoiceSheet(*m_model, writingChoiceCalls(*m_model), window()))->open();
    });
}

} // namespace cantomelle
