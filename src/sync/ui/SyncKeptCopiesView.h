#pragma once

#include "sync/links/KeptCopyPage.h"
#include "sync/links/KeptCopyReview.h"
#include "sync/ui/SyncSheet.h"

#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace cantomelle {

// "Imported dictation", "Recent dictation", "Vocabulary", "Snippet" or "Writing preferences".
QString keptCopyLabel(const KeptCopy& copy);

// "Kept on this device": the copies kept only here, a page at a time by cursor; a row opens
// the copy's review, where it can be removed.
class SyncKeptCopiesView final : public SyncSheet {
    Q_OBJECT

public:
    SyncKeptCopiesView(SyncModel& model, QWidget* parent);

    const std::optional<KeptCopyPage>& page() const { return m_page; }
    const std::optional<QString>& cursor() const { return m_cursor; }
    const std::vector<std::optional<QString>>& previous() const { return m_previous; }
    bool busy() const { return m_busy; }
    bool failed() const { return m_failed; }

    // Loads the page after `cursor`; `step` +1 goes forward, −1 back, 0 stays. Nothing while busy.
    void load(std::optional<QString> cursor, int step);

protected:
    void refresh() override;

private:
    static QCoro::Task<void> runLoad(
        QPointer<SyncKeptCopiesView> view, QPointer<SyncModel> model, std::optional<QString> cursor, int step);
    static QCoro::Task<void> runOpen(QPointer<SyncKeptCopiesView> view, QPointer<SyncModel> model, KeptCopy copy);
    void loaded(std::optional<QString> cursor, int step, KeptCopyPage page);
    void openCopy(const KeptCopy& copy);
    void present(KeptCopyReview review);
    void rebuildRows();
    void showFailure();
    void finish();

    std::optional<KeptCopyPage> m_page;
    std::optional<QString> m_cursor;
    std::vector<std::optional<QString>> m_previous;
    bool m_busy = false;
    bool m_failed = false;
    bool m_reviewing = false;
    QVBoxLayout* m_rows = nullptr;
    QLabel* m_empty = nullptr;
    QLabel* m_failure = nullptr;
    QLabel* m_progress = nullptr;
    QPushButton* m_previousButton = nullptr;
    QPushButton* m_refresh = nullptr;
    QPushButton* m_next = nullptr;
    std::vector<QPushButton*> m_rowButtons;
};

} // namespace cantomelle
