/*
 * Leads the user through a conversion in a chain of windows. OnConvertOlderData asks for consent
 * and records the source, vyberAdrWin shows the older release's folder and can hand over to the
 * folder picker, and copyAdrWin runs the conversion and then ends the program. The windows pass no
 * data to each other directly: the release is in gConversionSource and the folder in the list that
 * gConversionContext points to. The source must be set before a window is created, because the
 * windows read it while they are being built.
 */
#include "app/ConversionWindows.h"

#include "app/Conversion.h"
#include "app/FolderTree.h"
#include "plat/files.h"
#include "plat/gdi.h"
#include "plat/thread.h"
#include "plat/ui.h"
#include "store/QuorvelDw.h"
#include "store/QuorvelFBManagerCore.h"

namespace QuorvelUniDLL {

// The links to the rest of the program: main window, folder list and callbacks. The code here
// tests each of them before use, so an unset one only drops its step.
ConversionContext gConversionContext;

namespace {

// The main window is held in one modal state from the first conversion window until the user
// continues or gives up, however often the folder picker ran in between.
bool gMainHeld = false;

// Modal state is counted by the frame, so a second Begin would need a second End. The flag keeps
// it to one pair even though OpenConversionWindow can run several times in one conversion.
void HoldMainWindow() {
    if (!gMainHeld && gConversionContext.mainWindow) {
        gConversionContext.mainWindow->BeginModalState();
        gMainHeld = true;
    }
}

// The flag is cleared even when the main window is already gone, so that a later conversion can
// hold a new one.
void ReleaseMainWindow() {
    if (gMainHeld && gConversionContext.mainWindow && ::IsWindow(gConversionContext.mainWindow->m_hWnd)) {
        gConversionContext.mainWindow->EndModalState();
        gConversionContext.mainWindow->SetActiveWindow();
    }
    gMainHeld = false;
}

const char* CommandCaption(int source) {
    return source == CONVERSION_FROM_VERSION5 ? "Převod dat z verze 5 do verze 6"
                                              : "Převod dat z verze Lumo do verze 6";
}

} // namespace

// The folder the conversion really reads from. It is empty when no source is chosen, when there is
// no list or when the list is too short; entry 7 of Lumo 1, for example, needs at least 8 folders.
CString ConversionSourceFolderText() {
    const int entry = ConversionFolderEntry(gConversionSource);
    std::vector<CString>* folders = gConversionContext.priorReleaseFolders;
    if (entry < 0 || !folders || entry >= static_cast<int>(folders->size()))
        return CString();
    return (*folders)[entry];
}

// For display only: the path goes through plat::ShownPath and should not be stored or passed to
// file calls in place of ConversionSourceFolderText.
CString ShownConversionSourceFolder() {
    const CString folder = ConversionSourceFolderText();
    return folder.IsEmpty() ? folder : plat::ShownPath(folder);
}

// Overwrites the list entry in place, so the next ConversionSourceFolderText returns the new
// folder. Without a source or a fitting entry the call does nothing.
void SetConversionSourceFolder(const CString& folder) {
    const int entry = ConversionFolderEntry(gConversionSource);
    std::vector<CString>* folders = gConversionContext.priorReleaseFolders;
    if (entry >= 0 && folders && entry < static_cast<int>(folders->size()))
        (*folders)[entry] = folder;
}

void OnConvertOlderData(int source) {
    const char* caption = CommandCaption(source);
    HWND owner = gConversionContext.mainWindow ? gConversionContext.mainWindow->m_hWnd : nullptr;
    if (MessageBox(
            owner,
            "Při převodu dat budou přepsána všechna data aktuální firmy.\nPřed spuštěním převodu dat data "
            "zálohujte !\nOpravdu pokračovat v převodu dat?",
            caption, MB_YESNO) != IDYES) {
        MessageBox(owner, "Převod dat nebyl proveden.\nData nebyla změněna.", caption, MB_OK);
        if (gConversionContext.focusInvoiceNumber)
            gConversionContext.focusInvoiceNumber();
        return;
    }
    // Set only after the user agreed, so a refusal leaves the source as it was, and set before the
    // window opens, because its OnCreate looks up the folder by it.
    gConversionSource = source;
    OpenConversionWindow(nullptr);
}

// Opens the folder window, for the first time with nullptr or again with a text to show. The text
// replaces only what the field displays; the conversion takes its folder from the list, so a new
// choice has to go through SetConversionSourceFolder as well.
void OpenConversionWindow(const CString* text) {
    HoldMainWindow();
    auto* window = new vyberAdrWin();
    if (text)
        window->folderField.SetWindowText(*text);
    window->ShowWindow(SW_SHOWNORMAL);
    window->UpdateWindow();
}

// ---------------------------------------------------------------------------------------------

vyberAdrWin::vyberAdrWin() {
    Create(nullptr, "Převod dat z nižších verzí", WS_CAPTION | WS_BORDER, RECT{0, 0, 500, 200},
           gConversionContext.mainWindow);
    CenterWindow();
}

// Runs inside Create, before the constructor returns, which is why OpenConversionWindow can write
// to folderField right after new. The last argument of each button is its command number, and
// OnCommand must use the same ones.
int vyberAdrWin::OnCreate(LPCREATESTRUCT cs) {
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    folderField.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE, RECT{30, 15, 460, 50}, this, 4);
    folderField.SetWindowText(ShownConversionSourceFolder());
    endButton.Create("Ukončit převod", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, RECT{40, 120, 160, 150}, this,
                     3);
    changeButton.Create("Změnit adresář", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, RECT{185, 120, 305, 150},
                        this, 2);
    continueButton.Create("Pokračovat", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, RECT{330, 120, 450, 150}, this,
                          1);
    return 0;
}

void vyberAdrWin::OnPaint() {
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
    dc.SetBkMode(TRANSPARENT);
    const CString text = gConversionSource == CONVERSION_FROM_LUMO1 ? "Vyberte adresář s daty verze Lumo 1"
                                                                    : "Vyberte adresář s daty verze 5";
    dc.TextOut(30, 75, text, text.GetLength());
}

// Dispatches by the numbers given in OnCreate: 1 continues, 2 changes the folder, 3 ends.
// Notifications of other kinds, such as those of the edit field, are reported as not handled.
BOOL vyberAdrWin::OnCommand(WPARAM wParam, LPARAM) {
    if (HIWORD(wParam) != BN_CLICKED)
        return FALSE;
    switch (LOWORD(wParam)) {
    case 1:
        OnContinue();
        return TRUE;
    case 2:
        OnChangeFolder();
        return TRUE;
    case 3:
        OnEndConversion();
        return TRUE;
    default:
        return FALSE;
    }
}

// Gives up the conversion. The main window is released before this one is destroyed, so it is
// enabled again and can take the activation. The closing event is posted, not sent, so the main
// window handles it after this method has returned.
void vyberAdrWin::OnEndConversion() {
    gConversionSource = CONVERSION_NONE;
    ReleaseMainWindow();
    if (gConversionContext.mainWindow)
        gConversionContext.mainWindow->PostMessage(WM_UNICHAR, EV_CONVERSION_CLOSED, 0);
    DestroyWindow();
}

// The main window stays held while the picker is open, and gConversionSource stays set so that the
// picker's choice can reach the right entry. After DestroyWindow no member of this window is used.
void vyberAdrWin::OnChangeFolder() {
    DestroyWindow();
    auto* picker = new zmenaAdrWin();
    picker->ShowWindow(SW_SHOWNORMAL);
    picker->UpdateWindow();
}

// Ends the hold that the first conversion window began. The folder is not passed on; copyAdrWin
// looks it up again when the run starts.
void vyberAdrWin::OnContinue() {
    DestroyWindow();
    ReleaseMainWindow();
    auto* window = new copyAdrWin();
    window->ShowWindow(SW_SHOWNORMAL);
    window->UpdateWindow();
}

// ---------------------------------------------------------------------------------------------

copyAdrWin::copyAdrWin() {
    Create(nullptr,
           gConversionSource == CONVERSION_FROM_LUMO1 ? "Převod dat z verze Lumo 1" : "Převod dat z verze 5",
           WS_CAPTION | WS_BORDER, RECT{0, 0, 350, 250}, gConversionContext.mainWindow);
    CenterWindow();
}

// Button number 3 means "begin" here, while in vyberAdrWin the same number ends the conversion.
int copyAdrWin::OnCreate(LPCREATESTRUCT cs) {
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    textField.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE, RECT{15, 10, 315, 170}, this, 1);
    textField.SetWindowText("Stiskem tlačítka zahájíte převod dat");
    beginButton.Create("Zahájit", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, RECT{15, 180, 315, 210}, this, 3);
    return 0;
}

void copyAdrWin::OnPaint() {
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
}

BOOL copyAdrWin::OnCommand(WPARAM wParam, LPARAM) {
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == 3) {
        OnBegin();
        return TRUE;
    }
    return FALSE;
}

// Without one of the two known sources the button does nothing, which also holds after a run has
// reset the source.
void copyAdrWin::OnBegin() {
    if (gConversionSource == CONVERSION_FROM_LUMO1 || gConversionSource == CONVERSION_FROM_VERSION5)
        ConvertOlderData();
}

// Runs the conversion on the window's own thread and then ends the program, whether or not the run
// succeeded. The modal state begun here is not ended, as no further work in the program is to
// follow.
void copyAdrWin::ConvertOlderData() {
    BeginModalState();
    const int source = gConversionSource;
    {
        // The inner block limits the wait cursor: its destructor restores the normal one before
        // the closing message.
        CWaitCursor wait;
        failures.clear();
        const bool ok = RunConversion(source, ConversionSourceFolderText(), GetCurrentFolder(), failures);
        // Each failure is shown in a box of its own first; the same texts then stay together in
        // the text field.
        for (const CString& message : failures)
            AfxMessageBox(message, MB_OK);
        beginButton.SetWindowText("Hotovo");
        if (ok) {
            textField.SetWindowText(ConversionDoneText(source));
            SetWindowText(ConversionDoneCaption(source));
        } else {
            CString list;
            for (const CString& message : failures)
                list += message + "\n";
            textField.SetWindowText(list);
        }
        // Repaints at once, since the Sleep that follows handles no messages and the result would
        // otherwise not be drawn yet.
        UpdateWindow();
    }
    Sleep(200);
    MessageBox(m_hWnd,
               "Program bude nyní ukončen. Při dalším spuštění budete pracovat již s převedenými daty.",
               "Převod dat", MB_OK);
    // The merged station files were written before the run returned; saves of other stores
    // finish before the program ends.
    while (gDwSaveRunning)
        Sleep(25);
    // Reset only now because ConversionSourceFolderText needs the source during the run. The texts
    // above use the local copy.
    gConversionSource = CONVERSION_NONE;
    if (gConversionContext.endProgram)
        gConversionContext.endProgram();
    else if (gConversionContext.mainWindow)
        gConversionContext.mainWindow->DestroyWindow();
}

} // namespace QuorvelUniDLL
