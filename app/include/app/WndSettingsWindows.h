#pragma once
// The settings menu's list windows over the one record of their table: the own company
// (PARAMFIRMA, with the VAT-payer radios) and the invoice parameters (PARAMFAKTURA, with the
// price and rounding radios). Each record change is written first; memory, the working file and
// the main window's notice follow only a successful write, else the radios return.
//
// GUI thread. Created with new; they delete themselves when their window is destroyed and end
// their opener's modal state.
#include <memory>
#include <vector>

#include "app/SettingsRules.h"
#include "lists/QuorvelWndPageList.h"
#include "plat/ctrl.h"

namespace QuorvelUniDLL {

// Keys that would add, find or remove records: swallowed by both windows.
bool IsSwallowedSettingsKey(UINT key, bool ctrl);

class WndAdresaVlastniFirmy : public QuorvelWndPageList {
public:
    WndAdresaVlastniFirmy(QuorvelDw* store, CWnd* owner);
    // Commands 200 (1) and 201 (0): false when the write failed (the radios show the old value).
    bool SetVatPayer(int value);

    CButton yesRadio, noRadio;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnKeyDown(UINT key, UINT repCnt, UINT flags) override;

private:
    void ShowVatPayer(int value);
};

class WndParametryZodedev : public QuorvelWndPageList {
public:
    WndParametryZodedev(QuorvelDw* store, CWnd* owner);
    // A radio pressed: the group's values from the checked radios into cells 4-6, written, then
    // into the current invoice and its working file; false when the write failed.
    bool ApplyChoice(int radioId);

    std::vector<std::unique_ptr<CButton>> radios; // in the order of InvoiceChoiceRadios()

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnKeyDown(UINT key, UINT repCnt, UINT flags) override;

private:
    void ShowChoices();
};

} // namespace QuorvelUniDLL
