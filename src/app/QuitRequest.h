#pragma once

#include "runtime/TaskHandle.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace cantomelle {

class LibraryStore;
class UnsavedDictationsQuestion;

// A quit the person asked for. When a library save failed and memory still holds it, the
// save is tried once more; when dictations would still be lost, the person is asked first,
// with their texts to copy. A quit from a signal does not come here.
class QuitRequest final : public QObject {
public:
    using CopyText = std::function<bool(const QString& text)>;
    QuitRequest(LibraryStore& store, CopyText copy, std::function<QWidget*()> window, QObject* parent = nullptr);
    ~QuitRequest() override;

    void request();

private:
    static QCoro::Task<void> saveThenQuit(QPointer<QuitRequest> self);
    void askOrQuit();

    LibraryStore& m_store;
    CopyText m_copy;
    std::function<QWidget*()> m_window;
    TaskHandle<> m_saving;
    QPointer<UnsavedDictationsQuestion> m_question;
};

} // namespace cantomelle
