#pragma once

#include "runtime/Json.h"
#include "runtime/JsonLimits.h"
#include "runtime/JsonValue.h"
#include "runtime/Result.h"

#include <QByteArray>

#include <memory>

namespace cantomelle {

// One parsed JSON text, held compactly for reading through JsonValue and JsonObjectReader.
// Parsing accepts exactly what parseJson accepts: strict JSON in UTF-8 after an optional
// byte-order mark and up to a NUL byte, integers beyond 64 bits read as doubles. Nesting
// deeper than 1,024 arrays and objects is refused, and so is a text beyond `limits`, before
// anything is built from it.
class JsonDocument {
public:
    // Bytes passed by move are read in place, sparing a copy of them.
    static Result<JsonDocument, JsonParseError> parse(QByteArray bytes, const JsonLimits& limits = {});

    JsonDocument(JsonDocument&&) noexcept;
    JsonDocument& operator=(JsonDocument&&) noexcept;
    ~JsonDocument();

    // Valid while this document lives.
    JsonValue root() const;

private:
    struct Parsed;
    explicit JsonDocument(std::unique_ptr<Parsed> parsed);

    std::unique_ptr<Parsed> m_parsed;
};

} // namespace cantomelle
