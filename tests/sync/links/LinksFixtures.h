/*
 * Builds library entries and sync links from small integer ids and short texts, and turns a thrown
 * failure into a string that a test can compare with plain equality.
 */
#pragma once

#include "SyncFixtures.h"
#include "store/LibraryData.h"
#include "store/LibraryError.h"
#include "syncrecords/SyncHTTPFailure.h"

#include <functional>
#include <string>

namespace cantomelle::synctest {

inline WordEntry word(int id, const QString& spoken, const QString& written = QStringLiteral("Written"))
{
    return { uuid(id), spoken, written };
}

inline Snippet snippet(int id, const QString& phrase, const QString& text = QStringLiteral("text"))
{
    return { uuid(id), phrase, text };
}

// Only the account and an optional baseline are set; the other fields stay false or empty.
inline LibrarySyncLink linkOf(const QUuid& account, std::optional<SyncRecord> baseline = std::nullopt)
{
    return { account, std::move(baseline), false, std::nullopt, std::nullopt };
}

inline QString textWithNul()
{
    // The length 3 is needed: without it fromUtf16 would stop at the NUL and return just "a".
    return QString::fromUtf16(u"a\0b", 3);
}

// Which failure an operation throws, named by its type and case; "none" when it returns.
inline std::string failureOf(const std::function<void()>& operation)
{
    try {
        operation();
    } catch (const SyncFailureError& e) {
        return std::string("sync.") + caseName(e.failure());
    } catch (const SyncHTTPFailureError& e) {
        return std::string("http.") + caseName(e.failure());
    } catch (const LibraryFailure& e) {
        // Library errors other than emptyFields share one name. Exceptions of further types pass
        // through to the test.
        return e.error() == LibraryError::emptyFields ? "library.emptyFields" : "library.other";
    }
    return "none";
}

} // namespace cantomelle::synctest
