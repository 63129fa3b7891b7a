/*
 * Carries the answers between their JSON form and the bytes held in the user defaults. Loading
 * ends in default answers on each failure, so callers need no error path.
 */
#include "setup/SetupAnswerStore.h"

#include "runtime/JsonCoding.h"
#include "runtime/JsonDocument.h"
#include "runtime/JsonWriter.h"
#include "runtime/UserDefaults.h"

namespace cantomelle {

SetupAnswers SetupAnswerStore::load() const
{
    const auto stored = m_defaults.data(defaultsKey);
    if (!stored.value)
        return {};
    auto document = JsonDocument::parse(*stored.value);
    if (!document.ok())
        return {};
    // A syntax error comes back in the parse result, but a record of the wrong shape throws;
    // without this catch an old or damaged record would escape load().
    try {
        return SetupAnswers::fromJson(document->root());
    } catch (const JsonDecodingError&) {
        return {};
    }
}

void SetupAnswerStore::save(const SetupAnswers& answers)
{
    const auto bytes = JsonWriter::write(answers.toJson());
    if (bytes.ok())
        m_defaults.setData(defaultsKey, *bytes);
}

} // namespace cantomelle
