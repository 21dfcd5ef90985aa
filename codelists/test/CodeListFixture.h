#pragma once
// Window tests of the price lists, address books and series lists on a running company: the
// main window of CompanyFormTest, a connection of the test's own for seeding and checking the
// company database, and helpers that pump, find windows and press keys.
#include <memory>
#include <string>
#include <vector>

#include "CompanyFormFixture.h"
#include "FbTestSupport.h"
#include "app/GlobalTables.h"
#include "lists/QuorvelDataComboWnd.h"
#include "lists/QuorvelWndPageList.h"
#include "plat/files.h"
#include "plat/testing.h"
#include "store/QuorvelFBManagerCore.h"

namespace codelisttest {

class CodeListTest : public formtest::CompanyFormTest {
protected:
    void TearDown() override {
        plat::PumpMessages();
        // The lists and pick lists a test left open (newest owned windows go with their owner).
        plat::DestroyWindowsWhere([](CWnd* w) {
            return dynamic_cast<QuorvelUniDLL::QuorvelWndPageList*>(w) ||
                   dynamic_cast<QuorvelUniDLL::QuorvelDataComboWnd*>(w);
        });
        plat::PumpMessages();
        ownedStores.clear();
        if (db != nullptr && db->Connected())
            db->Disconnect();
        formtest::CompanyFormTest::TearDown();
    }
    QuorvelUniDLL::GlobalTables& T() { return app->tables; }
    IBPP::Database& Db() {
        if (db == nullptr)
            db = fbtest::AttachEmbedded(
                plat::NativePath(T().gFbManager->settings->GetDatabaseFile().GetString()));
        return db;
    }
    void Sql(const char* statement) { fbtest::Exec(Db(), statement); }
    std::string Value(const char* query) { return fbtest::Scalar(Db(), query); }
    static void Pump() { plat::PumpMessages(); }
    // Posts a command to a window as its button would and handles it.
    static void Command(CWnd* window, UINT id) {
        window->PostMessage(WM_COMMAND, id, 0);
        Pump();
    }
    static void Code(CWnd* window, UINT code) {
        window->PostMessage(WM_UNICHAR, code, 0);
        Pump();
    }
    static void Key(CWnd* window, UINT key, bool ctrl = false) {
        plat::KeyPress(window, key, nullptr, ctrl);
        Pump();
    }
    // The texts of the boxes shown so far (UTF-8), then forgotten.
    std::vector<std::string> TakeBoxes() {
        std::vector<std::string> texts;
        for (const auto& box : responder.Boxes())
            texts.push_back(box.textUtf8);
        responder.Clear();
        return texts;
    }

    // A company store of the test, freed after the windows over it.
    QuorvelUniDLL::QuorvelDw* Store(const char* name, const char* select) {
        ownedStores.emplace_back(OpenCompanyStore(QuorvelUniDLL::CompanyLogin(T()), name, select));
        return ownedStores.back().get();
    }

    IBPP::Database db;
    std::vector<std::unique_ptr<QuorvelUniDLL::QuorvelDw>> ownedStores;
};

} // namespace codelisttest
