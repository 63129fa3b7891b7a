#pragma once

#include "runtime/Result.h"

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

namespace cantomelle {

// JSON values keep the order their keys were written or read in.
using Json = nlohmann::ordered_json;

struct JsonParseError {
    QString message;
};

Result<Json, JsonParseError> parseJson(const QByteArray& bytes);

inline Json toJson(const QString& text)
{
    return Json(text.toStdString());
}

inline QString toQString(const std::string& utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

} // namespace cantomelle
