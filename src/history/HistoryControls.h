#pragma once

#include "store/HistoryRetention.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QMessageBox;
class QPushButton;
class QToolButton;

namespace cantomelle {

class HistoryRemovalButton;
class LibraryStore;
class Recorder;

// How long history stays, how many entries are saved, deleting all of it, and the retry of
// a removal that did not finish. Every change goes through the store; while a dictation
// runs or the store is busy the controls are disabled and say why.
class HistoryControls final : public QWidget {
    Q_OBJECT

public:
    static inline const QString keepHistoryLabel = QStringLiteral("Keep history");
    static inline const QString explanation = QStringLiteral(
        "Applies to dictations, saved originals and imported history on this computer. Older entries are removed "
        "when Cantomelle opens or returns to the foreground. Restores follow this setting.");
    static inline const QString savedEntriesLabel = QStringLiteral("Saved entries");
    static inline const QString lockedText = QStringLiteral("Finish or cancel dictation before changing history.");
    static inline const QString retryTitle = QStringLiteral("Retry history cleanup");
    static inline const QString closingNote = QStringLiteral(
        "Dictionary, snippets, notes and scratchpad are kept. Deletion does not remove text in other apps, clipboard "
        "copies or exported backups. An older backup can restore deleted entries.");
    static inline const QString confirmTitle = QStringLiteral("Remove older history?");
    static inline const QString applyButton = QStringLiteral("Apply and remove");
    static inline const QString keepSettingButton = QStringLiteral("Keep current setting");
    // The confirmation's message for a limited retention, its day count in the locale's digits.
    static QString confirmMessage(HistoryRetention retention);

    HistoryControls(LibraryStore& store, Recorder& recorder, QWidget* parent = nullptr);

    // The open confirmation of a proposed retention, if any.
    QMessageBox* confirmation() const;
    const std::optional<HistoryRetention>& proposed() const { return m_proposed; }

    void chooseRetention(HistoryRetention retention);

private:
    void refresh();
    void propose(HistoryRetention retention);
    void apply(std::optional<HistoryRetention> retention);
    static QCoro::Task<void> run(QPointer<HistoryControls> self, LibraryStore& store, Recorder& recorder,
        std::optional<HistoryRetention> retention);

    LibraryStore& m_store;
    Recorder& m_recorder;
    std::optional<HistoryRetention> m_proposed;
    std::optional<QString> m_failure;
    QPointer<QMessageBox> m_confirmation;
    QToolButton* m_retention = nullptr;
    QLabel* m_savedEntries = nullptr;
    HistoryRemovalButton* m_deleteAll = nullptr;
    QLabel* m_locked = nullptr;
    QLabel* m_error = nullptr;
    QPushButton* m_retry = nullptr;
};

} // namespace cantomelle
