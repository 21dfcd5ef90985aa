// The eight code-list windows on a running company: each opening holds the owner twice and each
// closing releases it twice, F6 builds the own printout and shows it in a viewer titled by the
// list's report.
#include "codelists/CodeListWindows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "CompanyFormFixture.h"
#include "app/CFakturaAplikace.h"
#include "app/GlobalTables.h"
#include "document/QuorvelDocument.h"
#include "plat/testing.h"

namespace {

using namespace QuorvelUniDLL;

// Stands in for the main window as owner of the code lists. It records the character codes sent to
// it, so the test can tell how often a closing list has reported back.
class Owner : public CFrameWnd {
public:
    Owner() { Create(nullptr, "Adresář", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(10, 20, 610, 520)); }
    // Records the code first and then passes it on, so the frame's normal character handling still
    // runs.
    void OnUniChar(UINT code, UINT repeat, UINT flags) override {
        codes.push_back(code);
        CFrameWnd::OnUniChar(code, repeat, flags);
    }
    int Count(UINT code) const { return static_cast<int>(std::count(codes.begin(), codes.end(), code)); }
    std::vector<UINT> codes;
};

CString Title(CWnd* window) {
    CString text;
    window->GetWindowText(text);
    return text;
}

using CodeListWindowsTest = formtest::CompanyFormTest;

TEST_F(CodeListWindowsTest, EveryCodeListHoldsItsOwnerTwiceAndPrintsItsOwnList) {
    GlobalTables& t = app->tables;
    // One row per window. The store decides which table is shown, the kind decides everything
    // expected after it. Three kinds share the choose code 99999, and only the suppliers' viewer
    // has a title other than "Seznam", so a mix-up between kinds shows up in several columns at
    // once.
    const struct {
        CodeListKind kind;
        QuorvelDw* store; // a store of the table's shape
        const char* title;
        int chooseCode;
        const char* printoutTitle;
        const char* viewerTitle;
        int frameBottom;
    } cases[] = {
        {CODE_LIST_PRICE_CATEGORIES, t.gStoreKategorieCen, "Číselník kategorií cen", 99999,
         "Seznam cenových kategorií:     ", "Seznam", 130},
        {CODE_LIST_SUPPLIERS, t.gStoreVyrobci, "Výrobci", 1507,
         "Seznam dodavatelů:     ", "Kontakty - výrobci", 285},
        {CODE_LIST_STOCK_CATEGORIES, t.gStoreKategorieZbozi, "Číselník kategorií", 1506,
         "Seznam kategorií:     ", "Seznam", 130},
        {CODE_LIST_CUSTOMER_CATEGORIES, t.gStoreKodyZakazniku, "Číselník kategorií zákazníků", 99999,
         "Seznam kategorií zákazníků:     ", "Seznam", 130},
        {CODE_LIST_MARKETING_GROUPS, t.gStoreKodyMarkSkup, "Číselník marketingových skupin zákazníků", 99999,
         "Seznam marketingových skupin:     ", "Seznam", 110},
        {CODE_LIST_CURRENCIES, t.gStoreSeznamMen, "Seznam měn", 1509, "Seznam měn:     ", "Seznam", 160},
        {CODE_LIST_UNITS, t.gStoreMJ, "Číselník měrných jednotek", 1505,
         "Seznam měrných jednotek:     ", "Seznam", 110},
        {CODE_LIST_TEXTS, t.gStoreTextyZodedev1, "Číselník textů", 5005, "Seznam textů:     ", "Seznam", 110},
    };
    // The printout carries the current date behind its title, so the expected text has to be put
    // together at run time.
    const CString today = FormatDateInt(TodayInt());
    for (const auto& c : cases) {
        auto* owner = new Owner();
        // The second round reuses the same owner. If the first closing left one of its holds
        // behind, the checks after that closing would fail, and a reopening has to work just like
        // a first opening.
        for (int round = 1; round <= 2; ++round) {
            CodeListWndModul* window = OpenCodeListWindow(c.kind, c.store, owner);
            plat::PumpMessages();
            EXPECT_EQ(c.title, Title(window)) << c.title;
            EXPECT_EQ(c.chooseCode, window->chooseCode) << c.title;
            // Before F6 the field holds the plain word "Ano"; F6 replaces it with the document,
            // which the later check recognises by "<" at position 0.
            EXPECT_EQ("Ano", window->ownPrintoutText) << c.title;
            EXPECT_EQ(c.frameBottom, window->detailFrame.bottom) << c.title;
            EXPECT_TRUE(owner->InModalState()) << c.title;
            EXPECT_FALSE(owner->IsWindowEnabled()) << c.title;

            plat::KeyPress(window, VK_F6);
            plat::PumpMessages();
            EXPECT_EQ(0, window->ownPrintoutText.Find("<")) << c.title;
            EXPECT_GE(window->ownPrintoutText.Find(CString(c.printoutTitle) + today), 0) << c.title;
            // An assertion, because the following lines dereference the viewer; a failure here
            // ends the whole test, not just this case.
            ASSERT_NE(nullptr, window->documentViewer) << c.title;
            EXPECT_EQ(c.viewerTitle, Title(window->documentViewer)) << c.title;
            window->documentViewer->DestroyWindow();
            plat::PumpMessages();

            window->OnButZavrit();
            plat::PumpMessages();
            EXPECT_FALSE(owner->InModalState()) << c.title;
            EXPECT_TRUE(owner->IsWindowEnabled()) << c.title;
            // The owner lives through both rounds, so its count adds up: one code 7500 after the
            // first closing, two after the second. A closing that reported twice would give 2 in
            // round 1.
            EXPECT_EQ(round, owner->Count(7500)) << c.title;
        }
        // The owner was created with new and is not deleted here, since an MFC frame window
        // deletes itself once destroyed.
        owner->DestroyWindow();
        plat::PumpMessages();
    }
}

} // namespace
