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
#include "plat/ui.h"
#include "plat/uithread.h"

namespace closingtest {

// OWNER_CLOSE: the list's owner destroys the window while the question stands (the store stays);
// COMPANY_SWITCH: the window goes and its store is deleted while the question stands (as a company
// switch or the program's end deletes the company's stores).
enum class Close { ESC, ENTER_THEN_ESC, CLOSE_BUTTON, CLOSE_BOX, OWNER_CLOSE, COMPANY_SWITCH };
// How the field is left before a close that does not leave it itself: Return, Tab, a click on
// another field of the panel, a click on the list.
enum class Leave { RETURN, TAB, CLICK_FIELD, CLICK_LIST };

struct Case {
    std::string what;
    Close close;
    bool sameField;    // the other station changed the field this one types into
    int answer;        // to "Změna z jiné stanice"; 0 when it does not come
    bool ownStored;    // this station's text is in the table afterwards, else the other's
    bool changedAgain; // the other station changes the field again while the question stands: the
                       // table keeps that, and the user is told that the value kept was not stored
    Leave leave = Leave::RETURN;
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
        if (way.close != Close::OWNER_CLOSE && way.close != Close::COMPANY_SWITCH)
            continue;
        cases.push_back(Case{what + ", the same field changed again meanwhile, answered Yes", way.close, true,
                             IDYES, false, true});
        // However the field was left, the answer is carried out or the user told it was not.
        const struct {
            const char* what;
            Leave leave;
        } leaves[] = {{"left by Tab", Leave::TAB},
                      {"left by a click on another field", Leave::CLICK_FIELD},
                      {"left by a click on the list", Leave::CLICK_LIST}};
        for (const auto& left : leaves) {
            const std::string by = what + ", " + left.what;
            cases.push_back(
                Case{by + ", the same field, answered Yes", way.close, true, IDYES, true, false, left.leave});
            cases.push_back(
                Case{by + ", the same field, answered No", way.close, true, IDNO, false, false, left.leave});
            cases.push_back(Case{by + ", the same field changed again meanwhile, answered Yes", way.close,
                                 true, IDYES, false, true, left.leave});
        }
    }
    return cases;
}

// Leaves the field as the case does.
inline void LeaveField(QuorvelUniDLL::QuorvelWndPageList* list, QuorvelUniDLL::QuorvelCLabel& field,
                       Leave leave) {
    switch (leave) {
    case Leave::RETURN:
        plat::KeyPress(&field, VK_RETURN);
        break;
    case Leave::TAB:
        plat::KeyPress(&field, VK_TAB);
        break;
    case Leave::CLICK_FIELD: {
        CWnd& other = &list->valueFields[0] == &field ? list->valueFields[1] : list->valueFields[0];
        plat::Click(&other, 5, 5);
        break;
    }
    case Leave::CLICK_LIST:
        plat::Click(&list->list, 5, 5);
        break;
    }
}

// Runs the action from the event loop once a box is open (the question asked about the edit), so
// that it comes while the box stands however the leaving reached the question: a click on the list
// asks before the click is over. A bounded number of turns of the loop without a box runs it all
// the same (the test then fails on what it finds).
inline void RunWhileABoxStands(std::function<void()> action, int turnsLeft = 10000) {
    plat::PostToUiThread([action, turnsLeft] {
        if (plat::MessageBoxesOpen() > 0 || turnsLeft <= 0)
            action();
        else
            RunWhileABoxStands(action, turnsLeft - 1);
    });
}

// Types the text into the field (its old text replaced), leaves it as the case does where the close
// does not leave it itself, and closes the list as the case does; companySwitch closes the list's
// window and deletes its store as a company switch does. The owner's close and the company switch
// run from the event loop: while the question stands when whileAsked (the case asks one), else
// behind what the leaving queued; changeAgain, when given, runs just before either. Nothing is
// handled here: the caller pumps.
inline void TypeAndClose(QuorvelUniDLL::QuorvelWndPageList* list, QuorvelUniDLL::QuorvelCLabel& field,
                         const char* text, Close close, const std::function<void()>& companySwitch,
                         const std::function<void()>& changeAgain = nullptr, Leave leave = Leave::RETURN,
                         bool whileAsked = false) {
    field.SetFocus();
    plat::PumpMessages();
    field.SetWindowText("");
    for (const char* c = text; *c; ++c)
        field.SendMessage(WM_CHAR, static_cast<unsigned char>(*c), 0);
    std::function<void()> closing;
    switch (close) {
    case Close::ESC:
        plat::KeyPress(&field, VK_ESCAPE);
        return;
    case Close::ENTER_THEN_ESC:
        plat::KeyPress(&field, VK_RETURN);
        plat::KeyPress(list, VK_ESCAPE);
        return;
    case Close::CLOSE_BUTTON: {
        RECT r;
        list->closeButton.GetClientRect(&r);
        plat::Click(&list->closeButton, r.right / 2, r.bottom / 2);
        return;
    }
    case Close::CLOSE_BOX:
        LeaveField(list, field, leave);
        list->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
        return;
    case Close::OWNER_CLOSE: {
        const HWND window = list->m_hWnd;
        closing = [window, changeAgain] {
            if (changeAgain)
                changeAgain();
            if (CWnd* w = CWnd::FromHandle(window))
                w->DestroyWindow();
        };
        break;
    }
    case Close::COMPANY_SWITCH:
        closing = [companySwitch, changeAgain] {
            if (changeAgain)
                changeAgain();
            companySwitch();
        };
        break;
    }
    if (whileAsked)
        RunWhileABoxStands(closing);
    LeaveField(list, field, leave);
    if (!whileAsked)
        plat::PostToUiThread(closing);
}

} // namespace closingtest
