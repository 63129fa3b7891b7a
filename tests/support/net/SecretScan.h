#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <mutex>
#include <utility>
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

// HOME and the XDG folders point into one temporary folder for the scope, so that whatever
// the code under test writes for the user can be scanned.
class ScannedHome {
public:
    ScannedHome();
    ~ScannedHome();
    ScannedHome(const ScannedHome&) = delete;
    ScannedHome& operator=(const ScannedHome&) = delete;

    QString path() const { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
    std::vector<std::pair<const char*, QByteArray>> m_saved;
};

// The places under `folder` (file names and contents) and the `texts` that hold any of the
// `secrets`, named for the failure message.
QStringList placesHolding(const std::vector<QByteArray>& secrets, const QString& folder, const QStringList& texts);

} // namespace cantomelle::test
