#pragma once

#include "platform/Clipboard.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace cantomelle {

// A clipboard kept for the user, as it goes to disk.
struct KeptClipboard {
    std::vector<ClipboardItem> items;
    // What this application left on the clipboard in the kept one's place.
    QString ownText;

    bool operator==(const KeptClipboard&) const = default;
};

// The kept clipboard in a private file (mode 0600, in a folder only this user can enter). On
// X11 the clipboard dies with the program serving it, so a program killed during a paste
// would take the user's clipboard with it; the file lets the next launch offer it back.
// Writes, removals and reads run on a worker one after another in the order asked, and go on
// after this object is gone. Main thread.
class KeptClipboardFile {
public:
    // A file never holds more than a snapshot does, written out as text.
    static constexpr qint64 maximumFileBytes = 16'000'000;

    explicit KeptClipboardFile(QString path);
    ~KeptClipboardFile();
    KeptClipboardFile(const KeptClipboardFile&) = delete;
    KeptClipboardFile& operator=(const KeptClipboardFile&) = delete;

    const QString& path() const;

    // False when the file could not be written; what it held before is gone then.
    QCoro::Task<bool> write(KeptClipboard kept);
    // True when no file is left.
    QCoro::Task<bool> remove();
    // What the file holds; nothing when there is none, and nothing (the file removed) when it
    // cannot be read as a kept clipboard.
    QCoro::Task<std::optional<KeptClipboard>> read();

    static QByteArray encode(const KeptClipboard& kept);
    // Nothing unless it holds what a snapshot may hold.
    static std::optional<KeptClipboard> decode(const QByteArray& bytes);

    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace cantomelle
