#pragma once

#include "runtime/Json.h"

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

// Writes the output forms the application's files use. Non-finite numbers are refused.
class JsonWriter {
public:
    static Result<QByteArray, JsonWriteError> write(const Json& value, JsonWriteOptions options = {});
};

} // namespace cantomelle
