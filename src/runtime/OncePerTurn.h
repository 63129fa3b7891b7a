#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

namespace cantomelle {

// Runs `work` once on the next turn of the event loop however often it is asked for before
// then: a view that re-reads its model does so once for all the changes the model published
// in one turn. Nothing runs once `owner` is gone. Main thread; a member of `owner`.
class OncePerTurn {
public:
    OncePerTurn(QObject& owner, std::function<void()> work) : m_owner(&owner), m_work(std::move(work)) { }
    OncePerTurn(const OncePerTurn&) = delete;
    OncePerTurn& operator=(const OncePerTurn&) = delete;

    void request();

private:
    QPointer<QObject> m_owner;
    std::function<void()> m_work;
    bool m_posted = false;
};

} // namespace cantomelle
