#pragma once

#include <QLocale>
#include <QString>

#include <optional>

namespace cantomelle {

// The pocketsphinx acoustic model, language model and dictionary on disk. Debian ships an
// en-US model only.
struct SphinxModel {
    QString directory;

    // The model folder of Debian's pocketsphinx-en-us.
    static SphinxModel installed();

    QString acousticModel() const;
    QString languageModel() const;
    QString dictionary() const;
    bool isInstalled() const;
    static bool supports(const QLocale& locale);
    // The model's own locale when it supports `locale`.
    static std::optional<QLocale> supportedLocale(const QLocale& locale);
};

} // namespace cantomelle
