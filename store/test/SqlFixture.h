#pragma once
// Test helpers for SQL-mode stores: tables as the system makes them and a fixture with an
// embedded database of its own that checks every shared connection was let go.

#include <cstdlib>
#include <string>

#include "DwFixture.h"
#include "FbTestSupport.h"
#include "fb/ibpp.h"

namespace dwtest {

// A table as the system makes them: its columns, then VYBERZAZNAMU and INDEXZAZNAMU, and the
// sequence "SI_" + name.
inline void MakeTable(const IBPP::Database& db, const std::string& name, const std::string& columns) {
    fbtest::Exec(db, "CREATE TABLE " + name + " (" + columns +
                         ", VYBERZAZNAMU INTEGER DEFAULT 0, INDEXZAZNAMU INTEGER NOT NULL PRIMARY KEY)");
    fbtest::Exec(db, "CREATE SEQUENCE SI_" + name);
}

// An environment variable, empty when it is not set.
inline std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Every shared connection of SQL mode was let go.
inline void ExpectSharedConnectionsLetGo() {
    for (int kind = 0; kind < 4; ++kind)
        EXPECT_EQ(0, gFbDatabaseUsers[kind]) << "kind " << kind;
}

// A store test with the embedded database "firma.fdb" in a folder of its own.
class SqlFixture : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        file = folder.File("firma.fdb");
        db = fbtest::CreateEmbedded(file);
    }
    void TearDown() override {
        ExpectSharedConnectionsLetGo();
        if (db)
            db->Disconnect();
        StoreTest::TearDown();
    }

    fbtest::TempFolder folder;
    std::string file;
    IBPP::Database db;
};

} // namespace dwtest
