#pragma once

#include "context/ContextEntry.h"
#include "runtime/TaskHandle.h"
#include "store/CaptureResult.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;

namespace cantomelle {

class ContextHistoryProviding;
class ContextSheet;
class ContextSourcePicker;
class EntranceEffect;
class LazyRowStack;
class PersonalContextModel;
class SegmentedPicker;

// The sheet that writes or reviews one statement: its section, kind and wording, the
// dictations it rests on, its save as a draft, its approval until a date, the revoke and the
// delete. It keeps a draft and compares it with the last stored version; every change goes
// through the model, whose document it reads back afterwards. Window-modal; asks before
// discarding changes and refuses to close while they are unsaved or the model works.
class ContextEntryEditor final : public QDialog {
    Q_OBJECT

public:
    enum class Mode { created, changed, saved, approved };

    static constexpr int wideLayoutWidth = 720;
    static constexpr double approvalDays = 30;
    static constexpr double motionSeconds = 0.22;

    ContextEntryEditor(PersonalContextModel& model, ContextHistoryProviding& history, std::optional<ContextEntry> entry,
        std::function<bool()> reduceMotion = {}, QWidget* parent = nullptr);
    ~ContextEntryEditor() override;

    const std::optional<ContextEntry>& savedEntry() const { return m_savedEntry; }
    const std::vector<CaptureResult>& records() const { return m_records; }
    double expiresAt() const { return m_expiresAt; }
    bool reviewed() const { return m_reviewed; }
    bool loading() const { return m_loading; }
    const std::optional<QString>& sourceError() const { return m_sourceError; }
    ContextSourceSet currentReferences() const;
    bool hasChanges() const;
    bool canSave() const;
    Mode mode() const;
    // Whether the statement and the sources stand side by side.
    bool wideLayout() const;
    ContextSheet& sheet() const { return *m_sheet; }
    // The open picker, if any.
    ContextSourcePicker* picker() const;

    void setExpiresAt(double expiresAt);
    void acceptSources(std::vector<CaptureResult> records);
    void excludeSource(const QUuid& id);
    void chooseSources();
    void save();
    void approve();
    void revoke();
    void askToDelete();
    // The Close button: closes at once without changes, otherwise asks.
    void requestClose();

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildContent();
    QWidget* buildStatementColumn();
    QWidget* buildSourcesColumn();
    QWidget* buildReviewColumn();
    void editedDraft();
    void follow();
    void showSources(bool animate);
    void layOut();
    void dismiss();
    void readBack(const std::optional<QUuid>& id, bool lastWhenMissing);
    static QCoro::Task<void> loadSources(QPointer<ContextEntryEditor> editor, ContextHistoryProviding& history,
        std::set<QUuid> ids, CancelToken token);
    static QCoro::Task<void> runSave(QPointer<ContextEntryEditor> editor, QPointer<PersonalContextModel> model);
    static QCoro::Task<void> runApprove(QPointer<ContextEntryEditor> editor, QPointer<PersonalContextModel> model);
    static QCoro::Task<void> runRevoke(QPointer<ContextEntryEditor> editor, QPointer<PersonalContextModel> model);
    static QCoro::Task<void> runDelete(QPointer<ContextEntryEditor> editor, QPointer<PersonalContextModel> model);

    PersonalContextModel& m_model;
    ContextHistoryProviding& m_history;
    std::function<bool()> m_reduceMotion;
    std::optional<ContextEntry> m_savedEntry;
    ContextSection m_section = ContextSection::writingStyle;
    ContextStatementKind m_kind = ContextStatementKind::preference;
    std::vector<CaptureResult> m_records;
    double m_expiresAt = 0;
    bool m_reviewed = false;
    bool m_loading = false;
    std::optional<QString> m_sourceError;
    bool m_dismissing = false;
    bool m_started = false;
    TaskHandle<> m_load;
    QPointer<ContextSourcePicker> m_picker;

    ContextSheet* m_sheet = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_save = nullptr;
    QLabel* m_heading = nullptr;
    QBoxLayout* m_body = nullptr;
    QWidget* m_statementColumn = nullptr;
    QWidget* m_sourcesColumn = nullptr;
    QWidget* m_bodyDivider = nullptr;
    QComboBox* m_sectionChoice = nullptr;
    SegmentedPicker* m_kindChoice = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QLabel* m_tooLong = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_choose = nullptr;
    QWidget* m_reading = nullptr;
    QScrollArea* m_sourceScroll = nullptr;
    LazyRowStack* m_sourceRows = nullptr;
    EntranceEffect* m_sourceEntrance = nullptr;
    QLabel* m_noSources = nullptr;
    QWidget* m_reviewLine = nullptr;
    QLabel* m_reviewText = nullptr;
    QPushButton* m_revoke = nullptr;
    QDateEdit* m_expiry = nullptr;
    QCheckBox* m_consent = nullptr;
    QPushButton* m_approve = nullptr;
    QLabel* m_saveFirst = nullptr;
    QLabel* m_message = nullptr;
    QLabel* m_sourceMessage = nullptr;
    QPushButton* m_delete = nullptr;
};

} // namespace cantomelle
