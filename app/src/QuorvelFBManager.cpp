// The database manager's window and its set-up wizard.
#include "app/QuorvelFBManager.h"

#include "plat/ui.h"
#include "store/QuorvelConf.h"
#include "store/QuorvelNet.h"
#include "ui/QuorvelInputBox.h"
#include "ui/QuorvelLabelKind.h"
#include "ui/QuorvelNotifyCode.h"

namespace QuorvelUniDLL {

// The destructor sets it back to null when the manager it points to goes.
QuorvelFBManager* gFbManager = nullptr;

namespace {

const char kWizardCaption[] = "Průvodce";

} // namespace

QuorvelFBManager::QuorvelFBManager(CString DatabasePath, CString DatabaseName)
    : QuorvelFBManagerCore(DatabasePath, DatabaseName) {
    // The rectangle holds edges, not sizes: 250 to 630 by 250 to 495 makes a window of 380 by 245.
    // The handle for boxOwner exists only after this call.
    Create(nullptr, "Quorvel", WS_POPUP | WS_OVERLAPPEDWINDOW, RECT{250, 250, 630, 495}, nullptr, nullptr);
    boxOwner = m_hWnd;
}

QuorvelFBManager::~QuorvelFBManager() {
    // Another manager's destruction must leave the pointer to the current one alone.
    if (gFbManager == this)
        gFbManager = nullptr;
}

void QuorvelFBManager::OpenBox(const CString& title, const CString& prompt, int code, bool password,
                               const CString& helpFile, RECT rect) {
    // OnUniChar reads the answer through inputBox, which refers to the latest box only, so a
    // question has to be read before the next one is opened.
    inputBox = new QuorvelInputBox(title, prompt, this, code, password, helpFile, rect, 30, 30, 420, 55);
    inputBox->ShowWindow(SW_SHOW);
    inputBox->CenterWindow();
    inputBox->field.kind = QLK_TEXT;
    inputBox->field.SetFocus();
}

BOOL QuorvelFBManager::OnEraseBkgnd(CDC* dc) {
    RECT r;
    GetClientRect(&r);
    dc->FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
    // Tells Windows that the background is already painted.
    return TRUE;
}

void QuorvelFBManager::PostBackToBox(int code) {
    // Posted, not sent, so the box handles the code after the current handler has moved on. The
    // handlers still read the box's text before calling this.
    if (inputBox && ::IsWindow(inputBox->m_hWnd))
        inputBox->PostMessage(WM_UNICHAR, static_cast<WPARAM>(code), 0);
}

// Returns as soon as the box is open; the 0 says nothing about the answer, which arrives in
// OnUniChar.
int QuorvelFBManager::AskServerName(CString helpFile, bool prefill) {
    OpenBox("Zadejte název nebo IP adresu počítače, na kterém běží váš SQL server Firebird.",
            "Nastavení připojení k vašemu SQL serveru Firebird.", QN_SERVER_NAME_ENTERED, false, helpFile,
            RECT{100, 50, 600, 250});
    if (prefill)
        inputBox->SetInputText("localhost");
    return 0;
}

// enteredServer must be set first, because the title names it.
void QuorvelFBManager::AskDatabaseFolder() {
    CString title;
    title.Format("Zadejte složku, ve které jsou na serveru %s uloženy databáze účetních jednotek.",
                 enteredServer.GetString());
    OpenBox(title, "Složka databází na serveru (vypíše ji instalace serveru).", QN_DATABASE_FOLDER_ENTERED,
            false, CString(), RECT{100, 50, 650, 250});
    // The folder of the settings when it is already a server's, else the server set-up's default.
    const CString& current = settings->DatabasePath;
    // A path such as /srv/data is offered again, while C:\Data gives way to the default folder.
    inputBox->SetInputText(current.Left(1) == "/" ? current : CString(DEFAULT_SERVER_DATABASE_FOLDER));
}

int QuorvelFBManager::UninstallOldServer() {
    const CString& server = settings->server;
    // An empty server name counts as this computer. The station's own address and name are looked
    // up only when the simpler comparisons fail.
    const bool local = server.IsEmpty() || server == "localhost" || server == "127.0.0.1" ||
                       server == QuorvelNet::GetIPAdresLocal() || server == QuorvelNet::GetNameLocalStation();
    if (!local) {
        CString text;
        text.Format("Odinstalování databázového serveru Firebird je třeba provést přímo na počítači kde je "
                    "nainstalován. \n\nV tomto případě je to server s názvem %s.",
                    server.GetString());
        MessageBox(m_hWnd, text, kWizardCaption, MB_OK | MB_ICONINFORMATION);
        // Nothing is uninstalled in either case: -2 stands for a server on another computer, -1
        // for one on this computer, and both follow a message to the user.
        return -2;
    }
    MessageBox(m_hWnd, "Aktualizujte databázový server Firebird na tomto počítači správcem balíčků systému.",
               kWizardCaption, MB_OK | MB_ICONINFORMATION);
    return -1;
}

void QuorvelFBManager::OnUniChar(UINT ch, UINT repCnt, UINT flags) {
    switch (ch) {
    case QN_SERVER_NAME_ENTERED: {
        const CString server = inputBox ? inputBox->GetResultText() : CString();
        PostBackToBox(QN_SERVER_NAME_ENTERED);
        // A name of two characters is refused and the question opens again without a prefilled
        // text; three characters are enough to go on to the folder.
        if (server.GetLength() < 3) {
            MessageBox(m_hWnd, "Neplatný název serveru", kWizardCaption, MB_OK);
            AskServerName(SERVER_NAME_HELP_FILE, false);
            return;
        }
        enteredServer = server;
        AskDatabaseFolder();
        return;
    }
    case QN_DATABASE_FOLDER_ENTERED: {
        CString databaseFolder = inputBox ? inputBox->GetResultText() : CString();
        // Trimmed before the test, so a folder of spaces alone counts as empty and is asked for
        // again.
        databaseFolder.Trim();
        PostBackToBox(QN_DATABASE_FOLDER_ENTERED);
        if (databaseFolder.IsEmpty()) {
            MessageBox(m_hWnd, "Neplatná složka databází", kWizardCaption, MB_OK);
            AskDatabaseFolder();
            return;
        }
        // The folder goes into the settings at the next start (the remote installation's step).
        CString text;
        // The server name is written only once the folder has been saved, and the message names
        // the first file that failed.
        if (!WriteRemoteInstallFile(databaseFolder)) {
            text.Format("Soubor %s nebyl uložen", STATION_REMOTE_INSTALL);
        } else if (!WriteServerNameFile(enteredServer)) {
            text.Format("Soubor %s nebyl uložen", STATION_SERVER_NAME);
        } else {
            text.Format("Při dalším spuštění se program připojí k serveru %s.", enteredServer.GetString());
        }
        MessageBox(m_hWnd, text, kWizardCaption, MB_OK);
        // The program ends after a failed write too. This window is destroyed itself when there is
        // no main window.
        CWnd* main = AfxGetMainWnd();
        (main ? main : this)->DestroyWindow();
        return;
    }
    case QN_ASK_ADMIN_PASSWORD:
        OpenBox("Zadejte heslo", "Zadejte heslo uživatele SYSDBA pro databázi FireBird",
                QN_ADMIN_PASSWORD_ENTERED, true, CString(), RECT{100, 50, 650, 250});
        return;
    case QN_ADMIN_PASSWORD_ENTERED: {
        // The password is taken over in memory before the file is written, and the text is read
        // before the box gets its code back.
        credentials->adminPassword = inputBox ? inputBox->GetResultText() : CString();
        PostBackToBox(QN_ADMIN_PASSWORD_ENTERED);
        if (WriteScrambledStationFile(STATION_ADMIN_PASSWORD, credentials->adminPassword,
                                      QuorvelConfValue("key_admin_password"))) {
            MessageBox(m_hWnd, "Aplikace bude nyní ukončena.\nZměna hesla se projeví při příštím spuštění",
                       "Upozornění", MB_OK);
        } else {
            CString text;
            text.Format("Soubor %s nebyl uložen", STATION_ADMIN_PASSWORD);
            MessageBox(m_hWnd, text, "Upozornění", MB_OK);
        }
        // Closes the manager whether or not the file was saved.
        DestroyWindow();
        return;
    }
    case QN_INPUT_CANCELLED:
        // At a start that found no usable server the manager is the only window: behind the
        // cancelled box it would stay empty, so the program ends as closing it would end it.
        if (AfxGetMainWnd() == this)
            DestroyWindow();
        return;
    default:
        // Codes that are not the wizard's own stay ordinary characters for the frame.
        CFrameWnd::OnUniChar(ch, repCnt, flags);
    }
}

} // namespace QuorvelUniDLL
