#pragma once
// Two stations on one record: the other station stores the same field or another one, then this
// station types into a field and closes its paged list at once, its edit still on its way (the
// field's change notice queued, the close behind it), through the event loop as the user does it.
// The cases, and the closing itself, shared by the tests of the lists that face it.

#include <functional>
#include <string>
#include <vector>

#include "lists/QuorvelWndPageList.h"
#include "plat/testing.h"
#include "plat/uithread.h"

namespace closingtest {

// OWNER_CLOSE: the list's owner destroys the window while the question stands (the store stays);
// COMPANY_SWITCH: the window goes and its store is deleted while the question stands (as a company
// switch or the program's end deletes the company's stores).
enum class Close { ESC, ENTER_THEN_ESC, CLOSE_BUTTON, CLOSE_BOX, OWNER_CLOSE, COMPANY_SWITCH };

struct Case {
    std::string what;
    Close close;
    bool sameField;    // the other station changed the field this one types into
    int answer;        // to "Změna z jiné stanice"; 0 when it does not come
    bool ownStored;    // this station's text is in the table afterwards, else the other's
    bool changedAgain; // the other station changes the field again while the question stands: the
                       // table keeps that, and the user is told that the value kept was not stored
};

// The text of the box that says so.
constexpr char KEPT_NOT_STORED[] = u8"nebyla uložena: seznam byl mezitím zavřen";

// Every way of closing with each change of the other station: the same field answered Yes or No,
// another field. The answer is carried out whatever closed the window meanwhile. Where the window
// went while the question stood, the other station changing the field once more meanwhile.
inline std::vector<Case> Cases() {
    const struct {
        const char* what;
        Close close;
    } ways[] = {{"Esc", Close::ESC},
                {"Enter then Esc", Close::ENTER_THEN_ESC},
                {"the close button", Close::CLOSE_BUTTON},
                {"the title bar's close box", Close::CLOSE_BOX},
                {"its owner closing it", Close::OWNER_CLOSE},
                {"a company switch", Close::COMPANY_SWITCH}};
    std::vector<Case> cases;
    for (const auto& way : ways) {
        const std::string what = way.what;
        cases.push_back(Case{what + ", the same field, answered Yes", way.close, true, IDYES, true, false});
        cases.push_back(Case{what + ", the same field, answered No", way.close, true, IDNO, false, false});
        cases.push_back(Case{what + ", another field", way.close, false, 0, true, false});
        if (way.close == Close::OWNER_CLOSE || way.close == Close::COMPANY_SWITCH)
            cases.push_back(Case{what + ", the same field changed again meanwhile, answered Yes", way.close,
                                 true, IDYES, false, true});
    }
    return cases;
}

// Types the text into the field (its old text replaced) and closes the list as the case does;
// companySwitch closes the list's window and deletes its store as a company switch does, run from
// the event loop behind what the closing queued, as is the owner's close; changeAgain, when given,
// runs just before either. Nothing is handled here: the caller pumps.
inline void TypeAndClose(QuorvelUniDLL::QuorvelWndPageList* list, QuorvelUniDLL::QuorvelCLabel& field,
                         const char* text, Close close, const std::function<void()>& companySwitch,
                         const std::function<void()>& changeAgain = nullptr) {
    field.SetFocus();
    plat::PumpMessages();
    field.SetWindowText("");
    for (const char* c = text; *c; ++c)
        field.SendMessage(WM_CHAR, static_cast<unsigned char>(*c), 0);
    switch (close) {
    case Close::ESC:
        plat::KeyPress(&field, VK_ESCAPE);
        break;
    case Close::ENTER_THEN_ESC:
        plat::KeyPress(&field, VK_RETURN);
        plat::KeyPress(list, VK_ESCAPE);
        break;
    case Close::CLOSE_BUTTON: {
        RECT r;
        list->closeButton.GetClientRect(&r);
        plat::Click(&list->closeButton, r.right / 2, r.bottom / 2);
        break;
    }
    case Close::CLOSE_BOX:
        plat::KeyPress(&field, VK_RETURN);
        list->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case Close::OWNER_CLOSE: {
        plat::KeyPress(&field, VK_RETURN);
        const HWND window = list->m_hWnd;
        plat::PostToUiThread([window, changeAgain] {
            if (changeAgain)
                changeAgain();
            if (CWnd* w = CWnd::FromHandle(window))
                w->DestroyWindow();
        });
        break;
    }
    case Close::COMPANY_SWITCH:
        plat::KeyPress(&field, VK_RETURN);
        plat::PostToUiThread([companySwitch, changeAgain] {
            if (changeAgain)
                changeAgain();
            companySwitch();
        });
        break;
    }
}

} // namespace closingtest
