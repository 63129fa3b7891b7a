#pragma once

#include "runtime/OptionalStoredText.h"
#include "runtime/StoredText.h"

#include <QLocale>
#include <QString>
#include <QStringView>

namespace cantomelle {

// Finds a text inside others the way the user's locale compares text without regard to
// case: letters match across case (with the locale's own rules for dotted and dotless i),
// canonically equivalent forms match, accents still count. An empty needle is found
// nowhere. Fold the needle once, then search many texts; safe to share between threads.
class CaseInsensitiveSearch {
public:
    explicit CaseInsensitiveSearch(const QString& needle, const QLocale& locale = QLocale());

    bool isFoundIn(QStringView text) const;
    bool isFoundIn(const QString& text) const { return isFoundIn(QStringView(text)); }
    // An ASCII text is searched in its own bytes, without decoding or folding it.
    bool isFoundIn(const StoredText& text) const;
    // Found nowhere when absent.
    bool isFoundIn(const OptionalStoredText& text) const;
    // In a text or in another held as steps from it (a dictation and its original), reading
    // the first text's bytes once for both.
    bool isFoundInEither(const StoredText& text, const OptionalStoredText& other) const;

private:
    bool isFoundInUtf8(QByteArrayView utf8) const;
    // `read` is left holding the bytes read, the whole text when it says no.
    bool isFoundInStored(const StoredText& text, StoredText::Scratch& scratch, QByteArrayView& read) const;

    bool m_turkic = false;
    QString m_folded;
    // The folded needle, when it is ASCII and so can be found in an ASCII text's bytes.
    QByteArray m_asciiFolded;
};

} // namespace cantomelle
