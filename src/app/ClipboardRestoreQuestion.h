#pragma once

#include <QObject>
#include <QPointer>
#include <QUuid>

#include <optional>

class QMessageBox;
class QWidget;

namespace cantomelle {

class PendingClipboardRestore;

// Asks whether to put the held clipboard back, without a nested event loop: the answer
// arrives later, and restores only the clipboard that was held when the question was asked.
class ClipboardRestoreQuestion final : public QObject {
    Q_OBJECT

public:
    explicit ClipboardRestoreQuestion(PendingClipboardRestore& restore, QObject* parent = nullptr);
    ~ClipboardRestoreQuestion() override;

    // A question already open is brought to the front instead of asked twice.
    void ask(QWidget* parent);

    // What the answer "Restore clipboard" does, for a question asked about `asked`.
    void answerRestore(const std::optional<QUuid>& askedCapture, qint64 askedCount);

private:
    PendingClipboardRestore& m_restore;
    QPointer<QMessageBox> m_box;
};

} // namespace cantomelle
