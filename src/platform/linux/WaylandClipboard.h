#pragma once

#include "platform/Clipboard.h"

#include <QObject>
#include <QStringList>

#include <memory>

namespace cantomelle {

class WaylandInputConnection;

// The seat's selection through the compositor's data control, for a program that has no
// focused window of its own (Qt's clipboard then writes nothing the others see). Contents of
// other clients are read only when fetched; what this process writes it serves itself, until
// somebody copies over it. The change count is this object's own, as QtClipboard's is.
// Main thread only; the socket is the connection's thread's.
class WaylandClipboard final : public QObject, public Clipboard {
    Q_OBJECT

public:
    explicit WaylandClipboard(std::shared_ptr<WaylandInputConnection> connection, QObject* parent = nullptr);
    ~WaylandClipboard() override;

    QString name() const override { return QStringLiteral("clipboard"); }
    qint64 changeCount() const override { return m_count; }
    std::vector<ClipboardItemEntries> items() override;
    qint64 clearContents() override;
    bool setText(const QString& text) override;
    bool writeItems(const std::vector<ClipboardItem>& items) override;
    std::optional<QString> text() override;
    bool setSelectionText(const QString& text) override;
    QCoro::Task<void> waitForHandOver(Seconds timeout, CancelToken token) override;
    QCoro::Task<void> fetchContents(Seconds timeout, CancelToken token) override;
    QCoro::Task<std::optional<QString>> pastedText(Seconds timeout, CancelToken token) override;

private:
    bool mayWrite() const { return m_count == m_clearedAt; }
    void offer(ClipboardItem contents);
    void changedElsewhere(quint64 serial, QStringList types);

    std::shared_ptr<WaylandInputConnection> m_connection;
    qint64 m_count = 1;
    qint64 m_clearedAt = 0;
    // The last change from elsewhere this object heard of.
    quint64 m_seenSerial = 0;
    // What the selection offers now, and its bytes once fetched or written here.
    QStringList m_types;
    std::optional<ClipboardItemEntries> m_contents;
    int m_fetches = 0;
};

} // namespace cantomelle
