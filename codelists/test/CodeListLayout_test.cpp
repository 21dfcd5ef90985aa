// The code-list windows as a user sees them on a seeded company: the price lists, the rate list,
// the currencies and both address books show whole captions and list lines whose columns stand
// inside the list, and no control lies out of its window or under another.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "CodeListFixture.h"
#include "app/WndKurzyMen.h"
#include "codelists/AdresyMorvanikaWndModul.h"
#include "codelists/CenikWnd.h"
#include "codelists/CodeListWindows.h"
#include "invoice/CHlavniOkno.h"

namespace {

using namespace QuorvelUniDLL;

using CodeListLayoutTest = codelisttest::CodeListTest;

TEST_F(CodeListLayoutTest, WindowsShowWholeTextsAndListColumns) {
    for (const char* statement : {
             "INSERT INTO ZBOZI (NAZEV, MJCENIK, SAZBACENIK, CENA1, CENA2, CENA3, INDEXZAZNAMU) VALUES "
             "('Malta zdicí MC 10, pytel 25 kg', 'ks', 'Z', 89.9, 85, 1279.9, NEXT VALUE FOR SI_ZBOZI)",
             "INSERT INTO MATERIAL (NAZEV, MJCENIK, SAZBACENIK, CENA1, INDEXZAZNAMU) VALUES "
             "('Dřevěné hranoly 100x100', 'bm', 'S', 420, NEXT VALUE FOR SI_MATERIAL)",
             "INSERT INTO ADRESY (NAZEVFIRMY, ULICECISLODOMU, OBEC, INDEXZAZNAMU) VALUES "
             "('Stavebniny Horák s.r.o.', 'Dlouhá 12', 'Olomouc', NEXT VALUE FOR SI_ADRESY)",
             "INSERT INTO KURZY VALUES ('EUR', 20260101, 20261231, 24.955, 0, NEXT VALUE FOR SI_KURZY)",
             "UPDATE OR INSERT INTO SEZNAMMEN (KOD, NAZEVMENY, MNOZSTVIMENY, ZEMEMENY, INDEXZAZNAMU) VALUES "
             "('USD', 'Americký dolar', 1, 'Spojené státy', NEXT VALUE FOR SI_SEZNAMMEN) MATCHING (KOD)",
         })
        Sql(statement);
    ReloadStoreSeznamMen(T());
    const CString file = T().gFbManager->settings->GetDatabaseFile();
    const int slash = file.ReverseFind('\\');
    QuorvelDw* addresses = Store("Adresy", "SELECT * FROM ADRESY ORDER BY NAZEVFIRMY");
    const struct {
        const char* name;
        std::function<CWnd*()> open;
        int columns;                 // the list columns every line begins inside the list
        const char* whole = nullptr; // a cell text some line shows whole
    } rows[] = {
        {"goods price list", [&]() -> CWnd* { return OpenPriceList(PRICE_LIST_GOODS, &Form()); }, 3},
        {"material price list", [&]() -> CWnd* { return OpenPriceList(PRICE_LIST_MATERIAL, &Form()); }, 3},
        {"rate list", [&]() -> CWnd* { return OpenWndKurzyMen(&Form()); }, 4},
        {"currencies",
         [&]() -> CWnd* { return OpenCodeListWindow(CODE_LIST_CURRENCIES, T().gStoreSeznamMen, &Form()); }, 4,
         "Americký dolar"},
        {"customer address book",
         [&]() -> CWnd* {
             Form().OpenCustomerAddressBook();
             Pump();
             return plat::FindWindowOfType<QuorvelWndPageList>();
         },
         3},
        {"warehouse address book",
         [&]() -> CWnd* {
             return OpenWarehouseAddressBook(&Form(), addresses, file.Left(slash), file.Mid(slash + 1));
         },
         3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto* window = dynamic_cast<QuorvelWndPageList*>(row.open());
        ASSERT_NE(nullptr, window);
        Pump();
        EXPECT_EQ("", plat::LayoutFaultText(window));
        ASSERT_GT(window->list.GetCount(), 0);
        bool shown = !row.whole;
        for (int line = 0; line < window->list.GetCount(); ++line) {
            const std::vector<plat::ListCell> cells = plat::ListLineCells(&window->list, line);
            ASSERT_GE(cells.size(), size_t(row.columns));
            for (int c = 0; c < row.columns; ++c) {
                EXPECT_LT(cells[c].left, cells[c].room) << "line " << line << " column " << c;
                shown = shown || cells[c].text == CString(row.whole);
            }
        }
        EXPECT_TRUE(shown) << row.whole;
        window->DestroyWindow();
        Pump();
    }
}

} // namespace
