/*
 * Opens a code-list window for a given kind over a given store. A table gives each kind its
 * widths, choose code, columns and title, a switch picks the window class, and a template creates
 * it from the table's row. The shared base constructor then sizes the detail panel and prepares
 * the window's own printout, while the opener adds what is set from outside: title, tab stops and
 * position. The printout text is built only when BuildOwnPrintout is called.
 */
#include "codelists/CodeListWindows.h"

#include "CodeListColumns.h"
#include "app/CFakturaAplikace.h"
#include "store/DateInt.h"

namespace QuorvelUniDLL {

namespace {

// Null, a destroyed window and a window that is no CFrameWnd all give null, so callers need a
// single test.
CFrameWnd* Frame(CWnd* window) {
    return window && ::IsWindow(window->m_hWnd) ? dynamic_cast<CFrameWnd*>(window) : nullptr;
}

// Suppliers get the default 130 here, which OpenCodeListWindow later replaces with 285.
int DetailFrameBottom(CodeListKind kind) {
    switch (kind) {
    case CODE_LIST_MARKETING_GROUPS:
    case CODE_LIST_UNITS:
    case CODE_LIST_TEXTS:
        return 110;
    case CODE_LIST_CURRENCIES:
        return 160;
    default:
        return 130;
    }
}

// What the openers give each class.
struct CodeListConfig {
    int labelWidth, valueWidth, listWidth, chooseCode;
    ListColumns columns;
    const char* title;
};

// The kind itself is the index, so the rows must stand in the order of the CodeListKind values. A
// new kind needs a row here and a case in CreateOfKind. The table is built once, and the returned
// reference stays valid.
const CodeListConfig& ConfigOf(CodeListKind kind) {
    static const CodeListConfig configs[] = {
        {135, 280, 250, 99999, PriceCategoryColumns(), "Číselník kategorií cen"},
        {160, 320, 340, 1507, ManufacturerColumns(), "Výrobci"},
        {135, 280, 300, 1506, TwoTextColumns("Název kategorie:", "Popis kategorie:"), "Číselník kategorií"},
        {135, 280, 300, 99999, TwoTextColumns("Název kategorie:", "Popis kategorie:"),
         "Číselník kategorií zákazníků"},
        {135, 280, 300, 99999, TwoTextColumns("Název skupiny", "Popis skupiny"),
         "Číselník marketingových skupin zákazníků"},
        {150, 250, 310, 1509, CurrencyColumns(), "Seznam měn"},
        {135, 280, 300, 1505, TwoTextColumns("Zkratka jednotky:", "Popis jednotky:", 70),
         "Číselník měrných jednotek"},
        {135, 280, 300, 5005, TwoTextColumns("Text:", "Poznámka:", 100, 35), "Číselník textů"},
    };
    return configs[kind];
}

// Works for each class that takes this same argument list; the empty braces are the plain rows,
// which no kind here uses.
template <class W> CodeListWndModul* Create(const CodeListConfig& c, QuorvelDw* store, CWnd* owner) {
    const ListColumns& l = c.columns;
    return new W(c.labelWidth, c.valueWidth, c.listWidth, c.chooseCode, store, owner, l.labels, l.kinds, {},
                 l.widths, l.fields, l.columnKinds);
}

CodeListWndModul* CreateOfKind(CodeListKind kind, QuorvelDw* store, CWnd* owner) {
    const CodeListConfig& c = ConfigOf(kind);
    switch (kind) {
    case CODE_LIST_PRICE_CATEGORIES:
        return Create<CiselnikCenovaKategorieWndModul>(c, store, owner);
    case CODE_LIST_SUPPLIERS:
        return Create<CiselnikDodavateluWndModul>(c, store, owner);
    case CODE_LIST_STOCK_CATEGORIES:
        return Create<CiselnikKategoriiWndModul>(c, store, owner);
    case CODE_LIST_CUSTOMER_CATEGORIES:
        return Create<CiselnikKategoriiZakaznikuWndModul>(c, store, owner);
    case CODE_LIST_MARKETING_GROUPS:
        return Create<CiselnikMarketingovychSkupinWndModul>(c, store, owner);
    case CODE_LIST_CURRENCIES:
        return Create<CiselnikMenWndModul>(c, store, owner);
    case CODE_LIST_UNITS:
        return Create<CiselnikMJWndModul>(c, store, owner);
    case CODE_LIST_TEXTS:
        return Create<CiselnikTextuWndModul>(c, store, owner);
    }
    return nullptr;
}

} // namespace

// The labels go to the base as a copy, while the other vectors are moved, because the body reads
// them again for the marketing groups.
CodeListWndModul::CodeListWndModul(CodeListKind kindIn, int labelWidthIn, int valueWidthIn, int listWidthIn,
                                   int chooseCodeIn, QuorvelDw* storeIn, CWnd* ownerIn,
                                   std::vector<CString> labels, std::vector<int> kinds,
                                   std::vector<int> plainRows, std::vector<int> widths,
                                   std::vector<int> fields, std::vector<int> kindsOfColumns)
    : QuorvelWndPageList(labelWidthIn, valueWidthIn, listWidthIn, chooseCodeIn, storeIn, ownerIn, labels,
                         std::move(kinds), std::move(plainRows), std::move(widths), std::move(fields),
                         std::move(kindsOfColumns)),
      kind(kindIn) {
    owner = ownerIn;
    if (CFrameWnd* frame = Frame(owner))
        frame->BeginModalState();
    SetDetailPanelFrame(20, 20, 460, DetailFrameBottom(kind));
    SetExportButtonMode(1);
    // Stays in place until BuildOwnPrintout replaces it, and also after that call when there is no
    // store.
    ownPrintoutText = "Ano";
    if (kind == CODE_LIST_MARKETING_GROUPS)
        for (int i = 0; i < 2 && i < rowCount && i < static_cast<int>(labels.size()); ++i)
            nameLabels[i].SetWindowText(labels[i]);
}

CodeListWndModul::~CodeListWndModul() {
    if (CFrameWnd* frame = Frame(owner))
        if (frame->InModalState())
            frame->EndModalState();
}

// A running search narrows the printout to the found records. Each call builds the text anew, with
// the day's date and the store's present content.
void CodeListWndModul::BuildOwnPrintout() {
    if (store)
        ownPrintoutText = BuildCodeListPrintout(kind, *store, searchMode != 0, TodayInt());
}

// The kind must have both a row in ConfigOf and a case in CreateOfKind, as the new window is used
// at once.
CodeListWndModul* OpenCodeListWindow(CodeListKind kind, QuorvelDw* store, CWnd* owner) {
    const CodeListConfig& c = ConfigOf(kind);
    CodeListWndModul* window = CreateOfKind(kind, store, owner);
    window->ShowWindow(SW_SHOWNORMAL);
    window->UpdateWindow();
    window->owner = owner;
    window->SetWindowText(c.title);
    window->list.SetTabStops(static_cast<int>(c.columns.tabStops.size()), c.columns.tabStops.data());
    window->list.Invalidate();
    window->CenterWindow();
    // Comes after construction on purpose: these panel sizes have to override the ones the
    // constructor took from DetailFrameBottom.
    if (kind == CODE_LIST_SUPPLIERS) {
        window->SetDetailPanelFrame(20, 20, 525, 285);
        window->SetExportButtonMode(1);
        window->setSestava("Kontakty - výrobci", {"FIRMA", "JMÉNO", "KONTAKT", "MÍSTO"}, {1, 2, 6, 5}, 13);
    }
    if (CFrameWnd* frame = Frame(owner))
        frame->BeginModalState();
    return window;
}

} // namespace QuorvelUniDLL
