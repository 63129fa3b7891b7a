#pragma once

#include "sync/links/SyncConflictReview.h"

#include <qcoro/qcorotask.h>

#include <QDialog>
#include <QPointer>
#include <QUuid>

#include <utility>

class QBoxLayout;
class QLabel;
class QPushButton;

namespace cantomelle {

class SyncModel;

// One changed record: this device's copy beside the synced copy or deletion, and the choice
// between them, sent at most once. Closes itself when the model's presentation changes.
// Return sends nothing; Escape cancels.
class SyncConflictSheet final : public QDialog {
    Q_OBJECT

public:
    static constexpr int minimumWidth = 420;
    static constexpr int minimumHeight = 420;
    static constexpr int idealWidth = 620;
    static constexpr int idealHeight = 560;
    // How much of a copy is laid out; the rest is never measured.
    static constexpr qsizetype shownCharacters = 20000;

    SyncConflictSheet(SyncModel& model, SyncConflictReview review, QWidget* parent = nullptr);

    // How much of the common text is shown before the first difference of two long copies.
    static constexpr qsizetype shownBeforeDifference = 200;

    // `text` cut to `shownCharacters`, never inside a surrogate pair, with "…" when cut.
    static QString shownPrefix(const QString& text);
    // Two copies as shown side by side: each cut as by `shownPrefix`, unless the cuts would read
    // alike while the copies differ; then both start a little before their first difference.
    static std::pair<QString, QString> shownCopies(const QString& first, const QString& second);

    QSize sizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildCopies();
    QWidget* column(const QString& title, const QString& shown, QWidget* parent);
    void refresh();
    void send(bool useCloud);
    static QCoro::Task<void> sendChoice(QPointer<SyncConflictSheet> sheet, QPointer<SyncModel> model,
        SyncConflictReview review, bool useCloud, QUuid presentation);

    QPointer<SyncModel> m_model;
    SyncConflictReview m_review;
    QUuid m_presentation;
    bool m_attempted = false;
    bool m_choiceFailed = false;
    QLabel* m_failure = nullptr;
    QPushButton* m_keep = nullptr;
    QPushButton* m_useCloud = nullptr;
    QBoxLayout* m_buttons = nullptr;
};

} // namespace cantomelle
