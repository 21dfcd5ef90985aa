#pragma once
// A frame window for the control tests: it records the event codes (WM_UNICHAR) and the keys
// (WM_KEYDOWN) its controls post to it, and checks that no message box came unexpected.

#include <vector>

#include <gtest/gtest.h>

#include "plat/testing.h"
#include "plat/ui.h"
#include "plat/wnd.h"

class TestOwner : public CFrameWnd {
public:
    TestOwner() { Create(nullptr, "Vlastník", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{20, 20, 720, 620}); }
    std::vector<UINT> codes;
    std::vector<UINT> keys;
    std::vector<WPARAM> commands;
    // Codes and keys in the order they came, a key as KEY_MARK plus its code.
    static constexpr UINT KEY_MARK = 0x10000;
    std::vector<UINT> sequence;

protected:
    void OnUniChar(UINT ch, UINT, UINT) override {
        codes.push_back(ch);
        sequence.push_back(ch);
    }
    void OnKeyDown(UINT ch, UINT, UINT) override {
        keys.push_back(ch);
        sequence.push_back(KEY_MARK + ch);
    }
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
        commands.push_back(wParam);
        return TRUE;
    }
    void PostNcDestroy() override {}
};

// The fixture: an owner window, a scripted responder and pumping of posted messages.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        owner = new TestOwner();
        owner->ShowWindow(SW_SHOW);
        plat::PumpMessages(0);
    }
    void TearDown() override {
        plat::PumpMessages(0);
        if (::IsWindow(owner->m_hWnd))
            owner->DestroyWindow();
        delete owner;
        EXPECT_TRUE(responder.Unexpected().empty()) << responder.Unexpected().front().textUtf8;
    }
    static void Pump() { plat::PumpMessages(0); }

    plat::ScriptedResponder responder;
    plat::ScopedResponder scoped{responder};
    TestOwner* owner = nullptr;
};
