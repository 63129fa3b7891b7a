#pragma once

#include "platform/Clipboard.h"

#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>

class QDBusMessage;

namespace cantomelle {

// The seat's selection on GNOME (mutter), which offers clients no data control: through the
// clipboard of a remote desktop session of mutter's own (org.gnome.Mutter.RemoteDesktop),
// which sets and reads the selection without a focused window and hears every change. The
// session lives as long as this object's bus connection. mutter refuses to read a session's
// own selection back; that the compositor names this session the owner is the read-back. The
// change count is this object's own, as QtClipboard's is. Every call is asynchronous. Main
// thread only.
class MutterClipboard final : public QObject, public Clipboard {
    Q_OBJECT

public:
    static inline const QString service = QStringLiteral("org.gnome.Mutter.RemoteDesktop");

    explicit MutterClipboard(QDBusConnection bus, QObject* parent = nullptr);
    ~MutterClipboard() override;

    // The session is open with its clipboard on.
    bool ready() const { return m_ready; }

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

Q_SIGNALS:
    void readyChanged();

private Q_SLOTS:
    void ownerChanged(const QDBusMessage& message);
    void transferAsked(const QDBusMessage& message);

private:
    static QCoro::Task<void> opening(QPointer<MutterClipboard> self);
    static QCoro::Task<void> serving(QPointer<MutterClipboard> self, QString type, uint serial);
    static QCoro::Task<std::optional<QByteArray>> reading(
        QPointer<MutterClipboard> self, QString type, double timeoutSeconds);
    QDBusMessage sessionCall(const QString& method) const;
    bool fromSession(const QDBusMessage& message) const;
    bool mayWrite() const { return m_count == m_clearedAt; }
    void offer(ClipboardItem contents);

    QDBusConnection m_bus;
    QString m_session;
    // mutter's unique name on the bus: signals from anyone else are ignored.
    QString m_owner;
    bool m_ready = false;
    qint64 m_count = 1;
    qint64 m_clearedAt = 0;
    // What the selection offers now, and its bytes once fetched or written here.
    QStringList m_types;
    std::optional<ClipboardItemEntries> m_contents;
    // What this object offers, while it does.
    std::optional<ClipboardItem> m_served;
    // mutter said this session owns the selection since the last offer.
    bool m_owned = false;
    // The next ownerless change is this object's own emptying.
    bool m_emptying = false;
    int m_fetches = 0;
};

} // namespace cantomelle
