// Keys typed ahead, faster than the program reads them: they are queued to the window that has the
// keyboard when they are typed and must land where the typist meant them once the work of the keys
// before them (posted messages, a window opening) is done.
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "plat/ctrl.h"
#include "plat/testing.h"
#include "plat/ui.h"
#include "plat/wnd.h"

namespace {

constexpr UINT CODE_NEXT_FIELD = 4001;
constexpr UINT CODE_FIELD_READY = 4002;

// A field that, as the program's fields do, hands Return and F2 to its window as posted keys.
class FormField : public CRichEditCtrl {
protected:
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override {
        if (vk == VK_RETURN || vk == VK_F2)
            GetParent()->PostMessage(WM_KEYDOWN, vk, 0);
        else
            CRichEditCtrl::OnKeyDown(vk, repeat, flags);
    }
};

// A window of two fields. Return in the first moves to the second by a posted code, and a second
// code then gives that field its starting text, selected (as a form's row fills its price).
// F2 runs onF2 (opening another window).
class Form : public CFrameWnd {
public:
    explicit Form(const char* title, CWnd* owner = nullptr, int left = 40) {
        Create(nullptr, title, WS_OVERLAPPEDWINDOW, CRect(left, 40, left + 400, 300), owner);
    }
    int OnCreate(LPCREATESTRUCT cs) override {
        if (CFrameWnd::OnCreate(cs) == -1)
            return -1;
        first.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{10, 10, 200, 32}, this, 1);
        second.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{10, 40, 200, 62}, this, 2);
        if (GetOwner())
            static_cast<CFrameWnd*>(GetOwner())->BeginModalState();
        return 0;
    }
    void OnDestroy() override {
        if (auto* owner = static_cast<CFrameWnd*>(GetOwner()))
            owner->EndModalState();
        CFrameWnd::OnDestroy();
    }
    void Open() {
        ShowWindow(SW_SHOW);
        first.SetFocus();
    }
    void OnKeyDown(UINT vk, UINT, UINT) override {
        if (vk == VK_RETURN && GetFocus() == &first)
            PostMessage(WM_UNICHAR, CODE_NEXT_FIELD, 0);
        if (vk == VK_F2 && onF2)
            onF2();
    }
    void OnUniChar(UINT code, UINT, UINT) override {
        if (code == CODE_NEXT_FIELD) {
            second.SetFocus();
            PostMessage(WM_UNICHAR, CODE_FIELD_READY, 0);
        }
        if (code == CODE_FIELD_READY) {
            second.SetWindowText("0.00");
            second.SetSel(0, -1);
        }
    }

    FormField first;
    FormField second;
    std::function<void()> onF2;
};

class KeyQueueTest : public ::testing::Test {
protected:
    void TearDown() override {
        plat::DestroyWindowsWhere([](CWnd* w) { return dynamic_cast<Form*>(w) != nullptr; });
        plat::PumpMessages();
        EXPECT_TRUE(responder.Unexpected().empty());
    }
    plat::ScriptedResponder responder;
    plat::ScopedResponder scoped{responder};
};

TEST_F(KeyQueueTest, KeysTypedAfterReturnReplaceTheTextTheNextFieldSelects) {
    auto* form = new Form("Položky");
    form->first.SetWindowText("Šroub");
    form->Open();
    plat::PumpMessages();
    // Return, the price and Return again reach the program at once.
    plat::QueueKey(form, VK_RETURN);
    plat::QueueText(form, "350");
    plat::PumpMessages();
    EXPECT_EQ(CString("Šroub"), form->first.GetText()) << "no key of the price stayed in the name";
    EXPECT_EQ(CString("350"), form->second.GetText()) << "the price replaced the field's selected text";
    EXPECT_EQ(CWnd::GetFocus(), &form->second);
}

TEST_F(KeyQueueTest, KeysTypedAfterCommandsThatOpenWindowsReachTheWindowsOpened) {
    // F2 opens a list over the form; Return in the list opens a record form over the list; the
    // record's two fields are typed: all of it sent before the first window shows.
    auto* form = new Form("Faktura", nullptr, 40);
    form->Open();
    plat::PumpMessages();
    Form* list = nullptr;
    Form* record = nullptr;
    form->onF2 = [&]() {
        list = new Form("Adresář", form, 100);
        list->onF2 = [&]() {
            record = new Form("Nový záznam", list, 160);
            record->Open();
        };
        list->Open();
    };
    plat::QueueKey(form, VK_F2);
    plat::QueueKey(form, VK_F2);
    plat::QueueText(form, u8"Novák");
    plat::QueueKey(form, VK_RETURN);
    plat::QueueText(form, "Praha");
    plat::PumpMessages();
    ASSERT_NE(nullptr, list) << "the first F2 opened the list";
    ASSERT_NE(nullptr, record) << "the second F2 reached the list once it showed";
    EXPECT_EQ(CString("Novák"), record->first.GetText());
    EXPECT_EQ(CString("Praha"), record->second.GetText());
    EXPECT_EQ(CString(""), list->first.GetText()) << "nothing went to the window below";
    EXPECT_EQ(CString(""), form->first.GetText());
}

} // namespace
