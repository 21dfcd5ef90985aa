#pragma once
// The documents control panel "Ovládací panel dokladů" beside the viewer of an invoice printout:
// the invoice title, the common upper and lower texts, TEXT 1 and TEXT 2, logo and stamp (on,
// off, load), the customer's e-mail text, the print language and the bank accounts, and the
// invoice sent as an HTML page. It changes the stores and globals itself and posts
// EV_DOCUMENT_REBUILD or EV_DOCUMENT_PICTURES_CHANGED to the main window, which rebuilds the
// shown document.
//
// GUI thread. Created with new, it deletes itself when its window is destroyed; the window-less
// object of the HTML e-mail lives on the stack.
#include "app/AppGlobals.h"
#include "plat/wnd.h"
#include "ui/QuorvelCButton.h"
#include "ui/QuorvelCLabel.h"
#include "ui/QuorvelToolTipCtrl.h"

namespace QuorvelUniDLL {

// The longest common upper or lower text.
constexpr int PANEL_TEXT_LIMIT = 1000;

class SestavaPanelFA : public CFrameWnd {
public:
    enum : UINT {
        ID_TITLES = 2,
        ID_BANK = 3,
        ID_HEADER_TEXT = 4,
        ID_TEXT1 = 5,
        ID_TEXT2 = 6,
        ID_FOOTER_TEXT = 7,
        ID_SEND_HTML = 8,
        ID_LANGUAGE = 9,
        ID_EMAIL = 10,
        ID_LOGO_OFF = 11,
        ID_LOGO_ON = 12,
        ID_LOGO_LOAD = 13,
        ID_LOGO_PATH = 14,
        ID_STAMP_OFF = 15,
        ID_STAMP_ON = 16,
        ID_STAMP_LOAD = 17,
        ID_STAMP_PATH = 18,
    };
    static constexpr int BUTTON_COUNT = 12;

    // The panel over the owner (the viewer), shown by the caller.
    explicit SestavaPanelFA(CWnd* owner);
    // The data only, without a window (for SendInvoiceHtml).
    SestavaPanelFA();

    // The title, the customer's and recipient's positions, the document date and the four rates.
    void InitData();
    // Writes "Faktura.htm" and prepares the mail draft to the customer.
    void SendInvoiceHtml();

    void OnInvoiceTitles();
    void OnEditHeaderText();
    void OnEditText1();
    void OnEditText2();
    void OnEditFooterText();
    void OnLogoOff();
    void OnLogoOn();
    void OnLoadLogo();
    void OnStampOff();
    void OnStampOn();
    void OnLoadStamp();
    void OnBankAccounts();
    void OnChooseReportLanguage();
    // The picker's choice (EV_PICTURE_FILE_CHOSEN).
    void OnPictureChosen();

    QuorvelToolTipCtrl toolTip;
    CString InvoiceTitle;
    QuorvelCButton buttons[BUTTON_COUNT];
    QuorvelCLabel EmailField, LogoPathField, StampPathField;
    CWnd* bankWindow = nullptr;
    CWnd* TextEditor = nullptr;
    CWnd* titlesWindow = nullptr;
    CWnd* PicturePicker = nullptr;
    int DocumentDate = 0;
    int CustomerPosition = -1;
    int RecipientPosition = -1;
    CWnd* OwnerWindow = nullptr;
    double RateBasic = 0, RateReduced = 0, RateSecondReduced = 0, RateZero = 0;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnPaint() override;
    void OnChar(UINT ch, UINT repCnt, UINT flags) override;
    void OnKeyDown(UINT key, UINT repCnt, UINT flags) override;
    void OnUniChar(UINT code, UINT repCnt, UINT flags) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void StyleButtons();
    void SetFieldFonts();
    void FillFields();
    // Cell 1 of the picture's station record and its global flag, then 2229.
    void SwitchPicture(int record, int& flag, int on);
    // The file dialog for a picture; on OK the path into its field, record and global.
    void LoadPicture(int record, QuorvelCLabel& field, CString& path);
    void OpenTextEditor(const char* caption, const CString& text, int width, int height, int code,
                        int maxLength);
    // The editor's text, the editor closed; "" without one.
    CString TakeEditorText();
    // Column 2 or 3 of the invoice parameters' record 0 in the database.
    void StoreCommonText(int column, const CString& text);
    void OnFieldsChanged();
    void PostToMain(UINT code);
    HWND window_ = nullptr;
};

} // namespace QuorvelUniDLL
