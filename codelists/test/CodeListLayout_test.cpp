// The code-list windows as a user sees them on a seeded company: the price lists, the rate list,
// the currencies and both address books show whole captions and list lines whose columns stand
// inside the list, and no control lies out of its window or under another. A text longer than its
// column is cut there, and the cells after it stand at the same stops as on every other line.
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
             "INSERT INTO ZBOZI (NAZEV, MJCENIK, SAZBACENIK, CENA1, CENA2, CENA3, INDEXZAZNAMU) VALUES "
             "('Trubka PVC KG 125×2000 mm, Stan', 'ks', 'Z', 1279.9, 1200, 1100, NEXT VALUE FOR SI_ZBOZI)",
             "INSERT INTO MATERIAL (NAZEV, MJCENIK, SAZBACENIK, CENA1, INDEXZAZNAMU) VALUES "
             "('Dřevěné hranoly 100x100', 'bm', 'S', 420, NEXT VALUE FOR SI_MATERIAL)",
             "INSERT INTO ADRESY (NAZEVFIRMY, ULICECISLODOMU, OBEC, INDEXZAZNAMU) VALUES "
             "('Stavebniny Horák s.r.o.', 'Dlouhá 12', 'Olomouc', NEXT VALUE FOR SI_ADRESY)",
             "INSERT INTO ADRESY (NAZEVFIRMY, ULICECISLODOMU, OBEC, INDEXZAZNAMU) VALUES "
             "('Městská správa nemovitostí Dobříš', 'Mírové náměstí 119', 'Dobříš', NEXT VALUE FOR "
             "SI_ADRESY)",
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
        const char* cut = nullptr;   // a first-column text some line shows smaller or cut at its column
    } rows[] = {
        {"goods price list", [&]() -> CWnd* { return OpenPriceList(PRICE_LIST_GOODS, &Form()); }, 3, nullptr,
         "Trubka PVC KG 125×2000 mm, Stan"},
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
         3, nullptr, "Městská správa nemovitostí Dobříš"},
        {"warehouse address book",
         [&]() -> CWnd* {
             return OpenWarehouseAddressBook(&Form(), addresses, file.Left(slash), file.Mid(slash + 1));
         },
         3, nullptr, "Městská správa nemovitostí Dobříš"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto* window = dynamic_cast<QuorvelWndPageList*>(row.open());
        ASSERT_NE(nullptr, window);
        Pump();
        EXPECT_EQ("", plat::LayoutFaultText(window));
        ASSERT_GT(window->list.GetCount(), 0);
        bool shown = !row.whole, cut = !row.cut;
        const std::vector<plat::ListCell> first = plat::ListLineCells(&window->list, 0);
        for (int line = 0; line < window->list.GetCount(); ++line) {
            const std::vector<plat::ListCell> cells = plat::ListLineCells(&window->list, line);
            ASSERT_GE(cells.size(), size_t(row.columns));
            for (int c = 0; c < row.columns; ++c) {
                EXPECT_LT(cells[c].left, cells[c].room) << "line " << line << " column " << c;
                EXPECT_NEAR(first[c].left, cells[c].left, 0.5) << "line " << line << " column " << c;
                if (c + 1 < row.columns) {
                    EXPECT_LT(cells[c].right, cells[c + 1].left) << "line " << line << " column " << c;
                }
                shown = shown || cells[c].text == CString(row.whole);
            }
            CString text;
            window->list.GetText(line, text);
            const CString first = CString(text.Left(text.Find('\t'))).TrimRight();
            if (row.cut && first.Find(CString(row.cut).Left(10)) == 0) {
                // The text wider than its column is drawn smaller where that keeps it whole, else cut
                // at its column and ended with "…".
                const CString whole(row.cut);
                const CString& drawn = cells[0].text;
                if (cells[0].cut) {
                    ASSERT_EQ(CString("…"), drawn.Right(1));
                    EXPECT_EQ(0, whole.Find(drawn.Left(drawn.GetLength() - 1))) << drawn.GetString();
                    EXPECT_GT(drawn.GetLength(), 5);
                } else {
                    EXPECT_EQ(first, drawn);
                }
                cut = cut || cells[0].cut || cells[0].scale < 1.0;
            }
        }
        EXPECT_TRUE(shown) << row.whole;
        EXPECT_TRUE(cut) << row.cut;
        if (auto* rates = dynamic_cast<WndKurzyMen*>(window)) {
            // 774 x 290; "Vybrat" stands on the line of "Zjistit kurz", right of it, inside the
            // panel and left of the list.
            RECT outer, bank, chosen, list;
            rates->GetWindowRect(&outer);
            EXPECT_EQ(774, outer.right - outer.left);
            EXPECT_EQ(290, outer.bottom - outer.top);
            rates->bankButton.GetWindowRect(&bank);
            rates->chosenBox.GetWindowRect(&chosen);
            rates->list.GetWindowRect(&list);
            EXPECT_EQ(bank.right + 5, chosen.left);
            EXPECT_EQ(bank.top, chosen.top);
            EXPECT_LT(chosen.right, list.left);
            rates->ScreenToClient(&chosen);
            EXPECT_LE(chosen.right, 390) << "inside the panel's frame";
        }
        window->DestroyWindow();
        Pump();
    }
}

} // namespace
