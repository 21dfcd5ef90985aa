#pragma once
// The main window: the frame of the invoice form with its menu and the data caption field. It is
// created once by the start-up after the global tables are open, becomes the application's main
// window and lives until the program ends; its destructor releases the shared drawing objects,
// the global tables and the database manager. GUI thread only.
#include "invoice/MainMenu.h"
#include "plat/wnd.h"
#include "ui/QuorvelCLabel.h"

namespace QuorvelUniDLL {

class QuorvelDw;
class QuorvelInputBox;
struct DataMenuContext;

// Menu commands served so far; the other entries stay greyed until their handlers exist.
enum MainWindowCommand : UINT {
    CMD_MAIN_ABOUT = 40028,
    CMD_MAIN_EXIT = 40015,
    CMD_EXIT_BUTTON = 36,
    CMD_SETTINGS_BUTTON = 35,
    CMD_MAIN_SETTINGS = 40039,
    CMD_SWITCH_COMPANY = 157,
};

// The commands of the "Data" and "Síť" menus.
extern const std::vector<UINT> DATA_MENU_COMMANDS;

// The id of the data caption field.
constexpr UINT DATA_CAPTION_FIELD_ID = 103;

class CHlavniOkno : public CFrameWnd {
public:
    // Loads the invoice titles and creates the frame (0, 0)-(945, 730) with its menu.
    CHlavniOkno();
    // Deletes gSharedGdi, then every global table in a fixed order, then destroys the manager.
    ~CHlavniOkno() override;

    // Asks "Ukončit program?": 1 when confirmed, else 0.
    int ConfirmExit();
    // The exit command: asks, and on Yes destroys the main window.
    void OnExit();
    // Shows the data caption ("Data: ...") in the read-only caption field.
    void SetDataCaption(const CString& caption);
    // Command 157: the company menu, held modal; refused without the company-switch right.
    void OnSwitchCompany();
    // Button 35 and menu 40039: the settings menu, held modal.
    void OnSettings();
    // After a company switch: shows the reloaded current invoice in the form.
    void ShowReloadedInvoice();

    QuorvelCLabel dataCaptionField;
    MainMenu menu;
    // The open backup-folder box of "Parametry zálohování" (until it posts its code).
    QuorvelInputBox* backupPathBox = nullptr;
    int companyMenuOpen = 0;  // the company menu is open
    int settingsMenuOpen = 0; // the settings menu is open
    CWnd* companyMenu = nullptr;
    CWnd* settingsMenu = nullptr;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnSysCommand(UINT id, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnUniChar(UINT code, UINT repCnt, UINT flags) override;

private:
    void OnAbout();
    // The "Data" and "Síť" menus: what their commands need of this window, the commands it
    // serves, and the codes their boxes and windows send back.
    DataMenuContext DataContext();
    void PrepareConversionContext();
    BOOL OnDataMenuCommand(UINT id);
    BOOL OnDataMenuCode(UINT code);
};

// Runs the store's destructor and frees it.
void DeleteQuorvelDw(QuorvelDw* store);

} // namespace QuorvelUniDLL
