#pragma once
// A scripted responder whose print dialog is cancelled unless a PDF file was scripted for it;
// it counts the dialogs shown.

#include <string>

#include "plat/ui.h"

class PrintResponder : public plat::ScriptedResponder {
public:
    void PrintTo(const std::string& pdfPathUtf8) {
        ScriptedResponder::PrintTo(pdfPathUtf8);
        ++scripted;
    }
    void PrintToProposedFile() {
        ScriptedResponder::PrintToProposedFile();
        ++scripted;
    }
    plat::PrintChoice PrintDialog(const plat::PrintRequest& request) override {
        ++dialogs;
        if (scripted == 0)
            return plat::PrintChoice();
        --scripted;
        return ScriptedResponder::PrintDialog(request);
    }
    int scripted = 0;
    int dialogs = 0;
};
