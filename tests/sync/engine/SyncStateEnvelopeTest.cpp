#include "sync/engine/SyncStateEnvelope.h"

#include "SyncFixtures.h"

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

SyncRemoteAdoption adoptionWith(const std::function<void(SyncRemoteAdoption&)>& later)
{
    SyncRemoteAdoption a { synctest::uuid(70), synctest::uuid(7), SyncValue::Kind::writingPreferences, 2,
        QString(64, QLatin1Char('a')), {}, {}, {}, {}, {} };
    if (later)
        later(a);
    return a;
}

struct SchemaRow {
    const char* name;
    qint64 schema;
    std::function<void(SyncDeviceState&)> content;
    bool decodes;
};

class SyncStateSchemas : public ::testing::TestWithParam<SchemaRow> { };

// Each later field arrived with a later generation of the file; an older file may not carry it.
TEST_P(SyncStateSchemas, RefuseContentNewerThanTheFile)
{
    const SchemaRow& row = GetParam();
    SyncDeviceState state = SyncDeviceState::init(synctest::uuid(1));
    if (row.content)
        row.content(state);
    const Json envelope = { { "schema", row.schema }, { "state", state.toJson() } };
    if (row.decodes) {
        EXPECT_EQ(SyncStateEnvelope::decode(JsonValue(envelope)), state);
    } else {
        EXPECT_EQ(synctest::syncFailureOf([&] { SyncStateEnvelope::decode(JsonValue(envelope)); }),
            SyncFailure::corruptSnapshot);
    }
}

void adopt(SyncDeviceState& state, SyncRemoteAdoption a)
{
    state.remoteAdoptions.emplace(a.id, std::move(a));
}

void adoptPlain(SyncDeviceState& state)
{
    adopt(state, adoptionWith({}));
}

void adoptPermitting(SyncDeviceState& state)
{
    adopt(state, adoptionWith([](SyncRemoteAdoption& a) { a.permitsDeviceDownload = true; }));
}

void adoptSuperseding(SyncDeviceState& state)
{
    adopt(state, adoptionWith([](SyncRemoteAdoption& a) { a.supersededWritingRevisions = sync::UuidMap<qint64> {}; }));
}

void adoptChoosing(SyncDeviceState& state)
{
    adopt(state, adoptionWith([](SyncRemoteAdoption& a) { a.chosenWritingStyle = SyncValue::WritingStyle::email; }));
}

void adoptPausing(SyncDeviceState& state)
{
    adopt(state, adoptionWith([](SyncRemoteAdoption& a) { a.pausesLibraryAfterWritingChoice = false; }));
}

void deleteOne(SyncDeviceState& state)
{
    const SyncPrivacyDeletion d { synctest::uuid(80), synctest::uuid(8), SyncValue::Kind::vocabulary, 1, {} };
    state.privacyDeletions.emplace(d.id, d);
}

INSTANTIATE_TEST_SUITE_P(Cases, SyncStateSchemas,
    ::testing::Values(SchemaRow { "schemaOneEmpty", 1, {}, true },
        SchemaRow { "schemaOneAdopting", 1, adoptPlain, false },
        SchemaRow { "schemaTwoAdopting", 2, adoptPlain, true },
        SchemaRow { "schemaTwoDeleting", 2, deleteOne, false },
        SchemaRow { "schemaThreeDeleting", 3, deleteOne, true },
        SchemaRow { "schemaThreePermitting", 3, adoptPermitting, false },
        SchemaRow { "schemaFourPermitting", 4, adoptPermitting, true },
        SchemaRow { "schemaFourSuperseding", 4, adoptSuperseding, false },
        SchemaRow { "schemaFiveSuperseding", 5, adoptSuperseding, true },
        SchemaRow { "schemaFiveChoosing", 5, adoptChoosing, false },
        SchemaRow { "schemaSixChoosing", 6, adoptChoosing, true },
        SchemaRow { "schemaSixPausing", 6, adoptPausing, false },
        SchemaRow { "schemaSevenPausing", 7, adoptPausing, true }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SyncStateEnvelope, WritesTheCurrentSchemaWithSlashesUnescaped)
{
    SyncDeviceState state = SyncDeviceState::init(synctest::uuid(1));
    state.setScope(true, SyncScope::library);
    state.stageLibraryPut(synctest::uuid(2), synctest::vocabulary(QStringLiteral("and/or")));
    const QByteArray bytes = SyncStateEnvelope::encode(state);
    EXPECT_TRUE(bytes.startsWith(R"({"schema":7,"state":{)"));
    EXPECT_TRUE(bytes.contains("and/or"));
    const auto parsed = JsonDocument::parse(bytes);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(SyncStateEnvelope::decode(parsed->root()), state);
}

} // namespace
