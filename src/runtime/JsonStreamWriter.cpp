/*
 * Appends JSON to m_out piece by piece, without building a tree first. The methods share
 * m_needsComma: each value or key calls separate() first, which writes a comma if one is due.
 * Callers must pair open with close and put a key before each object value, as no nesting is
 * tracked here.
 */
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
    // No separate() here, so no comma precedes the bracket; setting the flag gives the next
    // sibling its comma, as in [1],2.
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
    separate();
    jsonText::appendString(m_out, QStringView(text), m_escapeSlashes);
}

void JsonStreamWriter::uuid(const QUuid& id)
{
    // "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX": nothing in it needs an escape.
    static const char* hex = "0123456789ABCDEF";
    // Shifts put the high byte first whatever the byte order of the machine.
    const unsigned char bytes[16] = { uchar(id.data1 >> 24), uchar(id.data1 >> 16), uchar(id.data1 >> 8),
        uchar(id.data1), uchar(id.data2 >> 8), uchar(id.data2), uchar(id.data3 >> 8), uchar(id.data3), id.data4[0],
        id.data4[1], id.data4[2], id.data4[3], id.data4[4], id.data4[5], id.data4[6], id.data4[7] };
    // 36 characters and two quotes, with no closing NUL, which is why the append passes the size.
    char text[38];
    char* p = text;
    *p++ = '"';
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            *p++ = '-';
        *p++ = hex[bytes[i] >> 4];
        *p++ = hex[bytes[i] & 0xF];
    }
    *p++ = '"';
    separate();
    m_out.append(text, sizeof text);
}

void JsonStreamWriter::integer(qint64 n)
{
    separate();
    jsonText::appendInteger(m_out, std::int64_t(n));
}

void JsonStreamWriter::real(double d)
{
    separate();
    // The exception takes its error from JsonWriter for the same number. A comma may already have
    // been written by then.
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
