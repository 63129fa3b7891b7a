#pragma once

#include "setup/SetupAnswers.h"

namespace cantomelle {

class UserDefaults;

// Keeps the answers as JSON bytes under one user default.
class SetupAnswerStore {
public:
    static inline const QString defaultsKey = QStringLiteral("guidedSetup.answers");

    explicit SetupAnswerStore(UserDefaults& defaults) : m_defaults(defaults) {}

    // Empty answers when nothing is stored or the record does not decode; the stored value is
    // left for the next save to replace.
    SetupAnswers load() const;
    // An answer that cannot be encoded leaves the stored one in place.
    void save(const SetupAnswers& answers);

private:
    UserDefaults& m_defaults;
};

} // namespace cantomelle
