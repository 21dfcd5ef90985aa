// The invoice form offscreen: its 103 fields and the focus walk, the layout for three screen
// widths, the item header by the prices flag, and, on a company started from the template
// database, typed rows recomputed, the exit question, the own-company check and the destructor.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <vector>

#include "AppFixture.h"
#include "CompanyFormFixture.h"
#include "DwFixture.h"
#include "FbTestSupport.h"
#include "app/CFakturaAplikace.h"
#include "app/GlobalTables.h"
#include "app/UserRights.h"
#include "app/WorkingInvoiceFile.h"
#include "invoice/CHlavniOkno.h"
#include "invoice/InvoiceCustomer.h"
#include "invoice/InvoiceNumber.h"
#include "lists/QuorvelDataComboWnd.h"
#include "plat/files.h"
#include "plat/testing.h"
#include "plat/ui.h"
#include "store/DateInt.h"
#include "store/QuorvelConf.h"
#include "store/QuorvelDw.h"
#include "ui/SharedGdi.h"

// Frees are recorded while `recording` is set, so the test sees the order the destructor deletes
// the stores in.
namespace {
// Atomic because a station save runs in the background while the last test records, so frees can
// come from more than one thread at a time.
std::atomic<bool> recording{false};
// 1 << 18 is 262144 slots. The array is static, so recording a free allocates nothing itself.
constexpr int FREED_MAX = 1 << 18;
void* freed[FREED_MAX];
// Counts on past FREED_MAX when more blocks are freed than there are slots, so a reader has to
// clamp it before using it as the array's length.
std::atomic<int> freedCount{0};
// Runs inside operator delete, so it may not allocate or free. The atomic increment gives each
// call its own slot, and frees from two threads cannot overwrite each other. Null is skipped
// because deleting null releases nothing, and frees past the last slot are counted but not stored.
void Record(void* p) {
    if (recording && p) {
        const int i = freedCount++;
        if (i < FREED_MAX)
            freed[i] = p;
    }
}
} // namespace

// new is replaced with delete so that the two stay a malloc/free pair (the address sanitizer
// checks that allocation and release match).
void* operator new(std::size_t size) {
    // malloc(0) may return null, which would look like exhausted memory. Asking for at least one
    // byte keeps null as the sign of failure.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// The address is recorded before the block is released. The other way round, a second thread could
// get the same block and free it in between, and the recorded order would no longer be the order
// of the deletes.
void operator delete(void* p) noexcept {
    Record(p);
    std::free(p);
}
// The sized form does the same as the plain one, so a block is recorded once and reaches free
// whichever of the two forms a delete expression calls.
void operator delete(void* p, std::size_t) noexcept {
    Record(p);
    std::free(p);
}

namespace {

using namespace QuorvelUniDLL;
using apptest::U;
namespace fs = std::filesystem;

const std::string kExitQuestion = U("Ukončit program?");
const char kNameTip[] = "Pro otevření ceníku použijte tlačítko C nebo klávesu (F7).";
const char kVatTip[] = "Z - základní, S - snížená, Číslo 0 - osvobozená,N - neplátci nebo není zdanitelné "
                       "plnění (Také klávesa (F7)).";

// A main window without a company: the form on an empty invoice.
class FormTest : public apptest::DataFolderTest {
protected:
    // The base fixture goes first because the folder used below is its own. The working file has
    // to stand in the same folder that gLocalDataFolder names, once written with slashes and once
    // with backslashes. If one of the two changes, the other must follow.
    void SetUp() override {
        DataFolderTest::SetUp();
        app.data.productData.gProgramCaption = "Morvanika Quorvel";
        // A changed field writes the working file.
        fs::create_directories(folder.File("Data/form"));
        // The file is written from a default record by the program's own serializer, so it stays
        // in step with the format when the record changes.
        const std::string empty = WorkingInvoiceFileBytes(InvoiceFormRecord());
        std::ofstream(folder.File("Data/form/zodedev.dtw"), std::ios::binary)
            .write(empty.data(), empty.size());
        app.data.gLocalDataFolder = "Data\\form\\";
    }
    // Closes the form while app is still alive, then puts the screen back to 1280 pixels for the
    // next test. This also runs after a failed ASSERT, so a test that stops halfway through a
    // narrow layout leaves neither a window nor a pinned width behind.
    void TearDown() override {
        Close();
        plat::PinScreen(1280, 1024, 96);
        DataFolderTest::TearDown();
    }
    // A test that wants another screen width pins it before this call. The window handle is kept
    // beside the object pointer so that Close can ask whether the window still exists without
    // touching the object. The pump lets the messages of showing the window run before the test
    // looks at it.
    CHlavniOkno& Open() {
        frame = new CHlavniOkno();
        handle = frame->m_hWnd;
        frame->ShowWindow(SW_SHOWNORMAL);
        plat::PumpMessages();
        return *frame;
    }
    // May be called twice, by a test and again by TearDown: the second time frame is null and
    // nothing is destroyed. The check goes through the saved handle, not through a member of
    // frame. Nothing here deletes the object, it only destroys the window, and the messages left
    // by that are pumped before the pointer is dropped.
    void Close() {
        if (frame && ::IsWindow(handle))
            frame->DestroyWindow();
        plat::PumpMessages();
        frame = nullptr;
    }
    // Gives the control's rectangle in client coordinates of the main window, the same ones the
    // layout numbers and the grabbed pixels use. Right and bottom are exclusive, as in any window
    // rectangle. Needs an open frame.
    RECT Place(CWnd& control) {
        RECT r;
        control.GetWindowRect(&r);
        frame->ScreenToClient(&r);
        return r;
    }

    CFakturaAplikace app;
    CHlavniOkno* frame = nullptr;
    HWND handle = nullptr;
};

// Builds the expected properties from the field's index alone and compares them with each field of
// a form on an empty invoice. The index is printed on a failure, as one loop covers all the
// fields.
TEST_F(FormTest, EveryFieldHasItsKindReadOnlyLimitColourAndTip) {
    CHlavniOkno& w = Open();
    const QuorvelGDI& gdi = *gSharedGdi;
    struct Expected {
        int kind;
        bool readOnly;
        int limit;
        COLORREF colour;
        const char* tip;
    };
    // The conditions are tested in order and the first match wins, so the single fields 89, 90, 92
    // and 93 have to stand before the last return. The item table takes 9 to 78, ten rows of seven
    // columns with index 9 + 7 * row + column. Field 23, for example, gives 14 % 7 = 0, the row
    // number column of the third row.
    auto expected = [&](int i) -> Expected {
        const COLORREF white = RGB(255, 255, 255);
        if (i == 0)
            return {6, false, 0, white, ""};
        if (i <= 3)
            return {3, false, 0, white, ""};
        if (i == 4)
            return {0, true, 0, gdi.colors[2], ""};
        if (i <= 7)
            return {0, false, 0, white, ""};
        // These two stand right before and right after the seventy item fields: 8 is 9 - 1 and 79
        // is 9 + 70.
        if (i == 8 || i == 79)
            return {0, false, 349, white, ""};
        if (i < 79) {
            switch ((i - 9) % 7) {
            case 0: // row number
                return {0, true, 0, gdi.colors[16], ""};
            case 1: // name: an unticked row has the button face
                return {0, false, 255, gdi.colors[0], kNameTip};
            case 2:
            case 3:
                return {1, false, 0, gdi.colors[0], ""};
            case 4:
                return {0, false, 255, gdi.colors[0], ""};
            case 5: // total
                return {1, true, 0, gdi.colors[21], ""};
            default:
                return {2, false, 0, gdi.colors[0], kVatTip};
            }
        }
        if (i == 90)
            return {1, true, 0, gdi.colors[2], ""};
        if (i == 89)
            return {1, true, 0, gdi.colors[20], ""};
        if (i == 92 || i == 93)
            return {0, true, 0, gdi.colors[20], ""};
        // What is left here is 80 to 88 and 91 with kind 1, and 94 to 102 with kind 0.
        return {i <= 91 ? 1 : 0, true, 0, gdi.colors[22], ""};
    };
    for (int i = 0; i < FORM_FIELD_COUNT; ++i) {
        const Expected e = expected(i);
        QuorvelCLabel& f = w.fields[i];
        EXPECT_EQ(e.kind, f.kind) << i;
        EXPECT_EQ(e.readOnly ? 1 : 0, f.readOnly) << i;
        EXPECT_EQ(e.readOnly, (f.GetStyle() & ES_READONLY) != 0) << i;
        EXPECT_EQ(e.limit, f.maxLength) << i;
        // SetFocus on a field swaps its background, so for the focused one the regular colour has
        // to be read from savedBackground. Without this the field that holds the focus after
        // opening would fail.
        const bool focused = CWnd::GetFocus() == &f; // shows the focus colour meanwhile
        EXPECT_EQ(e.colour, focused ? f.savedBackground : f.backgroundColor) << i;
        EXPECT_EQ(e.tip, std::string(w.toolTip.GetToolText(&f).GetString())) << i;
        EXPECT_EQ(static_cast<CWnd*>(&w), f.owner) << i;
        EXPECT_EQ(i <= 98 ? 80 : 1, f.groupSize) << i;
    }
    // Field 23 is 9 + 7 * 2, the row number cell of row 3, and its text carries a trailing blank.
    EXPECT_EQ("3 ", std::string(w.FieldText(23).GetString()));
    EXPECT_EQ(U("K ÚHRADĚ:"), U(w.FieldText(92)));
    // The VAT fields report their leaving instead of their changes.
    EXPECT_EQ(0, w.fields[15].changeNotice);
    // Field 15 is 9 + 6, the VAT cell of row 1. Field 10 is 9 + 1, the name cell of the same row,
    // and stands for a field that does report its changes.
    EXPECT_EQ(1, w.fields[15].lastFieldSwitch);
    EXPECT_EQ(1, w.fields[10].changeNotice);
}

// Checks a sample of the buttons, not the whole set. The control ids matter beyond this test:
// other tests send them as WM_COMMAND codes, such as 36 for the exit and 73 for clearing the
// recipient.
TEST_F(FormTest, ButtonsCarryTheirCaptionsAndTips) {
    CHlavniOkno& w = Open();
    struct Case {
        CWnd* button;
        UINT id;
        const char* caption;
        const char* tip;
    } cases[] = {
        {&w.numberSeriesButton, 31, "F7", "Otevře výběr číselné řady faktur."},
        {&w.recipientButton, 72, ">>",
         "Výběr adresy příjemce. Použijte je-li rozdílná od adresy odběratele."},
        {&w.clearRecipientButton, 73, "x", "Vynuluje adresu příjemce"},
        {&w.text1Button, 152, "TEXT 1   (F7)", "Otevře číselník textů 1."},
        {&w.moreRowsButton, 67, "Více řádků >>> (PgDn)",
         "Otevře okno s dalšími 300 položkami (Klávesa - PageDown)."},
        {&w.officesButton, 163, "Úřady", ""},
        {&w.printButton, 34, "Tisk (F6)",
         "Tisk faktury, stvrzenky, dodacího listu, odeslání e-mailem.Možnost volby 8 jazyků."},
        {&w.settingsButton, 35, "Nastavení",
         "Nastavení splatnosti, zaokrouhlování, adresa vlastní firmy,hlavička a pata faktury, číslo účtu, "
         "sazby DPH ..."},
        {&w.exitButton, 36, "Konec", "Ukončí program."},
        {&w.rowButtons[4], 56, "C", "Otevře nástroj, pro výběr položek z ceníku."},
        {&w.rowCheckBoxes[9], 509, "",
         "Označením řádku zahrnete položku do faktury, odznačením ji vyřadíte."},
    };
    // Expected and shown texts both go through U before they are compared, as captions and tips
    // hold Czech letters. A button without a tip is expected to give an empty text.
    for (const Case& c : cases) {
        CString caption;
        c.button->GetWindowText(caption);
        EXPECT_EQ(U(c.caption), U(caption)) << c.id;
        EXPECT_EQ(static_cast<int>(c.id), c.button->GetDlgCtrlID());
        EXPECT_EQ(U(c.tip), U(w.toolTip.GetToolText(c.button))) << c.id;
    }
    EXPECT_EQ(64, w.groupFrames[3].GetDlgCtrlID());
}

TEST_F(FormTest, EnterAndTabWalkTheEightyFieldsSkippingReadOnlyOnesAndWrap) {
    CHlavniOkno& w = Open();
    // Field 4 is left out because it is read-only. In each item row columns 0 and 5, the row
    // number and the total, are left out for the same reason, so the first row gives 10, 11, 12,
    // 13 and 15. The list ends with 79 and then 0 again, which is the wrap.
    std::vector<int> walk = {0, 1, 2, 3, 5, 6, 7, 8};
    for (int row = 0; row < 10; ++row)
        for (int column : {1, 2, 3, 4, 6})
            walk.push_back(9 + 7 * row + column);
    walk.push_back(79);
    walk.push_back(0);
    for (UINT key : {static_cast<UINT>(VK_RETURN), static_cast<UINT>(VK_TAB)}) {
        w.fields[0].SetFocus();
        plat::PumpMessages();
        // Starts at 1 because walk[0] is the field that already has the focus. With 8 + 50 + 2
        // entries this makes 59 key presses for each of the two keys.
        for (size_t i = 1; i < walk.size(); ++i) {
            plat::KeyPress(&w, key);
            plat::PumpMessages();
            // An ASSERT, since after one wrong step all the later expectations would be shifted
            // and would only add noise.
            ASSERT_EQ(static_cast<CWnd*>(&w.fields[walk[i]]), CWnd::GetFocus())
                << "key " << key << " step " << i << " expected field " << walk[i];
        }
    }
}

// The cases stand on both sides of the limit: 1000 still gives the wide layout and 999 the compact
// one. The first case is repeated at the end because gFormLayout is global and outlives each form,
// so a value left from the compact layout would show there.
TEST_F(FormTest, ScreenWidthChoosesTheLayout) {
    struct Case {
        int width;
        bool wide;
        int nameLeft, nameWidth, rowTop, rowHeight, buttonLeft;
        bool frameAndBand;
    } cases[] = {
        {1280, true, 70, 390, 210, 22, 810, true},
        {1000, true, 70, 390, 210, 22, 810, false}, // wide, but the frame and band need more
        {999, false, 60, 350, 173, 20, 695, false},
        {1280, true, 70, 390, 210, 22, 810, true}, // the wide metrics come back whole
    };
    for (const Case& c : cases) {
        // The width is pinned before the form is opened, and gFormLayout is read after it.
        plat::PinScreen(c.width, 1024, 96);
        CHlavniOkno& w = Open();
        EXPECT_EQ(c.wide, gFormLayout.wide) << c.width;
        EXPECT_EQ(c.rowHeight, gFormLayout.rowHeight) << c.width;
        const RECT name = Place(w.fields[ItemNameField(1)]);
        EXPECT_EQ(c.nameLeft, name.left) << c.width;
        // The window comes out one pixel narrower than the layout's width: 390 gives 389 and 350
        // gives 349.
        EXPECT_EQ(c.nameWidth - 1, name.right - name.left) << c.width;
        EXPECT_EQ(c.rowTop, name.top) << c.width;
        // The second row starts one row height below the first: 210 + 22 = 232 in the wide layout
        // and 173 + 20 = 193 in the compact one.
        EXPECT_EQ(c.rowTop + c.rowHeight, Place(w.fields[ItemNameField(2)]).top) << c.width;
        EXPECT_EQ(c.buttonLeft, Place(w.exitButton).left) << c.width;
        const RECT help = Place(w.vatHelpButton);
        if (c.wide) {
            EXPECT_EQ((std::vector<LONG>{737, 188, 758, 208}),
                      (std::vector<LONG>{help.left, help.top, help.right, help.bottom}));
        }
        // Both pixel checks compare two truth values, so a case with frameAndBand false also
        // proves that the colour is absent at that point.
        const plat::Pixels pixels = plat::Grab(&w);
        // The frame behind the item table and the band over the recapitulation.
        EXPECT_EQ(c.frameAndBand, pixels.At(40, 160) == gSharedGdi->colors[17]) << c.width;
        EXPECT_EQ(c.frameAndBand,
                  pixels.At(gFormLayout.recapLeft + 2, RecapTop(gFormLayout) - 6) == gSharedGdi->colors[20])
            << c.width;
        // The next case opens a new form and overwrites frame, so this one has to be closed first.
        // Otherwise its window would stay and TearDown could no longer reach it.
        Close();
    }
}

TEST_F(FormTest, ItemHeaderFollowsThePricesFlag) {
    CHlavniOkno& w = Open();
    const int nameX = ItemColumnX(gFormLayout, COLUMN_NAME);
    // After "Položka", up to the unit price caption.
    const RECT area{nameX + 60, gFormLayout.itemHeaderY - 6, ItemColumnX(gFormLayout, COLUMN_PRICE) - 2,
                    gFormLayout.itemHeaderY + 12};
    RECT bounds[3];
    for (int flag = 0; flag < 3; ++flag) {
        // The flag is written straight into the record, which does not repaint anything, so the
        // window is invalidated before it is grabbed.
        app.data.gCurrentInvoice.pricesIncludeVat = flag;
        w.Invalidate();
        const plat::Pixels pixels = plat::Grab(&w);
        // Gives the box around all pixels that differ from the header's background. With no such
        // pixel left equals right, which is how flag 2 is told from the two flags with a text.
        bounds[flag] = pixels.InkBounds(area, gSharedGdi->colors[17]);
    }
    EXPECT_LT(bounds[0].left, bounds[0].right);
    EXPECT_LT(bounds[1].left, bounds[1].right);
    // Three more blanks before "( jednotkové ceny s DPH)".
    EXPECT_GT(bounds[1].left, bounds[0].left);
    EXPECT_EQ(bounds[2].left, bounds[2].right); // no text at all
}

// Three rows cover the combinations: row 1 is ticked, row 2 ticked and found, row 3 found but not
// ticked. The items array counts from 0 and the field helpers from 1, so items[1] belongs to
// ItemNameField(2).
TEST_F(FormTest, RowsAreColouredByTheirCheckBoxesAndFoundNamesKeepTheirColour) {
    CHlavniOkno& w = Open();
    const COLORREF face = gSharedGdi->colors[0];
    const COLORREF white = RGB(255, 255, 255);
    const COLORREF found = RGB(245, 197, 146);
    auto colour = [&](int field) { return w.fields[field].backgroundColor; };
    w.rowCheckBoxes[0].SetCheck(BST_CHECKED);
    w.rowCheckBoxes[1].SetCheck(BST_CHECKED);
    app.data.gCurrentInvoice.items[1].flags |= ITEM_FOUND;
    app.data.gCurrentInvoice.items[2].flags |= ITEM_FOUND;
    // The rows are coloured first and the found names after that. The found colour lies over the
    // name cell alone, the other cells keep the colour given by the check box.
    w.ColourItemRows();
    w.HighlightFoundRows();
    for (int field :
         {ItemNameField(1), ItemPriceField(1), ItemQuantityField(1), ItemUnitField(1), ItemVatField(1)})
        EXPECT_EQ(white, colour(field)) << field;
    EXPECT_EQ(gSharedGdi->colors[21], colour(ItemTotalField(1))); // the total keeps its own
    EXPECT_EQ(found, colour(ItemNameField(2)));
    EXPECT_EQ(white, colour(ItemPriceField(2)));
    EXPECT_EQ(found, colour(ItemNameField(3)));
    EXPECT_EQ(face, colour(ItemPriceField(3)));

    // Clears the found flag in the record and puts each name back to the colour of its row, white
    // for the ticked row 2 and the button face for the unticked row 3.
    w.ClearFoundMarks();
    EXPECT_EQ(0, app.data.gCurrentInvoice.items[1].flags & ITEM_FOUND);
    EXPECT_EQ(white, colour(ItemNameField(2)));
    EXPECT_EQ(face, colour(ItemNameField(3)));
}

TEST_F(FormTest, ActivationReturnsToTheLastFieldOrTheNumberField) {
    CHlavniOkno& w = Open();
    // The pump after SetFocus lets the form note field 12 as its last field. Moving the focus to
    // dataCaptionField must not replace that note, and WM_SETFOCUS sent to the main window then
    // brings the focus back to 12. With no noted field it goes to field 0.
    w.fields[12].SetFocus();
    plat::PumpMessages();
    w.dataCaptionField.SetFocus();
    w.SendMessage(WM_SETFOCUS, 0, 0);
    EXPECT_EQ(static_cast<CWnd*>(&w.fields[12]), CWnd::GetFocus());
    w.lastFocusedField = nullptr;
    w.SendMessage(WM_SETFOCUS, 0, 0);
    EXPECT_EQ(static_cast<CWnd*>(&w.fields[0]), CWnd::GetFocus());
}

// --- On a company started from the template database.

using formtest::CompanyFormTest;
using formtest::kConf;

TEST_F(CompanyFormTest, TheStartShowsTheWorkingInvoiceAndTypedRowsAreRecomputed) {
    CHlavniOkno& w = Form();
    // The company's working file was read and written back with the next number of the invoice
    // series in place of the template's 0.
    const fs::path working = folder.File(U("Data/Hlavní firma/zodedev.dtw"));
    // Used twice. Unchanged, it must give the bytes of the template's source file, and with the
    // three changes below the bytes of the company's own file. Any other field altered by the
    // start would break the second comparison.
    InvoiceFormRecord numbered = NewCompanyInvoice();
    EXPECT_EQ(WorkingInvoiceFileBytes(numbered), apptest::FileBytes(folder.File("Data/source/zodedev.dtw")));
    numbered.number = 1;
    numbered.seriesCode = MakeStoredText("FA");
    numbered.numberShown = true; // shown, not taken
    EXPECT_EQ(WorkingInvoiceFileBytes(numbered), apptest::FileBytes(working));
    EXPECT_EQ("1", std::string(w.FieldText(INVOICE_FIELD_NUMBER).GetString()));

    w.SetFieldText(INVOICE_FIELD_ISSUE_DATE, "14.12.2026");
    w.SetFieldText(INVOICE_FIELD_VAT_DATE, "14.12.2026");
    const struct {
        int field;
        const char* typed;
    } typing[] = {{ItemNameField(1), "Cihla"}, {ItemPriceField(1), "100"},   {ItemQuantityField(1), "2"},
                  {ItemVatField(1), "z"},      {ItemPriceField(2), "33.33"}, {ItemQuantityField(2), "1"},
                  {ItemVatField(2), "Z"},      {ItemPriceField(3), "50"},    {ItemQuantityField(3), "1"}};
    // Keys are sent to the main window and land in the focused field, so the focus has to be set
    // and pumped first. The field is emptied because typing adds to the text it already holds.
    // Going through the keyboard and not through SetFieldText is what lets the lower case "z" be
    // turned into "Z".
    for (const auto& t : typing) {
        w.fields[t.field].SetFocus();
        plat::PumpMessages();
        w.fields[t.field].SetWindowText("");
        plat::TypeText(&w, t.typed);
        plat::PumpMessages();
    }
    w.rowCheckBoxes[0].SetCheck(BST_CHECKED);
    w.rowCheckBoxes[1].SetCheck(BST_CHECKED); // row 3 stays unticked
    // Reading the controls fills the record, and the totals are shown from the record, so the two
    // calls have to stay in this order.
    w.ReadInvoiceFromControls();
    w.ShowRowTotals();

    EXPECT_EQ("Z", std::string(w.FieldText(ItemVatField(1)).GetString())); // typing gives upper case
    // Row totals do not depend on the check box: row 1 gives 100 * 2 = 200.00 and the unticked row
    // 3 still shows 50 * 1 = 50.00. The recapitulation below leaves row 3 out.
    EXPECT_EQ("200.00", std::string(w.FieldText(ItemTotalField(1)).GetString()));
    EXPECT_EQ("50.00", std::string(w.FieldText(ItemTotalField(3)).GetString()));
    EXPECT_EQ("Sazba 21 %", std::string(w.FieldText(94).GetString()));
    // The two ticked rows give the base 200.00 + 33.33 = 233.33. The tax at 21 % is 48.9993,
    // rounded to 49.00, and the sum is 282.33. The amounts are padded with blanks to ten
    // characters, so the comparison is sensitive to the format too. Each text is checked in the
    // field and in the stored vatRecapTexts.
    const struct {
        int field;
        VatRecapText text;
        const char* shown;
    } recap[] = {{80, RECAP_BASE_BASIC, "    233.33"},  {81, RECAP_VAT_BASIC, "     49.00"},
                 {82, RECAP_GROSS_BASIC, "    282.33"}, {83, RECAP_BASE_REDUCED, "      0.00"},
                 {91, RECAP_OUTSIDE_VAT, "      0.00"}, {89, RECAP_TOTAL, "    282.33"},
                 {98, RECAP_ROUNDING_NOTE, ""}};
    for (const auto& r : recap) {
        EXPECT_EQ(r.shown, std::string(w.FieldText(r.field).GetString())) << r.field;
        EXPECT_EQ(r.shown, std::string(w.vatRecapTexts.texts[r.text].GetString())) << r.field;
    }
    EXPECT_EQ("282.33", std::string(w.vatRecapTexts.texts[RECAP_TOTAL_UNROUNDED].GetString()));
    const InvoiceFormRecord& invoice = app->data.gCurrentInvoice;
    EXPECT_DOUBLE_EQ(233.33, invoice.baseBasic);
    EXPECT_DOUBLE_EQ(282.33, invoice.total);
    EXPECT_EQ(20261214, invoice.vatDate);
    EXPECT_TRUE(invoice.items[0].flags & ITEM_SELECTED);
    EXPECT_FALSE(invoice.items[2].flags & ITEM_SELECTED);

    // Showing the record writes the working file, which reads back into the same rows.
    w.ShowInvoiceRecord();
    EXPECT_TRUE(WorkingInvoiceFileBytes(invoice) == apptest::FileBytes(working));
    InvoiceFormRecord read;
    ASSERT_EQ(0, LoadWorkingInvoiceFile(read, app->data.gLocalDataFolder));
    EXPECT_EQ("Cihla", std::string(read.items[0].name.text.GetString()));
    EXPECT_DOUBLE_EQ(33.33, read.items[1].unitPrice);
    EXPECT_EQ('Z', read.items[1].vatCode);
    // Compares the whole flags value, not one bit, so no other mark may have been written to the
    // file along with the selection.
    EXPECT_EQ(ITEM_SELECTED, read.items[1].flags);
    EXPECT_EQ(0, read.items[2].flags);
    EXPECT_EQ(20261214, read.issueDate);
}

TEST_F(CompanyFormTest, SeriesRateDatesAndDueDateReachTheForm) {
    CHlavniOkno& w = Form();
    InvoiceFormRecord& invoice = app->data.gCurrentInvoice;

    // The chosen series gives its next number, and the database and the row hold the following one.
    QuorvelDw* series = app->tables.gStoreCiselnikDokladu;
    ASSERT_NE(nullptr, series);
    ASSERT_GT(series->recordCount, 0);
    // The handler takes the series from the store's current position, so this line stands for the
    // user's choice in the list.
    series->currentPosition = 0;
    // Number and code are read before the call, because the call itself moves the number in the
    // same row on by one.
    const int next = std::atoi(series->GetRecordTexts(0)[SERIES_NUMBER_COLUMN].GetString());
    const CString code = series->GetRecordTexts(0)[SERIES_CODE_COLUMN];
    w.OnInvoiceSeriesChosen();
    EXPECT_EQ(std::to_string(next), std::string(w.FieldText(INVOICE_FIELD_NUMBER).GetString()));
    EXPECT_EQ(next, invoice.number);
    EXPECT_EQ(code, invoice.seriesCode.text);
    EXPECT_EQ(next + 1, std::atoi(series->GetRecordTexts(0)[SERIES_NUMBER_COLUMN].GetString()));
    InvoiceFormRecord read;
    ASSERT_EQ(0, LoadWorkingInvoiceFile(read, app->data.gLocalDataFolder));
    EXPECT_EQ(next, read.number);

    // The VAT letter of the chosen rate goes into the row's VAT field.
    QuorvelDw* rateNames = app->tables.gStoreNazvySazebDph;
    ASSERT_NE(nullptr, rateNames);
    ASSERT_GT(rateNames->recordCount, 0);
    // The letter is expected in the field for a VAT payer, so the setting the template brings is
    // checked before the handler runs.
    ASSERT_EQ(1, app->settings.gVatPayer);
    rateNames->currentPosition = 0;
    w.OnVatRateChosen(ItemVatField(4));
    EXPECT_EQ(rateNames->GetRecordTexts(0)[1], w.FieldText(ItemVatField(4)));

    // A due date before 2015 is refused on Yes with the focus in its field.
    invoice.issueDate = 20261214;
    invoice.vatDate = 20261214;
    invoice.dueDate = 20141231;
    // The answer is queued before the call because the question is asked inside CheckInvoiceDates,
    // which returns only after it is answered.
    responder.Answer(U("Datum splatnosti je příliš nízké.\n\nOpravit?"), IDYES);
    EXPECT_FALSE(w.CheckInvoiceDates());
    plat::PumpMessages();
    EXPECT_EQ(static_cast<CWnd*>(&w.fields[INVOICE_FIELD_DUE_DATE]), CWnd::GetFocus());

    // Without a customer in the address book the due date stays.
    gCurrentCustomerIndex = 987654;
    w.SetFieldText(INVOICE_FIELD_DUE_DATE, "31.12.2014");
    w.OnComputeDueDate();
    EXPECT_EQ("31.12.2014", std::string(w.FieldText(INVOICE_FIELD_DUE_DATE).GetString()));
}

TEST_F(CompanyFormTest, CustomerAndRecipientComeFromTheAddressBook) {
    // The rows are inserted through a separate connection, which is closed again before the store
    // is reloaded. The store was filled when the company started and would not know the new
    // addresses without ReloadStoreAdresy.
    IBPP::Database db = IBPP::DatabaseFactory("", folder.File("DataQuorvel/DATAQUORVEL.FDB"), "SYSDBA", "",
                                              "", "WIN1250", "");
    db->Connect();
    fbtest::Exec(db, "INSERT INTO ADRESY (NAZEVFIRMY, OBEC, SPLATNOSTDNI, MENAODB, INDEXZAZNAMU) "
                     "VALUES ('Stavebniny Horak', 'Olomouc', 14, 'EUR', 501)");
    fbtest::Exec(db,
                 "INSERT INTO ADRESY (NAZEVFIRMY, OBEC, INDEXZAZNAMU) VALUES ('Stavba', 'Prostejov', 502)");
    db->Disconnect();
    ReloadStoreAdresy(app->tables);
    QuorvelDw* station = app->tables.gStoreObdobi;
    CHlavniOkno& w = Form();
    // Writes the customer and the recipient into cells 1 and 2 of the station's record 1, where
    // ShowCustomerAndRecipient looks them up. The values are the INDEXZAZNAMU numbers of the
    // address book, with "-1" for no recipient.
    auto choose = [&](const char* customer, const char* recipient) {
        station->currentPosition = 1;
        station->SetCurrentRecordTexts({"x", customer, recipient}, {0, 1, 2});
    };
    auto text = [&](int field) { return std::string(w.FieldText(field).GetString()); };

    // With SPLATNOSTDNI 14 the due date is 20 + 14 = 34 February, and as February 2026 has 28 days
    // this is 6 March.
    app->data.gCurrentInvoice.issueDate = 20260220;
    choose("501", "502");
    w.ShowCustomerAndRecipient(1);
    EXPECT_EQ("Stavebniny Horak - Olomouc", text(INVOICE_FIELD_CUSTOMER));
    EXPECT_EQ("Stavba - Prostejov", text(INVOICE_FIELD_RECIPIENT));
    EXPECT_EQ("EUR", text(INVOICE_FIELD_CURRENCY));
    EXPECT_EQ("06.03.2026", text(INVOICE_FIELD_DUE_DATE)); // 14 days over the month's end
    EXPECT_EQ(501, gCurrentCustomerIndex);
    EXPECT_EQ(6, w.priceColumn);
    EXPECT_EQ(static_cast<CWnd*>(&w.fields[INVOICE_FIELD_CUSTOMER]), CWnd::GetFocus());

    choose("501", "-1"); // no recipient
    w.ShowCustomerAndRecipient(0);
    EXPECT_EQ("", text(INVOICE_FIELD_RECIPIENT));
    choose("501", "777"); // a recipient that is not in the book
    w.ShowCustomerAndRecipient(0);
    EXPECT_EQ(" - ", text(INVOICE_FIELD_RECIPIENT));
    // Recipient 502 is in the book, yet its field stays " - " as well: an unknown customer stops
    // the update before the recipient is shown.
    choose("888", "502"); // an unknown customer leaves the fields as they are
    w.ShowCustomerAndRecipient(0);
    EXPECT_EQ("Stavebniny Horak - Olomouc", text(INVOICE_FIELD_CUSTOMER));
    EXPECT_EQ(" - ", text(INVOICE_FIELD_RECIPIENT));

    // The address book's choice for the recipient goes into the station record; TEXT 1 gets the focus.
    QuorvelDw* book = app->tables.gStoreAdresy;
    // Finds the record by its name, since its place in the store is not known in advance, and
    // makes it the current one for the handler.
    for (int i = 0; i < book->recordCount; ++i)
        if (book->GetRecordTexts(i)[0] == "Stavba")
            book->currentPosition = i;
    // The same handler serves the customer and the recipient, and addressTarget tells it which of
    // the two is being chosen.
    w.addressTarget = INVOICE_FIELD_RECIPIENT;
    w.OnCustomerChosen();
    EXPECT_EQ(502, std::atoi(station->GetRecordTexts(1)[2].GetString()));
    // The customer cell still holds the unknown 888 from the last choose call. Choosing a
    // recipient writes cell 2 and leaves the customer alone.
    EXPECT_EQ(888, gCurrentCustomerIndex);
    EXPECT_EQ(static_cast<CWnd*>(&w.fields[INVOICE_FIELD_TEXT1]), CWnd::GetFocus());
}

TEST_F(CompanyFormTest, ExitAsksAndOnlyYesEndsTheProgram) {
    responder.Answer(kExitQuestion, IDNO);
    Form().SendMessage(WM_COMMAND, 36, 0);
    plat::PumpMessages();
    // An ASSERT, as the second half sends its command to this window again.
    ASSERT_TRUE(::IsWindow(handle));
    responder.Answer(kExitQuestion, IDYES);
    Form().SendMessage(WM_COMMAND, 36, 0);
    plat::PumpMessages();
    // After Yes the form is gone, so the check uses the saved handle and the application's
    // pointers and no longer calls Form().
    EXPECT_FALSE(::IsWindow(handle));
    EXPECT_EQ(nullptr, app->gMainWindow);
    EXPECT_EQ(nullptr, app->tables.gStoreParamFirma);
}

TEST_F(CompanyFormTest, PlaceholderCompanyIdsMakeTheSettingsButtonBlink) {
    QuorvelDw* company = app->tables.gStoreParamFirma;
    ASSERT_NE(nullptr, company);
    ASSERT_GT(company->recordCount, 0);
    // One placeholder is enough for the warning, whichever of the two numbers it is. An empty VAT
    // number is no placeholder, so a company without one is left in peace.
    const struct {
        const char* id;
        const char* vatId;
        bool blinks;
    } cases[] = {
        {"12345678", "CZ12345678", true},
        {"27074358", "CZ12345678", true}, // the VAT number alone is still
                                          // the placeholder
        {"12345678", "CZ27074358", true},
        {"27074358", "CZ27074358", false},
        {"27074358", "", false},
    };
    for (const auto& c : cases) {
        company->currentPosition = 0;
        company->SetCurrentRecordTexts({c.id, c.vatId}, {1, 2});
        // The count is set back in each round, otherwise the 15 left by a blinking case would hide
        // that a later case did not start the blinking.
        Form().settingsButton.blinkCount = 0;
        EXPECT_EQ(c.blinks, Form().CheckOwnCompanyIds()) << c.id << " " << c.vatId;
        EXPECT_EQ(c.blinks ? 15 : 0, Form().settingsButton.blinkCount) << c.id << " " << c.vatId;
    }
}

TEST_F(CompanyFormTest, DestructorDeletesTheTablesInItsOrderAndAStationSaveStaysWhole) {
    GlobalTables& tables = app->tables;
    // The expected order of deletion as pointers to members, so the addresses can be read from the
    // live tables in one loop. A store that is not listed here is not checked, as the filter below
    // looks for the listed addresses alone.
    const std::vector<QuorvelDw* GlobalTables::*> order = {
        &GlobalTables::gStoreAdresy,
        &GlobalTables::gStoreZbozi,
        &GlobalTables::gStoreMaterial,
        &GlobalTables::gStorePrace,
        &GlobalTables::gStoreVyrobky,
        &GlobalTables::gStoreKategorieZbozi,
        &GlobalTables::gStoreKategorieMaterial,
        &GlobalTables::gStoreKategorieVyrobky,
        &GlobalTables::gStoreKategoriePrace,
        &GlobalTables::gStoreMJ,
        &GlobalTables::gStoreVyrobci,
        &GlobalTables::gStoreSazbyDph,
        &GlobalTables::gStoreSeznamMen,
        &GlobalTables::gStoreKurzy,
        &GlobalTables::gStoreParamFirma,
        &GlobalTables::gStoreParamFaktura,
        &GlobalTables::gStoreCiselnikDokladu,
        &GlobalTables::gStoreKategorieCen,
        &GlobalTables::gStoreKodyMarkSkup,
        &GlobalTables::gStoreKodyZakazniku,
        &GlobalTables::gStoreZpusobUhrady,
        &GlobalTables::gStoreTextyZodedev1,
        &GlobalTables::gStoreTextyZodedev2,
        &GlobalTables::gStoreCiselnikSlev,
        &GlobalTables::gStoreEvidenceZaloh,
        &GlobalTables::gStoreVzoryFaktur,
        &GlobalTables::gStoreVzoryFakturPolozky,
        &GlobalTables::gStoreKnihaFaktur,
        &GlobalTables::gStoreKnihaFakturPolozky,
        &GlobalTables::gStorePokladna_211,
        &GlobalTables::gStoreBankovniUcty_221,
        &GlobalTables::gStoreOdberatele_311,
        &GlobalTables::gStoreEvidenceZapoctu,
        &GlobalTables::gPrintTexts,
        &GlobalTables::gStoreNazvySazebDph,
        &GlobalTables::gQuickPrintTable,
        &GlobalTables::gPrintLanguages,
        &GlobalTables::gStoreObdobi,
        &GlobalTables::gStoreBankovniUcty,
        &GlobalTables::gStoreObdobiSklad,
        &GlobalTables::gStoreSkladI,
        &GlobalTables::gStoreGlobParam,
        &GlobalTables::gStoreSeznamUJ,
    };
    // The addresses are copied before the window is destroyed, since the stores are gone
    // afterwards. They serve as values to compare and are never dereferenced. Each has to be
    // non-null and different from the others: Record skips null and the filter takes an address
    // once, so otherwise the two lists could not match.
    std::vector<void*> stores;
    for (auto member : order)
        stores.push_back(tables.*member);

    // A station file changed and its background save started just before the end.
    QuorvelDw* station = tables.gStoreObdobi;
    ASSERT_NE(nullptr, station);
    station->currentPosition = 0;
    station->SetCurrentRecordTexts({"20401231"}, {2});
    const fs::path stationFile = folder.File(U("Data/Hlavní firma/obdobi.dw"));
    // Read before Save starts, so it is surely the old content of the file.
    const std::string before = apptest::FileBytes(stationFile);
    ASSERT_EQ(0, station->Save());

    // The counter is set to zero before recording is switched on, and recording stays on until the
    // messages of the destruction have been pumped. FinishSaves comes after it is off again and
    // before the file is read, as the background save may still be writing.
    freedCount = 0;
    recording = true;
    Form().DestroyWindow();
    plat::PumpMessages();
    recording = false;
    dwtest::FinishSaves();

    std::vector<void*> deleted;
    // Goes through the frees in the order they happened and keeps the first hit of each store's
    // address. The count is clamped because it runs on when the slots are full.
    for (int i = 0; i < std::min<int>(freedCount, FREED_MAX); ++i)
        for (void* s : stores)
            if (freed[i] == s && std::find(deleted.begin(), deleted.end(), s) == deleted.end())
                deleted.push_back(s); // a later block at the same address is another object
    EXPECT_EQ(stores, deleted);
    EXPECT_EQ(nullptr, app->gMainWindow);

    // The save finished with the whole file: it reads back with the new cell.
    const std::string after = apptest::FileBytes(stationFile);
    EXPECT_NE(before, after);
    // The new date has as many characters as the old cell, so a whole file keeps its length and a
    // cut one would be shorter.
    EXPECT_EQ(before.size(), after.size());
    QuorvelDw reread(plat::Utf8ToCp1250(stationFile.string()).c_str(), -1);
    ASSERT_GT(reread.recordCount, 0);
    EXPECT_EQ("20401231", std::string(reread.GetRecordTexts(0)[2].GetString()));
}

// --- The event codes posted to the main window

// The text of a current-record cell 0 the way the form shows it.
std::string Cell0(QuorvelDw* store, int record) {
    // Moves the store's current position as a side effect. The event codes below carry no record
    // number, so this is also the way the tests choose the record that the form will take.
    store->currentPosition = record;
    return store->GetRecordTexts(record)[0].GetString();
}

TEST_F(CompanyFormTest, ChosenListRecordsReachTheirFieldsAndTheWorkingFile) {
    CHlavniOkno& w = Form();
    GlobalTables& t = app->tables;
    InvoiceFormRecord& invoice = app->data.gCurrentInvoice;
    const fs::path working = folder.File(U("Data/Hlavní firma/zodedev.dtw"));
    const struct {
        UINT code;
        QuorvelDw* store;
        int field;
        StoredText InvoiceFormRecord::*member;
    } cases[] = {
        {1509, t.gStoreSeznamMen, INVOICE_FIELD_CURRENCY, &InvoiceFormRecord::currency},
        {1520, t.gStoreZpusobUhrady, INVOICE_FIELD_PAYMENT_METHOD, &InvoiceFormRecord::paymentMethod},
        {2028, t.gStoreZpusobUhrady, INVOICE_FIELD_PAYMENT_METHOD, &InvoiceFormRecord::paymentMethod},
        {1521, t.gStoreTextyZodedev1, INVOICE_FIELD_TEXT1, &InvoiceFormRecord::headerText1},
        {1522, t.gStoreTextyZodedev2, INVOICE_FIELD_TEXT2, &InvoiceFormRecord::headerText2},
    };
    // Each round posts a code as the wParam of WM_UNICHAR, then checks the field, the record's
    // member and the file. The two payment codes 1520 and 2028 share store, field and member and
    // differ in the flag that 2028 clears.
    for (const auto& c : cases) {
        ASSERT_NE(nullptr, c.store);
        if (c.store->recordCount == 0) { // the template has no TEXT 1 texts
            ASSERT_EQ(0, c.store->NewRecord());
            c.store->SetCurrentRecordTexts({"Dodáno dle objednávky"}, {0});
        }
        // Takes the last record, which is the one just added if the store was empty, and makes it
        // current before the code is posted.
        const std::string chosen = Cell0(c.store, c.store->recordCount - 1);
        // The flag is set and the field is filled with "x" in each round, so a result left by the
        // round before cannot pass for a new one.
        w.paymentMethodPickOpen = 1;
        w.SetFieldText(c.field, "x");
        ::PostMessage(handle, WM_UNICHAR, c.code, 0);
        plat::PumpMessages();
        EXPECT_EQ(chosen, std::string(w.FieldText(c.field).GetString())) << c.code;
        EXPECT_EQ(chosen, std::string((invoice.*c.member).text.GetString())) << c.code;
        EXPECT_TRUE(WorkingInvoiceFileBytes(invoice) == apptest::FileBytes(working)) << c.code;
        EXPECT_EQ(c.code == 2028 ? 0 : 1, w.paymentMethodPickOpen) << c.code;
        if (c.code != 1509) {
            EXPECT_EQ(static_cast<CWnd*>(&w.fields[c.field]), CWnd::GetFocus()) << c.code;
        }
    }
}

TEST_F(CompanyFormTest, FlagCodesSignInHelpAndIgnoredCodes) {
    CHlavniOkno& w = Form();
    const auto caption = [&w] {
        CString text;
        w.dataCaptionField.GetWindowText(text);
        return std::string(text.GetString());
    };
    const auto post = [this](UINT code) {
        ::PostMessage(handle, WM_UNICHAR, code, 0);
        plat::PumpMessages();
    };
    // Codes that do nothing change and show nothing.
    const std::string before = caption();
    const std::string workingBefore = apptest::FileBytes(folder.File(U("Data/Hlavní firma/zodedev.dtw")));
    // Both values are non-zero, so a code that wrongly cleared one of them would be noticed. They
    // also prepare the checks of 7502 and 4355 further down, which do clear them.
    w.priceListKind = 3;
    w.paymentMethodPickOpen = 1;
    for (UINT code : {1234u, 5010u, 6001u})
        post(code);
    EXPECT_EQ(before, caption());
    EXPECT_EQ(3, w.priceListKind);
    EXPECT_EQ(1, w.paymentMethodPickOpen);
    EXPECT_EQ(workingBefore, apptest::FileBytes(folder.File(U("Data/Hlavní firma/zodedev.dtw"))));
    EXPECT_TRUE(responder.Boxes().empty());
    EXPECT_TRUE(responder.ShellCalls().empty());

    post(7502);
    EXPECT_EQ(0, w.priceListKind);
    post(4355);
    EXPECT_EQ(0, w.paymentMethodPickOpen);

    // Every sign-in appends its user.
    gUserName = "Novák";
    post(5681);
    post(5681);
    EXPECT_EQ(before + ", přihlášen: Novák, přihlášen: Novák", caption());

    post(7301);
    const std::vector<plat::ShellRecord> shell = responder.ShellCalls();
    ASSERT_EQ(1u, shell.size());
    EXPECT_EQ("open", shell[0].verbUtf8);
    EXPECT_EQ("help\\index.htm", shell[0].fileUtf8);

    // A closed tool window hands the modal state back.
    w.BeginModalState();
    post(4000);
    EXPECT_FALSE(w.InModalState());
    gUserName = "";
}

TEST_F(CompanyFormTest, FieldNoticeSettingsReturnAndCancelCodes) {
    CHlavniOkno& w = Form();
    InvoiceFormRecord& invoice = app->data.gCurrentInvoice;
    const auto post = [this](UINT code) {
        ::PostMessage(handle, WM_UNICHAR, code, 0);
        plat::PumpMessages();
    };
    // A changed field: the form is read, written and its totals shown.
    w.SetFieldText(ItemPriceField(2), "12.5");
    w.SetFieldText(ItemQuantityField(2), "4");
    // The posted code stands for the notice of a changed field. Row 2 gives 12.5 * 4 = 50.00 in
    // its total although its box is not ticked.
    post(5994);
    EXPECT_DOUBLE_EQ(12.5, invoice.items[1].unitPrice);
    EXPECT_EQ("50.00", std::string(w.FieldText(ItemTotalField(2)).GetString()));
    InvoiceFormRecord saved;
    ASSERT_EQ(0, LoadWorkingInvoiceFile(saved, app->data.gLocalDataFolder));
    EXPECT_DOUBLE_EQ(4, saved.items[1].quantity);

    // The settings-menu return clears its flag only while it is set.
    w.settingsMenuOpen = 1;
    post(7501);
    EXPECT_EQ(0, w.settingsMenuOpen);

    // Cancel gives the focus back to the main window, which hands it to its last field.
    w.fields[INVOICE_FIELD_ORDER_NUMBER].SetFocus();
    plat::PumpMessages();
    w.addressBookButton.SetFocus();
    post(9999);
    EXPECT_EQ(static_cast<CWnd*>(&w.fields[INVOICE_FIELD_ORDER_NUMBER]), CWnd::GetFocus());
    EXPECT_TRUE(responder.Boxes().empty());
}

TEST_F(CompanyFormTest, LeavingAVatFieldOffersANonPayerToPutEveryItemOutsideVat) {
    CHlavniOkno& w = Form();
    InvoiceFormRecord& invoice = app->data.gCurrentInvoice;
    const std::string question = U("Nejste plátce DPH a máte použitu některou sazbu DPH. Nastavit všechny "
                                   "řádky ve faktuře pro neplátce DPH?");
    // A payer is never asked, and neither is a non-payer whose selected row already has N. In that
    // second case items[300] holds S without being selected, so an unselected item does not raise
    // the question. Yes then changes it all the same, because it goes through the whole invoice
    // and not just the ten visible rows.
    const struct {
        int payer;
        char code;
        int answer; // 0: no question
        char after;
    } cases[] = {{1, 'Z', 0, 'Z'}, {0, 'N', 0, 'N'}, {0, 'Z', IDNO, 'Z'}, {0, 'Z', IDYES, 'N'}};
    for (const auto& c : cases) {
        app->settings.gVatPayer = c.payer;
        w.SetFieldText(ItemNameField(1), "Cihla");
        w.SetFieldText(ItemPriceField(1), "100");
        w.SetFieldText(ItemQuantityField(1), "1");
        w.SetFieldText(ItemVatField(1), CString(c.code));
        w.rowCheckBoxes[0].SetCheck(BST_CHECKED);
        w.ReadInvoiceFromControls();
        // Set after the controls were read and again in each round, as the Yes case turns it into
        // N.
        invoice.items[300].vatCode = 'S'; // beyond the shown rows, unselected
        // The responder keeps all boxes of the test, so the number before the post is needed to
        // see whether this round added one.
        const size_t boxes = responder.Boxes().size();
        if (c.answer)
            responder.Answer(question, c.answer);
        ::PostMessage(handle, WM_UNICHAR, 5999, 0);
        plat::PumpMessages();
        EXPECT_EQ(boxes + (c.answer ? 1 : 0), responder.Boxes().size()) << c.payer << c.code;
        EXPECT_EQ(c.after, invoice.items[0].vatCode) << c.payer << c.code;
        EXPECT_EQ(c.answer == IDYES ? 'N' : 'S', invoice.items[300].vatCode) << c.payer << c.code;
        EXPECT_EQ(std::string(1, c.after), std::string(w.FieldText(ItemVatField(1)).GetString()));
        EXPECT_EQ("100.00", std::string(w.FieldText(ItemTotalField(1)).GetString()));
    }
}

// --- Keys and commands

TEST_F(CompanyFormTest, KeysReachTheirCommandsAndF7LooksUpByTheFocusedField) {
    CHlavniOkno& w = Form();
    InvoiceFormRecord& invoice = app->data.gCurrentInvoice;
    // The key goes to the main window, and F7 decides by the focused field, so the focus must have
    // settled before the key is sent.
    const auto press = [&w](int field, UINT key) {
        w.fields[field].SetFocus();
        plat::PumpMessages();
        plat::KeyPress(&w, key);
        plat::PumpMessages();
    };
    const DateInt today = TodayInt();
    const std::string todayText = FormatDateInt(today).GetString();

    // Keys without a command and F7 in fields without a look-up change nothing.
    invoice.issueDate = 20250101;
    invoice.vatDate = 20250102;
    w.ShowInvoiceRecord();
    press(INVOICE_FIELD_NUMBER, VK_F11);
    for (int field : {INVOICE_FIELD_VAT_DATE, INVOICE_FIELD_ORDER_NUMBER, INVOICE_FIELD_CONSTANT_SYMBOL})
        press(field, VK_F7);
    EXPECT_EQ(20250101, invoice.issueDate);
    EXPECT_EQ(20250102, invoice.vatDate);
    EXPECT_TRUE(responder.Boxes().empty());
    EXPECT_TRUE(responder.ShellCalls().empty());

    // F7 in the issue date: today, and the VAT date only for a VAT payer.
    const struct {
        int payer;
        DateInt vat;
        std::string shown;
    } dates[] = {{1, today, todayText}, {0, NO_DATE, ""}};
    // The payer comes first and leaves today in the VAT date, so the second round shows that for a
    // non-payer F7 empties the date and does not merely leave it alone.
    for (const auto& d : dates) {
        app->settings.gVatPayer = d.payer;
        press(INVOICE_FIELD_ISSUE_DATE, VK_F7);
        EXPECT_EQ(today, invoice.issueDate) << d.payer;
        EXPECT_EQ(d.vat, invoice.vatDate) << d.payer;
        EXPECT_EQ(todayText, std::string(w.FieldText(INVOICE_FIELD_ISSUE_DATE).GetString()));
        EXPECT_EQ(d.shown, std::string(w.FieldText(INVOICE_FIELD_VAT_DATE).GetString())) << d.payer;
        InvoiceFormRecord saved;
        ASSERT_EQ(0, LoadWorkingInvoiceFile(saved, app->data.gLocalDataFolder));
        EXPECT_EQ(d.vat, saved.vatDate);
        EXPECT_EQ(static_cast<CWnd*>(&w.fields[INVOICE_FIELD_ISSUE_DATE]), CWnd::GetFocus());
    }

    // F1 opens the help page.
    press(INVOICE_FIELD_NUMBER, VK_F1);
    ASSERT_EQ(1u, responder.ShellCalls().size());
    EXPECT_EQ("help\\index.htm", responder.ShellCalls()[0].fileUtf8);

    // F2: No changes nothing, Yes starts the wizard.
    const std::string newQuestion = U("Spustit průvodce pro vytvoření nové faktury ?");
    // One answer is queued for each F2. The empty queue checked at the end proves that the
    // question was really asked both times.
    responder.Answer(newQuestion, IDNO);
    press(INVOICE_FIELD_NUMBER, VK_F2);
    EXPECT_EQ(0, app->data.gNewInvoiceWizard);
    responder.Answer(newQuestion, IDYES);
    press(INVOICE_FIELD_NUMBER, VK_F2);
    EXPECT_EQ(1, app->data.gNewInvoiceWizard);
    EXPECT_TRUE(responder.PendingAnswers().empty());
    app->data.gNewInvoiceWizard = 0;
}

TEST_F(CompanyFormTest, RecipientRowCheckAndDocumentsFolderCommands) {
    CHlavniOkno& w = Form();
    InvoiceFormRecord& invoice = app->data.gCurrentInvoice;
    QuorvelDw* station = app->tables.gStoreObdobi;
    ASSERT_NE(nullptr, station);

    // No recipient: the station forgets it and the field empties.
    w.SetFieldText(INVOICE_FIELD_RECIPIENT, "Příjemce");
    // 73 is the id of the button that clears the recipient. The "-1" it leaves in cell 2 of the
    // station's record 1 is the value ShowCustomerAndRecipient reads as no recipient.
    w.SendMessage(WM_COMMAND, 73, 0);
    plat::PumpMessages();
    EXPECT_EQ("-1", std::string(station->GetRecordTexts(1)[2].GetString()));
    EXPECT_EQ("", std::string(w.FieldText(INVOICE_FIELD_RECIPIENT).GetString()));
    EXPECT_EQ(static_cast<CWnd*>(&w.fields[INVOICE_FIELD_TEXT1]), CWnd::GetFocus());

    // A row check box selects its item, writes it and focuses the row's quantity.
    w.SetFieldText(ItemPriceField(3), "10");
    w.SetFieldText(ItemQuantityField(3), "3");
    // SetCheck changes the box without telling its parent, so the command a click would send is
    // sent by hand. The ids run from 500, so 502 is the box of row 3 and belongs to items[2].
    w.rowCheckBoxes[2].SetCheck(BST_CHECKED);
    w.SendMessage(WM_COMMAND, 502, 0);
    plat::PumpMessages();
    EXPECT_TRUE(invoice.items[2].flags & ITEM_SELECTED);
    EXPECT_EQ("30.00", std::string(w.FieldText(ItemTotalField(3)).GetString()));
    InvoiceFormRecord saved;
    ASSERT_EQ(0, LoadWorkingInvoiceFile(saved, app->data.gLocalDataFolder));
    EXPECT_TRUE(saved.items[2].flags & ITEM_SELECTED);
    EXPECT_EQ(static_cast<CWnd*>(&w.fields[ItemQuantityField(3)]), CWnd::GetFocus());

    // The documents folder: a note while it is absent, the shell once it exists.
    const std::string note = U("Složka dokumenty je zatím prázdná.");
    responder.Answer(note, IDOK);
    w.SendMessage(WM_COMMAND, 74, 0);
    EXPECT_TRUE(responder.ShellCalls().empty());
    EXPECT_TRUE(responder.PendingAnswers().empty());
    // The same command is sent before and after the folder is made. The first must use up the
    // queued note and leave the shell alone, the second must not ask anything and opens the
    // folder.
    fs::create_directories(folder.File(U("Data/Hlavní firma/Dokumenty")));
    w.SendMessage(WM_COMMAND, 74, 0);
    ASSERT_EQ(1u, responder.ShellCalls().size());
    EXPECT_EQ("open", responder.ShellCalls()[0].verbUtf8);
    EXPECT_EQ(U("Data\\Hlavní firma\\Dokumenty"), responder.ShellCalls()[0].fileUtf8);
}

TEST_F(CompanyFormTest, PaymentMethodAndCurrencyPickListsFillTheForm) {
    CHlavniOkno& w = Form();
    InvoiceFormRecord& invoice = app->data.gCurrentInvoice;
    // The first field tells how the list is opened: "F7" is the key in the focused field, a number
    // is the command id of a button. Each payment case picks another record, so the second cannot
    // pass with the text the first has left.
    const struct {
        const char* how;
        const char* caption;
        int field;
        int record;
    } cases[] = {{"F7", "Způsob úhrady", INVOICE_FIELD_PAYMENT_METHOD, 1},
                 {"65", "Způsob úhrady", INVOICE_FIELD_PAYMENT_METHOD, 2},
                 {"154", "Seznam měn", INVOICE_FIELD_CURRENCY, 1}};
    for (const auto& c : cases) {
        const std::string how = c.how;
        if (how == "F7") {
            w.fields[c.field].SetFocus();
            plat::PumpMessages();
            plat::KeyPress(&w, VK_F7);
        } else {
            w.SendMessage(WM_COMMAND, std::atoi(c.how), 0);
        }
        plat::PumpMessages();
        auto* pick = plat::FindWindowOfType<QuorvelDataComboWnd>();
        ASSERT_NE(nullptr, pick) << how;
        CString caption;
        pick->GetWindowText(caption);
        EXPECT_EQ(c.caption, std::string(caption.GetString())) << how;
        EXPECT_TRUE(w.InModalState()) << how;
        EXPECT_EQ(how == "154" ? 0 : 1, w.paymentMethodPickOpen) << how;
        // Read while the list is open, because "Použít" closes the window and pick must not be
        // used after that.
        const std::string chosen = pick->store->GetRecordTexts(c.record)[0].GetString();
        // The row in the list and the record in the store have the same index, so c.record serves
        // for both.
        pick->list.SetCurSel(c.record);
        pick->SendMessage(WM_COMMAND, 361, 0); // "Použít"
        plat::PumpMessages();
        EXPECT_EQ(nullptr, plat::FindWindowOfType<QuorvelDataComboWnd>()) << how;
        EXPECT_FALSE(w.InModalState()) << how;
        EXPECT_EQ(0, w.paymentMethodPickOpen) << how;
        EXPECT_EQ(chosen, std::string(w.FieldText(c.field).GetString())) << how;
        const StoredText& stored = how == "154" ? invoice.currency : invoice.paymentMethod;
        EXPECT_EQ(chosen, std::string(stored.text.GetString())) << how;
    }
}

TEST_F(CompanyFormTest, WebPageButtonsOpenOnlyWebAddressesOfTheSettings) {
    CHlavniOkno& w = Form();
    const struct {
        UINT id;
        const char* key;
        const char* address;
        bool opened;
    } cases[] = {{163, "authorities_page", "https://portal.gov.cz/", true},
                 {164, "business_register_page", "HTTP://ares.gov.cz/", true},
                 {165, "vat_register_page", "javascript:x", false},
                 {165, "vat_register_page", "file:x", false},
                 {40101, "program_page", "", false},
                 {40101, "program_page", "/usr/bin/xterm", false}};
    for (const auto& c : cases) {
        // Loads the settings anew for each case, with the tested line appended to the usual text.
        // They are global, so the plain text is loaded again after the loop.
        LoadQuorvelConfText(CString(kConf) + c.key + "=" + c.address + "\n");
        const size_t before = responder.ShellCalls().size();
        w.SendMessage(WM_COMMAND, c.id, 0);
        const std::vector<plat::ShellRecord> calls = responder.ShellCalls();
        ASSERT_EQ(before + (c.opened ? 1 : 0), calls.size()) << c.address;
        if (c.opened) {
            EXPECT_EQ("open", calls.back().verbUtf8);
            EXPECT_EQ(c.address, calls.back().fileUtf8);
            EXPECT_TRUE(calls.back().argsUtf8.empty());
        }
    }
    LoadQuorvelConfText(kConf);
}

} // namespace

// The form fits the client area its frame leaves on a wide and a narrow screen: the window keeps
// its 945 x 730 frame, the hatched form ends inside it, the logo stands inside the form, every text
// shows whole (a long customer from its beginning, the recapitulation with its widest captions and
// amounts) and no control lies out of the window or under another.
TEST_F(FormTest, TheFormFitsItsWindowWithWholeTexts) {
    // Copied into the working directory before the first form is opened, so the logo can be drawn
    // and its pixels checked.
    fs::copy_file(fs::path(QV_SOURCE_DIR) / "ui/resources/lumo.bmp", "lumo.bmp",
                  fs::copy_options::overwrite_existing);
    // The recapitulation's texts at their widest: rate captions, "%10.2f" amounts, the note.
    const struct {
        int field;
        const char* text;
    } recap[] = {{94, "Sazba 21 %"},  {99, "Sazba 12 %"},
                 {95, "Sazba  15 %"}, {96, "Sazba  0 %"},
                 {97, "Mimo DPH"},    {98, "Částka celkem byla zaokrouhlena o -0.49 CZK"},
                 {91, "9999999.99"},  {INVOICE_FIELD_CURRENCY, "CZK"}};
    const struct {
        const char* name;
        int screenWidth;
    } rows[] = {{"wide form", 1280}, {"compact form", 999}};
    // Filled by the wide form and compared by the compact one, so the wide row has to stay first.
    COLORREF logoCentre = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        plat::PinScreen(row.screenWidth, 1024, 96);
        CHlavniOkno& w = Open();
        // Amounts go into 80 to 89 and 99 to 102. The loop over recap runs afterwards because
        // field 99 is in both and has to end with its caption.
        for (int field = 80; field <= 102; ++field)
            if (field < 90 || field > 98)
                w.fields[field].SetWindowText("1234567.89");
        for (const auto& r : recap)
            w.fields[r.field].SetWindowText(CString(r.text));
        plat::PumpMessages();
        EXPECT_EQ("", plat::LayoutFaultText(&w));
        RECT outer;
        w.GetWindowRect(&outer);
        EXPECT_EQ(945, outer.right - outer.left);
        EXPECT_EQ(730, outer.bottom - outer.top);
        RECT client;
        w.GetClientRect(&client);
        // Every control lies inside the painted inner form, clear of its one-pixel frame.
        const RECT inner{21, 18, gFormLayout.formRight - 1, gFormLayout.formBottom - 1};
        // The list holds all existing windows, so it is narrowed to visible direct children of the
        // form. Those without any area are skipped, as their position means nothing.
        for (CWnd* control : plat::ExistingWindows()) {
            if (control->GetParent() != &w || !control->IsWindowVisible())
                continue;
            const RECT r = Place(*control);
            if (r.right <= r.left || r.bottom <= r.top)
                continue;
            CString text;
            control->GetWindowText(text);
            EXPECT_TRUE(r.left >= inner.left && r.top >= inner.top && r.right <= inner.right &&
                        r.bottom <= inner.bottom)
                << "'" << text.GetString() << "' at (" << r.left << ", " << r.top << ")-(" << r.right << ", "
                << r.bottom << ")";
        }
        const RECT customer = Place(w.fields[INVOICE_FIELD_CUSTOMER]);
        w.fields[INVOICE_FIELD_CUSTOMER].SetWindowText("Stavebniny Horák s.r.o. - Olomouc, Lipenská 1187/54");
        plat::PumpMessages();
        const plat::Pixels pixels = plat::Grab(&w);
        // The area is drawn in by a pixel or two to leave the field's border out, and the
        // background colour is taken from the field's lower right corner. The ink then has to
        // begin within six pixels of the left edge.
        const RECT text = pixels.InkBounds(
            RECT{customer.left + 1, customer.top + 2, customer.right - 1, customer.bottom - 2},
            pixels.At(customer.right - 3, customer.bottom - 3));
        EXPECT_LE(text.left, customer.left + 6);
        // The form's grey outline runs inside the right and bottom edges.
        const COLORREF outline = RGB(128, 128, 128);
        EXPECT_GT(pixels.CountColor(RECT{200, client.bottom - 9, 400, client.bottom - 1}, outline), 100);
        // The logo ends above the "Úřady" button with the panel's colour between them.
        const RECT offices = Place(w.officesButton);
        // The panel's colour is sampled just below the button. The bounds are then searched above
        // the button with a tolerance of 10, and a result ending above its top by more than a
        // pixel leaves a visible gap.
        const COLORREF panel = pixels.At(offices.left + 2, offices.bottom + 1);
        const RECT logo = pixels.InkBounds(RECT{offices.left, 20, offices.right, offices.top}, panel, 10);
        EXPECT_GT(logo.bottom, 40) << "the logo stands above the button";
        EXPECT_LT(logo.bottom, offices.top - 1);
        // The item headings stand clear of the "?" button: with the button hidden, its place is empty.
        const RECT help = Place(w.vatHelpButton);
        // What lies under a button cannot be seen in a grab, so the button is hidden and the
        // window grabbed a second time. The checks after this still use the first picture, and the
        // button is shown again.
        w.vatHelpButton.ShowWindow(SW_HIDE);
        plat::PumpMessages();
        const plat::Pixels bare = plat::Grab(&w);
        const RECT under = bare.InkBounds(help, bare.At(help.right - 1, help.top), 10);
        EXPECT_GE(under.left, under.right)
            << "a heading under the \"?\" button at (" << under.left << ", " << under.top << ")";
        w.vatHelpButton.ShowWindow(SW_SHOW);
        if (gFormLayout.wide) {
            EXPECT_GT(pixels.CountColor(RECT{client.right - 9, 200, client.right - 1, 400}, outline), 100);
            // The pixel must differ from the bare form at (20, 10). Without that check, two forms
            // with no logo at all would agree in the comparison on the narrow one.
            logoCentre = pixels.At(850, 55);
            EXPECT_NE(pixels.At(20, 10), logoCentre);
        } else {
            // The logo's centre moved inside the narrow form, right-aligned in it.
            EXPECT_EQ(logoCentre, pixels.At(gFormLayout.formRight - 3 - 50, 50));
        }
        Close();
    }
}

// The shipped logo picture shows its whole word: its white letters end inside the picture, with
// the background in its last columns.
TEST(FormLogoTest, TheShippedLogoShowsItsWholeWord) {
    // Checks the picture's bytes without any window, reading the BMP headers by hand.
    std::ifstream in(fs::path(QV_SOURCE_DIR) / "ui/resources/lumo.bmp", std::ios::binary);
    const std::string bmp((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 54 is the 14-byte file header and the 40-byte info header, so the header reads below stay
    // inside the string.
    ASSERT_GT(bmp.size(), 54u);
    // BMP numbers are little-endian, so the loop starts at the highest byte: 36 00 00 00 in hex
    // gives 54. The cast keeps bytes above 127 from becoming negative.
    auto number = [&](size_t at, int bytes) {
        long n = 0;
        for (int i = bytes - 1; i >= 0; --i)
            n = n * 256 + static_cast<unsigned char>(bmp[at + static_cast<size_t>(i)]);
        return n;
    };
    ASSERT_EQ("BM", bmp.substr(0, 2));
    ASSERT_EQ(24, number(28, 2));
    const long offset = number(10, 4), width = number(18, 4), height = number(22, 4);
    // Rows of a BMP are padded to a multiple of four bytes. A width of 5 has 15 bytes of pixels
    // and a stride of (15 + 3) / 4 * 4 = 16.
    const long stride = (width * 3 + 3) / 4 * 4;
    ASSERT_GE(static_cast<long>(bmp.size()), offset + stride * height);
    // A column counts as white when one of its pixels has all three channels above 230. Neither
    // the order of the channels nor that of the rows matters for this.
    auto whiteColumn = [&](long x) {
        for (long y = 0; y < height; ++y) {
            const size_t at = static_cast<size_t>(offset + y * stride + x * 3);
            if (static_cast<unsigned char>(bmp[at]) > 230 && static_cast<unsigned char>(bmp[at + 1]) > 230 &&
                static_cast<unsigned char>(bmp[at + 2]) > 230)
                return true;
        }
        return false;
    };
    // Stays -1 when no column is white, and the first check below then fails as well. The second
    // check keeps the last three columns free: with a width of 100 the last white column may be 96
    // at most.
    long last = -1;
    for (long x = 0; x < width; ++x)
        if (whiteColumn(x))
            last = x;
    EXPECT_GT(last, width / 2) << "the word";
    EXPECT_LT(last, width - 3) << "the word runs to the picture's edge";
}
