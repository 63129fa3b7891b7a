#pragma once

#include <QByteArray>

#include <utility>
#include <vector>

namespace cantomelle::test {

// Variables of this process, for the children it starts, set while it lives: what each was
// before comes back when it goes, so that a second desktop in the same process finds none of
// the first one's.
class EnvironmentChanges {
public:
    EnvironmentChanges() = default;
    explicit EnvironmentChanges(const std::vector<std::pair<const char*, const char*>>& variables);
    ~EnvironmentChanges();
    EnvironmentChanges(const EnvironmentChanges&) = delete;
    EnvironmentChanges& operator=(const EnvironmentChanges&) = delete;

    // A null `value` unsets it.
    void set(const QByteArray& name, const QByteArray& value);

private:
    struct Before {
        QByteArray name;
        QByteArray value;
        bool wasSet = false;
    };
    // Each variable as it was before its first change.
    std::vector<Before> m_before;
};

} // namespace cantomelle::test
