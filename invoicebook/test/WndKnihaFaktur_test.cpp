// The invoice book window through the main window: opening and its refusal, the palette's
// filters and the search, loading an invoice into the form and deleting one.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <vector>

#include "BookWindowFixture.h"
#include "BookableInvoice.h"
#include "GridFocus.h"
#include "OutputPaths.h"
#include "PageCollisions.h"
#include "app/SchemaUpgrades.h"
#include "app/UserRights.h"
#include "document/QuorvelDocument.h"
#include "invoice/ItemOperations.h"
#include "invoicebook/WndKnihaFakturMistniMenu.h"
#include "invoicebook/WndPaletkaKnihaFaktur.h"
#include "invoicebook/WndPlatba.h"
#include "ui/QuorvelNotifyCode.h"

namespace {

using namespace booktest;

// The invoice numbers of the shown receivables, "1,2".
std::string Shown(QuorvelDw& store) {
    std::string out;
    for (int p = 0; p < static_cast<int>(store.viewOrder.size()); ++p)
        if (store.viewOrder[p]->flags & DW_REC_SHOWN)
            out += (out.empty() ? "" : ",") + store.GetRecordTexts(p)[2].str();
    return out;
}

std::string CaptionText(WndPaletkaKnihaFaktur& palette, int group) {
    return U(palette.captions[group].GetText().GetString());
}

TEST_F(BookWindowTest, TheBookOpensByButtonMenuAndKeyOnlyWithTheReceivablesRight) {
    Receivable(1, "FA", "100", "0");
    const int right = gRightKnihaPohledavekRW;
    gRightKnihaPohledavekRW = 0;
    responder.Answer(U("nemá povolen vstup do modulu Pohledávky"), IDOK);
    Form().SendMessage(WM_KEYDOWN, VK_F8, 0);
    plat::PumpMessages();
    EXPECT_EQ(nullptr, plat::FindWindowOfType<WndKnihaFaktur>());
    gRightKnihaPohledavekRW = right;

    for (UINT how : {0u, static_cast<UINT>(CMD_BOOK_BUTTON), static_cast<UINT>(CMD_MAIN_BOOK)}) {
        SCOPED_TRACE(how);
        BookPeriod();
        if (how)
            Form().SendMessage(WM_COMMAND, how, 0);
        else
            Form().SendMessage(WM_KEYDOWN, VK_F8, 0);
        plat::PumpMessages();
        auto* book = plat::FindWindowOfType<WndKnihaFaktur>();
        ASSERT_NE(nullptr, book);
        EXPECT_EQ(book, app->data.gToolWindowTable.invoiceBook);
        EXPECT_TRUE(Form().InModalState());
        ASSERT_NE(nullptr, book->palette);
        EXPECT_EQ(1, book->paletteOpen);
        EXPECT_EQ("100.00", U(book->totalCells[BOOK_TOTAL_COLUMNS + 1].GetText().GetString()));
        EXPECT_EQ("", U(book->totalCells[2 * BOOK_TOTAL_COLUMNS + 1].GetText().GetString())); // nothing paid
        book->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
        plat::PumpMessages();
        EXPECT_EQ(nullptr, plat::FindWindowOfType<WndKnihaFaktur>());
        EXPECT_EQ(nullptr, plat::FindWindowOfType<WndPaletkaKnihaFaktur>());
        EXPECT_FALSE(Form().InModalState());
    }
}

// Opened by F8, the book takes keys on its first line at once: Down and F7 open the payment of
// the second invoice, Down Down and F8 ask about the third. The focus is back on the current line,
// painted in the line colour, after the payment window, the palette, the period prompt and a box;
// a filter that leaves the focused line empty gives the focus to the first line.
TEST_F(BookWindowTest, TheBookTakesKeysOnItsCurrentLineFromTheOpeningOn) {
    for (int number = 1; number <= 3; ++number) {
        Receivable(number, "FA", "1000", number == 1 ? "1000" : "0");
        Sql({"INSERT INTO KNIHAFAKTUR (CISLOFA, RADAFA, INDEXZAZNAMU) VALUES (" + std::to_string(number) +
             ", 'FA', NEXT VALUE FOR SI_KNIHAFAKTUR)"});
    }
    ReloadGlobalStore(app->tables, app->tables.gStoreKnihaFaktur);
    WndKnihaFaktur* book = OpenBook();
    ASSERT_NE(nullptr, book);
    ASSERT_NE(nullptr, book->palette);
    const auto key = [](UINT vk) {
        plat::KeyPress(CWnd::GetFocus(), vk);
        plat::PumpMessages();
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* number; // the invoice on the current line
    } const steps[] = {
        {"opened", [] {}, "1"},
        {"Down", [&] { key(VK_DOWN); }, "2"},
        {"the payment window closed",
         [&] {
             key(VK_F7);
             ASSERT_NE(nullptr, book->paymentWindow);
             CString title;
             book->paymentWindow->GetWindowText(title);
             EXPECT_EQ(U("Faktura č.  2"), U(title.GetString()));
             key(VK_ESCAPE);
             EXPECT_EQ(nullptr, book->paymentWindow);
         },
         "2"},
        {"a palette filter", // a click on "Všechny faktury"
         [&] {
             plat::Click(&book->palette->buttons[5], 5, 5);
             plat::PumpMessages();
         },
         "2"},
        {"the period prompt",
         [&] {
             plat::Click(&book->palette->buttons[0], 5, 5); // "Nastavit"
             plat::PumpMessages();
             ASSERT_NE(nullptr, book->periodPrompt);
             book->periodPrompt->SendMessage(WM_COMMAND, GRID_CMD_SET_PERIOD, 0);
             plat::PumpMessages();
         },
         "2"},
        {"a box",
         [&] {
             responder.Answer(U("Opravdu požadujete odstranění záznamu ?"), IDNO);
             responder.Answer(U("Záznam nebyl odstraněn"), IDOK);
             key(VK_DELETE);
         },
         "2"},
        {"Down", [&] { key(VK_DOWN); }, "3"},
        {"a filter that empties the line", // "Zaplacené": the first line takes the focus
         [&] {
             plat::Click(&book->palette->buttons[3], 5, 5);
             plat::PumpMessages();
         },
         "1"},
        {"all invoices again",
         [&] {
             plat::Click(&book->palette->buttons[5], 5, 5);
             plat::PumpMessages();
         },
         "1"},
        {"Down Down",
         [&] {
             key(VK_DOWN);
             key(VK_DOWN);
         },
         "3"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        const gridtest::FocusedGridLine line = gridtest::FocusedLineOf(*book);
        ASSERT_GE(line.cell, 0) << "the focus is on no cell";
        ASSERT_GE(line.position, 0);
        EXPECT_EQ(step.number, book->store->GetRecordTexts(line.position)[RECEIVABLE_NUMBER].str());
        EXPECT_EQ(line.position, book->store->currentPosition);
        EXPECT_TRUE(line.coloured);
    }
    responder.Answer(U("Načíst fakturu do hlavního formuláře?"), IDNO);
    key(VK_F8);
    EXPECT_NE(std::string::npos, LastBoxText().find(U("ČÍSLO 3 DO HLAVNÍHO FORMULÁŘE")));
    EXPECT_TRUE(responder.PendingAnswers().empty());
    book->DestroyWindow();
    plat::PumpMessages();
}

TEST_F(BookWindowTest, PaletteFiltersCombineAndASearchResetsThemAll) {
    Receivable(1, "FA", "100", "100");
    Receivable(2, "FA", "100", "40");
    Receivable(3, "FB", "100", "40");
    Receivable(4, "FA", "100", "0", "EUR");
    Receivable(5, "FA", "100", "40", "CZK", 20270115); // outside the period
    WndKnihaFaktur* book = OpenBook();
    ASSERT_NE(nullptr, book);
    WndPaletkaKnihaFaktur& palette = *book->palette;
    EXPECT_EQ("1,2,3,4", Shown(*book->store));

    palette.SendMessage(WM_COMMAND, 4, 0); // "Nesplacené"
    EXPECT_EQ("2,3", Shown(*book->store));
    EXPECT_EQ(U("NESPLACENÉ"), CaptionText(palette, PALETTE_PAYMENT));
    EXPECT_EQ(U(", nesplacené"), U(book->reportHeadingSuffix.GetString()));

    // The series pick list leaves FA current and posts its code.
    QuorvelDw& series = *app->tables.gStoreCiselnikDokladu;
    series.currentPosition = series.FindPosition(1);
    book->SendMessage(WM_UNICHAR, EV_BOOK_SERIES_CHOSEN, 0);
    EXPECT_EQ("2", Shown(*book->store));
    EXPECT_EQ(U("DOKLADY  FA"), CaptionText(palette, PALETTE_SERIES));
    palette.SendMessage(WM_COMMAND, 10, 0); // "Všechny řady": the state filter stays
    EXPECT_EQ("2,3", Shown(*book->store));
    EXPECT_EQ(U("DLE DOKLADU"), CaptionText(palette, PALETTE_SERIES));

    // One currency: the summary line; then a search turns every filter off.
    QuorvelDw& currencies = *app->tables.gStoreSeznamMen;
    currencies.currentPosition = currencies.FindInColumn("CZK", 0);
    palette.SendMessage(WM_COMMAND, 7, 0);
    book->SendMessage(WM_UNICHAR, EV_BOOK_CURRENCY_CHOSEN, 0);
    EXPECT_EQ("1,2,3", Shown(*book->store));
    EXPECT_EQ("     ** Morvanika: 300.00 CZK          *uhrazeno: 180.00 CZK          *dluh: 120.00 CZK",
              book->totalLineSuffix.str());
    book->SendMessage(WM_KEYDOWN, VK_F3, 0);
    plat::PumpMessages();
    Accept("Text");
    EXPECT_EQ(FILTER_ALL, book->filters.paymentState);
    EXPECT_EQ(0, book->filters.seriesFilter + book->filters.customerFilter + book->filters.currencyFilter);
    EXPECT_EQ(U("DLE MĚNY"), CaptionText(palette, PALETTE_CURRENCY));
    EXPECT_EQ(U("DLE PLATBY"), CaptionText(palette, PALETTE_PAYMENT));
    book->DestroyWindow();
    plat::PumpMessages();
}

TEST_F(BookWindowTest, LoadingReplacesEveryRowAndAMissingBookRowLeavesTheFormAlone) {
    std::vector<std::string> statements;
    auto bookRow = [&](int number, const char* series, const char* text, int rows) {
        statements.push_back(
            "INSERT INTO KNIHAFAKTUR (CISLOFA, DATUMVYSTA, DATUMSPLA, TEXTTOP, MENA, RADAFA, "
            "INDEXZAZNAMU) VALUES (" +
            std::to_string(number) + ", 20261201, 20261215, '" + text + "', 'CZK', '" + series +
            "', NEXT VALUE FOR SI_KNIHAFAKTUR)");
        for (int r = 0; r < rows; ++r)
            statements.push_back(
                "INSERT INTO KNIHAFAKTURPOLOZKY (CISLORADKU, NAZEVPOLOZKY, CENAZAMJ, MNOZSTVI, "
                "CENAPOLOZKY, SAZBAPOLOZKY, CISLOZODEDEV, RADAZODEDEV, INDEXZAZNAMU) VALUES (" +
                std::to_string(r) + ", '" + series + std::to_string(number) + "', 1, 1, 1, 'Z', " +
                std::to_string(number) + ", '" + series + "', NEXT VALUE FOR SI_KNIHAFAKTURPOLOZKY)");
    };
    bookRow(1, "FA", "Deset", 10);
    bookRow(2, "FA", "Tři", 3);
    bookRow(2, "FB", "Cizí", 6);
    for (const std::string& s : statements)
        Sql({s});
    Receivable(1, "FA", "10", "0");
    Receivable(2, "FA", "3", "0");
    Receivable(2, "FB", "6", "0");
    Receivable(9, "FA", "5", "0"); // no book row
    ReloadGlobalStore(app->tables, app->tables.gStoreKnihaFaktur);

    for (int number : {1, 2}) {
        ASSERT_NO_FATAL_FAILURE(LoadFromBook(number));
        EXPECT_EQ(nullptr, plat::FindWindowOfType<WndKnihaFaktur>());
    }
    const InvoiceFormRecord& invoice = app->data.gCurrentInvoice;
    EXPECT_EQ(2, invoice.number);
    EXPECT_EQ(U("Tři"), U(invoice.headerText1.text.GetString()));
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(i < 3 ? "FA2" : "", invoice.items[i].name.text.str());
    }
    EXPECT_EQ("FA2", Form().FieldText(ItemNameField(1)).str());

    WndKnihaFaktur* book = OpenBook();
    ASSERT_NE(nullptr, book);
    SelectReceivable(*book, 9);
    responder.Answer(U("Načíst fakturu do hlavního formuláře?"), IDYES);
    responder.Answer(U("Faktura číslo 9 nebyla v knize nalezena"), IDOK);
    book->SendMessage(WM_COMMAND, BOOK_CMD_DETAIL, 0);
    plat::PumpMessages();
    EXPECT_EQ(2, invoice.number);
    EXPECT_EQ("FA2", invoice.items[0].name.text.str());
    EXPECT_EQ(book, plat::FindWindowOfType<WndKnihaFaktur>());
    book->DestroyWindow();
    plat::PumpMessages();
}

// A booked invoice whose rows settle two advances is booked again over its booking, by the form
// that booked it or after it was opened from the book, with one advance row deleted ("Přepsat ?"
// Ano): that advance is back in the register, nothing under the invoice keeps it, and the other
// stays settled by the invoice, on the row it is on now.
TEST_F(BookWindowTest, ABookingOverAnInvoicePutsTheAdvanceOfADeletedRowBackIntoTheRegister) {
    InvoiceFormRecord& invoice = app->data.gCurrentInvoice;
    for (const bool opened : {false, true}) {
        SCOPED_TRACE(opened ? "opened from the book" : "the form that booked it");
        const int number = opened ? 42 : 41, deleted = 800 + number, kept = 850 + number;
        const std::string n = std::to_string(number);
        for (int key : {deleted, kept})
            Sql({"INSERT INTO EVIDENCEZALOH (DOKLADZALOHY, CASTKAZALOHY, INDEXZAZNAMU) VALUES ('Z', 10, " +
                 std::to_string(key) + ")"});
        formtest::PrepareBookableInvoice(invoice, number, 100);
        formtest::SettleAdvanceInSecondRow(invoice, deleted);
        invoice.items[2] = invoice.items[1];
        invoice.items[2].settledAdvance = kept;
        Form().ShowInvoiceRecord();
        responder.Clear();
        responder.Answer("Zapsat fakturu FA/" + n + " do knihy faktur?", IDYES);
        responder.Answer(U("Faktura FA/") + n + U(" byla zaúčtována do knihy faktur."), IDOK);
        Form().SendMessage(WM_KEYDOWN, VK_F5, 0);
        plat::PumpMessages();
        ASSERT_EQ("2", Query("SELECT COUNT(*) FROM VYUCTOVANEZALOHY WHERE CISLOFA = " + n));

        if (opened) {
            formtest::PrepareBookableInvoice(invoice, 99, 5); // the form holds another invoice
            ASSERT_NO_FATAL_FAILURE(LoadFromBook(number));
            ASSERT_EQ(number, invoice.number);
        }
        EmptyItem(invoice.items[1], 'Z');
        Form().ShowInvoiceRecord();
        responder.Clear();
        responder.Answer("Zapsat fakturu FA/" + n + " do knihy faktur?", IDYES);
        responder.Answer(U("Tato faktura je již v  knize faktur. Přepsat ?"), IDYES);
        responder.Answer(U("Faktura FA/") + n + U(" byla zaúčtována do knihy faktur."), IDOK);
        Form().SendMessage(WM_KEYDOWN, VK_F5, 0);
        plat::PumpMessages();
        EXPECT_EQ(3u, responder.Boxes().size());
        EXPECT_TRUE(responder.PendingAnswers().empty());
        EXPECT_EQ("2", Query("SELECT COUNT(*) FROM KNIHAFAKTURPOLOZKY WHERE CISLOZODEDEV = " + n));
        EXPECT_EQ(std::to_string(deleted),
                  Query("SELECT CAST(LIST(INDEXZAZNAMU) AS VARCHAR(100)) FROM EVIDENCEZALOH WHERE "
                        "INDEXZAZNAMU IN (" +
                        std::to_string(deleted) + ", " + std::to_string(kept) + ")"));
        EXPECT_EQ(std::to_string(kept) + " 2",
                  Query("SELECT CAST(LIST(INDEXZAZNAMU || ' ' || CISLORADKU) AS VARCHAR(100)) FROM "
                        "VYUCTOVANEZALOHY WHERE CISLOFA = " +
                        n));
    }
}

// An invoice booked by the release before the settled advances kept their rows: its advances are
// settled without a row. After the upgrade, opened from the book, each advance row names its advance
// again; booked again without one of them, that advance is back in the register and the invoice
// deducts only the other.
TEST_F(BookWindowTest, AfterTheUpgradeAnOldInvoicesAdvanceRowsSettleTheirAdvancesAgain) {
    InvoiceFormRecord& invoice = app->data.gCurrentInvoice;
    const int number = 44, first = 844, second = 894;
    const std::string n = std::to_string(number);
    Sql({"INSERT INTO EVIDENCEZALOH (DATUMVYSTAVENI, DOKLADZALOHY, CASTKAZALOHY, INDEXZAZNAMU) VALUES "
         "(20261201, 'ZF1', 10, 844)",
         "INSERT INTO EVIDENCEZALOH (DATUMVYSTAVENI, DOKLADZALOHY, CASTKAZALOHY, INDEXZAZNAMU) VALUES "
         "(20261202, 'ZF2', 10, 894)"});
    formtest::PrepareBookableInvoice(invoice, number, 100);
    formtest::SettleAdvanceInSecondRow(invoice, first);
    invoice.items[1].name = MakeStoredText("Záloha ze dne 01.12.2026, dle faktury ZF1");
    invoice.items[2] = invoice.items[1];
    invoice.items[2].name = MakeStoredText("Záloha ze dne 02.12.2026, dle faktury ZF2");
    invoice.items[2].settledAdvance = second;
    Form().ShowInvoiceRecord();
    responder.Answer("Zapsat fakturu FA/" + n + " do knihy faktur?", IDYES);
    responder.Answer(U("Faktura FA/") + n + U(" byla zaúčtována do knihy faktur."), IDOK);
    Form().SendMessage(WM_KEYDOWN, VK_F5, 0);
    plat::PumpMessages();
    ASSERT_EQ("96.80", Query("SELECT CELKEMMD FROM ODBERATELE_311 WHERE CISLODOKLADU = " + n));
    // As the older release left it.
    Sql({"UPDATE VYUCTOVANEZALOHY SET CISLORADKU = NULL"});

    testing::internal::CaptureStderr();
    GiveSettledAdvancesTheirRows(app->tables);
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("2 got the invoice row"));
    EXPECT_EQ("844 1, 894 2", Query("SELECT CAST(LIST(INDEXZAZNAMU || ' ' || CISLORADKU, ', ') AS "
                                    "VARCHAR(100)) FROM (SELECT * FROM VYUCTOVANEZALOHY ORDER BY 1)"));

    formtest::PrepareBookableInvoice(invoice, 99, 5); // the form holds another invoice
    ASSERT_NO_FATAL_FAILURE(LoadFromBook(number));
    ASSERT_EQ(number, invoice.number);
    EXPECT_EQ(first, invoice.items[1].settledAdvance);
    EXPECT_EQ(second, invoice.items[2].settledAdvance);
    EmptyItem(invoice.items[1], 'Z');
    Form().ShowInvoiceRecord();
    responder.Clear();
    responder.Answer("Zapsat fakturu FA/" + n + " do knihy faktur?", IDYES);
    responder.Answer(U("Tato faktura je již v  knize faktur. Přepsat ?"), IDYES);
    responder.Answer(U("Faktura FA/") + n + U(" byla zaúčtována do knihy faktur."), IDOK);
    Form().SendMessage(WM_KEYDOWN, VK_F5, 0);
    plat::PumpMessages();
    EXPECT_TRUE(responder.PendingAnswers().empty());
    EXPECT_EQ("844", Query("SELECT CAST(LIST(INDEXZAZNAMU) AS VARCHAR(100)) FROM EVIDENCEZALOH"));
    EXPECT_EQ("894 2", Query("SELECT CAST(LIST(INDEXZAZNAMU || ' ' || CISLORADKU) AS VARCHAR(100)) FROM "
                             "VYUCTOVANEZALOHY"));
    EXPECT_EQ("108.90", Query("SELECT CELKEMMD FROM ODBERATELE_311 WHERE CISLODOKLADU = " + n));
}

TEST_F(BookWindowTest, DeletingFromTheGridRemovesOnlyThatSeriesInvoice) {
    Receivable(7, "FA", "100", "20");
    Receivable(7, "FB", "100", "0");
    Sql({"INSERT INTO KNIHAFAKTUR (CISLOFA, RADAFA, INDEXZAZNAMU) VALUES (7, 'FA', NEXT VALUE FOR "
         "SI_KNIHAFAKTUR)",
         "INSERT INTO KNIHAFAKTUR (CISLOFA, RADAFA, INDEXZAZNAMU) VALUES (7, 'FB', NEXT VALUE FOR "
         "SI_KNIHAFAKTUR)",
         "INSERT INTO POKLADNA_211 (RADAUHRAZENEHODOKLADU, CISLOUHRAZENEHODOKLADU, PRIJEM, INDEXZAZNAMU) "
         "VALUES "
         "('FA', 7, 20, NEXT VALUE FOR SI_POKLADNA_211)",
         "INSERT INTO POKLADNA_211 (RADAUHRAZENEHODOKLADU, CISLOUHRAZENEHODOKLADU, PRIJEM, INDEXZAZNAMU) "
         "VALUES "
         "('FB', 7, 20, NEXT VALUE FOR SI_POKLADNA_211)"});
    ReloadStorePokladna_211(app->tables);
    WndKnihaFaktur* book = OpenBook();
    ASSERT_NE(nullptr, book);
    book->DataSrcRecord(0);
    book->cells[0].SetFocus();
    responder.Answer(U("Opravdu požadujete odstranění záznamu ?"), IDYES);
    responder.Answer(U("Záznam byl odstraněn"), IDOK);
    book->SendMessage(WM_KEYDOWN, VK_DELETE, 0);
    plat::PumpMessages();
    for (const char* table : {"ODBERATELE_311 WHERE RADADOKLADU", "KNIHAFAKTUR WHERE RADAFA",
                              "POKLADNA_211 WHERE RADAUHRAZENEHODOKLADU"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ("0", Query(std::string("SELECT COUNT(*) FROM ") + table + " = 'FA'"));
        EXPECT_EQ("1", Query(std::string("SELECT COUNT(*) FROM ") + table + " = 'FB'"));
    }
    EXPECT_EQ(1, book->store->recordCount);
    EXPECT_EQ(1, app->tables.gStorePokladna_211->recordCount);
    EXPECT_EQ("100.00", U(book->totalCells[BOOK_TOTAL_COLUMNS + 1].GetText().GetString()));
    book->DestroyWindow();
    plat::PumpMessages();
}

} // namespace

namespace {

using namespace booktest;

TEST_F(BookWindowTest, F11AndTheOverviewsButtonOpenThePanelOwnedByTheBook) {
    Receivable(1, "FA", "100", "0");
    WndKnihaFaktur* book = OpenBook();
    ASSERT_NE(nullptr, book);
    CString caption;
    book->overviewButton.GetWindowText(caption);
    EXPECT_EQ(U("Přehledy (F11)"), U(caption.GetString()));
    RECT report, overviews;
    book->sestavaButton.GetWindowRect(&report);
    book->overviewButton.GetWindowRect(&overviews);
    EXPECT_EQ(report.left + 90, overviews.left);
    EXPECT_EQ(report.top, overviews.top);

    for (bool byKey : {true, false}) {
        SCOPED_TRACE(byKey);
        if (byKey)
            book->SendMessage(WM_KEYDOWN, VK_F11, 0);
        else
            book->SendMessage(WM_COMMAND, BOOK_CMD_OVERVIEWS, 0);
        plat::PumpMessages();
        auto* panel = plat::FindWindowOfType<WndKnihaFakturMistniMenu>();
        ASSERT_NE(nullptr, panel);
        EXPECT_EQ(book, panel->owner);
        EXPECT_EQ(panel->m_hWnd, book->wndMistniMenu);
        EXPECT_TRUE(book->InModalState());
        panel->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
        plat::PumpMessages();
        EXPECT_EQ(nullptr, plat::FindWindowOfType<WndKnihaFakturMistniMenu>());
        EXPECT_FALSE(book->InModalState());
    }
}

// A customer's name longer than the "Firma" column shows its beginning, first letter included.
TEST_F(BookWindowTest, ALongCustomerNameShowsItsBeginning) {
    Sql({"INSERT INTO ADRESY (NAZEVFIRMY, INDEXZAZNAMU) VALUES ('Žluťoučký kůň, stavební práce s.r.o.', "
         "9001)",
         "INSERT INTO ODBERATELE_311 (DATUMVYSTAVENIPOHL, DATUMSPLATNOSTIPOHL, CISLODOKLADU, TEXTPOHL, "
         "ODBERATELPOHL, CELKEMMD, MENA, RADADOKLADU, INDEXZAZNAMU) VALUES (20261201, 20261220, 2026001, "
         "'Text', "
         "9001, 100, 'CZK', 'FA', NEXT VALUE FOR SI_ODBERATELE_311)"});
    WndKnihaFaktur* book = OpenBook();
    ASSERT_NE(nullptr, book);
    ASSERT_EQ(7, book->columns);
    QuorvelCLabel& firm = book->cells[6];
    ASSERT_EQ(U("Žluťoučký kůň, stavební práce s.r.o."), plat::Cp1250ToUtf8(firm.GetText()));
    plat::PumpMessages();
    const plat::Pixels image = plat::Grab(&firm);
    ASSERT_FALSE(image.Empty());
    const RECT ink = image.InkBounds(RECT{1, 2, image.Width() - 1, image.Height() - 2},
                                     image.At(image.Width() - 2, image.Height() - 3));
    EXPECT_LE(ink.left, 6) << "the text begins at the cell's left edge";
}

} // namespace

namespace {

using namespace booktest;

// The book and its payment window as a user sees them: the size of each window, whole texts, no
// control out of its window or under another, and every control inside one of the bands the
// window paints, none across a band's line or on the window's border.
TEST_F(BookWindowTest, TheBookAndThePaymentShowTheirSizesAndWholeTexts) {
    Receivable(1, "FA", "100", "0");
    WndKnihaFaktur* book = nullptr;
    struct Row {
        const char* name;
        std::function<CWnd*()> open;
        int width, height;
        std::vector<RECT> bands; // a right or bottom of 0 or less counts back from the outer size
    } const rows[] = {
        {"book", [&]() -> CWnd* { return book = OpenBook(); }, 795, 650, {{10, 10, -30, -50}}},
        {"payment",
         [&]() -> CWnd* {
             SelectReceivable(*book, 1);
             book->SendMessage(WM_KEYDOWN, VK_F7, 0);
             plat::PumpMessages();
             return book->paymentWindow;
         },
         360,
         200,
         {{10, 10, -20, 100}, {10, 105, -20, -50}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CWnd* window = row.open();
        ASSERT_NE(nullptr, window);
        plat::PumpMessages();
        EXPECT_EQ("", plat::LayoutFaultText(window));
        RECT outer;
        window->GetWindowRect(&outer);
        const int width = outer.right - outer.left, height = outer.bottom - outer.top;
        EXPECT_EQ(row.width, width);
        EXPECT_EQ(row.height, height);
        for (CWnd* control : plat::ExistingWindows()) {
            if (control->GetParent() != window || !control->IsWindowVisible())
                continue;
            RECT r;
            control->GetWindowRect(&r);
            window->ScreenToClient(&r);
            if (r.right <= r.left)
                continue;
            const bool inside = std::any_of(row.bands.begin(), row.bands.end(), [&](const RECT& band) {
                const int right = band.right > 0 ? band.right : width + band.right;
                const int bottom = band.bottom > 0 ? band.bottom : height + band.bottom;
                return r.left > band.left && r.top > band.top && r.right < right && r.bottom < bottom;
            });
            CString text;
            control->GetWindowText(text);
            EXPECT_TRUE(inside) << U(text.GetString()) << " at " << r.left << "," << r.top << "-" << r.right
                                << "," << r.bottom;
        }
    }
    // The payment's lower band is painted where its buttons stand: its white bottom line 50 pixels
    // above the outer bottom, below the buttons.
    const plat::Pixels image = plat::Grab(book->paymentWindow);
    EXPECT_GT(image.CountColor(RECT{20, 149, 320, 150}, RGB(255, 255, 255)), 250);
}

// The paging buttons beside the grid show their arrows whether or not the picture files are in
// the data folder: first page, previous page and previous line above, then next line, next page
// and last page, each lower picture the upper one's mirror image.
TEST_F(BookWindowTest, ThePagingButtonsShowTheirArrows) {
    Receivable(1, "FA", "100", "0");
    WndKnihaFaktur* book = OpenBook();
    ASSERT_NE(nullptr, book);
    plat::PumpMessages();
    // The dark pixels of the 16 x 16 picture in the middle of each button, row by row.
    std::vector<std::vector<bool>> pictures;
    for (QuorvelIconButton& button : book->pagingButtons) {
        const plat::Pixels image = plat::Grab(&button);
        ASSERT_FALSE(image.Empty());
        const int left = image.Width() / 2 - 8, top = image.Height() / 2 - 8;
        std::vector<bool> dark;
        for (int y = top; y < top + 16; ++y)
            for (int x = left; x < left + 16; ++x) {
                const COLORREF c = image.At(x, y);
                dark.push_back(GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100);
            }
        pictures.push_back(dark);
    }
    ASSERT_EQ(6u, pictures.size());
    auto count = [](const std::vector<bool>& p) { return std::count(p.begin(), p.end(), true); };
    auto mirror = [](const std::vector<bool>& p) {
        std::vector<bool> m(p.size());
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                m[(15 - y) * 16 + x] = p[y * 16 + x];
        return m;
    };
    for (int i = 0; i < 6; ++i) {
        EXPECT_GE(count(pictures[i]), 15) << "button " << i << " shows a picture";
        for (int j = i + 1; j < 6; ++j)
            EXPECT_TRUE(pictures[i] != pictures[j]) << "buttons " << i << " and " << j;
    }
    // First and last page, previous and next page, previous and next line.
    const int pairs[][2] = {{0, 5}, {1, 4}, {2, 3}};
    for (const auto& pair : pairs) {
        const std::vector<bool> flipped = mirror(pictures[pair[0]]);
        const auto differing = std::inner_product(flipped.begin(), flipped.end(), pictures[pair[1]].begin(),
                                                  0, std::plus<>(), std::not_equal_to<>());
        EXPECT_LE(differing, 6) << "button " << pair[1] << " mirrors button " << pair[0];
    }
    // The line-up arrow points up: its top ink row is its narrowest, its bottom one its widest.
    const std::vector<bool>& up = pictures[2];
    std::vector<int> widths;
    for (int y = 0; y < 16; ++y) {
        const int w = static_cast<int>(std::count(up.begin() + y * 16, up.begin() + y * 16 + 16, true));
        if (w > 0)
            widths.push_back(w);
    }
    ASSERT_GE(widths.size(), 4u);
    EXPECT_LT(widths.front(), widths.back());
    book->DestroyWindow();
    plat::PumpMessages();
}

} // namespace

namespace {

using namespace booktest;

// The book's report (F6) of invoices of 12,345,678.90, 0.00 and 1,717,525.89 to customers of
// 60-character names, through every way it leaves the program: every amount whole, the foot's
// sums whole, every word of each name, none off its page or over another word or a rule.
TEST_F(BookWindowTest, TheBookReportPrintsEveryAmountAndEveryNameWhole) {
    const char* names[] = {"Stavební a obchodní společnost Morvanika Brno, spol. s r. o.",
                           "Městská správa nemovitostí a bytového fondu Dobříš, p.o. Říp"};
    const struct {
        int number;
        const char* md;
        const char* dal;
        int customer;
    } invoices[] = {{2026001, "12345678.90", "0", 9101},
                    {2026002, "0", "0", 9102},
                    {2026003, "1717525.89", "1717525.89", 9101}};
    Sql({std::string("INSERT INTO ADRESY (NAZEVFIRMY, INDEXZAZNAMU) VALUES ('") + names[0] + "', 9101)",
         std::string("INSERT INTO ADRESY (NAZEVFIRMY, INDEXZAZNAMU) VALUES ('") + names[1] + "', 9102)"});
    for (const auto& i : invoices)
        Sql({"INSERT INTO ODBERATELE_311 (DATUMVYSTAVENIPOHL, DATUMSPLATNOSTIPOHL, CISLODOKLADU, TEXTPOHL, "
             "ODBERATELPOHL, CELKEMMD, CELKEMDAL, MENA, RADADOKLADU, INDEXZAZNAMU) VALUES (20261201, "
             "20261220, " +
             std::to_string(i.number) + ", 'Text', " + std::to_string(i.customer) + ", " + i.md + ", " +
             i.dal + ", 'CZK', 'FA', NEXT VALUE FOR SI_ODBERATELE_311)"});
    WndKnihaFaktur* book = OpenBook();
    ASSERT_NE(nullptr, book);
    // The grid and its totals show the amounts whole too (a customer's name shows its beginning).
    plat::PumpMessages();
    const std::string faults = plat::LayoutFaultText(book, true);
    for (const char* amount : {"12345678.90", "1717525.89", "0.00", "14063204.79"})
        EXPECT_EQ(std::string::npos, faults.find(amount)) << faults;
    book->SendMessage(WM_KEYDOWN, VK_F6, 0);
    plat::PumpMessages();
    auto* report = dynamic_cast<QuorvelDocument*>(CWnd::GetActiveWindow());
    ASSERT_NE(nullptr, report);
    EXPECT_EQ(1, book->reportOpen);
    const CString kmx = report->definition.text;
    const std::string folder = std::string(QV_TEST_OUTPUT_DIR) + "/invoicebook";
    for (const std::string& fault : OutputPathFaults(kmx, folder, "book-report"))
        ADD_FAILURE() << fault;
    const std::vector<PageMark> words = PdfWords(folder + "/book-report.pdf");
    const auto count = [&](const std::string& word) {
        return std::count_if(words.begin(), words.end(), [&](const PageMark& w) { return w.text == word; });
    };
    // Each amount in its row, and the foot's sums: invoiced 14063204.79, paid 1717525.89 and
    // unpaid 12345678.90.
    const struct {
        const char* amount;
        long times;
    } amounts[] = {{"12345678.90", 2}, {"0.00", 3}, {"1717525.89", 3}, {"14063204.79", 1}};
    for (const auto& a : amounts)
        EXPECT_EQ(a.times, count(a.amount)) << a.amount;
    for (const char* name : names) {
        const std::string text = U(name) + " ";
        for (size_t at = 0, end; (end = text.find(' ', at)) != std::string::npos; at = end + 1)
            EXPECT_LE(1, count(text.substr(at, end - at))) << text.substr(at, end - at);
    }
    for (const PageMark& w : words)
        EXPECT_EQ(std::string::npos, w.text.find(U("…"))) << w.text;
    report->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    plat::PumpMessages();
    EXPECT_EQ(0, book->reportOpen);
}

} // namespace
