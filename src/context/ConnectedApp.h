#pragma once

#include <QString>
#include <QUuid>

namespace cantomelle {

// An application the person connected to the account; a grant's `clientID` names it.
struct ConnectedApp {
    QUuid id;
    QString name;

    bool operator==(const ConnectedApp&) const = default;
};

} // namespace cantomelle
