#pragma once

#include "runtime/JsonValue.h"

#include <QString>
#include <QUuid>

namespace cantomelle {

// A trigger phrase that, as the whole dictation, is replaced by a longer block of text.
struct Snippet {
    QUuid id;
    QString phrase;
    QString text;

    Json toJson() const;
    // Throws JsonDecodingError.
    static Snippet fromJson(const JsonValue& value);

    bool operator==(const Snippet& other) const;
};

} // namespace cantomelle
