#pragma once

#include "SessionFixture.h"

#include "account/AccountModel.h"

namespace cantomelle::test {

// A model over a session of the scripted adapter and backend, timed on the manual clock.
class ModelFixture : public SessionFixture {
protected:
    // The model goes while the loop still runs, so a renewal timer it cancels can end.
    void TearDown() override
    {
        model.reset();
        SessionFixture::TearDown();
    }

    std::unique_ptr<AccountModel> makeModel(UserDefaults& over)
    {
        SignInOptions options;
        options.google = true;
        return std::make_unique<AccountModel>(
            AccountModel::Parts { std::make_shared<AccountSession>(auth, editor, services(over)), options,
                DictionaryChoiceMemory::overDefaults(over) });
    }

    // Signed in as kAccount for `lifetime` seconds, with the logs emptied.
    void signInModel(double lifetime = 3600)
    {
        auth->session = verified(lifetime);
        test::waitFor(model->restoreSession());
        auth->calls.clear();
        editor->calls.clear();
        server.requests.clear();
    }

    int callsOf(const QString& name) const { return int(auth->calls.count(name)); }

    std::unique_ptr<AccountModel> model = makeModel(*defaults);
};

} // namespace cantomelle::test
