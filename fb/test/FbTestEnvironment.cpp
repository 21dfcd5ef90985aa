// The process set-up the Firebird tests share: the engine converts file names between UTF-8 and
// the character type locale, fixed when it first loads, so a UTF-8 locale is set before any test.
#include <gtest/gtest.h>

#include <clocale>

#include "FbTestSupport.h"

namespace {

class FirebirdEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        std::setlocale(LC_CTYPE, "C.UTF-8");
        fbtest::PrepareLockFolder();
    }
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new FirebirdEnvironment);

} // namespace
