// Item search and operations on a whole 351-row invoice: what each search scope marks, which
// rows each operation scope reaches (page 31-50 of the pages window and the form's rows 1-10),
// the emptied rows, zeroed totals and the stable reordering.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "invoice/ItemOperations.h"

namespace {

// Rows named by their 1-based number ("r1" ...), priced 10 x 2; the rows in `selected` ticked.
std::unique_ptr<InvoiceFormRecord> Invoice(const std::set<int>& selected = {},
                                           const std::set<int>& found = {}) {
    // Names differ from row to row so that a test can tell where a row went or whether it was
    // emptied; price, quantity, total and code are the same everywhere and nonzero, so that
    // zeroing or replacing them is visible.
    auto invoice = std::make_unique<InvoiceFormRecord>();
    for (int i = 0; i < INVOICE_ITEM_COUNT; ++i) {
        InvoiceItemRecord& item = invoice->items[i];
        item.name = MakeStoredText(("r" + std::to_string(i + 1)).c_str());
        item.unit = MakeStoredText("ks");
        item.unitPrice = 10;
        item.quantity = 2;
        item.total = 20;
        item.vatCode = 'S';
        item.flags = (selected.count(i + 1) ? ITEM_SELECTED : 0) | (found.count(i + 1) ? ITEM_FOUND : 0);
    }
    return invoice;
}

// Collects 1-based row numbers, the counting used by the expected sets, although items are indexed
// from 0.
std::set<int> RowsWith(const InvoiceFormRecord& invoice, int flag) {
    std::set<int> rows;
    for (int i = 0; i < INVOICE_ITEM_COUNT; ++i)
        if (invoice.items[i].flags & flag)
            rows.insert(i + 1);
    return rows;
}

// The rows whose number holds a 3, without the given ones.
std::set<int> RowsContaining3Except(const std::set<int>& except) {
    // Serves as the expected result of a search for "3", worked out from the row numbers because
    // the names are "r" and the number.
    std::set<int> rows;
    for (int r = 1; r <= INVOICE_ITEM_COUNT; ++r)
        if (std::to_string(r).find('3') != std::string::npos && !except.count(r))
            rows.insert(r);
    return rows;
}

// Both ends belong to the range: 31 to 50 gives 20 rows.
std::set<int> Range(int from, int to) {
    std::set<int> rows;
    for (int r = from; r <= to; ++r)
        rows.insert(r);
    return rows;
}

std::set<int> RangeWithout(int from, int to, const std::set<int>& except) {
    // Numbers in except that lie outside the range do no harm, since erasing an absent one changes
    // nothing.
    std::set<int> rows = Range(from, to);
    for (int r : except)
        rows.erase(r);
    return rows;
}

// "ab" is found inside "Tabulka" and at the end of "cab", but not in "AB", so rows 1 and 3 are
// marked.
TEST(ItemSearch, SubstringIsCaseSensitiveAndEmptyTextFindsNothing) {
    auto invoice = Invoice();
    invoice->items[0].name = MakeStoredText("Tabulka");
    invoice->items[1].name = MakeStoredText("AB");
    invoice->items[2].name = MakeStoredText("cab");
    for (int i = 3; i < INVOICE_ITEM_COUNT; ++i)
        invoice->items[i].name = MakeStoredText("");
    EXPECT_EQ(2, SearchItems(*invoice, "ab", SEARCH_ALL, ItemPage()));
    EXPECT_EQ((std::set<int>{1, 3}), RowsWith(*invoice, ITEM_FOUND));
    EXPECT_EQ("Bylo nalezeno 2 položek.", std::string(FoundCountText(2)));

    // The empty text would be a substring of any name, yet it finds nothing. The search still
    // clears the marks that the previous one left on rows 1 and 3.
    EXPECT_EQ(0, SearchItems(*invoice, "", SEARCH_ALL, ItemPage()));
    EXPECT_TRUE(RowsWith(*invoice, ITEM_FOUND).empty());
}

TEST(ItemSearch, EachScopeMarksOnlyItsRows) {
    // "3" matches every row whose number holds a 3; rows 3, 7 and 35 are selected.
    const ItemPage pages = CurrentItemPage(31);
    // Each expected set is the scope's rows cut down to those with a 3 in the number. On page
    // 31-50 these are 31 to 39 and 43; of the selected rows 3, 7 and 35, row 7 drops out; of the
    // rows found before, 2 and 40 drop out.
    struct Case {
        ItemSearchScope scope;
        std::set<int> expected;
    } const cases[] = {
        {SEARCH_FORM_PAGE, {3}},
        {SEARCH_PAGES_PAGE, RangeWithout(31, 43, {40, 41, 42})},
        {SEARCH_IN_SELECTED, {3, 35}},
        {SEARCH_IN_UNSELECTED, RowsContaining3Except({3, 35})},
        // Found marks outside the search's rows are cleared: row 2 was marked before.
        {SEARCH_IN_FOUND, {13, 35}},
    };
    for (const Case& c : cases) {
        // A search rewrites the found marks, which SEARCH_IN_FOUND also takes as its input, so
        // each case needs a new invoice.
        auto invoice = Invoice({3, 35, 7}, {2, 13, 35, 40});
        // The form page is searched with an empty ItemPage, as when no pages window is open; the
        // other scopes get page 31-50.
        const int count =
            SearchItems(*invoice, "3", c.scope, c.scope == SEARCH_FORM_PAGE ? ItemPage() : pages);
        EXPECT_EQ(c.expected, RowsWith(*invoice, ITEM_FOUND)) << "scope " << c.scope;
        EXPECT_EQ(static_cast<int>(c.expected.size()), count) << "scope " << c.scope;
    }
}

// CurrentItemPage takes the first row of the open page: 31 stands for rows 31-50, while 0 means
// that no page is open and SCOPE_PAGE falls back to rows 1-10.
TEST(ItemScopes, PageIsThePagesWindowPageWhenOpenElseTheFormRows) {
    auto invoice = Invoice();
    SelectItems(*invoice, SCOPE_PAGE, CurrentItemPage(31));
    EXPECT_EQ(Range(31, 50), RowsWith(*invoice, ITEM_SELECTED));

    auto closed = Invoice();
    SelectItems(*closed, SCOPE_PAGE, CurrentItemPage(0));
    EXPECT_EQ(Range(1, 10), RowsWith(*closed, ITEM_SELECTED));
}

// The cases start with rows 1, 2 and 40 selected and 2, 5 and 40 found. Inverting the found rows
// thus turns 2 and 40 off and 5 on, and leaves row 1 alone as it is outside the scope: {1, 5}.
TEST(ItemScopes, SelectDeselectAndInvertByScope) {
    const ItemPage page = CurrentItemPage(31);
    struct Case {
        // The three operations share this signature, so one table can drive them all.
        void (*operation)(InvoiceFormRecord&, ItemOperationScope, const ItemPage&);
        ItemOperationScope scope;
        std::set<int> selectedAfter;
    } const cases[] = {
        {SelectItems, SCOPE_FOUND, {1, 2, 5, 40}},
        {DeselectItems, SCOPE_FOUND, {1}},
        {InvertItems, SCOPE_FOUND, {1, 5}},
        {DeselectItems, SCOPE_PAGE, {1, 2}},
        {InvertItems, SCOPE_PAGE,
         [] {
             // Row 40 was the only selected row on the page, so inverting switches it off and the
             // other 19 on; rows 1 and 2 lie outside and keep their selection.
             std::set<int> s = RangeWithout(31, 50, {40});
             s.insert({1, 2});
             return s;
         }()},
        {DeselectItems, SCOPE_ALL, {}},
    };
    for (const Case& c : cases) {
        auto invoice = Invoice({1, 2, 40}, {2, 5, 40});
        c.operation(*invoice, c.scope, page);
        EXPECT_EQ(c.selectedAfter, RowsWith(*invoice, ITEM_SELECTED)) << "scope " << c.scope;
    }
}

// The two operations treat nameless rows differently: with three named rows, selecting all ticks
// 351 rows and inverting all ticks 3.
TEST(ItemScopes, SelectAllTakesEmptyRowsInvertAllOnlyNamedOnes) {
    auto invoice = std::make_unique<InvoiceFormRecord>();
    for (int i = 0; i < 3; ++i)
        invoice->items[i].name = MakeStoredText("x");
    SelectItems(*invoice, SCOPE_ALL, ItemPage());
    EXPECT_EQ(Range(1, 351), RowsWith(*invoice, ITEM_SELECTED));

    // A second record is needed because the first one now has all its rows selected, and inverting
    // would start from that.
    auto fresh = std::make_unique<InvoiceFormRecord>();
    for (int i = 0; i < 3; ++i)
        fresh->items[i].name = MakeStoredText("x");
    InvertItems(*fresh, SCOPE_ALL, ItemPage());
    EXPECT_EQ(Range(1, 3), RowsWith(*fresh, ITEM_SELECTED));
}

// Deleting clears a row where it stands and gives it the VAT code passed in, so the row numbers of
// the remaining items do not change.
TEST(ItemScopes, DeleteEmptiesTheScopesRowsInPlace) {
    const ItemPage page = CurrentItemPage(31);
    struct Case {
        ItemOperationScope scope;
        std::set<int> emptied;
    } const cases[] = {
        {SCOPE_SELECTED, {1, 2, 40}},
        {SCOPE_FOUND, {2, 5, 40}},
        {SCOPE_PAGE, Range(31, 50)},
    };
    for (const Case& c : cases) {
        auto invoice = Invoice({1, 2, 40}, {2, 5, 40});
        // The rows start with code 'S', so a 'Z' afterwards proves that the code comes from the
        // argument.
        DeleteItems(*invoice, c.scope, page, 'Z');
        for (int row = 1; row <= INVOICE_ITEM_COUNT; ++row) {
            const InvoiceItemRecord& item = invoice->items[row - 1];
            if (c.emptied.count(row)) {
                EXPECT_EQ("", std::string(item.name.text)) << row;
                EXPECT_EQ("", std::string(item.unit.text)) << row;
                EXPECT_EQ(0, item.unitPrice + item.quantity + item.total) << row;
                // The flags go too: an emptied row is no longer selected or found, even if that
                // was what put it in the scope.
                EXPECT_EQ(0, item.flags) << row;
                EXPECT_EQ('Z', item.vatCode) << row;
            } else {
                // Rows are not moved up into the emptied places.
                EXPECT_EQ("r" + std::to_string(row), std::string(item.name.text)) << row;
            }
        }
    }
    // The complement of the selection: row 40 (index 39) is selected and stays, row 3 (index 2) is
    // not and is emptied.
    auto unselected = Invoice({1, 2, 40});
    DeleteItems(*unselected, SCOPE_UNSELECTED, page, 'N');
    EXPECT_EQ("r40", std::string(unselected->items[39].name.text));
    EXPECT_EQ("", std::string(unselected->items[2].name.text));
    EXPECT_EQ('N', unselected->items[2].vatCode);
}

// The total has to follow its factors: 0 x 2 and 10 x 0 both leave 0. The factor that was not
// zeroed keeps its value, and row 2, outside the selection, keeps its total of 20.
TEST(ItemScopes, ZeroingPriceOrQuantityZeroesTheTotals) {
    auto invoice = Invoice({1, 3});
    ZeroItemPrices(*invoice, SCOPE_SELECTED, ItemPage());
    EXPECT_EQ(0, invoice->items[0].unitPrice);
    EXPECT_EQ(0, invoice->items[0].total);
    EXPECT_EQ(2, invoice->items[0].quantity);
    EXPECT_EQ(20, invoice->items[1].total);

    ZeroItemQuantities(*invoice, SCOPE_ALL, ItemPage());
    for (const InvoiceItemRecord& item : invoice->items) {
        EXPECT_EQ(0, item.quantity);
        EXPECT_EQ(0, item.total);
    }
}

// The group goes to the front and the rest follows, both in their former order: with 2 and 5
// found, the rows become 2, 5, 1, 3, 4, 6, 7. In the last case all rows but 3 and 5 are selected,
// so those two lead.
TEST(ItemMoves, GroupsMoveFirstInTheirOrder) {
    struct Case {
        ItemGroup group;
        std::set<int> selected, found;
        std::vector<int> order; // the first rows after the move, by their old numbers
    } const cases[] = {
        {GROUP_FOUND, {}, {2, 5}, {2, 5, 1, 3, 4, 6, 7}},
        {GROUP_SELECTED, {4, 6}, {}, {4, 6, 1, 2, 3, 5, 7}},
        {GROUP_UNSELECTED, RangeWithout(1, 351, {3, 5}), {}, {3, 5, 1, 2, 4, 6, 7}},
    };
    for (const Case& c : cases) {
        auto invoice = Invoice(c.selected, c.found);
        MoveItemsFirst(*invoice, c.group);
        // Only the first seven places are compared with the list; the name count below covers the
        // remaining rows.
        for (size_t i = 0; i < c.order.size(); ++i)
            EXPECT_EQ("r" + std::to_string(c.order[i]), std::string(invoice->items[i].name.text))
                << "group " << c.group << " place " << i;
        // Every row was moved once: none lost, none doubled.
        std::set<std::string> names;
        // ITEM_MOVED is expected on all rows, also on those that end up in their old place, such
        // as row 7. The set drops repeated names, so 351 names mean that no row was overwritten by
        // another.
        for (const InvoiceItemRecord& item : invoice->items) {
            names.insert(std::string(item.name.text));
            EXPECT_TRUE(item.flags & ITEM_MOVED);
        }
        EXPECT_EQ(351u, names.size());
    }
}

TEST(ItemDeleteQuestions, EveryScopeHasItsCaptionAndTwoQuestions) {
    // The texts are compared character by character, including the spaces at both ends of the
    // questions.
    EXPECT_STREQ(" Smazat položky na této stránce formuláře faktury ? ",
                 DeleteQuestionsFor(SCOPE_PAGE).first);
    EXPECT_STREQ(" POZOR ! Opravdu smazat všechny položky faktury ? ", DeleteQuestionsFor(SCOPE_ALL).second);
    EXPECT_STREQ("Morvanika - vymazání nalezených položek faktury", DeleteQuestionsFor(SCOPE_FOUND).caption);
}

} // namespace
