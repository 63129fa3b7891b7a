#pragma once

#include "platform/ColorSchemeSource.h"

namespace cantomelle::test {

// A desktop whose preference the test sets; it answers only once started, as a real one would.
class FakeColorSchemeSource final : public ColorSchemeSource {
    Q_OBJECT

public:
    explicit FakeColorSchemeSource(ColorScheme scheme) : m_scheme(scheme) { }

    void start() override
    {
        m_started = true;
        Q_EMIT changed(m_scheme);
    }

    // The desktop's preference changes while the program runs.
    void prefer(ColorScheme scheme)
    {
        m_scheme = scheme;
        if (m_started)
            Q_EMIT changed(scheme);
    }

private:
    ColorScheme m_scheme;
    bool m_started = false;
};

} // namespace cantomelle::test
