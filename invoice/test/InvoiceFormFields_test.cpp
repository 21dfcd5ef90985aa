// The transfer between the invoice and the texts of the form's fields.
#include "invoice/InvoiceFormFields.h"

#include <gtest/gtest.h>

#include "InvoiceTestSupport.h"

namespace {

using namespace invoicetest;

// The texts are picked so that each reading rule shows in a result below: a number with letters
// behind it, an empty and a short date, a price that is no number, a missing VAT code. The record
// is filled beforehand with values that the read must leave alone.
TEST(InvoiceFormFieldsTest, ReadingTheFormTakesEveryFieldOfTheRecord) {
    InvoiceFormTexts form;
    // The leading digits make the number and the letters behind them are dropped, so the record
    // gets 125.
    form.fields[INVOICE_FIELD_NUMBER] = "125abc";
    form.fields[INVOICE_FIELD_ISSUE_DATE] = "15.01.2024";
    // An empty date is not a failure: it is stored as NO_DATE.
    form.fields[INVOICE_FIELD_VAT_DATE] = "";
    // Day and month may come without a leading zero and the year with two digits: 29.2.24 becomes
    // 20240229, a leap day.
    form.fields[INVOICE_FIELD_DUE_DATE] = "29.2.24";
    form.fields[INVOICE_FIELD_CUSTOMER] = "Alfa s.r.o. - Brno";
    form.fields[INVOICE_FIELD_RECIPIENT] = "Beta - Plzeň";
    form.fields[INVOICE_FIELD_ORDER_NUMBER] = "Obj. 7";
    form.fields[INVOICE_FIELD_PAYMENT_METHOD] = "Hotově";
    form.fields[INVOICE_FIELD_CONSTANT_SYMBOL] = "0308";
    form.fields[INVOICE_FIELD_TEXT1] = "Fakturujeme";
    form.fields[INVOICE_FIELD_TEXT2] = "Děkujeme";
    form.fields[INVOICE_FIELD_CURRENCY] = "USD"; // not read
    // One form row with the item expected from it. No total field is filled here, so the expected
    // totals can only come from price times quantity: 12.50 x 4 gives 50, and the price "abc"
    // counts as 0, which makes that total 0 as well.
    struct Row {
        int row;
        const char *name, *price, *quantity, *unit, *vat;
        bool ticked;
        // The tick decides ITEM_SELECTED and no other flag: row 3 goes from ITEM_SELECTED |
        // ITEM_MOVED to ITEM_MOVED, row 2 gains ITEM_SELECTED and keeps ITEM_FOUND.
        int flagsBefore;
        double unitPrice, total;
        // The first character of the VAT field is the code, so "Nn" gives 'N'; an empty field
        // gives 0.
        char code;
        int flags;
    } const rows[] = {
        {1, "Šroub", "12.50", "4", "ks", "Z", true, 0, 12.5, 50, 'Z', ITEM_SELECTED},
        {2, "Práce", "abc", "3", "hod", "S", true, ITEM_FOUND, 0, 0, 'S', ITEM_SELECTED | ITEM_FOUND},
        {3, "Bez kódu", "10", "2", "", "", false, ITEM_SELECTED | ITEM_MOVED, 10, 20, 0, ITEM_MOVED},
        {10, "Poslední", "-1.5", "2", "m", "Nn", true, 0, -1.5, -3, 'N', ITEM_SELECTED},
    };
    InvoiceFormRecord invoice;
    // These three are set before the read and must come out unchanged. The form even holds another
    // currency, USD, to show that it is ignored.
    invoice.currency = MakeStoredText("CZK");
    invoice.seriesCode = MakeStoredText("FA");
    invoice.text8 = MakeStoredText("osm");
    for (const Row& r : rows) {
        form.fields[ItemNameField(r.row)] = r.name;
        form.fields[ItemPriceField(r.row)] = r.price;
        form.fields[ItemQuantityField(r.row)] = r.quantity;
        form.fields[ItemUnitField(r.row)] = r.unit;
        form.fields[ItemVatField(r.row)] = r.vat;
        // The field helpers take the form's row number from 1, while rowTicked and items count
        // from 0.
        form.rowTicked[r.row - 1] = r.ticked;
        invoice.items[r.row - 1].flags = r.flagsBefore;
    }
    invoice.items[10] = Item('Z', 5); // row 11 lies on the item pages, not on the form
    ReadInvoiceFromFormTexts(invoice, form);

    EXPECT_EQ(125, invoice.number);
    EXPECT_EQ(20240115, invoice.issueDate);
    EXPECT_EQ(NO_DATE, invoice.vatDate);
    EXPECT_EQ(20240229, invoice.dueDate);
    EXPECT_EQ("Alfa s.r.o. - Brno", invoice.customerText.text.str());
    // The stored length has to agree with the text; this one is plain ASCII, 18 characters.
    EXPECT_EQ(18, invoice.customerText.length);
    EXPECT_EQ("Beta - Plzeň", invoice.recipientText.text.str());
    EXPECT_EQ("Obj. 7", invoice.orderNumber.text.str());
    EXPECT_EQ("Hotově", invoice.paymentMethod.text.str());
    EXPECT_EQ("0308", invoice.constantSymbol.text.str());
    EXPECT_EQ("Fakturujeme", invoice.headerText1.text.str());
    EXPECT_EQ("Děkujeme", invoice.headerText2.text.str());
    EXPECT_EQ("CZK", invoice.currency.text.str());
    EXPECT_EQ("FA", invoice.seriesCode.text.str());
    EXPECT_EQ("osm", invoice.text8.text.str());
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        const InvoiceItemRecord& item = invoice.items[r.row - 1];
        EXPECT_EQ(r.name, item.name.text.str());
        EXPECT_EQ(r.unitPrice, item.unitPrice);
        EXPECT_EQ(r.total, item.total);
        EXPECT_EQ(r.unit, item.unit.text.str());
        EXPECT_EQ(r.code, item.vatCode);
        EXPECT_EQ(r.flags, item.flags);
    }
    // Had the read gone past row 10, the missing form fields would have replaced this total.
    EXPECT_EQ(5, invoice.items[10].total);
}

// Row 2 has no VAT code and a price with three decimals, so it does not survive the trip
// unchanged; rows 1 and 10 do, with a negative price and a lower-case code among their values.
TEST(InvoiceFormFieldsTest, ShowingTheRecordAndReadingItBackKeepsIt) {
    InvoiceFormRecord invoice;
    invoice.number = 2024017;
    invoice.issueDate = 20240115;
    invoice.vatDate = NO_DATE;
    invoice.dueDate = 20240229;
    invoice.orderNumber = MakeStoredText("Obj. 7");
    invoice.paymentMethod = MakeStoredText("Převodem");
    invoice.constantSymbol = MakeStoredText("0308");
    invoice.headerText1 = MakeStoredText("Fakturujeme");
    invoice.headerText2 = MakeStoredText("Děkujeme");
    invoice.currency = MakeStoredText("EUR");
    invoice.items[0] = Item('Z', 12.5, 4, ITEM_SELECTED | ITEM_FOUND, "Šroub");
    invoice.items[1] = Item(0, 3.335, 1, ITEM_MOVED, "Bez kódu");
    invoice.items[9] = Item('p', -1.5, 2, ITEM_SELECTED, "Poslední");
    InvoiceFormTexts form;
    // The record-to-form direction does not write the customer field, so a text already there must
    // remain.
    form.fields[INVOICE_FIELD_CUSTOMER] = "stays";
    ShowInvoiceInFormTexts(invoice, form);

    EXPECT_EQ("2024017", form.fields[INVOICE_FIELD_NUMBER].str());
    EXPECT_EQ("15.01.2024", form.fields[INVOICE_FIELD_ISSUE_DATE].str());
    EXPECT_EQ("", form.fields[INVOICE_FIELD_VAT_DATE].str());
    EXPECT_EQ("29.02.2024", form.fields[INVOICE_FIELD_DUE_DATE].str());
    EXPECT_EQ("EUR", form.fields[INVOICE_FIELD_CURRENCY].str());
    EXPECT_EQ("stays", form.fields[INVOICE_FIELD_CUSTOMER].str());
    EXPECT_EQ("12.50", form.fields[ItemPriceField(1)].str());
    EXPECT_EQ("4.00", form.fields[ItemQuantityField(1)].str());
    EXPECT_EQ("50.00", form.fields[ItemTotalField(1)].str());
    EXPECT_EQ("Z", form.fields[ItemVatField(1)].str());
    EXPECT_EQ("", form.fields[ItemVatField(2)].str());
    EXPECT_EQ("3.34", form.fields[ItemPriceField(2)].str()); // half away from zero
    EXPECT_EQ("-3.00", form.fields[ItemTotalField(10)].str());
    // Row 5 was never filled: an empty item shows a zero total, not an empty text.
    EXPECT_EQ("0.00", form.fields[ItemTotalField(5)].str());
    EXPECT_TRUE(form.rowTicked[0]);
    EXPECT_FALSE(form.rowTicked[1]);
    EXPECT_TRUE(form.rowTicked[9]);

    // The form carries just a tick for each row, so ITEM_FOUND and ITEM_MOVED can only be right
    // afterwards if the record read into already has them. That is why it starts as a copy.
    InvoiceFormRecord back = invoice;
    ReadInvoiceFromFormTexts(back, form);
    EXPECT_EQ(invoice.number, back.number);
    EXPECT_EQ(invoice.issueDate, back.issueDate);
    EXPECT_EQ(NO_DATE, back.vatDate);
    EXPECT_EQ(invoice.dueDate, back.dueDate);
    EXPECT_EQ("Převodem", back.paymentMethod.text.str());
    EXPECT_EQ("Děkujeme", back.headerText2.text.str());
    // Row 2 is left out of the comparison of totals: its price 3.335 is shown as 3.34 and would be
    // read back as that.
    for (int i : {0, 9}) {
        EXPECT_EQ(invoice.items[i].total, back.items[i].total);
        EXPECT_EQ(invoice.items[i].vatCode, back.items[i].vatCode);
        EXPECT_EQ(invoice.items[i].flags, back.items[i].flags);
        EXPECT_EQ(invoice.items[i].name.text, back.items[i].name.text);
    }
    EXPECT_EQ(0, back.items[1].vatCode);
    EXPECT_EQ(ITEM_MOVED, back.items[1].flags);
}

// The number a form only shows stays shown while the number field holds it; another number typed
// over it is the user's own.
TEST(InvoiceFormFieldsTest, AnotherNumberTypedOverAShownOneIsTheUsersOwn) {
    // The typed text is compared as a number, not as characters: "01" is still 1 and leaves the
    // number shown, while an empty field reads as 0, differs from 1 and ends it.
    struct Case {
        const char* typed;
        int number;
        bool shown;
    } const cases[] = {{"1", 1, true}, {"01", 1, true}, {"7", 7, false}, {"", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        InvoiceFormRecord invoice;
        invoice.number = 1;
        invoice.seriesCode = MakeStoredText("FA");
        invoice.numberShown = true;
        InvoiceFormTexts form;
        // Showing first fills the other fields from the record, so the typed number is the only
        // difference when the form is read.
        ShowInvoiceInFormTexts(invoice, form);
        form.fields[INVOICE_FIELD_NUMBER] = c.typed;
        ReadInvoiceFromFormTexts(invoice, form);
        EXPECT_EQ(c.number, invoice.number);
        EXPECT_EQ(c.shown, invoice.numberShown);
        // Typing the shown number back does not make it shown again.
        form.fields[INVOICE_FIELD_NUMBER] = "1";
        // A read can clear numberShown but does not set it: after "7" the flag is false and stays
        // so with "1" typed again, while after "1" or "01" it is still true.
        ReadInvoiceFromFormTexts(invoice, form);
        EXPECT_EQ(c.shown, invoice.numberShown);
    }
}

} // namespace
