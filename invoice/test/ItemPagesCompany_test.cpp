// The item pages window on a running company: discounts from the discount list into rows 331 on,
// and advances settled from the advances register into rows 311 on, which leave the register
// when the invoice is booked; an advance that another connection settled meanwhile is not taken.
#include <gtest/gtest.h>

#include <string>

#include "BookableInvoice.h"
#include "CompanyFormFixture.h"
#include "FbTestSupport.h"
#include "app/GlobalTables.h"
#include "app/WorkingInvoiceFile.h"
#include "invoice/ItemEventCode.h"
#include "invoice/PolozkyCFrameWnd.h"
#include "lists/QuorvelWndPageList.h"
#include "plat/testing.h"
#include "plat/ui.h"
#include "store/QuorvelDw.h"

namespace {

using namespace QuorvelUniDLL;
using apptest::U;

class ItemPagesCompanyTest : public formtest::CompanyFormTest {
protected:
    void SetUp() override {
        CompanyFormTest::SetUp();
        responder = std::make_unique<plat::ScriptedResponder>();
        use = std::make_unique<plat::ScopedResponder>(*responder);
    }
    void TearDown() override {
        plat::DestroyWindowsWhere([](CWnd* w) { return dynamic_cast<PolozkyCFrameWnd*>(w) != nullptr; });
        plat::PumpMessages();
        for (const auto& box : responder->Unexpected())
            ADD_FAILURE() << "unexpected box: " << box.textUtf8;
        EXPECT_TRUE(responder->PendingAnswers().empty());
        use.reset();
        CompanyFormTest::TearDown();
    }
    // A connection of its own to the company database.
    IBPP::Database Company() {
        IBPP::Database db = IBPP::DatabaseFactory("", folder.File("DataQuorvel/DATAQUORVEL.FDB"), "SYSDBA",
                                                  "", "", "WIN1250", "");
        db->Connect();
        return db;
    }
    void Exec(const char* sql) {
        IBPP::Database db = Company();
        fbtest::Exec(db, sql);
        db->Disconnect();
    }
    // Makes the record with the key current in the store.
    void Choose(QuorvelDw* store, int key) {
        store->currentPosition = store->FindPosition(key);
        ASSERT_GE(store->currentPosition, 0) << key;
    }
    InvoiceItemRecord& Item(int row) { return app->data.gCurrentInvoice.items[row - 1]; }
    std::vector<std::vector<std::string>> Rows(const char* sql) {
        IBPP::Database db = Company();
        auto rows = apptest::Rows(db, sql);
        db->Disconnect();
        return rows;
    }
    std::string Text(PolozkyCFrameWnd* pages, int field) {
        return plat::Cp1250ToUtf8(pages->fields[field].GetText());
    }

    std::unique_ptr<plat::ScriptedResponder> responder;
    std::unique_ptr<plat::ScopedResponder> use;
};

TEST_F(ItemPagesCompanyTest, DiscountsBecomeNegativeRowsByPerCentOrAmount) {
    Exec("INSERT INTO CISELNIKSLEV (NAZEVSLEVY, TEXTSLEVY, PROCENTOSLEVY, CASTKASLEVY, SAZBASLEVY, "
         "INDEXZAZNAMU) "
         "VALUES ('A', 'Sleva 10 %', 10, 0, 'Z', 701)");
    Exec("INSERT INTO CISELNIKSLEV (NAZEVSLEVY, TEXTSLEVY, PROCENTOSLEVY, CASTKASLEVY, SAZBASLEVY, "
         "INDEXZAZNAMU) "
         "VALUES ('B', 'Pevna sleva', 0, 50, 'Z', 702)");
    Exec("INSERT INTO CISELNIKSLEV (NAZEVSLEVY, TEXTSLEVY, PROCENTOSLEVY, CASTKASLEVY, SAZBASLEVY, "
         "INDEXZAZNAMU) "
         "VALUES ('C', 'Obe', 10, 50, 'Z', 703)");
    Exec("INSERT INTO CISELNIKSLEV (NAZEVSLEVY, TEXTSLEVY, PROCENTOSLEVY, CASTKASLEVY, SAZBASLEVY, "
         "INDEXZAZNAMU) "
         "VALUES ('D', 'Nic', 0, 0, 'Z', 704)");
    InvoiceFormRecord& invoice = app->data.gCurrentInvoice;
    invoice.pricesIncludeVat = 0;
    invoice.items[0].name = MakeStoredText("Zboží");
    invoice.items[0].unitPrice = 1000;
    invoice.items[0].quantity = 1;
    invoice.items[0].total = 1000;
    invoice.items[0].vatCode = 'Z';
    invoice.items[0].flags = ITEM_SELECTED;
    Form().ShowInvoiceRecord();
    ASSERT_DOUBLE_EQ(1000, invoice.baseBasic);

    Form().SendMessage(WM_COMMAND, CMD_DISCOUNT_ROWS, 0);
    plat::PumpMessages();
    PolozkyCFrameWnd* pages = plat::FindWindowOfType<PolozkyCFrameWnd>();
    ASSERT_NE(nullptr, pages);
    CString caption;
    pages->GetWindowText(caption);
    EXPECT_EQ("Slevy", std::string(caption));
    EXPECT_EQ("331 ", Text(pages, 0));
    ASSERT_NE(nullptr, plat::FindWindowOfType<QuorvelWndPageList>());
    EXPECT_TRUE(pages->InModalState());
    QuorvelDw* discounts = app->tables.gStoreCiselnikSlev;

    // Both 0: the message, and the list stays open.
    Choose(discounts, 704);
    responder->Answer(U("Zadejte do pole Sleva výši slevy"), IDOK);
    pages->PostMessage(WM_UNICHAR, EV_DISCOUNT_CHOSEN, 0);
    plat::PumpMessages();
    EXPECT_NE(nullptr, plat::FindWindowOfType<QuorvelWndPageList>());
    EXPECT_EQ("", std::string(Item(331).name.text));

    // 10 % of the basic-rate base 1000.00 into row 331.
    Choose(discounts, 701);
    pages->PostMessage(WM_UNICHAR, EV_DISCOUNT_CHOSEN, 0);
    plat::PumpMessages();
    EXPECT_EQ(nullptr, plat::FindWindowOfType<QuorvelWndPageList>());
    EXPECT_FALSE(pages->InModalState());
    EXPECT_EQ("-100.00", Text(pages, 2));
    EXPECT_EQ("1.00", Text(pages, 3));
    EXPECT_EQ("Z", Text(pages, 6));
    EXPECT_EQ("Sleva 10 %", std::string(Item(331).name.text));
    EXPECT_DOUBLE_EQ(-100, Item(331).unitPrice);
    EXPECT_DOUBLE_EQ(-100, Item(331).total);
    EXPECT_TRUE(Item(331).flags & ITEM_SELECTED);
    EXPECT_DOUBLE_EQ(900, invoice.baseBasic);

    // The fixed amount into row 332; with both set the per cent of the base now (850.00) wins.
    pages->SendMessage(WM_COMMAND, PAGES_FIRST_ROW_BUTTON + 1, 0);
    plat::PumpMessages();
    Choose(discounts, 702);
    pages->PostMessage(WM_UNICHAR, EV_DISCOUNT_CHOSEN, 0);
    plat::PumpMessages();
    EXPECT_EQ("-50.00", Text(pages, 7 + 2));
    EXPECT_DOUBLE_EQ(-50, Item(332).unitPrice);
    pages->PickForRow(3);
    plat::PumpMessages();
    Choose(discounts, 703);
    pages->PostMessage(WM_UNICHAR, EV_DISCOUNT_CHOSEN, 0);
    plat::PumpMessages();
    EXPECT_DOUBLE_EQ(-85, Item(333).unitPrice);
}

TEST_F(ItemPagesCompanyTest, AdvancesSettleIntoFreeRowsOnceAndStayInTheRegisterUntilBooked) {
    Exec("INSERT INTO EVIDENCEZALOH (DATUMVYSTAVENI, DATUMSPLATNOSTIZAL, DATUMUHRADYZAL, DOKLADZALOHY, "
         "CASTKAZALOHY, INDEXZAZNAMU) VALUES (20260105, 20260120, 20260110, 'ZF1', 500, 601)");
    Exec("INSERT INTO EVIDENCEZALOH (DATUMVYSTAVENI, DATUMSPLATNOSTIZAL, DATUMUHRADYZAL, DOKLADZALOHY, "
         "CASTKAZALOHY, INDEXZAZNAMU) VALUES (20260107, 20260120, 0, 'ZF2', 300, 602)");
    Exec("INSERT INTO EVIDENCEZALOH (DATUMVYSTAVENI, DATUMSPLATNOSTIZAL, DATUMUHRADYZAL, DOKLADZALOHY, "
         "CASTKAZALOHY, INDEXZAZNAMU) VALUES (20260108, 20260120, 0, 'ZF3', 200, 603)");
    ReloadStoreEvidenceZaloh(app->tables);
    QuorvelDw* advances = app->tables.gStoreEvidenceZaloh;
    auto* pages = new PolozkyCFrameWnd(ADVANCE_FIRST_ROW, ITEM_PAGES_ADVANCES, "Z");
    pages->ShowWindow(SW_SHOW);
    pages->owner = &Form();
    plat::PumpMessages();
    EXPECT_EQ("311 ", Text(pages, 0));

    // Refused: nothing changes.
    Choose(advances, 601);
    responder->Answer(U("Přesunout zálohu do faktury ?"), IDNO);
    pages->PostMessage(WM_UNICHAR, EV_ADVANCE_CHOSEN, 0);
    plat::PumpMessages();
    EXPECT_EQ("", std::string(Item(311).name.text));
    EXPECT_GE(advances->FindPosition(601), 0);

    const struct {
        int key;
        int row;
        const char* text;
        double amount;
    } settled[] = {
        {601, 311, "Záloha ze dne 05.01.2026, dle faktury ZF1, uhrazená 10.01.2026", 500},
        {602, 312, "Záloha ze dne 07.01.2026, dle faktury ZF2", 300},
    };
    for (const auto& s : settled) {
        Choose(advances, s.key);
        responder->Answer(U("Přesunout zálohu do faktury ?"), IDYES);
        pages->PostMessage(WM_UNICHAR, EV_ADVANCE_CHOSEN, 0);
        plat::PumpMessages();
        const InvoiceItemRecord& item = Item(s.row);
        EXPECT_EQ(U(s.text), plat::Cp1250ToUtf8(item.name.text)) << s.key;
        EXPECT_DOUBLE_EQ(-s.amount, item.unitPrice) << s.key;
        EXPECT_DOUBLE_EQ(1, item.quantity) << s.key;
        EXPECT_DOUBLE_EQ(-s.amount, item.total) << s.key;
        EXPECT_EQ('N', item.vatCode) << s.key;
        EXPECT_TRUE(item.flags & ITEM_SELECTED) << s.key;
        EXPECT_EQ(s.key, item.settledAdvance) << s.key;
        // Until the invoice is booked the register keeps it.
        EXPECT_GE(advances->FindPosition(s.key), 0) << s.key;
    }
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"601"}, {"602"}, {"603"}}),
              Rows("SELECT INDEXZAZNAMU FROM EVIDENCEZALOH ORDER BY 1"));
    // The working file names the advances, so a form read back after a restart settles them too.
    InvoiceFormRecord restarted;
    ASSERT_EQ(0, LoadWorkingInvoiceFile(restarted, app->data.gLocalDataFolder));
    EXPECT_EQ(601, restarted.items[310].settledAdvance);
    EXPECT_EQ(602, restarted.items[311].settledAdvance);
    EXPECT_EQ(0, restarted.items[312].settledAdvance);

    // The same advance a second time: refused, the free row stays free.
    Choose(advances, 601);
    responder->Answer(U("Přesunout zálohu do faktury ?"), IDYES);
    responder->Answer(U("Záloha již je ve faktuře."), IDOK);
    pages->PostMessage(WM_UNICHAR, EV_ADVANCE_CHOSEN, 0);
    plat::PumpMessages();
    EXPECT_EQ("", std::string(Item(313).name.text));
    EXPECT_EQ(0, Item(313).settledAdvance);

    // Settled by a booking elsewhere meanwhile: refused, and the register forgets it.
    Exec("DELETE FROM EVIDENCEZALOH WHERE INDEXZAZNAMU = 603");
    Choose(advances, 603);
    responder->Answer(U("Přesunout zálohu do faktury ?"), IDYES);
    responder->Answer(U("Záloha již byla vyúčtována."), IDOK);
    pages->PostMessage(WM_UNICHAR, EV_ADVANCE_CHOSEN, 0);
    plat::PumpMessages();
    EXPECT_EQ("", std::string(Item(313).name.text));
    EXPECT_DOUBLE_EQ(0, Item(313).unitPrice);
    EXPECT_EQ("", Text(pages, 2 * 7 + 1));
    EXPECT_EQ(-2, advances->FindPosition(603));
    EXPECT_DOUBLE_EQ(-300, Item(312).unitPrice);
}

// The register keeps each advance's currency, and an advance is deducted only from an invoice in
// it (an empty currency is the national one, CZK, on either side: a row of an older register and a
// form without a currency). One in another currency is refused with a box that names both: no row
// is written, the advance stays in the register, and the next deducted advance takes the free row.
TEST_F(ItemPagesCompanyTest, AnAdvanceIsDeductedOnlyFromAnInvoiceInItsOwnCurrency) {
    const struct {
        const char* what;
        const char* advance; // nullptr: a row written before the register kept currencies
        const char* invoice;
        const char* refusal; // nullptr: deducted
    } cases[] = {
        {"CZK into CZK", "CZK", "CZK", nullptr},
        {"EUR into EUR", "EUR", "EUR", nullptr},
        {"EUR into CZK", "EUR", "CZK", "Záloha je v měně EUR, faktura v měně CZK."},
        {"CZK into EUR", "CZK", "EUR", "Záloha je v měně CZK, faktura v měně EUR."},
        {"EUR into a form without a currency", "EUR", "", "Záloha je v měně EUR, faktura v měně CZK."},
        {"an older row into CZK", nullptr, "CZK", nullptr},
        {"an older row into EUR", nullptr, "EUR", "Záloha je v měně CZK, faktura v měně EUR."},
        {"CZK into a form without a currency", "CZK", "", nullptr},
        {"eur into EUR", "eur", "EUR", nullptr},
    };
    int key = 700;
    for (const auto& c : cases) {
        const std::string currency = c.advance ? std::string("'") + c.advance + "'" : "NULL";
        const std::string advance = std::to_string(++key);
        Exec(("INSERT INTO EVIDENCEZALOH (DATUMVYSTAVENI, DATUMSPLATNOSTIZAL, DATUMUHRADYZAL, DOKLADZALOHY, "
              "CASTKAZALOHY, MENAZALOHY, INDEXZAZNAMU) VALUES (20260105, 20260120, -1, '" +
              advance + "', 217.80, " + currency + ", " + advance + ")")
                 .c_str());
    }
    ASSERT_EQ(0, ReloadStoreEvidenceZaloh(app->tables));
    QuorvelDw* advances = app->tables.gStoreEvidenceZaloh;
    auto* pages = new PolozkyCFrameWnd(ADVANCE_FIRST_ROW, ITEM_PAGES_ADVANCES, "Z");
    pages->ShowWindow(SW_SHOW);
    pages->owner = &Form();
    plat::PumpMessages();

    key = 700;
    int row = ADVANCE_FIRST_ROW;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        app->data.gCurrentInvoice.currency = MakeStoredText(c.invoice);
        Choose(advances, ++key);
        const size_t boxes = responder->Boxes().size();
        responder->Answer(U("Přesunout zálohu do faktury ?"), IDYES);
        if (c.refusal)
            responder->Answer(U(c.refusal), IDOK);
        pages->PostMessage(WM_UNICHAR, EV_ADVANCE_CHOSEN, 0);
        plat::PumpMessages();
        EXPECT_TRUE(responder->PendingAnswers().empty());
        EXPECT_EQ(boxes + (c.refusal ? 2 : 1), responder->Boxes().size());
        EXPECT_GE(advances->FindPosition(key), 0); // the register keeps it until a booking
        if (c.refusal) {
            EXPECT_EQ(U(c.refusal) +
                          U("\nZálohu nelze odečíst ve faktuře jiné měny, zůstává v evidenci záloh."),
                      responder->Boxes().back().textUtf8);
            EXPECT_EQ("", std::string(Item(row).name.text));
            EXPECT_DOUBLE_EQ(0, Item(row).unitPrice);
            EXPECT_EQ(0, Item(row).settledAdvance);
            EXPECT_FALSE(FormSettlesAdvance(app->data.gCurrentInvoice, key));
            EXPECT_EQ("", Text(pages, (row - ADVANCE_FIRST_ROW) * 7 + 1));
            continue;
        }
        EXPECT_EQ(key, Item(row).settledAdvance);
        EXPECT_DOUBLE_EQ(-217.80, Item(row).unitPrice);
        EXPECT_DOUBLE_EQ(-217.80, Item(row).total);
        EXPECT_EQ("-217.80", Text(pages, (row - ADVANCE_FIRST_ROW) * 7 + 2));
        ++row;
    }
    EXPECT_EQ("9", Rows("SELECT COUNT(*) FROM EVIDENCEZALOH")[0][0]);
}

// Settled, then not saved: the advance is still in the register. Booked: it leaves the register
// with the booking; the row still names it, settled by the invoice now, so the invoice books
// again as it is.
TEST_F(ItemPagesCompanyTest, AnAdvanceLeavesTheRegisterOnlyWhenItsInvoiceIsBooked) {
    Exec("INSERT INTO EVIDENCEZALOH (DATUMVYSTAVENI, DATUMSPLATNOSTIZAL, DATUMUHRADYZAL, DOKLADZALOHY, "
         "CASTKAZALOHY, INDEXZAZNAMU) VALUES (20261201, 20261215, 0, 'ZF9', 400, 901)");
    ReloadStoreEvidenceZaloh(app->tables);
    QuorvelDw* advances = app->tables.gStoreEvidenceZaloh;
    formtest::PrepareBookableInvoice(app->data.gCurrentInvoice, 905, 1000);
    auto* pages = new PolozkyCFrameWnd(ADVANCE_FIRST_ROW, ITEM_PAGES_ADVANCES, "Z");
    pages->ShowWindow(SW_SHOW);
    pages->owner = &Form();
    plat::PumpMessages();
    Choose(advances, 901);
    responder->Answer(U("Přesunout zálohu do faktury ?"), IDYES);
    pages->PostMessage(WM_UNICHAR, EV_ADVANCE_CHOSEN, 0);
    plat::PumpMessages();
    ASSERT_EQ(901, Item(311).settledAdvance);
    pages->DestroyWindow();
    plat::PumpMessages();

    responder->Answer(U("Zapsat fakturu FA/905 do knihy faktur?"), IDNO);
    responder->Answer(U("Faktura FA/905 nebyla uložena do knihy faktur."), IDOK);
    Form().SaveInvoiceToBook();
    EXPECT_EQ("1", Rows("SELECT COUNT(*) FROM EVIDENCEZALOH")[0][0]);
    EXPECT_GE(advances->FindPosition(901), 0);
    EXPECT_EQ(901, Item(311).settledAdvance);

    responder->Answer(U("Zapsat fakturu FA/905 do knihy faktur?"), IDYES);
    responder->Answer(U("Faktura FA/905 byla zaúčtována do knihy faktur."), IDOK);
    Form().SaveInvoiceToBook();
    EXPECT_EQ("0", Rows("SELECT COUNT(*) FROM EVIDENCEZALOH")[0][0]);
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"310", "-400.00"}}),
              Rows("SELECT CISLORADKU, CAST(CENAPOLOZKY AS NUMERIC(12, 2)) FROM KNIHAFAKTURPOLOZKY WHERE "
                   "CISLOZODEDEV = 905 AND CISLORADKU = 310"));
    EXPECT_LT(advances->FindPosition(901), 0);
    EXPECT_EQ(901, Item(311).settledAdvance);
    InvoiceFormRecord restarted;
    ASSERT_EQ(0, LoadWorkingInvoiceFile(restarted, app->data.gLocalDataFolder));
    EXPECT_EQ(901, restarted.items[310].settledAdvance);

    // Booking the same invoice again overwrites it; the advance row stays in it.
    responder->Answer(U("Zapsat fakturu FA/905 do knihy faktur?"), IDYES);
    responder->Answer(U("Přepsat ?"), IDYES);
    responder->Answer(U("Faktura FA/905 byla zaúčtována do knihy faktur."), IDOK);
    Form().SaveInvoiceToBook();
    EXPECT_EQ("2", Rows("SELECT COUNT(*) FROM KNIHAFAKTURPOLOZKY WHERE CISLOZODEDEV = 905")[0][0]);
    EXPECT_EQ("0", Rows("SELECT COUNT(*) FROM EVIDENCEZALOH")[0][0]);
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"905", "310"}}),
              Rows("SELECT CISLOFA, CISLORADKU FROM VYUCTOVANEZALOHY WHERE INDEXZAZNAMU = 901"));

    // The row unticked and the invoice booked again: the advance is back in the register, and the
    // unticked row does not count as settling it, so it moves in again, into the next free row.
    Item(311).flags &= ~ITEM_SELECTED;
    responder->Answer(U("Zapsat fakturu FA/905 do knihy faktur?"), IDYES);
    responder->Answer(U("Přepsat ?"), IDYES);
    responder->Answer(U("Faktura FA/905 byla zaúčtována do knihy faktur."), IDOK);
    Form().SaveInvoiceToBook();
    ASSERT_EQ("1", Rows("SELECT COUNT(*) FROM EVIDENCEZALOH WHERE INDEXZAZNAMU = 901")[0][0]);
    ASSERT_EQ(0, ReloadStoreEvidenceZaloh(app->tables));
    pages = new PolozkyCFrameWnd(ADVANCE_FIRST_ROW, ITEM_PAGES_ADVANCES, "Z");
    pages->ShowWindow(SW_SHOW);
    pages->owner = &Form();
    plat::PumpMessages();
    Choose(advances, 901);
    responder->Answer(U("Přesunout zálohu do faktury ?"), IDYES);
    pages->PostMessage(WM_UNICHAR, EV_ADVANCE_CHOSEN, 0);
    plat::PumpMessages();
    EXPECT_TRUE(responder->PendingAnswers().empty());
    EXPECT_EQ(901, Item(312).settledAdvance);
    EXPECT_TRUE(Item(312).flags & ITEM_SELECTED);
    EXPECT_EQ(0, Item(311).settledAdvance); // ticking it again deducts nothing twice
    pages->DestroyWindow();
    plat::PumpMessages();
    responder->Answer(U("Zapsat fakturu FA/905 do knihy faktur?"), IDYES);
    responder->Answer(U("Přepsat ?"), IDYES);
    responder->Answer(U("Faktura FA/905 byla zaúčtována do knihy faktur."), IDOK);
    Form().SaveInvoiceToBook();
    EXPECT_EQ("0", Rows("SELECT COUNT(*) FROM EVIDENCEZALOH")[0][0]);
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"905", "311"}}),
              Rows("SELECT CISLOFA, CISLORADKU FROM VYUCTOVANEZALOHY WHERE INDEXZAZNAMU = 901"));
}

// The form's currency changed after an advance was settled into it: the booking would deduct the
// advance's amount as one of the invoice's currency, so it is refused with the booking's box naming
// both currencies; nothing is booked and the advance stays in the register. In the advance's
// currency the invoice books and takes it, the settled advance keeping its currency; booked over
// in another currency again, the booking is refused and the settled advance stays as it was.
TEST_F(ItemPagesCompanyTest, ABookingNeverDeductsAnAdvanceOfAnotherCurrency) {
    Exec("INSERT INTO EVIDENCEZALOH (DATUMVYSTAVENI, DATUMSPLATNOSTIZAL, DATUMUHRADYZAL, DOKLADZALOHY, "
         "CASTKAZALOHY, MENAZALOHY, INDEXZAZNAMU) VALUES (20261201, 20261215, -1, '55', 10, 'EUR', 911)");
    ASSERT_EQ(0, ReloadStoreEvidenceZaloh(app->tables));
    InvoiceFormRecord& invoice = app->data.gCurrentInvoice;
    formtest::PrepareBookableInvoice(invoice, 906, 1000);
    formtest::SettleAdvanceInSecondRow(invoice, 911);
    const std::string refusal =
        U("Zálohu z řádku 2 (Záloha) nelze odečíst. Záloha je v měně EUR, faktura v "
          "měně CZK.\nZálohu nelze odečíst ve faktuře jiné měny, zůstává v evidenci "
          "záloh.\nOdstraňte řádek zálohy z faktury nebo změňte měnu faktury a fakturu "
          "uložte znovu.");
    const auto booked = [&] {
        return Rows("SELECT (SELECT COUNT(*) FROM KNIHAFAKTUR WHERE CISLOFA = 906), (SELECT COUNT(*) FROM "
                    "EVIDENCEZALOH WHERE INDEXZAZNAMU = 911), (SELECT COALESCE(MAX(MENAZALOHY), '') FROM "
                    "VYUCTOVANEZALOHY "
                    "WHERE INDEXZAZNAMU = 911) FROM RDB$DATABASE")[0];
    };

    invoice.currency = MakeStoredText("CZK");
    responder->Answer(U("Zapsat fakturu FA/906 do knihy faktur?"), IDYES);
    responder->Answer(refusal, IDOK);
    Form().SaveInvoiceToBook();
    EXPECT_EQ(U("Uložení faktury"), responder->Boxes().back().captionUtf8);
    EXPECT_EQ((std::vector<std::string>{"0", "1", ""}), booked());
    EXPECT_GE(app->tables.gStoreEvidenceZaloh->FindPosition(911), 0);

    invoice.currency = MakeStoredText("EUR");
    responder->Answer(U("Zapsat fakturu FA/906 do knihy faktur?"), IDYES);
    responder->Answer(U("Faktura FA/906 byla zaúčtována do knihy faktur."), IDOK);
    Form().SaveInvoiceToBook();
    EXPECT_EQ((std::vector<std::string>{"1", "0", "EUR"}), booked());

    invoice.currency = MakeStoredText("");
    responder->Answer(U("Zapsat fakturu FA/906 do knihy faktur?"), IDYES);
    responder->Answer(U("Přepsat ?"), IDYES);
    responder->Answer(refusal, IDOK);
    Form().SaveInvoiceToBook();
    EXPECT_EQ((std::vector<std::string>{"1", "0", "EUR"}), booked());
    EXPECT_EQ("EUR", Rows("SELECT MENA FROM KNIHAFAKTUR WHERE CISLOFA = 906")[0][0]);
}

} // namespace
