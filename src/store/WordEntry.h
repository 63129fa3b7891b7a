#pragma once

#include "runtime/JsonValue.h"

#include <QString>
#include <QUuid>

namespace cantomelle {

// A dictionary word, or a learned spelling (whose two forms are the same word).
struct WordEntry {
    QUuid id;
    // The form as heard.
    QString spoken;
    // The form to write, inserted exactly as stored.
    QString written;

    Json toJson() const;
    // Throws JsonDecodingError.
    static WordEntry fromJson(const JsonValue& value);

    bool operator==(const WordEntry& other) const;
};

} // namespace cantomelle
