#pragma once

#include "sync/client/SyncWritingChoice.h"
#include "sync/client/SyncWritingChoiceReview.h"
#include "sync/ui/SyncSheet.h"

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace cantomelle {

class SyncChoiceRow;

// What the writing choice sheet asks of the sync model: the review, awaited, and the two
// decisions, each true when its operation succeeded.
struct WritingChoiceCalls {
    std::function<QCoro::Task<SyncWritingChoiceReview>()> review;
    std::function<QCoro::Task<bool>(SyncWritingChoiceReview, SyncWritingChoice)> choose;
    std::function<QCoro::Task<bool>(SyncWritingChoiceReview, SyncWritingPauseChoice)> hold;
};

// The model's own review and decisions, held weakly.
WritingChoiceCalls writingChoiceCalls(SyncModel& model);

// The sheet on which the user settles the account's writing style: the style on this device,
// each synced style, each unsent change and, after an earlier recorded choice, two ways to keep
// a style here and pause library sync. One row picked, confirmed in an alert, handed to the
// model once: after that every row and the confirm button stay off, and only "Cancel" (or
// "Done" after success) acts.
class WritingChoiceSheet final : public SyncSheet {
    Q_OBJECT

public:
    static constexpr QSize minimum { 420, 440 };
    static constexpr QSize ideal { 640, 680 };

    // A synced or device style, or a style kept here with library sync paused.
    using Selection = std::variant<SyncWritingChoice, SyncWritingPauseChoice>;

    // Loads the review itself.
    WritingChoiceSheet(SyncModel& model, WritingChoiceCalls calls, QWidget* parent);
    // Shows `review`, which the presenter already holds.
    WritingChoiceSheet(SyncModel& model, WritingChoiceCalls calls, SyncWritingChoiceReview review, QWidget* parent);

private:
    WritingChoiceSheet(SyncModel& model, WritingChoiceCalls calls, QWidget* parent, bool);
    void build();
    void showReview(SyncWritingChoiceReview review);
    void addRow(QVBoxLayout* stack, const QString& title, const std::optional<SyncValue>& value,
        const QString& identifier, Selection selection, std::function<bool()> allowed);
    void refresh();
    void showResult();
    void confirm();
    void applySelection();

    bool librarySyncActive() const;
    bool singleSyncedChoice() const;
    bool isPause() const;
    QString selectionPreview() const;

    static QCoro::Task<void> loadReview(QPointer<WritingChoiceSheet> self);
    static QCoro::Task<void> runChoice(QPointer<WritingChoiceSheet> self, Selection selection);

    WritingChoiceCalls m_calls;
    std::optional<SyncWritingChoiceReview> m_review;
    std::optional<Selection> m_selected;
    bool m_attempted = false;
    bool m_finished = false;
    bool m_failed = false;
    bool m_loadFailed = false;

    QLabel* m_title = nullptr;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_bodyStack = nullptr;
    QLabel* m_failure = nullptr;
    QLabel* m_loadFailure = nullptr;
    QPushButton* m_confirm = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_done = nullptr;
    struct Row {
        SyncChoiceRow* button;
        Selection selection;
        std::function<bool()> allowed;
    };
    std::vector<Row> m_rows;
};

} // namespace cantomelle
