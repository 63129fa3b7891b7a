#include "personalize/CorrectionWindow.h"

#include "personalize/CorrectionWordChecks.h"

namespace cantomelle {

namespace {

bool isLineBreak(char32_t scalar)
{
    return scalar == u'\n' || scalar == u'\r' || scalar == 0x85 || scalar == 0x2028 || scalar == 0x2029;
}

// Letters, decimal digits and @ / : ' ’ . - continue a word, number, address or path.
bool isBoundaryCharacter(char32_t scalar)
{
    static constexpr std::u32string_view marks = U"@/:'\u2019.-";
    return QChar::isLetter(scalar) || QChar::category(scalar) == QChar::Number_DecimalDigit
        || marks.find(scalar) != std::u32string_view::npos;
}

bool touchesBoundary(const QString& before, const QString& after)
{
    return (!before.isEmpty() && isBoundaryCharacter(lastScalar(before)))
        || (!after.isEmpty() && isBoundaryCharacter(firstScalar(after)));
}

bool splitsSurrogatePair(const QString& text, qsizetype position)
{
    return position > 0 && position < text.size() && text[position].isLowSurrogate()
        && text[position - 1].isHighSurrogate();
}

} // namespace

std::optional<CorrectionWindow> makeCorrectionWindow(
    const QString& field, AccessibilityRange range, const QString& inserted)
{
    if (field.size() > kCorrectionFieldLimit || inserted.size() > kCorrectionInsertedLimit || inserted.isEmpty())
        return std::nullopt;
    if (range.location < 0 || range.length < 0 || range.location > field.size()
        || field.size() - range.location < range.length)
        return std::nullopt;
    const qsizetype start = qsizetype(range.location);
    const qsizetype end = start + qsizetype(range.length);
    if (splitsSurrogatePair(field, start) || splitsSurrogatePair(field, end))
        return std::nullopt;
    CorrectionWindow window { field.left(start), inserted, field.mid(end), false };
    window.placeholderNewline = window.before.isEmpty() && window.after == QStringLiteral("\n");
    if (touchesBoundary(window.before, window.after))
        return std::nullopt;
    return window;
}

CorrectionMatchText normalizedForCorrectionMatch(const QString& text)
{
    CorrectionMatchText out;
    out.text.reserve(text.size());
    qsizetype position = 0;
    while (position < text.size()) {
        const bool pair = text[position].isHighSurrogate() && position + 1 < text.size()
            && text[position + 1].isLowSurrogate();
        const qsizetype length = pair ? 2 : 1;
        const char32_t scalar = pair ? QChar::surrogateToUcs4(text[position], text[position + 1]) : text[position].unicode();
        if (isLineBreak(scalar)) {
            if (out.text.endsWith(u'\n') && out.sources.back().end() == position) {
                ++out.sources.back().length;
            } else {
                out.text.append(u'\n');
                out.sources.push_back({ position, 1 });
            }
        } else if (scalar == 0xA0 || scalar == 0x2007 || scalar == 0x202F) {
            out.text.append(u' ');
            out.sources.push_back({ position, 1 });
        } else {
            out.text.append(QStringView(text).mid(position, length));
            for (qsizetype i = 0; i < length; ++i)
                out.sources.push_back({ position, length });
        }
        position += length;
    }
    return out;
}

std::optional<CorrectionWindow> makeCorrectionWindowFromRead(
    const QString& field, AccessibilityRange selection, const QString& inserted)
{
    if (field.size() > kCorrectionFieldLimit || inserted.size() > kCorrectionInsertedLimit || inserted.isEmpty())
        return std::nullopt;
    if (selection.length != 0 || selection.location < 0 || selection.location > field.size())
        return std::nullopt;
    const CorrectionMatchText normalField = normalizedForCorrectionMatch(field);
    const QString needle = normalizedForCorrectionMatch(inserted).text;
    if (needle.isEmpty())
        return std::nullopt;
    const qsizetype found = normalField.text.indexOf(needle);
    if (found < 0 || normalField.text.indexOf(needle, found + 1) >= 0)
        return std::nullopt;
    const qsizetype start = normalField.sources[found].start;
    const qsizetype end = normalField.sources[found + needle.size() - 1].end();
    const bool caretAtEnd = selection.location == end
        || (field.mid(end) == QStringLiteral("\n") && selection.location == field.size());
    if (!caretAtEnd)
        return std::nullopt;
    CorrectionWindow window { field.left(start), field.mid(start, end - start), field.mid(end), false };
    if (touchesBoundary(window.before, window.after))
        return std::nullopt;
    return window;
}

} // namespace cantomelle
