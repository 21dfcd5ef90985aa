#pragma once
// The input box: one typed field with a prompt, "Storno" and "Použít" (and "Nápověda" when a
// help file exists), modal towards its owner. "Použít" or Enter posts the caller's event code
// to the owner, which reads the text and posts the code back to close the box; "Storno" or Esc
// posts QN_INPUT_CANCELLED (9999) and closes it. The text-edit window edits one longer text.

#include "plat/ctrl.h"
#include "plat/wnd.h"
#include "ui/QuorvelCLabel.h"
#include "ui/QuorvelGDI.h"

namespace QuorvelUniDLL {

class QuorvelInputBox : public CFrameWnd {
public:
    QuorvelInputBox(const CString& caption, const CString& prompt, CWnd* owner, int eventCode, bool password,
                    const CString& helpFile, RECT rect, int left, int top, int right, int bottom);

    // The accepted text; empty until "Použít".
    CString GetResultText() const { return resultText; }
    CString GetEditText() const { return field.GetText(); }
    // Puts the text into the field and selects all of it.
    void SetInputText(const CString& text);
    // Widens the box, and its field with it, so that the whole prompt shows (a prompt that names a
    // path of this system may be longer than the box was made for); a prompt that fits changes
    // nothing.
    void WidenToPrompt();

    CString resultText;
    QuorvelCLabel field;
    int eventCode;
    int promptOffset = 10;
    CString prompt;
    CWnd* owner;
    int margin = 5;
    RECT innerRect{0, 0, 0, 0};
    RECT clientRect{0, 0, 0, 0};
    RECT fieldRect;
    CButton stornoButton;
    CButton pouzitButton;
    CButton napovedaButton;
    CString helpFile;
    QuorvelGDI gdi;
    BYTE password;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnPaint() override;
    void OnSize(UINT type, int cx, int cy) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnKeyDown(UINT ch, UINT repCnt, UINT flags) override;
    void OnUniChar(UINT ch, UINT repCnt, UINT flags) override;
    void OnDestroy() override;

private:
    void Accept();
    void Cancel();
    CFont fieldFont_;
};

class QuorvelEditTextWnd : public CFrameWnd {
public:
    QuorvelEditTextWnd(const CString& caption, const CString& text, int width, int height, int eventCode,
                       int maxLength);
    ~QuorvelEditTextWnd() override;

    CButton acceptButton;
    CButton cancelButton;
    int left = 50;
    int top = 50;
    int buttonWidth = 115;
    int buttonHeight = 25;
    int buttonGap = 5;
    int width;
    int height;
    QuorvelCLabel field;
    CWnd* owner = nullptr; // set by the caller after construction
    CString text;
    int eventCode;
    int maxLength;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnPaint() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnKeyDown(UINT ch, UINT repCnt, UINT flags) override;

private:
    void PostAccept();
};

// The list windows' search box ("Hledání"): shown, centred over the owner, a text field; it posts
// QN_SEARCH_TEXT_ENTERED to the owner when a text is accepted.
QuorvelInputBox* OpenSearchBox(CWnd* owner);

} // namespace QuorvelUniDLL
