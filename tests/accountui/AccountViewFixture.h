/*
 * Puts an AccountView on top of the model fixture and gives tests the means to look at it and
 * operate it. Tests first bring the model into a state, then call makeView, and after that find
 * widgets by object name. Visibility is judged relative to the view, so most checks work without
 * showing a window. The phone and sync parts are plain labels whose object names the tests look
 * for.
 */
#pragma once

#include "account/ModelFixture.h"

#include "accountui/AccountView.h"
#include "support/Warnings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>

namespace cantomelle::test {

// The account page over the model with the scripted adapter and backend, with stand-ins for
// the phone section and the sync screen.
class AccountViewFixture : public ModelFixture {
protected:
    // Held calls are released first so that nothing stays suspended, and holding is switched off
    // so that later calls pass. The view goes before the model it refers to, and the event loop
    // then runs whatever is still queued.
    void TearDown() override
    {
        auth->held.release();
        server.held.release();
        auth->held.holding = false;
        server.held.holding = false;
        view.reset();
        runUntilIdle();
        ModelFixture::TearDown();
    }

    AccountViewServices services()
    {
        // syncClientPresent reads the member at the time of the call, so a test can change
        // syncClient after the services are made.
        return { .webSignIn = nullptr,
            .googleFetch = {},
            .otherAppSection =
                [](QWidget* parent) {
                    auto* section = new QLabel(QStringLiteral("phone"), parent);
                    section->setObjectName(QStringLiteral("otherApp.section"));
                    return section;
                },
            .syncView =
                [](QWidget* parent) {
                    auto* screen = new QLabel(QStringLiteral("sync"), parent);
                    screen->setObjectName(QStringLiteral("sync.view"));
                    return screen;
                },
            .syncClientPresent = [this] { return syncClient; } };
    }

    // Replaces any earlier view. The view is bound to the model that exists now, so a test that
    // swaps the model has to do so before this call.
    void makeView()
    {
        view = std::make_unique<AccountView>(*model, services());
        view->resize(900, 1400);
    }

    // Qt takes a null name as no restriction, so find<T>(QString()) returns some child of type T.
    template <class T = QWidget>
    T* find(const QString& name) const
    {
        return view->findChild<T*>(name);
    }

    // A missing widget counts as not shown, just like a hidden one.
    bool shown(const QString& name) const
    {
        const QWidget* widget = find(name);
        return widget && widget->isVisibleTo(view.get());
    }

    // The card's sections on show, top to bottom.
    QStringList sections() const
    {
        QStringList names;
        const QLayout* layout = find(QStringLiteral("account.card"))->layout();
        for (int i = 0; i < layout->count(); ++i) {
            // Null for spacers and nested layouts, which are skipped.
            const QWidget* widget = layout->itemAt(i)->widget();
            if (widget && widget->isVisibleTo(view.get()))
                names.append(widget->objectName());
        }
        return names;
    }

    // Gives an empty string when the name belongs to neither a button nor a label.
    QString textOf(const QString& name) const
    {
        if (const auto* button = find<QAbstractButton>(name))
            return button->text();
        if (const auto* label = find<QLabel>(name))
            return label->text();
        return {};
    }

    QMessageBox* openAlert() const
    {
        return view->deletionAlert();
    }

    // Matches the exact caption and returns right after the click, because the click may close the
    // box.
    static void press(QMessageBox* box, const QString& text)
    {
        for (QAbstractButton* button : box->buttons())
            if (button->text() == text) {
                button->click();
                return;
            }
        ADD_FAILURE() << "no button " << text.toStdString();
    }

    // Some Qt platform plugins log this when a window is sized.
    ExpectWarning m_noSizeHints { QStringLiteral("does not support propagateSizeHints()") };
    bool syncClient = true;
    std::unique_ptr<AccountView> view;
};

} // namespace cantomelle::test
