#pragma once

#include "platform/Clipboard.h"

namespace cantomelle::test {

// A clipboard whose writes are accepted and reach nobody, as Qt's on sway without a focused
// window (on mutter it sets nothing): the compositor keeps the previous selection.
class SelectionKeepingClipboard final : public Clipboard {
public:
    explicit SelectionKeepingClipboard(Clipboard& real) : m_real(real) { }
    QString name() const override { return m_real.name(); }
    qint64 changeCount() const override { return m_real.changeCount(); }
    std::vector<ClipboardItemEntries> items() override { return m_real.items(); }
    qint64 clearContents() override { return m_real.changeCount(); }
    bool setText(const QString&) override { return true; }
    bool writeItems(const std::vector<ClipboardItem>&) override { return true; }
    std::optional<QString> text() override { return m_real.text(); }
    bool setSelectionText(const QString&) override { return false; }
    QCoro::Task<void> waitForHandOver(Seconds timeout, CancelToken token) override
    {
        return m_real.waitForHandOver(timeout, token);
    }
    QCoro::Task<void> fetchContents(Seconds timeout, CancelToken token) override
    {
        return m_real.fetchContents(timeout, token);
    }
    QCoro::Task<std::optional<QString>> pastedText(Seconds timeout, CancelToken token) override
    {
        return m_real.pastedText(timeout, token);
    }

private:
    Clipboard& m_real;
};

} // namespace cantomelle::test
