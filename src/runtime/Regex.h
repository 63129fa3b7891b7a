#pragma once

#include <QString>
#include <QStringView>

#include <memory>
#include <optional>
#include <vector>

namespace cantomelle {

// A range of UTF-16 units; `start` is -1 for a group that took no part in the match.
struct TextRange {
    qsizetype start = -1;
    qsizetype length = 0;

    bool isValid() const { return start >= 0; }
    qsizetype end() const { return start + length; }
    bool operator==(const TextRange&) const = default;
};

struct RegexMatch {
    std::vector<TextRange> groups; // [0] is the whole match

    TextRange range() const { return groups.front(); }
    TextRange group(std::size_t i) const { return i < groups.size() ? groups[i] : TextRange{}; }
    QString captured(QStringView text, std::size_t i = 0) const;
};

// ICU regular expression over a QString's UTF-16 buffer. Compile fixed patterns once
// (a function-local static) and share them: matching is safe from any thread.
class Regex {
public:
    enum Option {
        NoOptions = 0,
        CaseInsensitive = 1 << 0,
        AllowCommentsAndWhitespace = 1 << 1,
        DotMatchesLineSeparators = 1 << 2,
        AnchorsMatchLines = 1 << 3,
        UseUnicodeWordBoundaries = 1 << 4,
    };

    // Throws std::invalid_argument when the pattern does not compile: fixed patterns are
    // the program's own, and outside text goes through escapedPattern().
    explicit Regex(const QString& pattern, int options = NoOptions);
    ~Regex();
    Regex(Regex&&) noexcept;
    Regex& operator=(Regex&&) noexcept;

    bool matches(QStringView text) const;
    std::optional<RegexMatch> firstMatch(QStringView text, qsizetype from = 0) const;
    std::vector<RegexMatch> allMatches(QStringView text) const;
    qsizetype countMatches(QStringView text) const;

    // Replaces every match; the template uses $0..$n, and \ escapes the next character.
    QString replaceAll(QStringView text, const QString& replacementTemplate) const;

    static QString escapedPattern(const QString& literal);
    static QString escapedTemplate(const QString& literal);

    const QString& pattern() const { return m_pattern; }

private:
    QString m_pattern;
    struct Compiled;
    std::unique_ptr<Compiled> m_compiled;
};

} // namespace cantomelle
