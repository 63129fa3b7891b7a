#pragma once

#include "sync/ui/SyncView.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

namespace cantomelle {

// Where the program shows the Sync page: a new page, with fresh presentation state, for every
// presentation of the model, whose history and writing-style buttons open their sheets over
// the page's window. GUI thread.
class SyncViewHost final : public QWidget {
    Q_OBJECT

public:
    SyncViewHost(SyncModel& model, SyncView::PrivacyEntryFactory privacyEntry, QWidget* parent = nullptr);
    ~SyncViewHost() override;

    SyncView* view() const { return m_view; }

Q_SIGNALS:
    // A new page replaced the last one; connect to its signals again.
    void viewReplaced(SyncView* view);

private:
    void follow();
    void openSheetsFrom(SyncView* view);

    QPointer<SyncModel> m_model;
    SyncView::PrivacyEntryFactory m_privacyEntry;
    QUuid m_presentation;
    SyncView* m_view = nullptr;
};

} // namespace cantomelle
