#pragma once
// Window tests on a running company: a data folder prepared once per process by a first start on
// the template database, copied per test, and the application started on the copy with its main
// window (signed in as "Admin" without a password).
#include <filesystem>
#include <memory>
#include <string>

#include "AppFixture.h"
#include "app/CFakturaAplikace.h"
#include "invoice/CHlavniOkno.h"

namespace formtest {

// The settings of quorvel.conf the tests run with.
extern const char kConf[];

// Makes the folder the data folder and the current folder, with kConf loaded.
void Enter(const std::filesystem::path& path);
// Accepts the open input box with the text typed into it.
void AcceptInputBox(const char* textUtf8);
// A new invoice in the running form as a start shows one: the series' next number, only shown.
// False when the series could not be read or the form shows no number.
bool ShowNewFormInvoice(QuorvelUniDLL::CFakturaAplikace& app);

// The data folder after one first start, made once per process.
const std::filesystem::path& PreparedFolder();

class CompanyFormTest : public apptest::DataFolderTest {
protected:
    void SetUp() override;
    void TearDown() override;
    QuorvelUniDLL::CHlavniOkno& Form() { return *app->gMainWindow; }
    // The first column of the first row of a query on the company database ("" for no row).
    std::string Query(const std::string& sql);

    std::unique_ptr<QuorvelUniDLL::CFakturaAplikace> app;
    HWND handle = nullptr;
};

} // namespace formtest
