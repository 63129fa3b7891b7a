#pragma once

#include <QPointer>
#include <QPushButton>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QMessageBox;

namespace cantomelle {

class LibraryStore;
class Recorder;

// The destructive button that deletes one dictation (with an id) or the whole history,
// after its confirmation; a removal that fails shows an alert with the store's sentence.
class HistoryRemovalButton final : public QPushButton {
    Q_OBJECT

public:
    static inline const QString deleteAllTitle = QStringLiteral("Delete all history");
    static inline const QString deleteOneTitle = QStringLiteral("Delete dictation");
    static inline const QString confirmAllTitle = QStringLiteral("Delete all history?");
    static inline const QString confirmOneTitle = QStringLiteral("Delete this dictation?");
    static inline const QString confirmAllMessage = QStringLiteral(
        "Remove dictations, saved originals and imported history from this computer. Dictionary, snippets, notes and "
        "scratchpad are kept. This cannot be undone without a backup.");
    static inline const QString confirmOneMessage = QStringLiteral(
        "Remove this dictation and its saved original from this computer. Text copied or inserted elsewhere is kept.");
    static inline const QString deleteButton = QStringLiteral("Delete");
    static inline const QString keepButton = QStringLiteral("Keep history");
    static inline const QString failureTitle = QStringLiteral("History removal incomplete");

    // `onDeleted` runs after a removal that finished.
    HistoryRemovalButton(LibraryStore& store, Recorder& recorder, std::optional<QUuid> id,
        std::function<void()> onDeleted = {}, QWidget* parent = nullptr);

    // The open confirmation or failure alert, if any.
    QMessageBox* confirmation() const;
    QMessageBox* failureAlert() const;

private:
    void refresh();
    void confirm();
    void remove();
    void showFailure(const QString& message);
    static QCoro::Task<void> run(QPointer<HistoryRemovalButton> self, LibraryStore& store, Recorder& recorder,
        std::optional<QUuid> id, std::function<void()> onDeleted);

    LibraryStore& m_store;
    Recorder& m_recorder;
    std::optional<QUuid> m_id;
    std::function<void()> m_onDeleted;
    QPointer<QMessageBox> m_confirmation;
    QPointer<QMessageBox> m_alert;
};

} // namespace cantomelle
