#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <mutex>
#include <vector>

namespace cantomelle::test {

// Every Qt message of the scope, debug and info included, kept for a scan and passed on to
// the handler that was there before.
class CapturedLog {
public:
    CapturedLog();
    ~CapturedLog();
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    QStringList messages() const;
};

// The places under `folder` (file names and contents) and the `texts` that hold any of the
// `secrets`, named for the failure message.
QStringList placesHolding(const std::vector<QByteArray>& secrets, const QString& folder, const QStringList& texts);

} // namespace cantomelle::test
