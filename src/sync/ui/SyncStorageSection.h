#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace cantomelle {

class SyncModel;

// How much the signed-in account holds on the server, synced and deleted, and the button that
// checks it. It shows the model's storage state only and starts checks through the model;
// leaving the screen stops a running check and keeps a result. GUI thread.
class SyncStorageSection final : public QWidget {
    Q_OBJECT

public:
    explicit SyncStorageSection(SyncModel& model, QWidget* parent = nullptr);
    ~SyncStorageSection() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* buildHeader();
    void refresh();
    // The part under the description that the storage state decides.
    QWidget* buildStateArea();
    QWidget* buildResult();

    QPointer<SyncModel> m_model;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_state = nullptr;
    QPushButton* m_check = nullptr;
    // Left out of sight: the state area is built again when the section shows.
    bool m_outOfSight = false;
};

} // namespace cantomelle
