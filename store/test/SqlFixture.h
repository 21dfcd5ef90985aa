#pragma once
// Test helpers for SQL-mode stores: tables as the system makes them and a fixture with an
// embedded database of its own that checks every shared connection was let go.

#include <cstdlib>
#include <string>

#include "DwFixture.h"
#include "FbTestSupport.h"
#include "fb/ibpp.h"
#include "store/EnginePageScan.h"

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

// Kills a writer of rows into the embedded database (fbtest::KillWriterWhen) once the page scan
// finds pages that it handed out and has not written yet: `insert` is one INSERT that takes the
// row's number as :I (from 100000 up, a range of its own in each round).
inline bool KillWriterLeavingPagesUnwritten(const std::string& file, const std::string& insert) {
    return fbtest::KillWriterWhen(
        file,
        [&](int round) {
            const std::string first = std::to_string(100000 + round * 1000000);
            return "EXECUTE BLOCK AS DECLARE I INTEGER = " + first + "; BEGIN WHILE (I < " + first +
                   " + 900000) DO BEGIN " + insert + "; I = I + 1; END END";
        },
        [&] {
            const QuorvelUniDLL::EnginePageScan scan = QuorvelUniDLL::ScanEngineFilePages(file);
            return scan.whole && scan.unwrittenInUse > 0;
        });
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
