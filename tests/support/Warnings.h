#pragma once

#include <QString>

namespace cantomelle::test {

// A Qt warning that the running test expects; any other warning fails the test.
class ExpectWarning {
public:
    explicit ExpectWarning(QString fragment);
    ~ExpectWarning();
    ExpectWarning(const ExpectWarning&) = delete;
    ExpectWarning& operator=(const ExpectWarning&) = delete;

    int seen() const;

private:
    QString m_fragment;
};

void installWarningHandler();

} // namespace cantomelle::test
