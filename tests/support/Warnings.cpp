/*
 * Turns Qt messages above debug and info level into test failures, unless the text contains a
 * fragment registered by a living ExpectWarning. The handler and these objects share one map of
 * fragments and counts under a mutex, since Qt may log from several threads.
 */
#include "support/Warnings.h"

#include <QtGlobal>

#include <gtest/gtest.h>

#include <map>
#include <mutex>

namespace cantomelle::test {

namespace {

std::mutex g_mutex;
std::map<QString, int> g_expected; // fragment -> times seen

void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    {
        std::lock_guard lock(g_mutex);
        // Only the first match in map order counts: with "a" and "ab" registered, a message
        // containing "ab" raises the count of "a" alone.
        for (auto& [fragment, seen] : g_expected) {
            if (message.contains(fragment)) {
                ++seen;
                return;
            }
        }
    }
    // Reported after the lock is released, so a Qt message logged meanwhile can enter the handler
    // without a deadlock.
    ADD_FAILURE() << "unexpected Qt " << (type == QtWarningMsg ? "warning" : "message") << " ["
                  << (context.category ? context.category : "") << "]: " << message.toStdString();
}

} // namespace

ExpectWarning::ExpectWarning(QString fragment) : m_fragment(std::move(fragment))
{
    std::lock_guard lock(g_mutex);
    g_expected[m_fragment] = 0;
}

ExpectWarning::~ExpectWarning()
{
    std::lock_guard lock(g_mutex);
    g_expected.erase(m_fragment);
}

int ExpectWarning::seen() const
{
    std::lock_guard lock(g_mutex);
    auto it = g_expected.find(m_fragment);
    return it == g_expected.end() ? 0 : it->second;
}

void installWarningHandler()
{
    qInstallMessageHandler(handleMessage);
}

} // namespace cantomelle::test
