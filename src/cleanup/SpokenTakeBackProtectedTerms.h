#pragma once

#include "runtime/Regex.h"

#include <QStringList>
#include <QStringView>

#include <memory>
#include <vector>

namespace cantomelle::SpokenTakeBack {

// Phrases no take-back may touch (the dictionary's spoken and written forms). Each term
// matches where its words stand whole, in any case, separated by spaces or tabs. The
// patterns are compiled once, when first needed, and shared by every copy, so one
// dictation compiles them at most once however many passes and cleanups read them.
class ProtectedTerms {
public:
    ProtectedTerms() = default;
    explicit ProtectedTerms(QStringList terms);

    const QStringList& terms() const { return m_terms; }

    // Appends the range of every occurrence of every term in the text, term by term.
    void appendRanges(QStringView text, std::vector<TextRange>& ranges) const;

private:
    struct Patterns;
    const Patterns& patterns() const;

    QStringList m_terms;
    std::shared_ptr<Patterns> m_patterns;
};

// The stretches of the text no edit may touch: links, code and quoted stretches, e-mail
// addresses, dictated quotations and the protected terms. Ranges may overlap and repeat.
std::vector<TextRange> protectedRanges(QStringView text, const ProtectedTerms& terms);

} // namespace cantomelle::SpokenTakeBack
