#pragma once

#include "runtime/Json.h"

#include <QString>

#include <vector>

namespace cantomelle::test {

// What a loopback server keeps across its restarts: one JSON entry a line, appended and
// flushed as it happens, read back whole when the server starts again. A line that does not
// read (the end of a write cut short) ends what is read back.
class LoopbackJournal {
public:
    explicit LoopbackJournal(QString path) : m_path(std::move(path)) { }

    std::vector<Json> entries() const;
    // False when the line could not be written.
    bool append(const Json& entry) const;

private:
    QString m_path;
};

} // namespace cantomelle::test
