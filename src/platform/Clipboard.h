#pragma once

#include "runtime/CancelToken.h"
#include "runtime/Clock.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <map>
#include <optional>
#include <vector>

namespace cantomelle {

// One type an item offers; `data` is absent when the owner would not give it.
struct ClipboardEntry {
    QString type;
    std::optional<QByteArray> data;
};

using ClipboardItemEntries = std::vector<ClipboardEntry>;
// Saved contents of one item: every type with its bytes.
using ClipboardItem = std::map<QString, QByteArray>;

// The general clipboard. The change count grows with every change of contents, this
// application's or another's. Writes after `clearContents` belong to that change, and fail
// once somebody else has changed the clipboard since. Main thread only.
class Clipboard {
public:
    // Password managers offer this type with their secrets.
    static inline const QString concealedType = QStringLiteral("x-kde-passwordManagerHint");

    virtual ~Clipboard() = default;

    virtual QString name() const = 0;
    virtual qint64 changeCount() const = 0;
    virtual std::vector<ClipboardItemEntries> items() = 0;
    // Empties the clipboard for new contents and gives the change count of that change.
    virtual qint64 clearContents() = 0;
    virtual bool setText(const QString& text) = 0;
    virtual bool writeItems(const std::vector<ClipboardItem>& items) = 0;
    virtual std::optional<QString> text() = 0;
    // Puts the text in the primary selection as well, for a paste of the selection; false
    // where the desktop has none.
    virtual bool setSelectionText(const QString& text) = 0;

    // Gives the application that pastes time to fetch what this application wrote. Where
    // this process serves the clipboard itself (X11), it returns once the contents were
    // fetched or `timeout` passed, keeping the event loop free meanwhile.
    virtual QCoro::Task<void> waitForHandOver(Seconds timeout, CancelToken token) = 0;

    // Where the contents belong to another client and reading them means asking it over the
    // desktop's socket (Wayland), fetches them, for at most `timeout`, so that `items` and
    // `text` answer from them. Elsewhere the reads answer by themselves.
    virtual QCoro::Task<void> fetchContents(Seconds timeout, CancelToken token)
    {
        (void)timeout;
        (void)token;
        co_return;
    }
    // The plain text an application pasting now would get, read back from the desktop: where
    // a write can be accepted and never reach the others (Wayland), this is what tells.
    virtual QCoro::Task<std::optional<QString>> pastedText(Seconds timeout, CancelToken token)
    {
        (void)timeout;
        (void)token;
        co_return text();
    }
};

} // namespace cantomelle
