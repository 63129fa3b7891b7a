#pragma once

#include "runtime/Json.h"
#include "runtime/JsonWriter.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <string_view>

namespace cantomelle {

// Writes compact JSON straight from values, without building a tree first: the bytes are
// those JsonWriter gives for the same tree with the same slash option. Keys come out in the
// order written. The caller keeps the nesting balanced.
class JsonStreamWriter {
public:
    explicit JsonStreamWriter(bool escapeSlashes = true) : m_escapeSlashes(escapeSlashes) { }

    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }
    void key(std::string_view name);

    void string(std::string_view utf8);
    void string(const QString& text);
    // The canonical upper-case form.
    void uuid(const QUuid& id);
    void integer(qint64 n);
    // Throws JsonEncodingError for a number that is not finite, as JsonWriter::writeOrThrow does.
    void real(double d);
    void boolean(bool b);
    // A small value that already is a tree.
    void tree(const Json& value);

    void reserve(qsizetype bytes) { m_out.reserve(bytes); }
    // The bytes written so far: where the next value starts after a key.
    qsizetype size() const { return m_out.size(); }
    QByteArray take() { return std::move(m_out); }

private:
    void separate();
    void open(char bracket);
    void close(char bracket);

    QByteArray m_out;
    bool m_escapeSlashes;
    bool m_needsComma = false;
};

} // namespace cantomelle
