#pragma once

#include "context/PersonalContextSharingModel.h"
#include "context/ui/ContextShareConfirmation.h"
#include "runtime/TaskHandle.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QToolButton;
class QVBoxLayout;

namespace cantomelle {

class ContextShareConfirmation;
class ContextSharingRow;

// The "Connected apps" section of the Context page: the applications connected to the account,
// whether each may read the reviewed context and until when, and the actions that apply. It
// holds no sharing logic: it draws its model and calls it. A share always goes through the
// confirmation sheet, a stop always through its dialog; a retry re-sends what was confirmed.
class ContextSharingPanel final : public QWidget {
    Q_OBJECT

public:
    // The export of the entries ticked at the moment it is called, or a failure the page reports.
    using Prepare = std::function<QCoro::Task<ContextExport>()>;

    ContextSharingPanel(std::shared_ptr<PersonalContextSharingModel> model, Prepare prepare, QWidget* parent = nullptr);
    ~ContextSharingPanel() override;

    PersonalContextSharingModel& model() const { return *m_model; }
    void setSelectedCount(std::size_t count);
    // While the page's document is busy or unreadable no share can start.
    void setLocked(bool locked);

    QToolButton& refreshButton() const { return *m_refresh; }
    QLabel& messageLine() const { return *m_message; }
    QProgressBar& loadingIndicator() const { return *m_loading; }
    QLabel& emptyText() const { return *m_empty; }
    QWidget& rowsBox() const { return *m_rowsBox; }
    std::vector<ContextSharingRow*> rows() const;
    ContextShareConfirmation* confirmation() const { return m_confirmation; }
    QMessageBox* stopDialog() const { return m_stopping; }

    void refresh();
    // Prepares the ticked entries and, when that succeeds, opens a fresh confirmation for `app`.
    void offerShare(const ConnectedApp& app);
    // Asks before stopping; only the dialog's destructive answer stops.
    void askToStop(const ConnectedApp& app);
    void retry(const PersonalContextSharingModel::Row& row);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void follow();
    void rebuildRows();
    void openOffer(ContextShareOffer offer);
    static QCoro::Task<void> runOffer(QPointer<ContextSharingPanel> panel, ConnectedApp app);

    std::shared_ptr<PersonalContextSharingModel> m_model;
    Prepare m_prepare;
    std::size_t m_selectedCount = 0;
    bool m_locked = false;
    QToolButton* m_refresh;
    QLabel* m_message;
    QProgressBar* m_loading;
    QLabel* m_empty;
    QWidget* m_rowsBox;
    QVBoxLayout* m_rowsLayout;
    QPointer<ContextShareConfirmation> m_confirmation;
    QPointer<QMessageBox> m_stopping;
    TaskHandle<> m_preparing;
};

} // namespace cantomelle
