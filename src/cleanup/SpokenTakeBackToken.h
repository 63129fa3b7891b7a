#pragma once

#include "runtime/Regex.h"

#include <QString>
#include <QStringView>

#include <vector>

namespace cantomelle::SpokenTakeBack {

// One word of a text.
struct Token {
    // The word lowercased, with "’" replaced by "'": every word comparison uses it.
    QString key;
    // The word as written.
    QString text;
    TextRange range;
};

// The words of a text, numbered from 0 in text order.
std::vector<Token> tokens(QStringView text);

// A text together with its tokens; positions are UTF-16 units of `text`.
class TokenizedText {
public:
    explicit TokenizedText(QString text);

    const QString& text() const { return m_text; }
    const std::vector<Token>& tokens() const { return m_tokens; }
    int count() const { return int(m_tokens.size()); }
    const Token& token(int i) const { return m_tokens[std::size_t(i)]; }
    const QString& key(int i) const { return token(i).key; }

    // The text between token i and token i + 1, possibly empty.
    QStringView gapAfter(int i) const;
    QStringView gapBefore(int i) const { return gapAfter(i - 1); }
    // The gaps from token a to token b put together, without the tokens between them.
    QString gapsBetween(int a, int b) const;
    // From the start of token a to the end of token b.
    QStringView span(int a, int b) const;
    // The text after token i.
    QStringView textAfter(int i) const;

    // The token opens a sentence: only white space before token 0, or a sentence end in
    // the gap before it.
    bool startsSentence(int i) const;
    // The currency and number signs right before token i that belong to it ("$" of "$20",
    // "-" of "-5" but not of "well-5"); empty when there are none.
    TextRange signPrefixRange(int i) const;
    // Where token i starts together with its signs.
    qsizetype startWithSigns(int i) const { return signPrefixRange(i).start; }

private:
    QString m_text;
    std::vector<Token> m_tokens;
};

} // namespace cantomelle::SpokenTakeBack
