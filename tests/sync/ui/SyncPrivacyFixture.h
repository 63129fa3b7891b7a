#pragma once

#include "runtime/JsonCoding.h"
#include "support/Warnings.h"
#include "support/sync/FakeSyncBindings.h"
#include "sync/SyncModelFixture.h"
#include "sync/ui/SyncPrivacyView.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <memory>

namespace cantomelle::test {

inline QUuid numbered(int n)
{
    return QUuid(QStringLiteral("%1-0000-4000-8000-000000000000").arg(n, 8, 16, QLatin1Char('0')));
}

inline SyncValue word(const QString& written)
{
    return SyncValue(SyncValue::Vocabulary { written, written });
}

inline SyncRecord activeWord(int n, const QString& written)
{
    return SyncRecord { numbered(n), SyncValue::Kind::vocabulary, 1, SyncRecord::Active { word(written) } };
}

inline SyncRecord deletedWord(int n, const QString& written, double at = 0)
{
    return SyncRecord { numbered(n), SyncValue::Kind::vocabulary, 2, SyncRecord::Deleted { word(written), at } };
}

inline SyncPrivacyReceipt receipt(const QUuid& request, SyncPrivacyReceipt::Status status)
{
    SyncPrivacyReceipt made;
    made.id = request;
    made.status = status;
    return made;
}

// The model with a client of the account and the fake bindings; what it publishes is set by
// the test, and the sheets are opened over it.
class SyncPrivacyFixture : public SyncModelFixture {
protected:
    void SetUp() override
    {
        SyncModelFixture::SetUp();
        if (IsSkipped())
            return;
        current = client();
        model->useClient(current);
        model->attachBindings(fake.bindings());
    }
    void TearDown() override
    {
        view.reset();
        SyncModelFixture::TearDown();
    }

    void publish(const std::vector<SyncRecord>& records, const std::vector<SyncPrivacyDeletion>& requests = {},
        std::set<SyncScope> scopes = { SyncScope::library })
    {
        SyncDeviceState state = SyncDeviceState::init(account);
        state.enabledScopes = std::move(scopes);
        for (const SyncRecord& record : records)
            state.replica.records.emplace(record.id, record);
        for (const SyncPrivacyDeletion& request : requests)
            state.privacyDeletions.emplace(request.recordID, request);
        model->publishState(state, *current);
    }

    SyncPrivacyView& open()
    {
        view = std::make_unique<SyncPrivacyView>(*model, nullptr);
        view->setAttribute(Qt::WA_DeleteOnClose, false);
        view->show();
        return *view;
    }

    // Rows replaced are deleted, and the rows on screen built, on the next turns of the loop.
    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }
    template <class T = QPushButton> T* find(const QWidget& in, const QString& name) const
    {
        settle();
        return in.findChild<T*>(name);
    }
    QString text(const QWidget& in, const QString& name) const
    {
        const QLabel* label = find<QLabel>(in, name);
        return label ? label->text() : QStringLiteral("(none)");
    }
    // The buttons whose identifier starts with `prefix` that are shown.
    int shownButtons(const QWidget& in, const QString& prefix) const
    {
        settle();
        int count = 0;
        for (const QPushButton* button : in.findChildren<QPushButton*>())
            if (button->objectName().startsWith(prefix) && button->isVisibleTo(&in))
                ++count;
        return count;
    }

    // The alert open over `sheet`, once it is there.
    QMessageBox* alertOver(QWidget& sheet) const
    {
        QMessageBox* found = nullptr;
        processEventsUntil([&] {
            found = sheet.findChild<QMessageBox*>();
            return found && found->isVisible();
        });
        return found;
    }
    static void press(QMessageBox* alert, const QString& label)
    {
        for (QAbstractButton* button : alert->buttons())
            if (button->text() == label) {
                button->click();
                return;
            }
        ADD_FAILURE() << "no button " << label.toStdString();
    }

    // Saved for a person to look at when CANTOMELLE_SCREENSHOTS names a folder.
    static void keepScreenshot(QWidget& window, const QString& name)
    {
        const QString folder = qEnvironmentVariable("CANTOMELLE_SCREENSHOTS");
        if (!folder.isEmpty())
            window.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }

    // The offscreen platform says so of every message box.
    ExpectWarning m_noSizeHints { QStringLiteral("does not support propagateSizeHints()") };
    FakeSyncBindings fake;
    std::shared_ptr<SyncClient> current;
    std::unique_ptr<SyncPrivacyView> view;
};

} // namespace cantomelle::test
