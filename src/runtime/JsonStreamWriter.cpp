#include "runtime/JsonStreamWriter.h"

#include "runtime/JsonText.h"

namespace cantomelle {

void JsonStreamWriter::separate()
{
    if (m_needsComma)
        m_out.append(',');
    m_needsComma = true;
}

void JsonStreamWriter::open(char bracket)
{
    separate();
    m_out.append(bracket);
    m_needsComma = false;
}

void JsonStreamWriter::close(char bracket)
{
    m_out.append(bracket);
    m_needsComma = true;
}

void JsonStreamWriter::key(std::string_view name)
{
    separate();
    jsonText::appendString(m_out, name, m_escapeSlashes);
    m_out.append(':');
    m_needsComma = false;
}

void JsonStreamWriter::string(std::string_view utf8)
{
    separate();
    jsonText::appendString(m_out, utf8, m_escapeSlashes);
}

void JsonStreamWriter::string(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    string(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

void JsonStreamWriter::uuid(const QUuid& id)
{
    // The hexadecimal form has nothing to escape.
    separate();
    m_out.append('"');
    m_out.append(id.toByteArray(QUuid::WithoutBraces).toUpper());
    m_out.append('"');
}

void JsonStreamWriter::integer(qint64 n)
{
    separate();
    jsonText::appendInteger(m_out, std::int64_t(n));
}

void JsonStreamWriter::real(double d)
{
    separate();
    if (!jsonText::appendReal(m_out, d))
        throw JsonEncodingError(JsonWriter::write(Json(d)).error());
}

void JsonStreamWriter::boolean(bool b)
{
    separate();
    m_out.append(b ? "true" : "false");
}

void JsonStreamWriter::tree(const Json& value)
{
    separate();
    m_out.append(JsonWriter::writeOrThrow(value, { .escapeSlashes = m_escapeSlashes }));
}

} // namespace cantomelle
