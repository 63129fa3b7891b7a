#pragma once

#include "runtime/JsonCoding.h"
#include "runtime/JsonDocument.h"
#include "runtime/JsonWriter.h"
#include "sync/engine/SyncDeviceState.h"
#include "syncrecords/SyncFailure.h"
#include "syncrecords/SyncHTTPFailure.h"
#include "syncrecords/SyncRecord.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace cantomelle::synctest {

// A fixed identifier per number, so that tables can name records and accounts.
inline QUuid uuid(int n)
{
    return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

inline SyncValue vocabulary(const QString& written, const QString& spoken = QStringLiteral("s"))
{
    return SyncValue(SyncValue::Vocabulary { spoken, written });
}

inline SyncValue dictation(const QString& text, double createdAt = 0)
{
    return SyncValue(SyncValue::Dictation { text, std::nullopt, createdAt });
}

inline SyncValue emoji(std::vector<QString> recents, std::map<QString, QString> tones = {})
{
    return SyncValue(SyncValue::Emoji { std::move(recents), std::move(tones) });
}

inline SyncRecord active(int id, qint64 revision, const SyncValue& value)
{
    return SyncRecord { uuid(id), value.kind(), revision, SyncRecord::Active { value } };
}

inline SyncRecord deleted(int id, qint64 revision, const SyncValue& value, double at = 10)
{
    return SyncRecord { uuid(id), value.kind(), revision, SyncRecord::Deleted { value, at } };
}

inline SyncRecord purged(int id, qint64 revision, SyncValue::Kind kind = SyncValue::Kind::vocabulary)
{
    return SyncRecord { uuid(id), kind, revision, SyncRecord::Purged {} };
}

// A text parsed as a file is, so that 1.0 stays a double; lives to the end of the statement.
struct ParsedJson {
    std::shared_ptr<JsonDocument> document;
    JsonValue root;
    operator const JsonValue&() const { return root; }
};

inline ParsedJson json(const std::string& text)
{
    auto parsed = JsonDocument::parse(QByteArray::fromStdString(text));
    if (!parsed)
        throw std::runtime_error("fixture is not JSON: " + text);
    auto document = std::make_shared<JsonDocument>(std::move(parsed.value()));
    JsonValue root = document->root();
    return ParsedJson { std::move(document), std::move(root) };
}

// The sync failure an operation throws; none when it returns.
inline std::optional<SyncFailure> syncFailureOf(const std::function<void()>& operation)
{
    try {
        operation();
    } catch (const SyncFailureError& e) {
        return e.failure();
    }
    return std::nullopt;
}

inline bool refusedAsInvalidRequest(const SyncValue& value)
{
    try {
        value.validate();
    } catch (const SyncHTTPFailureError& e) {
        return e.failure() == SyncHTTPFailure::invalidRequest;
    }
    return false;
}

// The state file's bytes as the envelope's tree gives them: what the direct encoder must match.
inline QByteArray treeEncoding(const SyncDeviceState& state)
{
    const Json envelope = { { "schema", 7 }, { "state", state.toJson() } };
    return JsonWriter::writeOrThrow(envelope, { .escapeSlashes = false });
}

} // namespace cantomelle::synctest
