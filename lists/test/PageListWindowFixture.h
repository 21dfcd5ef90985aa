#pragma once
// The paged list's test fixture: an owner window, a scripted responder, a fresh "data" folder
// with the icons, stores the test writes and a recording list window over them.

#include <memory>
#include <string>
#include <vector>

#include "PageListStoreFixture.h"
#include "StoreWindowFixture.h"
#include "lists/QuorvelWndPageList.h"
#include "ui/QuorvelNotifyCode.h"

namespace pagelisttest {

// A list window that records its hooks and the codes it posts to itself, with a chosen
// CanClose answer.
class RecordingList : public QuorvelWndPageList {
public:
    using QuorvelWndPageList::QuorvelWndPageList;
    std::vector<std::string> hooks;
    std::vector<UINT> codes;
    int canClose = 2;
    void OnNewRecord() override { hooks.push_back("OnNewRecord"); }
    void BeforeNewRecord() override { hooks.push_back("BeforeNewRecord"); }
    int CanClose() override {
        hooks.push_back("CanClose");
        return canClose;
    }
    void OnRecordAppended() override { hooks.push_back("OnRecordAppended"); }
    void BeforePasteRecord() override { hooks.push_back("BeforePasteRecord"); }
    void OnSearchChanged() override { hooks.push_back("OnSearchChanged"); }
    void BeforeSearchOrReport() override { hooks.push_back("BeforeSearchOrReport"); }
    void AfterReportShown() override { hooks.push_back("AfterReportShown"); }
    void AfterDeleteRecord() override { hooks.push_back("AfterDeleteRecord"); }
    void BeforeDeleteRecord() override { hooks.push_back("BeforeDeleteRecord"); }
    void BuildOwnPrintout() override {
        hooks.push_back("BuildOwnPrintout");
        ownPrintoutText = "Vlastní sestava";
    }
    void PaintExtra(CDC*) override { ++paints; }
    int paints = 0;
    void OnUniChar(UINT code, UINT repCnt, UINT flags) override {
        codes.push_back(code);
        QuorvelWndPageList::OnUniChar(code, repCnt, flags);
    }
};

class PageListWindowTest : public StoreWindowTest {
protected:
    QuorvelDw* ListStore(const std::vector<ListRow>& rows, const char* name = "p") {
        return Keep(std::make_unique<QuorvelDw>(CString(WriteListFile(name, rows).c_str()), -1));
    }
    // The store's file read again.
    static std::unique_ptr<QuorvelDw> Reload(const char* name = "p") {
        return std::make_unique<QuorvelDw>(CString((std::string("data\\") + name + ".dw").c_str()), -1);
    }
    // A full list window over the five columns: name, date, price, amount (INT), weight.
    RecordingList* OpenList(QuorvelDw* store, int chooseCode = 4711) {
        auto* list = new RecordingList(
            120, 200, 420, chooseCode, store, owner, {"Název", "Datum", "Cena", "Množství", "Váha"},
            {QLK_TEXT, QLK_DATE, QLK_AMOUNT, QLK_AMOUNT, QLK_AMOUNT_3}, {}, {20, 10, 10, 8, 8},
            {0, 1, 2, 3, 4}, {QLK_TEXT, QLK_DATE, QLK_AMOUNT, QLK_AMOUNT, QLK_AMOUNT_3});
        Track(list);
        return list;
    }
    void Track(QuorvelWndPageList* list) {
        opened.push_back(list->m_hWnd);
        list->ShowWindow(SW_SHOW);
        list->SetWindowText("Seznam položek");
        list->setSestava("Seznam", {"Název", "Cena"}, {1, 3}, 7);
        owner->BeginModalState();
        Pump();
    }
    void Expect(const char* cp1250Fragment, int answer) {
        responder.Answer(plat::Cp1250ToUtf8(cp1250Fragment), answer);
    }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : responder.Boxes())
            texts.push_back(plat::Utf8ToCp1250(box.textUtf8));
        return texts;
    }
    static std::string Text(const QuorvelCLabel& field) { return field.GetText().str(); }
    static std::string Caption(CWnd& wnd) {
        CString t;
        wnd.GetWindowText(t);
        return t.str();
    }
    static std::string Line(QuorvelWndPageList* list, int i) {
        CString t;
        list->list.GetText(i, t);
        return t.str();
    }
    // Typing into a multi-line field: its characters as WM_CHAR (code page 1250).
    static void Type(QuorvelCLabel& field, const char* text) {
        for (const char* c = text; *c; ++c)
            field.SendMessage(WM_CHAR, static_cast<unsigned char>(*c), 0);
    }
    static void Select(QuorvelWndPageList* list, int line) {
        list->list.SetCurSel(line);
        list->SendMessage(WM_UNICHAR, QN_LIST_SELECTION_CHANGED, 0);
        Pump();
    }
};

} // namespace pagelisttest
