/*
 * Builds ready-made context entries and sources under new random ids, so that repeated calls give
 * distinct ones.
 */
#include "ContextRecords.h"

namespace cantomelle::test {

ContextSourceReference someSource()
{
    return { QUuid::createUuid(), QUuid::createUuid() };
}

ContextEntry someEntry(const QString& text)
{
    return { QUuid::createUuid(), 1, ContextSection::writingStyle, ContextStatementKind::preference, text,
        { someSource() }, std::nullopt };
}

} // namespace cantomelle::test
