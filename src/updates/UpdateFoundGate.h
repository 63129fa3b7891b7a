#pragma once

#include "platform/UpdateUserDriver.h"
#include "updates/UpdateGate.h"

#include <qcoro/qcorotask.h>

#include <memory>

namespace cantomelle {

// Holds a found update back until the gate approved it. Each pending approval carries a
// ticket; a newer update-found call or a dismissal advances the generation, and an outcome
// whose ticket is no longer current is dropped. Main thread only.
class UpdateFoundGate : public std::enable_shared_from_this<UpdateFoundGate> {
public:
    static inline const QString errorDescription = QStringLiteral(
        "This update could not be verified, so it was not installed. Please try again later or download Cantomelle "
        "from cantomelle.org.");
    static constexpr int errorCode = 1;

    explicit UpdateFoundGate(std::shared_ptr<UpdateGate> gate) : m_gate(std::move(gate)) { }

    void verifyThenShow(
        UpdateItem item, UpdateUserState state, UpdateUserDriver::ChoiceReply reply, UpdateUserDriver& standard);
    // Drops a pending approval.
    void advance() { ++m_generation; }
    qint64 generation() const { return m_generation; }

private:
    static QCoro::Task<void> approveThenShow(std::weak_ptr<UpdateFoundGate> self, std::shared_ptr<UpdateGate> gate,
        qint64 ticket, UpdateItem item, UpdateUserState state, UpdateUserDriver::ChoiceReply reply,
        UpdateUserDriver* standard);
    void refuse(const QString& why, const UpdateUserState& state, UpdateUserDriver::ChoiceReply reply,
        UpdateUserDriver& standard) const;

    std::shared_ptr<UpdateGate> m_gate;
    qint64 m_generation = 0;
};

} // namespace cantomelle
