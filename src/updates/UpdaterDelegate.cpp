/*
 * Answers the framework's questions by applying the rules of UpdatePolicy; from mayCheck and
 * shouldProceed, nullopt means go ahead.
 */
#include "updates/UpdaterDelegate.h"

#include "runtime/Logging.h"
#include "updates/UpdatePolicy.h"

namespace cantomelle {

QString UpdaterDelegate::feedAddress() const
{
    return UpdatePolicy::feedAddress;
}

std::optional<QString> UpdaterDelegate::mayCheck(const std::optional<QUrl>& currentFeed) const
{
    // An absent feed is refused too, and the encoded text must match exactly.
    if (currentFeed && currentFeed->toString(QUrl::FullyEncoded) == UpdatePolicy::feedAddress)
        return std::nullopt;
    return QStringLiteral("feed");
}

std::optional<QString> UpdaterDelegate::shouldProceed(const UpdateItem& item) const
{
    const auto refused = UpdatePolicy::checkItem(UpdatePolicy::itemFacts(item));
    if (!refused)
        return std::nullopt;
    const QString name = UpdatePolicy::itemRefusalName(*refused);
    qCWarning(lcUpdates()).noquote() << QStringLiteral("Update item refused: %1").arg(name);
    return QStringLiteral("item(%1)").arg(name);
}

bool UpdaterDelegate::allowsReleaseNotes(const UpdateItem& item) const
{
    // An absent URL gives false here, though checkItem lets an absent link pass.
    return UpdatePolicy::isUpdateHostURL(item.releaseNotesURL);
}

} // namespace cantomelle
