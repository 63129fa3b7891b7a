#pragma once

#include "runtime/Json.h"

#include <stdexcept>

namespace cantomelle {

struct JsonWriteOptions {
    bool sortedKeys = false;
    bool escapeSlashes = true;
    // Two-space indent with `"key" : value`; compact otherwise.
    bool pretty = false;
};

struct JsonWriteError {
    QString message;
};

// A write failure thrown by an operation that reports its failures by throwing.
class JsonEncodingError : public std::runtime_error {
public:
    explicit JsonEncodingError(const JsonWriteError& error) : std::runtime_error(error.message.toStdString()) {}
};

// Writes the output forms the application's files use. Non-finite numbers are refused.
class JsonWriter {
public:
    static Result<QByteArray, JsonWriteError> write(const Json& value, JsonWriteOptions options = {});
    // The same, throwing JsonEncodingError.
    static QByteArray writeOrThrow(const Json& value, JsonWriteOptions options = {});
};

} // namespace cantomelle
