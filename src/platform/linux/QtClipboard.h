#pragma once

#include "platform/Clipboard.h"

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <memory>

class QClipboard;

namespace cantomelle {

class X11Connection;

// The desktop clipboard through Qt (which needs a QGuiApplication). The change count is
// this object's own: it grows with every change Qt reports from another application and
// with every clearContents of ours. With an X11 connection it also sees when another
// client fetches what this process serves.
class QtClipboard final : public QObject, public Clipboard, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    QtClipboard(QClipboard* clipboard, std::shared_ptr<X11Connection> x11, QObject* parent = nullptr);
    ~QtClipboard() override;

    QString name() const override { return QStringLiteral("clipboard"); }
    qint64 changeCount() const override { return m_count; }
    std::vector<ClipboardItemEntries> items() override;
    qint64 clearContents() override;
    bool setText(const QString& text) override;
    bool writeItems(const std::vector<ClipboardItem>& items) override;
    std::optional<QString> text() override;
    bool setSelectionText(const QString& text) override;
    QCoro::Task<void> waitForHandOver(Seconds timeout, CancelToken token) override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    bool mayWrite() const { return m_count == m_clearedAt; }

    QClipboard* m_clipboard;
    qint64 m_count = 1;
    qint64 m_clearedAt = 0;
    bool m_writing = false;
    std::shared_ptr<X11Connection> m_x11;
    quint32 m_clipboardAtom = 0;
    quint32 m_primaryAtom = 0;
    std::vector<quint32> m_metaTargets;
    // Requests for the contents served since the last clearContents.
    int m_fetches = 0;
};

} // namespace cantomelle
