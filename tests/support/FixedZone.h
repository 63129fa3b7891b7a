#pragma once

#include <QByteArray>

#include <ctime>

namespace cantomelle::test {

// Local time as a fixed zone (with daylight saving where the zone has it), whatever the
// machine's, for the scope.
class FixedZone {
public:
    explicit FixedZone(const char* zone) : m_before(qgetenv("TZ")), m_had(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~FixedZone()
    {
        if (m_had)
            qputenv("TZ", m_before);
        else
            qunsetenv("TZ");
        tzset();
    }
    FixedZone(const FixedZone&) = delete;
    FixedZone& operator=(const FixedZone&) = delete;

private:
    QByteArray m_before;
    bool m_had;
};

} // namespace cantomelle::test
