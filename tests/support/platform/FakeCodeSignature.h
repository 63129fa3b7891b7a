#pragma once

#include "platform/CodeSignature.h"

#include <mutex>

namespace cantomelle::test {

// A code signature that answers what the test scripted and remembers what it was asked; the
// archive check asks it on a worker.
class FakeCodeSignature final : public CodeSignature {
public:
    struct Asked {
        QString folder;
        std::vector<QString> requirements;
    };

    std::optional<QString> check(const QString& folder, const std::vector<QString>& requirements) const override;
    std::optional<QString> ownDesignatedRequirement() const override;

    // None: every check passes.
    void failWith(std::optional<QString> detail);
    void setOwnRequirement(std::optional<QString> requirement);
    std::vector<Asked> asked() const;

private:
    mutable std::mutex m_mutex;
    std::optional<QString> m_detail;
    std::optional<QString> m_own = QStringLiteral("identifier \"org.cantomelle.Cantomelle\" and anchor trusted");
    mutable std::vector<Asked> m_asked;
};

} // namespace cantomelle::test
