/*
 * Takes the Personal Context model through loading, saving, approving and exporting against a real
 * library folder. Changes are made as operations that `perform` runs, and its bool says whether
 * they went through, while `message()` holds the sentence for the user. The model has to be loaded
 * before it accepts work, and it turns unreadable again when the file can't be opened or has
 * changed behind it. A second model on the same history plays another window, and raw writes to
 * the file set up states that saving would not produce.
 */
#include "ContextRecords.h"
#include "ContextLibraryTest.h"
#include "context/ContextHistorySnapshot.h"
#include "context/ContextStorageError.h"
#include "context/PersonalContextFile.h"
#include "context/PersonalContextModel.h"
#include "support/EventLoop.h"
#include "support/TextPrinter.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace cantomelle;
using test::contextError;

namespace {

constexpr double kDay = 86'400;

const QString kStale = QStringLiteral("A source changed or was removed. Open the entry, review its sources and save it again.");
const QString kReview = QStringLiteral("Review is needed. Check the latest wording and expiry before exporting.");
// The fallback sentence, shared by a missing entry, a file that is too large, a busy library and
// errors of unrelated types.
const QString kGeneral = QStringLiteral(
    "The action could not finish. Your saved library is unchanged. Retry when other library work has finished.");

class PersonalContextModelTest : public test::ContextLibraryTest {
protected:
    void SetUp() override
    {
        ContextLibraryTest::SetUp();
        // Made after the base set-up, which provides `history`. As a member of the derived class,
        // the model is destroyed before the base's own members.
        model = std::make_unique<PersonalContextModel>(*history);
    }

    QString contextFile() const { return QDir(libraryFolder()).filePath(QStringLiteral("personal-context.json")); }
    QByteArray contextBytes() const { return contents(contextFile()); }

    // The helpers take the model as a parameter so that a test can drive a second one as another
    // window.
    void load(PersonalContextModel& m) { test::waitFor(m.load()); }
    // False covers both a refusal to start and a failure on the way. The message tells them apart:
    // it stays empty for work refused before the first load or while busy.
    bool perform(PersonalContextModel& m, PersonalContextModel::Operation operation)
    {
        return test::waitFor(m.perform(std::move(operation)));
    }
    bool save(PersonalContextModel& m, ContextSourceSet chosen, const QString& text = QStringLiteral("Prefers brevity."))
    {
        // `saveEntry` makes the operation and `perform` runs it. The two empty values at the end
        // mean a new entry; an edit passes the entry's identifier and the revision it was based
        // on.
        return perform(m,
            m.saveEntry(ContextSection::writingStyle, ContextStatementKind::preference, text, std::move(chosen),
                std::nullopt, std::nullopt));
    }
    static ContextSourceSet sourcesOf(std::initializer_list<CaptureResult> records)
    {
        // A reference stands for the record as it is at this moment, so a later edit of the
        // dictation no longer matches it.
        ContextSourceSet out;
        for (const CaptureResult& record : records)
            out.insert(ContextHistorySnapshot::reference(record));
        return out;
    }
    ContextExport exportOf(std::set<QUuid> selected) { return test::waitFor(model->prepareExport(std::move(selected))); }

    std::unique_ptr<PersonalContextModel> model;
};

TEST_F(PersonalContextModelTest, SavesApprovesAndExports)
{
    EXPECT_FALSE(model->readable());
    load(*model);
    EXPECT_TRUE(model->readable());
    EXPECT_FALSE(model->message());
    ASSERT_TRUE(save(*model, sourcesOf({ newer, older })));
    ASSERT_EQ(model->document().entries.size(), 1u);
    // Copied, not referenced, because the approval below replaces the entry in the document.
    const ContextEntry saved = model->document().entries.front();

    ASSERT_TRUE(perform(*model, model->approveEntry(saved, clock.date() + kDay)));
    EXPECT_EQ(model->document().entries.front().approval->reviewedAt, clock.date());
    const ContextExport out = exportOf({ saved.id });
    EXPECT_EQ(out.entries.size(), 1u);
    EXPECT_EQ(out.exportedAt, clock.date());
    EXPECT_FALSE(model->busy());
    EXPECT_FALSE(model->message());
    EXPECT_FALSE(store->libraryBusy());
}

TEST_F(PersonalContextModelTest, NothingRunsWhileUnreadableOrBusy)
{
    // Nothing has been loaded yet, so the model can't know what a reset would overwrite.
    EXPECT_FALSE(perform(*model, PersonalContextModel::resetAll()));
    EXPECT_FALSE(model->message());
    load(*model);
    // The task starts running within the call, so the model is already busy when it returns. The
    // task must be kept and waited for below.
    auto running = model->perform(PersonalContextModel::resetAll());
    ASSERT_TRUE(model->busy());
    EXPECT_FALSE(perform(*model, PersonalContextModel::resetAll()));
    EXPECT_FALSE(model->message());
    // An export has a value to return and can't answer with false, so while the model is busy it
    // throws.
    EXPECT_EQ(test::thrownError<ContextStorageFailure>([&] { exportOf({ QUuid::createUuid() }); }),
        ContextStorageError::unavailable);
    EXPECT_TRUE(test::waitFor(running));
    EXPECT_FALSE(model->busy());
}

TEST_F(PersonalContextModelTest, AnotherWindowsWriteMakesThisOneReloadFirst)
{
    // Both models load the same empty state. The save by `other` then moves the file on without
    // `model` knowing.
    PersonalContextModel other(*history);
    load(*model);
    load(other);
    ASSERT_TRUE(save(other, sourcesOf({ newer }), QStringLiteral("From the other window.")));

    // The write is refused because the file is not the one this model loaded. The model also drops
    // its document, so stale entries can't be edited until `load` has read the new state.
    EXPECT_FALSE(save(*model, sourcesOf({ older })));
    EXPECT_EQ(model->message(), QStringLiteral("Personal Context changed in another window. Reload before editing again."));
    EXPECT_FALSE(model->readable());
    EXPECT_TRUE(model->document().entries.empty());
    EXPECT_FALSE(save(*model, sourcesOf({ older }))) << "refused until a reload";

    load(*model);
    EXPECT_TRUE(model->readable());
    EXPECT_FALSE(model->message());
    ASSERT_EQ(model->document().entries.size(), 1u);
    EXPECT_EQ(model->document().entries.front().text, QStringLiteral("From the other window."));
}

TEST_F(PersonalContextModelTest, AFileThatDoesNotDecodeIsNeverWrittenOver)
{
    writeRaw(contextFile(), "garbage");
    load(*model);
    EXPECT_FALSE(model->readable());
    EXPECT_EQ(model->message(), PersonalContextModel::openFailureText());
    // Refused because the model is unreadable, which is what keeps the undecodable bytes in place
    // for a later retry.
    EXPECT_FALSE(save(*model, sourcesOf({ newer })));
    load(*model);
    // Spells the sentence out once, so a change to the shared text is noticed.
    EXPECT_EQ(model->message(), QStringLiteral("Your Personal Context could not be opened. The saved file is unchanged. "
                                               "Retry after checking your storage."));
    EXPECT_EQ(contextBytes(), "garbage");
}

TEST_F(PersonalContextModelTest, SourcesThatChangedSinceTheyWereChosenWriteNothing)
{
    load(*model);
    // Taken before the edit below, as if the user had chosen the sources and the dictation changed
    // afterwards.
    const ContextSourceSet chosen = sourcesOf({ newer });
    CaptureResult edited = newer;
    edited.text = edited.text.toString() + u'!';
    store->changeData([edited](LibraryData& data) { data.history = SharedList<CaptureResult>(std::vector { edited }); });
    EXPECT_FALSE(save(*model, chosen));
    EXPECT_EQ(model->message(), kStale);
    // No save has succeeded yet, so even the existence of the file would show that something was
    // written.
    EXPECT_FALSE(QFile::exists(contextFile()));
}

TEST_F(PersonalContextModelTest, ApprovingWhatAnotherWindowEditedNeedsAReview)
{
    load(*model);
    ASSERT_TRUE(save(*model, sourcesOf({ newer })));
    // Keeps the entry as this window displayed it, with its first revision. The edit by `other`
    // passes that same revision and is accepted.
    const ContextEntry shown = model->document().entries.front();
    PersonalContextModel other(*history);
    load(other);
    ASSERT_TRUE(perform(other,
        other.saveEntry(ContextSection::aboutMe, ContextStatementKind::confirmedFact, QStringLiteral("Edited."),
            sourcesOf({ newer }), shown.id, shown.revision)));

    load(*model);
    // The reload has brought in the edited entry, but the approval is still for the wording in
    // `shown`. Accepting it would approve text the user never saw.
    EXPECT_FALSE(perform(*model, model->approveEntry(shown, clock.date() + kDay)));
    EXPECT_EQ(model->message(), kReview);
    EXPECT_FALSE(model->document().entries.front().approval);
}

TEST_F(PersonalContextModelTest, AnExportsEarlyRefusalsLeaveNoMessage)
{
    load(*model);
    EXPECT_EQ(contextError([&] { exportOf({}); }), ContextError::emptySelection);
    // An identifier that isn't in the document selects nothing, so it counts as empty too. Both
    // refusals come to the caller as errors and leave the model's message alone.
    EXPECT_EQ(contextError([&] { exportOf({ QUuid::createUuid() }); }), ContextError::emptySelection);
    EXPECT_FALSE(model->busy());
    EXPECT_FALSE(model->message());
}

TEST_F(PersonalContextModelTest, AnExportDuringLibraryWorkSaysToRetry)
{
    load(*model);
    ASSERT_TRUE(save(*model, sourcesOf({ newer })));
    const QUuid id = model->document().entries.front().id;
    {
        // Held for this scope only. Afterwards the same export gets further and fails for its own
        // reason, the missing approval, whose sentence replaces the first.
        const LibraryBusyHold held = store->holdBusy();
        EXPECT_ANY_THROW(exportOf({ id }));
    }
    EXPECT_EQ(model->message(), kGeneral);
    EXPECT_FALSE(model->busy());

    EXPECT_EQ(contextError([&] { exportOf({ id }); }), ContextError::reviewRequired) << "not approved yet";
    EXPECT_EQ(model->message(), kReview);
}

TEST_F(PersonalContextModelTest, AnExportOverAHundredDictationsIsRefused)
{
    // One entry has 100 sources and the other has one, so each is within the limit and only the
    // two together, at 101, exceed it.
    PersonalContext document;
    for (int n = 0; n < 2; ++n) {
        ContextEntry entry = test::someEntry();
        entry.sources.clear();
        for (int s = 0; s < (n == 0 ? 100 : 1); ++s)
            entry.sources.push_back(test::someSource());
        // Reviewed a second ago and valid for another day, so the refusal can't be put down to the
        // approval.
        entry.approval = ContextApproval { 1, clock.date() - 1, clock.date() + kDay };
        document.entries.push_back(entry);
    }
    // Written straight to the file, since the made-up sources are not dictations in the library.
    writeRaw(contextFile(), PersonalContextFile::encode(document));
    load(*model);
    EXPECT_EQ(contextError([&] { exportOf({ document.entries[0].id, document.entries[1].id }); }),
        ContextError::invalidDocument);
    EXPECT_EQ(model->message(), QStringLiteral("Choose no more than 100 source dictations at a time."));
}

TEST_F(PersonalContextModelTest, EveryFailureHasOneSentence)
{
    // Takes the error by its own type, so `make_exception_ptr` stores that type and the model can
    // tell the cases apart.
    const auto text = [](auto error) { return PersonalContextModel::errorText(std::make_exception_ptr(error)); };
    EXPECT_EQ(text(ContextFailure(ContextError::invalidEntry)),
        QStringLiteral("Add a statement and at least one source. Keep the statement under 8 KB."));
    EXPECT_EQ(text(ContextFailure(ContextError::invalidExpiry)), QStringLiteral("Choose an expiry date in the future."));
    EXPECT_EQ(text(ContextFailure(ContextError::emptySelection)), QStringLiteral("Choose at least one entry to export."));
    EXPECT_EQ(text(ContextFailure(ContextError::missingEntry)), kGeneral);
    EXPECT_EQ(text(ContextStorageFailure(ContextStorageError::tooLarge)), kGeneral);
    EXPECT_EQ(text(Cancelled()), QStringLiteral("The action was cancelled."));
    EXPECT_EQ(text(std::runtime_error("disk")), kGeneral);
}

} // namespace
