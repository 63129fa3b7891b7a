#pragma once

#include "context/ContextEntry.h"
#include "context/PersonalContextSharingModel.h"
#include "runtime/TaskHandle.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>
#include <set>
#include <vector>

class QBoxLayout;
class QDialog;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace cantomelle {

class ContextExportPreview;
class ContextHistoryProviding;
class ContextSharingPanel;
class PersonalContextModel;
class SaveLocationChooser;

// The Context page: the reviewed statements by section, each ticked or not for the export,
// the export of the ticked ones through its preview, reload and reset. It keeps no data of
// its own: it draws its model's state and calls its operations. Each window builds its own
// page, so each has its own model. Loads when shown; the load is cancelled when hidden.
class PersonalContextView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int headerPadding = 24;
    static constexpr int footerPadding = 16;
    static constexpr int headerSpacing = 12;

    // Builds the entry editor over the page's model, for an entry or, with none, a new one.
    using EditorFactory
        = std::function<QDialog*(PersonalContextModel& model, std::optional<ContextEntry> entry, QWidget* parent)>;

    // Makes a sharing client; given only while sharing is possible.
    using Sharing = PersonalContextSharingModel::Source;

    // Without an editor factory the page offers no New entry, Choose sources or entry button;
    // without a sharing function, no "Connected apps".
    PersonalContextView(ContextHistoryProviding& history, SaveLocationChooser& chooser, EditorFactory makeEditor = {},
        Sharing sharing = {}, QWidget* parent = nullptr);
    ~PersonalContextView() override;

    PersonalContextModel& model() const { return *m_model; }
    const std::set<QUuid>& selected() const { return m_selected; }
    QPushButton& exportButton() const { return *m_export; }
    QToolButton& manageButton() const { return *m_manage; }
    // The open preview, if any.
    ContextExportPreview* preview() const;
    // The "Connected apps" section, shown only with a sharing function.
    ContextSharingPanel* sharingPanel() const { return m_sharing; }
    // The open entry editor, if any.
    QDialog* editor() const;
    // Whether the title block and the buttons stand in one row.
    bool wideHeader() const;

    void reload();
    // Opens the editor for `entry`, or for a new entry; a fresh sheet each time.
    void openEditor(std::optional<ContextEntry> entry);
    void exportSelected();
    void askToReset();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildFooter();
    void follow();
    void rebuildEntries();
    void pruneSelection();
    void showSelectionCount();
    void layOutHeader();
    // Started on the next turn of the event loop, when the page may be gone.
    static QCoro::Task<void> runExport(QPointer<PersonalContextView> view, std::set<QUuid> selected);
    static QCoro::Task<void> runReset(QPointer<PersonalContextView> view);

    PersonalContextModel* m_model;
    SaveLocationChooser& m_chooser;
    EditorFactory m_makeEditor;
    QPointer<QDialog> m_editor;
    std::set<QUuid> m_selected;
    std::vector<QUuid> m_shownIDs;
    bool m_shownOnce = false;
    QWidget* m_titleBlock = nullptr;
    QWidget* m_buttons = nullptr;
    QBoxLayout* m_titleRow = nullptr;
    QPushButton* m_export = nullptr;
    QWidget* m_messageRow = nullptr;
    QLabel* m_messageText = nullptr;
    QPushButton* m_retry = nullptr;
    QProgressBar* m_progress = nullptr;
    QWidget* m_emptyState = nullptr;
    QWidget* m_scroll = nullptr;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_listLayout = nullptr;
    QToolButton* m_manage = nullptr;
    QAction* m_resetAction = nullptr;
    QPointer<ContextExportPreview> m_preview;
    ContextSharingPanel* m_sharing = nullptr;
    TaskHandle<> m_load;
    TaskHandle<> m_work;
};

} // namespace cantomelle
