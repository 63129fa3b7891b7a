#pragma once

#include "runtime/JsonCoding.h"
#include "runtime/JsonValue.h"
#include "runtime/SharedList.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

namespace cantomelle {

// The decoding's own threads, one a core. Not Qt's global pool: Qt's painting splits a large
// fill over that pool and waits for it, and a decode holds each thread it takes until the
// whole list is read, so a window painted meanwhile would wait for the whole library.
QThreadPool& listDecodingPool();

// JsonObjectReader::decodeList for the long lists of a library or a backup (an array read
// with JsonObjectReader::array): the elements are decoded on all cores, and a failure is the
// one the first failing element raises, as if they had been decoded in order.
template <class T, class Decode>
std::vector<T> decodeListOnAllCores(const JsonValue& array, const QString& name, const Decode& decodeElement)
{
    // Decoding a slice takes about a millisecond: long enough to be worth a thread.
    constexpr std::size_t kSlice = 1'024;
    if (array.size() <= kSlice)
        return JsonObjectReader::decodeList<T>(array, name, decodeElement);

    std::vector<JsonValue> elements;
    elements.reserve(array.size());
    for (const JsonValue element : array)
        elements.push_back(element);

    // Each slice writes its own elements in place: no second copy of the list is made.
    std::vector<T> out(elements.size());
    struct Slice {
        std::size_t start = 0;
        std::size_t failedAt = 0;
        std::exception_ptr failure;
    };
    std::vector<Slice> slices;
    for (std::size_t start = 0; start < elements.size(); start += kSlice)
        slices.push_back(Slice { start, 0, {} });
    QtConcurrent::blockingMap(&listDecodingPool(), slices, [&](Slice& slice) {
        const std::size_t end = std::min(elements.size(), slice.start + kSlice);
        for (std::size_t i = slice.start; i < end; ++i) {
            try {
                out[i] = decodeElement(elements[i]);
            } catch (...) {
                slice.failedAt = i;
                slice.failure = std::current_exception();
                return;
            }
        }
    });

    for (const Slice& slice : slices) {
        if (!slice.failure)
            continue;
        try {
            std::rethrow_exception(slice.failure);
        } catch (const JsonDecodingError& e) {
            throw e.nestedIn(name + QLatin1Char('[') + QString::number(slice.failedAt) + QLatin1Char(']'));
        }
    }
    return out;
}

// The same into shared records, each made once on the core that decodes it.
template <class T, class Decode>
SharedList<T> decodeSharedListOnAllCores(const JsonValue& array, const QString& name, const Decode& decodeElement)
{
    return SharedList<T>::fromShared(decodeListOnAllCores<std::shared_ptr<T>>(
        array, name, [&](const JsonValue& v) { return std::make_shared<T>(decodeElement(v)); }));
}

} // namespace cantomelle
