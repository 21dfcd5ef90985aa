#pragma once
// The paged list window: a list box of a store's shown records, a detail panel with one label
// and typed field per store column, a button row, a "Vybrat" check box for the chosen flag,
// local menus, search, the chosen-records filter, export and printout. Derived windows supply
// the store, the rows and the list columns and override the hooks.
//
// GUI thread only. Created with new; it deletes itself when its window is destroyed. While it is
// open its opener is in the frame's modal state (the opener begins it, the destructor ends it).

#include <utility>
#include <vector>

#include "lists/QuorvelTableSource.h"
#include "plat/ctrl.h"
#include "plat/wnd.h"
#include "store/QuorvelDw.h"
#include "ui/PageListRules.h"
#include "ui/QuorvelCButton.h"
#include "ui/QuorvelCLabel.h"
#include "ui/QuorvelCList.h"
#include "ui/QuorvelGDI.h"
#include "ui/QuorvelInputBox.h"
#include "ui/QuorvelToolTipCtrl.h"
#include "ui/QuorvelWndMistniMenu.h"
#include "ui/StoreViews.h"

class QuorvelDocument;

namespace QuorvelUniDLL {

// Five texts; the paged list keeps its toggle captions in strings 2 to 5.
struct CaptionStrings {
    CString string1;
    CString string2;
    CString string3;
    CString string4;
    CString string5;
};

// One local menu: its button caption and width, its entries and their key codes, its schemes
// and layout (1 to 3 button columns).
struct LocalMenuDefinition {
    CString caption;
    int buttonWidth = 0;
    std::vector<CString> captions;
    std::vector<int> keyCodes;
    CString backgroundScheme;
    CString textScheme;
    int layout = 1;
};

class QuorvelWndPageList : public CFrameWnd, public StoreView {
public:
    class wndMistniMenu : public QuorvelWndMistniMenu {
    public:
        using QuorvelWndMistniMenu::QuorvelWndMistniMenu;
    };

    // Label, value and list widths in pixels; list columns TAB-separated, the window at (50, 50).
    QuorvelWndPageList(int labelWidth, int valueWidth, int listWidth, int chooseCode, QuorvelDw* store,
                       CWnd* owner, std::vector<CString> labels, std::vector<int> kinds,
                       std::vector<int> plainRows, std::vector<int> columnWidths,
                       std::vector<int> columnFields, std::vector<int> columnKinds);
    // List column w shows store column w by the kind of row w, unpadded, "¤"-separated; the window
    // at the owner's top-left corner.
    QuorvelWndPageList(int labelWidth, int valueWidth, int listWidth, int chooseCode, QuorvelDw* store,
                       CWnd* owner, std::vector<CString> labels, std::vector<int> kinds,
                       std::vector<int> plainRows);
    ~QuorvelWndPageList() override;

    // A re-read of the store in place: the list leaves a search and shows the new rows.
    const QuorvelDw* ViewedStore() const override { return store; }
    void OnStoreReread() override;
    // The store is being deleted: the window shows and writes nothing more of it.
    void OnStoreReleased() override;

    // --- Hooks, in slot order; the defaults do nothing (CanClose returns 2).
    virtual void OnNewRecord();
    virtual void BeforeNewRecord();
    virtual int CanClose();
    virtual void OnRecordAppended();
    virtual void BeforePasteRecord();
    virtual void OnSearchChanged();
    virtual void BeforeSearchOrReport();
    virtual void AfterReportShown();
    virtual void AfterDeleteRecord();
    virtual void BeforeDeleteRecord();
    virtual void OnCurrentRecordShown();
    virtual void BuildOwnPrintout();
    virtual void PaintExtra(CDC* dc);

    // --- Set-up.
    void SetDetailPanelFrame(int left, int top, int right, int bottom);
    void SetExportButtonMode(int mode);
    void SetDetailTabOrder(std::vector<int> rows);
    void HideDetailRow(int row);
    void SetDetailRowReadOnly(int row);
    // The caption of the detail row stands right-aligned against its field.
    void SetDetailLabelRightAligned(int row);
    void SetOverviewMenu(CString caption, int buttonWidth, int layout, std::vector<CString> captions,
                         std::vector<int> keyCodes);
    void SetExtraMenu(CString caption, int buttonWidth, int layout, std::vector<CString> captions,
                      std::vector<int> keyCodes);

    // --- Display.
    void NaplnList();
    void NaplnListFound();
    void RefreshCurrentLine();
    void ShowCurrentRecord();
    // What row's field shows of the current record (texts: its GetCurrentRecord texts).
    CString CurrentRecordFieldText(const std::vector<CString>& texts, int row) const;
    void ShowRecordPosition();
    void StoreDetailPanel();
    // Before a command acts on the shown record or leaves it: the panel's pending edit is taken as
    // leaving its field takes it and the record stored; false when a field refused its text (its
    // box shown, the focus in it): the command is not to run.
    bool TakePanelEdit();
    bool SelectRecordByIndex(int index);

    // --- Commands.
    int OnButZavrit();
    void OnButNovy();
    void OnButNajit();
    void OnButNehledat();
    void OnButSmazat();
    void OnButJenVybrane();
    void OnChosenBoxClicked();
    int DeleteCurrentRecord();
    int AppendEmptyRecord();
    void PasteCopiedRecord();
    int FilterByColumnValue(CString text, int column);
    int ShowEveryRecord();
    void UlozData();
    void Cekadlo();
    void OpenExportWindow();
    void OpenOverviewMenu();
    void OpenExtraMenu();

    // --- Printout.
    void setSestava(CString title, std::vector<CString> titles, std::vector<int> fields, int spacing);
    void SetSestavaOffsets(std::vector<int> offsets);
    CString BuildSestavaText();
    void OnButSestava();
    void ShowOwnPrintout();

    void OnUniChar(UINT code, UINT repCnt, UINT flags) override;
    void OnKeyDown(UINT key, UINT repCnt, UINT flags) override;

    // --- Members.
    CWnd* owner = nullptr;
    CString listToolTip =
        "Pro výběr položky dvakrát klikněte levým tlačítkem myši, nebo stiskněte klávesu Enter.";
    RECT windowRect{0, 0, 0, 0};
    QuorvelCList list;
    std::vector<int> columnKinds;
    int* columnFields = nullptr;
    int* rowOrder = nullptr;
    CaptionStrings captions;
    QuorvelCLabel* valueFields = nullptr;
    QuorvelCLabel* nameLabels = nullptr;
    int rowCount = 0;
    QuorvelGDI* gdi = nullptr;
    CButton chosenBox;
    // The generic report's viewer while it is open.
    QuorvelDocument* reportWindow = nullptr;
    QuorvelDocument* documentViewer = nullptr;
    QuorvelCLabel statusLine;
    QuorvelDw* store = nullptr;
    char separator = '\t';
    PageListReport report;
    int restoreShownOnClose = 1;
    int printoutKeyMode = 1;
    int toolTips = 1;
    QuorvelInputBox* searchBox = nullptr;
    QuorvelToolTipCtrl toolTip;
    int rememberedIndex = -1;
    CStatic buttonFrame;
    QuorvelCButton closeButton, newButton, searchButton, endSearchButton, printoutButton, deleteButton,
        chosenOnlyButton, exportButton, overviewButton, extraButton;
    int lastArmedRow = 0;
    int closeAfterChoose = 0;
    int newRecordEntry = 0;
    int searchMode = 0;
    int dataChanged = 0;
    int newRecordPending = 0;
    std::vector<int> columnWidths;
    int chosenOnly = 0;
    int columnWidthsGiven = 0;
    int focusInPanel = 0;
    CWnd* focusReturn = nullptr;
    int detailFrameOn = 0;
    RECT detailFrame{0, 0, 0, 0};
    CString lastSearchText;
    std::vector<CString> labelTexts;
    int labelWidth = 0, valueWidth = 0, listWidth = 0;
    int chooseCode = 99999;
    CString reportTitle = "Seznam";
    CString ownPrintoutText;
    CString reportWindowTitle;
    QuorvelTableSource* tableSource = nullptr;
    wndMistniMenu* overviewMenu = nullptr;
    wndMistniMenu* extraMenu = nullptr;
    LocalMenuDefinition overviewDefinition, extraDefinition;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnPaint() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnSysCommand(UINT id, LPARAM lParam) override;
    // The list's columns: record fields, kinds and the widths their texts are padded to.
    const PageListColumns& ListColumns() const { return columns_; }
    // Writes a column of the record with the index that the user changed (SQL mode; the record
    // holds the new value), asking which value stays where another station changed it meanwhile:
    // 0 written or nothing to write, 1 the stored value kept (the record holds it), -1 not written
    // (shown), -2 the window or its store went while the question was open (the answer given is
    // carried out all the same: "keep my value" is written on the database without the store, and
    // where the table holds yet another value by then, the user is told it was not stored; nothing
    // more may touch the window). A window being destroyed asks nothing: the stored value stays.
    int StoreChangedColumn(int index, int column);
    // The question of a column another station changed: its caption, the stored value, the own
    // (which is also given back as the field shows it).
    CString ConflictQuestion(int column, const QuorvelDwColumnConflict& conflict, CString& own);

private:
    void Construct(int L, int V, int W, int code, QuorvelDw* storeIn, CWnd* ownerIn,
                   std::vector<CString> labels, std::vector<int> kinds, std::vector<int> plainRows,
                   bool fullForm);
    void FinishConstruction();
    void Refill();
    void NewRecord();
    void AskNextNewRecord();
    void EndNewRecordEntry();
    void OnTabKey();
    void RunSearch();
    // The save of the close paths (file mode): true when the store is a record file.
    bool SaveBeforeClosing();
    void ShowMenu(const LocalMenuDefinition& definition, wndMistniMenu*& open);
    void CreateMenuButton(QuorvelCButton& button, int id, const CString& caption, RECT rect);
    void Tip(CWnd& control, const char* text);
    void SelectLine(int line);
    int Box(const char* text, const char* caption, UINT type);
    // The caption of the column's detail row, without its colon.
    CString ConflictLabel(int column) const;
    // Says, in a box without owner, that the value the user chose to keep (as the field showed it)
    // was not stored: the list went meanwhile and the table holds another station's value.
    static void TellKeptValueNotStored(const CString& label, const CString& own);
    bool IsSql() const;
    int CurrentLinePosition() const;
    std::vector<int> plainRows_;
    std::vector<QuorvelCLabel*> group_;
    std::vector<int> detailKinds_;
    PageListColumns columns_;
    bool fullForm_ = true;
    // A new record the user leaves without input leaves no row: F2 remembers it as its defaults
    // left it (cells and the fields' texts); ending the entry, closing the window or a next new
    // record drops it again, from the table when its defaults were written, and from the list.
    void RememberNewRecord();
    // True when the field of the row shows other than it showed after the defaults (input not
    // yet stored); a relation's field never counts.
    bool NewRecordFieldTyped(int row) const;
    bool NewRecordFieldsTyped() const;
    // Drops the remembered record when it is as its defaults left it (and, with the fields
    // counted, no field was typed into): true when it went. The list then shows the record the
    // user chose, else the one current before F2.
    bool DropUntouchedNewRecord(bool countFields);
    // The close paths: a new record without input goes.
    void LeaveNewRecordOnClose();
    std::vector<CString> NewRecordCellTexts() const;
    int untouchedNewIndex_ = -1;
    int indexBeforeNew_ = -1;
    std::vector<CString> untouchedCells_;
    std::vector<CString> untouchedFields_;
    // Set from "Další nový záznam ?" until the window has worked off what was queued meanwhile:
    // the Tab that left the armed last field, and the leaving of that field when the box takes
    // the keyboard from it. Both belong to the question already asked.
    bool questionAsked_ = false;
    // Set when the window's destruction began: it shows no more questions.
    bool destroying_ = false;
    // While "Změna z jiné stanice" waits for its answer, what reaches the window of keys, commands,
    // the close box and codes (an Esc its field posted before the box) waits too: it is posted
    // again, in order, once the question is answered, so a close never drops the edit asked about.
    struct HeldMessage {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    int conflictQuestions_ = 0;
    // The record key and column of each such question open: a store of the panel meanwhile (the
    // window destroyed while it stands) leaves that column to its answer.
    std::vector<std::pair<int, int>> askedColumns_;
    std::vector<HeldMessage> heldMessages_;
    bool HoldDuringQuestion(UINT message, WPARAM wParam, LPARAM lParam);
    void PostHeldMessages();
};

// Opens the document viewer on a KMX document text with the title; the owner's large icon is
// copied to it. The viewer deletes itself when it is closed.
void ShowDocumentWindow(CString title, CString documentText, CWnd* owner);
// Opens the document viewer on a list's report: the row/cell mark-up laid out as a document
// under the heading, titled with the title, centred over the owner with its large icon. Its
// closing posts QN_REPORT_CLOSED to the owner and ends the owner's modal state.
QuorvelDocument* ShowListReport(const CString& title, const CString& heading, const CString& markup,
                                CWnd* owner);

} // namespace QuorvelUniDLL
