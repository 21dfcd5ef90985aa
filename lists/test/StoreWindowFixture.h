#pragma once
// The fixture of the list window tests: an owner window, a scripted responder, a fresh "data"
// folder with the icons, stores that live until every window of the test is gone, and keys and
// commands sent to a window.

#include <memory>
#include <string>
#include <vector>

#include "DwFixture.h"
#include "TestOwner.h"
#include "plat/files.h"
#include "ui/Resources.h"

class StoreWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        plat::DeleteFolder("data");
        CreateDirectory("data");
        CopyMissingResources(std::string(QV_SOURCE_DIR) + "/ui/resources", plat::DataFolder(), "Icons");
    }
    void TearDown() override {
        for (HWND h : opened)
            if (CWnd* w = CWnd::FromHandle(h))
                w->DestroyWindow();
        Pump();
        dwtest::FinishSaves();
        stores.clear();
        WindowTest::TearDown();
    }
    QuorvelUniDLL::QuorvelDw* Keep(std::unique_ptr<QuorvelUniDLL::QuorvelDw> store) {
        stores.push_back(std::move(store));
        return stores.back().get();
    }
    // Posted messages post further ones (a list's Enter, its choice, the owner's notice): a few
    // rounds let such chains finish on a loaded machine too.
    static void Pump() {
        for (int round = 0; round < 4; ++round)
            plat::PumpMessages(0);
    }
    static void Key(CWnd* wnd, UINT vk) {
        wnd->SendMessage(WM_KEYDOWN, vk, 0);
        Pump();
    }
    static void Command(CWnd* wnd, int id) {
        wnd->SendMessage(WM_COMMAND, static_cast<WPARAM>(id), 0);
        Pump();
    }

    std::vector<HWND> opened;
    std::vector<std::unique_ptr<QuorvelUniDLL::QuorvelDw>> stores;
};
