#pragma once

#include "updates/UpdateArchiveCheck.h"
#include "updates/UpdateDownload.h"
#include "updates/UpdateGate.h"

namespace cantomelle {

// The gate that downloads the offered archive itself, into a folder of its own inside the
// check's private temporary folder, and lets the update through only when the archive passed
// every check. The folder goes on every outcome; leftovers of a run killed mid-check go at
// the start of a later approval once they are a day old, so approvals at once never meet.
class ArchiveGate final : public UpdateGate {
public:
    static inline const QString folderPrefix = QStringLiteral("cantomelle-update-");

    ArchiveGate(UpdateArchiveCheck check, UpdateDownload download);

    QCoro::Task<void> approve(UpdatePolicy::ItemFacts facts) override;

private:
    UpdateArchiveCheck m_check;
    UpdateDownload m_download;
};

} // namespace cantomelle
