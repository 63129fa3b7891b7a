#pragma once

#include "app/backups/LibraryDialogs.h"

#include <QString>

#include <optional>

namespace cantomelle::test {

// Answers every panel at once with the path it was given, and every confirmation with yes;
// remembers what was asked.
class FakeLibraryDialogs final : public LibraryDialogs {
public:
    std::optional<QString> savePath;
    std::optional<QString> openPath;
    QString suggestedName;
    QString nameFilter;
    QString confirmedDetail;
    int panels = 0;

    void chooseSaveLocation(QWidget*, const QString& suggested, const QString& filter, Chosen chosen) override
    {
        ++panels;
        suggestedName = suggested;
        nameFilter = filter;
        chosen(savePath);
    }
    void chooseFile(QWidget*, const QString&, const QString& filter, Chosen chosen) override
    {
        ++panels;
        nameFilter = filter;
        chosen(openPath);
    }
    void confirm(QWidget*, const QString&, const QString& detail, const QString&, std::function<void()> confirmed) override
    {
        confirmedDetail = detail;
        confirmed();
    }
};

} // namespace cantomelle::test
