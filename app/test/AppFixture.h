#pragma once
// Test helpers of the application core: the template database built once per process from the
// built-in script, a copy of it per test, and the metadata of a database as comparable rows.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FbTestSupport.h"
#include "SqlFixture.h"
#include "fb/ibpp.h"
#include "plat/ui.h"

namespace apptest {

// The template built once per process (fails the test when it cannot be built).
const std::string& TemplateFile();

// Runs a query and returns its rows as texts (trailing blanks of CHAR system columns cut).
std::vector<std::vector<std::string>> Rows(const IBPP::Database& db, const std::string& sql);

// "INTEGER", "DOUBLE", "VARCHAR(n)", "NUMERIC(p,s)" or the engine's type number.
std::string ColumnType(const IBPP::Database& db, const std::string& table, const std::string& column);

// Every column of every user table and view as "TABLE pos NAME TYPE", then the indexes and the
// sequences: what two databases of one schema share.
std::vector<std::string> Metadata(const IBPP::Database& db);

// A station file of records with a label and three int cells; cell1 gives cell 1 of records.
std::string StationFile(int records, const std::vector<std::string>& labels,
                        const std::map<int, int>& cell1 = {});

// A program text (code page 1250) as UTF-8.
std::string U(const char* text);
// The bytes of a file (empty when it cannot be read).
std::string FileBytes(const std::filesystem::path& path);

// A test in a data folder of its own: the current folder and the folder "C:\" stands for, with a
// scripted responder that fails the test on any box it did not expect.
class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    fbtest::TempFolder folder;
    std::filesystem::path before;
    plat::ScriptedResponder responder;
    plat::ScopedResponder useResponder{responder};
};

// Writes the bytes into a new file, making its folders; reads a whole file ("" when missing).
void Write(const std::string& path, const std::string& bytes);
std::string Read(const std::string& path);

// A store test on a fresh copy of the template, "firma.fdb" in the test's folder.
class CompanyTest : public dwtest::StoreTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Attaches the test's own connection for checks.
    IBPP::Database& Db();

    fbtest::TempFolder folder;
    std::string file;
    IBPP::Database db;
};

} // namespace apptest
