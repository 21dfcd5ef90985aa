#pragma once
// A company database made from the template on the loopback server that scripts/test.sh starts.
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "SqlFixture.h"
#include "app/CompanyDatabase.h"
#include "fb/ibpp.h"

namespace invoicetest {

struct LoopbackCompany {
    // The server's login and the file "<FB_TEST_DIR>/<prefix><pid>.fdb"; server empty without it.
    explicit LoopbackCompany(const std::string& prefix)
        : server(dwtest::Env("FB_TEST_SERVER")), user(dwtest::Env("FB_TEST_USER")),
          password(dwtest::Env("FB_TEST_PASSWORD")),
          file(dwtest::Env("FB_TEST_DIR") + "/" + prefix + std::to_string(getpid()) + ".fdb") {}
    // Makes the database from the template; fails the test when it cannot.
    void Create() const {
        CString error;
        ASSERT_TRUE(QuorvelUniDLL::CreateTemplateDatabase(server.c_str(), user.c_str(), password.c_str(),
                                                          file.c_str(), error))
            << error.str();
    }
    // A connection of the test's own for checks.
    IBPP::Database Connect() const {
        IBPP::Database db = IBPP::DatabaseFactory(server, file, user, password, "", "WIN1250", "");
        db->Connect();
        return db;
    }

    std::string server, user, password, file;
};

} // namespace invoicetest
