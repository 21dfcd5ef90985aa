#pragma once
// The windows of the conversion of older-release data: the conversion window vyberAdrWin (the
// older installation's folder; continue, change it, or give up) and the copy window copyAdrWin
// (runs the conversion, then ends the program). The folder picker is zmenaAdrWin (FolderTree.h).
//
// GUI thread. The main window supplies its part through gConversionContext before a command.
#include <functional>
#include <vector>

#include "plat/ctrl.h"
#include "plat/wnd.h"
#include "ui/QuorvelCButton.h"

namespace QuorvelUniDLL {

// Sent to the main window by "Ukončit převod".
constexpr int EV_CONVERSION_CLOSED = 5004;

// What the conversion needs of the main window.
struct ConversionContext {
    CFrameWnd* mainWindow = nullptr;
    // The older installation folders (ten entries; 2 release 5, 7 Lumo 1), kept for the run.
    std::vector<CString>* priorReleaseFolders = nullptr;
    // Puts the focus into the invoice-number field.
    std::function<void()> focusInvoiceNumber;
    // Ends the program through its normal shutdown with exit code 0 (default: destroys the main
    // window, which ends the message loop).
    std::function<void()> endProgram;
};
extern ConversionContext gConversionContext;

// The source folder of gConversionSource, empty without one.
CString ConversionSourceFolderText();
// The same folder as this system's path, for the fields that show it (empty stays empty).
CString ShownConversionSourceFolder();
void SetConversionSourceFolder(const CString& folder);

// Commands 40102 (release 5) and 40103 (Lumo 1): the question, then the conversion window.
void OnConvertOlderData(int source);
// Creates the conversion window (main window held modal once); text, when given, goes into its
// folder field.
void OpenConversionWindow(const CString* text);

class vyberAdrWin : public CFrameWnd {
public:
    vyberAdrWin();

    CRichEditCtrl folderField;
    CButton endButton;
    CButton changeButton;
    CButton continueButton;

    void OnContinue();
    void OnChangeFolder();
    void OnEndConversion();

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnPaint() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

class copyAdrWin : public CFrameWnd {
public:
    copyAdrWin();

    CRichEditCtrl textField;
    QuorvelCButton beginButton;
    // The failures of the last run, as the field lists them.
    std::vector<CString> failures;

    void OnBegin();
    // Runs the conversion; on success shows the final texts, else lists the failures; the
    // program then ends through gConversionContext.endProgram.
    void ConvertOlderData();

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnPaint() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

} // namespace QuorvelUniDLL
