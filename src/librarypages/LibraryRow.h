#pragma once

#include <QString>
#include <QUuid>

namespace cantomelle {

// One entry as the Dictionary or Snippets list shows it: the spoken form or trigger phrase,
// and the written form or expansion.
struct LibraryRow {
    QUuid id;
    QString first;
    QString second;
    // A learned spelling, listed after every dictionary word.
    bool learnedHint = false;

    friend bool operator==(const LibraryRow&, const LibraryRow&) = default;
};

} // namespace cantomelle
