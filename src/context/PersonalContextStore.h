#pragma once

#include "context/PersonalContext.h"
#include "context/PersonalContextFile.h"
#include "runtime/SerialQueue.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace cantomelle {

struct ContextExport;

// The one persistent copy of the personal context: `personal-context.json`. Main thread; its
// operations run one at a time on a worker, and it writes only while the file still holds the
// bytes it last read or wrote. Failures: ContextStorageFailure, ContextFailure,
// JsonDecodingError, JsonEncodingError and FileFailure.
class PersonalContextStore {
public:
    using Change = std::function<void(PersonalContext&)>;

    // Reads, decodes and validates the file at `file` (an absolute path) on the worker.
    // `lockPatience` bounds each wait for another window's or process's lock.
    static QCoro::Task<std::unique_ptr<PersonalContextStore>> open(
        QString file, std::chrono::milliseconds lockPatience = PersonalContextFile::defaultLockPatience);

    const QString& file() const { return m_state->file; }
    // The document last read or written.
    const PersonalContext& document() const { return m_state->document; }

    // Reads the file again; a failure keeps the document and the baseline.
    QCoro::Task<void> reload();
    // Applies `change` to a copy of the document and writes it; a failure changes nothing.
    // The change runs on the worker, so it holds only its own values.
    QCoro::Task<void> write(Change change);
    // Builds an export from the file on disk, not from `document`; `expected` names the
    // revision each selected entry must still have. Changes nothing.
    QCoro::Task<ContextExport> read(std::set<QUuid> selected, std::optional<std::map<QUuid, qint64>> expected,
        ContextSourceSet current, double time);

private:
    struct State {
        QString file;
        PersonalContext document;
        std::optional<QByteArray> baseline;
        std::chrono::milliseconds lockPatience {};
        SerialQueue queue;
    };

    explicit PersonalContextStore(std::shared_ptr<State> state) : m_state(std::move(state)) {}

    // Shared with the work in flight, which may outlast the store.
    std::shared_ptr<State> m_state;
};

} // namespace cantomelle
