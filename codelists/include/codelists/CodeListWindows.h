#pragma once
// The eight small code-list windows: paged lists that keep their owner in modal state while they
// are open (the opener begins it once more, so each side ends one of the two) and print their own
// list on F6 as a KMX document.
//
// GUI thread. Created with new; each deletes itself when its window is destroyed.
#include <vector>

#include "codelists/CodeListPrintout.h"
#include "lists/QuorvelWndPageList.h"

namespace QuorvelUniDLL {

class CodeListWndModul : public QuorvelWndPageList {
public:
    // The paged list's twelve arguments, passed on unchanged; then the owner enters modal state,
    // the detail frame and the export button are set and F6 is switched to the own printout.
    CodeListWndModul(CodeListKind kind, int labelWidth, int valueWidth, int listWidth, int chooseCode,
                     QuorvelDw* store, CWnd* owner, std::vector<CString> labels, std::vector<int> kinds,
                     std::vector<int> plainRows, std::vector<int> columnWidths, std::vector<int> columnFields,
                     std::vector<int> columnKinds);
    // Ends the owner's modal state begun by the constructor; the paged list ends the opener's.
    ~CodeListWndModul() override;

    // The list as printed today into the own printout text.
    void BuildOwnPrintout() override;

    const CodeListKind kind;
};

// One class per code list.
template <CodeListKind K> class CodeListWindow : public CodeListWndModul {
public:
    CodeListWindow(int labelWidth, int valueWidth, int listWidth, int chooseCode, QuorvelDw* store,
                   CWnd* owner, std::vector<CString> labels, std::vector<int> kinds,
                   std::vector<int> plainRows, std::vector<int> columnWidths, std::vector<int> columnFields,
                   std::vector<int> columnKinds)
        : CodeListWndModul(K, labelWidth, valueWidth, listWidth, chooseCode, store, owner, std::move(labels),
                           std::move(kinds), std::move(plainRows), std::move(columnWidths),
                           std::move(columnFields), std::move(columnKinds)) {}
};

class CiselnikCenovaKategorieWndModul : public CodeListWindow<CODE_LIST_PRICE_CATEGORIES> {
    using CodeListWindow::CodeListWindow;
};
class CiselnikKategoriiZakaznikuWndModul : public CodeListWindow<CODE_LIST_CUSTOMER_CATEGORIES> {
    using CodeListWindow::CodeListWindow;
};
class CiselnikMarketingovychSkupinWndModul : public CodeListWindow<CODE_LIST_MARKETING_GROUPS> {
    using CodeListWindow::CodeListWindow;
};
class CiselnikMenWndModul : public CodeListWindow<CODE_LIST_CURRENCIES> {
    using CodeListWindow::CodeListWindow;
};
class CiselnikDodavateluWndModul : public CodeListWindow<CODE_LIST_SUPPLIERS> {
    using CodeListWindow::CodeListWindow;
};
class CiselnikKategoriiWndModul : public CodeListWindow<CODE_LIST_STOCK_CATEGORIES> {
    using CodeListWindow::CodeListWindow;
};
class CiselnikMJWndModul : public CodeListWindow<CODE_LIST_UNITS> {
    using CodeListWindow::CodeListWindow;
};
class CiselnikTextuWndModul : public CodeListWindow<CODE_LIST_TEXTS> {
    using CodeListWindow::CodeListWindow;
};

// The whole opening of a code-list window over the store: the class of the kind with its rows,
// columns and choose code, shown, titled, its list's tab stops set, centred and the owner held
// modal once more. The supplier window also gets its frame, export button and the report whose
// title names its printout's viewer. Returns the window (it deletes itself when destroyed).
CodeListWndModul* OpenCodeListWindow(CodeListKind kind, QuorvelDw* store, CWnd* owner);

} // namespace QuorvelUniDLL
