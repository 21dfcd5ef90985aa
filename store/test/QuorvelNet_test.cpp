/*
 * Checks the lookups of the station's address and host name, and the shared end of a failed
 * lookup, with message boxes answered by script. The tests meet in IPAdress.txt: a successful
 * lookup overwrites it with its result and a failed one leaves it alone, so each test reads the
 * file back after its call.
 */
#include "store/QuorvelNet.h"

#include <gtest/gtest.h>

#include "plat/shell.h"
#include "plat/ui.h"
#include "store/TextHelpers.h"

#include "../src/StationLookup.h"

namespace {

class QuorvelNetTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (const plat::MessageBoxRecord& box : responder.Unexpected()) {
            ADD_FAILURE() << "unexpected box: " << box.textUtf8;
        }
    }
    plat::ScriptedResponder responder;
    // Declared after the responder it refers to, so it is destroyed first.
    plat::ScopedResponder scope{responder};
};

TEST_F(QuorvelNetTest, AddressIsTheFirstNonLoopbackIPv4AndIsWrittenToTheFile) {
    const std::string expected = plat::LocalIPv4();
    if (expected.empty())
        GTEST_SKIP() << "this station has no non-loopback IPv4 address";
    QuorvelNet net;
    const CString address = net.GetIPAdresLocal();
    EXPECT_EQ(CString(expected.c_str()), address);
    EXPECT_NE(0, address.Find('.'));
    EXPECT_NE(CString("127."), address.Left(4));
    EXPECT_EQ(address, ReadTextFile("IPAdress.txt"));
    EXPECT_TRUE(responder.Boxes().empty());
}

TEST_F(QuorvelNetTest, NameLookupAfterAddressLookupLeavesTheNameInTheFile) {
    // A station without an address gets the error box, so its answer is queued before the call;
    // otherwise TearDown would report the box.
    if (plat::LocalIPv4().empty())
        responder.Answer("GetIPAdresLocal", IDOK);
    QuorvelNet::GetIPAdresLocal();
    const CString name = QuorvelNet::GetNameLocalStation();
    ASSERT_FALSE(name.IsEmpty());
    EXPECT_EQ(plat::FromUtf8(plat::LocalHostName()), name);
    EXPECT_EQ(name, ReadTextFile("IPAdress.txt"));
}

TEST_F(QuorvelNetTest, FailedLookupShowsTheErrorTextAndLeavesTheFileAlone) {
    ASSERT_EQ(0, WriteTextFile("IPAdress.txt", "192.0.2.7"));
    responder.Answer("HostEnt is NULL", IDOK);
    const CString text = FinishStationLookup("", "HostEnt is NULL. GetIPAdresLocal() - Error n. %d", 11);
    EXPECT_EQ(CString("HostEnt is NULL. GetIPAdresLocal() - Error n. 11"), text);
    const std::vector<plat::MessageBoxRecord> boxes = responder.Boxes();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("HostEnt is NULL. GetIPAdresLocal() - Error n. 11", boxes[0].textUtf8);
    EXPECT_EQ("QuorvelNet", boxes[0].captionUtf8);
    EXPECT_EQ(MB_OK, boxes[0].type);
    EXPECT_EQ(nullptr, boxes[0].owner);
    EXPECT_EQ(CString("192.0.2.7"), ReadTextFile("IPAdress.txt"));
}

} // namespace
