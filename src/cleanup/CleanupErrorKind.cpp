/*
 * Turns a language-model error into a short key for the history by composing a name from its
 * parts, then dropping every character outside a small ASCII set.
 */
#include "cleanup/CleanupErrorKind.h"

namespace cantomelle {

namespace {

constexpr qsizetype maximumLength = 80;

bool isKept(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
        || QStringView(u"._#-").contains(c);
}

QString unfiltered(const LanguageModelError& error)
{
    if (!error.caseName)
        return error.typeName + u'#' + QString::number(error.code);
    if (!error.caseCarriesValue && error.typeDescribesItself)
        return error.typeName;
    return error.typeName + u'.' + *error.caseName;
}

} // namespace

QString cleanupErrorKind(const LanguageModelError& error)
{
    QString kind;
    // Surrogates and every other unit above 127 are dropped, so whole scalars go.
    for (QChar c : unfiltered(error)) {
        if (isKept(c))
            kind += c;
    }
    // Cutting comes after filtering, so dropped characters do not use up any of the 80 places.
    return kind.left(maximumLength);
}

} // namespace cantomelle
