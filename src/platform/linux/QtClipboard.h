#pragma once

#include "platform/Clipboard.h"

#include <QObject>

class QClipboard;

namespace cantomelle {

// The desktop clipboard through Qt (which needs a QGuiApplication). The change count is
// this object's own: it grows with every change Qt reports from another application and
// with every clearContents of ours.
class QtClipboard final : public QObject, public Clipboard {
    Q_OBJECT

public:
    explicit QtClipboard(QClipboard* clipboard, QObject* parent = nullptr);

    QString name() const override { return QStringLiteral("clipboard"); }
    qint64 changeCount() const override { return m_count; }
    std::vector<ClipboardItemEntries> items() override;
    qint64 clearContents() override;
    bool setText(const QString& text) override;
    bool writeItems(const std::vector<ClipboardItem>& items) override;
    std::optional<QString> text() override;

private:
    bool mayWrite() const { return m_count == m_clearedAt; }

    QClipboard* m_clipboard;
    qint64 m_count = 1;
    qint64 m_clearedAt = 0;
    bool m_writing = false;
};

} // namespace cantomelle
