#pragma once

#include "syncrecords/SyncCoding.h"
#include "sync/links/HistorySelectionReview.h"
#include "sync/ui/SyncSheet.h"

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QString>

#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace cantomelle {

class SyncActionRow;

// The sheet on which the user picks existing dictations for history sync: one page of
// eligible captures of the recent history or of the archive as a checklist, paged by 64, and
// after a confirmation the chosen ones queued. Paging waits until the selection is cleared or
// synced; everything, "Close" too, waits while a load or an include runs or the model is busy.
class HistorySelectionSheet final : public SyncSheet {
    Q_OBJECT

public:
    static constexpr QSize minimum { 440, 360 };
    static constexpr QSize ideal { 620, 620 };

    // Loads the first page of the archive, or of the recent history, itself.
    HistorySelectionSheet(SyncModel& model, QWidget* parent, bool archive);
    // Shows `review`, a page the presenter already holds.
    HistorySelectionSheet(SyncModel& model, HistorySelectionReview review, QWidget* parent);

    // "Sync selected (N)…".
    static QString submitTitle(qsizetype chosen);
    static QString confirmationTitle(qsizetype chosen);

private:
    HistorySelectionSheet(SyncModel& model, bool archive, QWidget* parent);
    void build();
    void showPage(HistorySelectionReview page);
    void refresh();
    void toggle(const CaptureResult& capture, bool chosen);
    void load(qint64 offset);
    void confirm();
    void include();
    void finishWork(std::optional<QString> message);
    static QCoro::Task<void> loadPage(QPointer<HistorySelectionSheet> self, qint64 offset, QString failure);
    static QCoro::Task<void> runInclude(
        QPointer<HistorySelectionSheet> self, HistorySelectionReview review, sync::UuidSet ids);

    bool m_archive = false;
    std::optional<HistorySelectionReview> m_review;
    sync::UuidSet m_selected;
    bool m_working = false;
    std::optional<QString> m_message;

    QWidget* m_content = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_explanation = nullptr;
    QVBoxLayout* m_list = nullptr;
    QLabel* m_messageLine = nullptr;
    QWidget* m_paging = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
    QLabel* m_pagingCaption = nullptr;
    QPushButton* m_submit = nullptr;
    // The "Original text" block of each capture on the page, shown while it is chosen.
    std::vector<std::pair<QUuid, QWidget*>> m_originals;
};

} // namespace cantomelle
