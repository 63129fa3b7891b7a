/*
 * Builds the paths of one pocketsphinx model from its folder, checks that its parts are on disk
 * and decides which locales it serves; installed() takes the folder from a macro set at build
 * time.
 */
#include "platform/linux/SphinxModel.h"

#include <QFileInfo>

namespace cantomelle {

SphinxModel SphinxModel::installed()
{
    return SphinxModel{QStringLiteral(CANTOMELLE_POCKETSPHINX_MODELDIR)};
}

QString SphinxModel::acousticModel() const
{
    return directory + QStringLiteral("/en-us/en-us");
}

QString SphinxModel::languageModel() const
{
    return directory + QStringLiteral("/en-us/en-us.lm.bin");
}

QString SphinxModel::dictionary() const
{
    return directory + QStringLiteral("/en-us/cmudict-en-us.dict");
}

bool SphinxModel::isInstalled() const
{
    // The acoustic model is a folder and the other two are single files, so a path of the wrong
    // kind counts as missing.
    return QFileInfo(acousticModel()).isDir() && QFileInfo(languageModel()).isFile() && QFileInfo(dictionary()).isFile();
}

bool SphinxModel::supports(const QLocale& locale)
{
    // English that names no territory is taken as en-US, while en-GB is turned down.
    return locale.language() == QLocale::English
           && (locale.territory() == QLocale::UnitedStates || locale.territory() == QLocale::AnyTerritory);
}

std::optional<QLocale> SphinxModel::supportedLocale(const QLocale& locale)
{
    if (!supports(locale))
        return std::nullopt;
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

} // namespace cantomelle
