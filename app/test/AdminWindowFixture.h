#pragma once
// The fixture of the sign-in and administration windows: a copy of the template database with a
// few users, a main window that records the codes posted to it, and helpers that drive the pick
// list and the prompts by keys.
#include <memory>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "TestOwner.h"
#include "app/PasswordHash.h"
#include "app/UserRights.h"
#include "lists/QuorvelDataComboWnd.h"
#include "plat/testing.h"
#include "ui/QuorvelInputBox.h"

namespace apptest {

class AdminWindowTest : public CompanyTest {
protected:
    void SetUp() override {
        CompanyTest::SetUp();
        using namespace QuorvelUniDLL;
        gUserName = " ";
        gUserPasswordEnc.Empty();
        WipeSignedInPassword();
        for (int32_t* flag : {&gRightSkladRW, &gRightKasaRW, &gRightKnihaPohledavekRW,
                              &gRightSkladovaPrijemkaRW, &gRightSkladovaVydejkaRW, &gRightZalohovani,
                              &gRightAdministrace, &gRightPrepnutiUcetniJednotky})
            *flag = 0;
        mainWindow = new TestOwner();
        mainWindow->ShowWindow(SW_SHOW);
        Pump();
    }
    void TearDown() override {
        Pump();
        for (HWND h : opened)
            if (::IsWindow(h))
                if (CWnd* w = CWnd::FromHandle(h))
                    w->DestroyWindow();
        Pump();
        if (::IsWindow(mainWindow->m_hWnd))
            mainWindow->DestroyWindow();
        delete mainWindow;
        company.reset();
        Pump();
        CompanyTest::TearDown();
    }
    static void Pump() { plat::PumpMessages(0); }

    // Users with a password (hash) and rights rows.
    void AddUser(int key, const std::string& fullName, const std::string& userName,
                 const std::string& password, const std::string& rights = "") {
        fbtest::Exec(Db(), "INSERT INTO USERS_QV VALUES ('" + fullName + "', '', '" + userName + "', '" +
                               QuorvelUniDLL::HashPassword(password.c_str()).str() + "', 0, " +
                               std::to_string(key) + ")");
        if (!rights.empty())
            fbtest::Exec(Db(), "INSERT INTO USERS_GRANTS VALUES ('" + userName + "', " + rights + ", 0, " +
                                   std::to_string(key) + ")");
    }
    void SetAdminPassword(const std::string& password) {
        fbtest::Exec(Db(), "UPDATE USERS_QV SET PASSWORD = '" +
                               QuorvelUniDLL::HashPassword(password.c_str()).str() +
                               "' WHERE USERNAME = 'Admin'");
    }
    // A store of the company database, as start-up hands one over.
    QuorvelUniDLL::QuorvelDw* Company() {
        if (!company)
            company = std::make_unique<QuorvelUniDLL::QuorvelDw>("ADRESY", "SELECT * FROM ADRESY", "SYSDBA",
                                                                 "", "", file.c_str(),
                                                                 QuorvelUniDLL::DB_KIND_COMPANY, true);
        return company.get();
    }
    void Expect(const char* cp1250Fragment, int answer = IDOK) {
        responder.Answer(plat::Cp1250ToUtf8(cp1250Fragment), answer);
    }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : responder.Boxes())
            texts.push_back(plat::Utf8ToCp1250(box.textUtf8));
        return texts;
    }
    // Picks the line of the name in the pick list and presses Enter there.
    static void Pick(QuorvelUniDLL::QuorvelDataComboWnd* pickList, const std::string& name) {
        ASSERT_NE(nullptr, pickList);
        int line = -1;
        for (int i = 0; i < pickList->list.GetCount(); ++i) {
            CString text;
            pickList->list.GetText(i, text);
            const std::string t = text.str();
            if (t == name || t.rfind(name + "\t", 0) == 0)
                line = i;
        }
        ASSERT_GE(line, 0) << name;
        pickList->list.SetCurSel(line);
        plat::KeyPress(&pickList->list, VK_RETURN);
        Pump();
    }
    // Types into a prompt's field and presses Enter.
    static void Answer(QuorvelUniDLL::QuorvelInputBox* prompt, const std::string& cp1250Text) {
        ASSERT_NE(nullptr, prompt);
        prompt->field.SetFocus();
        plat::TypeText(&prompt->field, plat::Cp1250ToUtf8(cp1250Text).c_str());
        plat::KeyPress(&prompt->field, VK_RETURN);
        Pump();
    }
    static std::string Text(CWnd& wnd) {
        CString t;
        wnd.GetWindowText(t);
        return t.str();
    }

    TestOwner* mainWindow = nullptr;
    std::vector<HWND> opened;
    std::unique_ptr<QuorvelUniDLL::QuorvelDw> company;
};

} // namespace apptest
