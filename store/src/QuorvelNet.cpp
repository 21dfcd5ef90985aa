/*
 * Looks up this station's address or host name; each look-up passes its result and errno to a
 * shared ending that saves the value or reports the failure.
 */
#include "store/QuorvelNet.h"

#include <cerrno>

#include "plat/shell.h"
#include "plat/ui.h"
#include "store/TextHelpers.h"

#include "StationLookup.h"

CString FinishStationLookup(const std::string& valueUtf8, const char* failureFormat, int errorCode) {
    if (valueUtf8.empty()) {
        CString failure;
        failure.Format(failureFormat, errorCode);
        MessageBox(nullptr, failure, "QuorvelNet", MB_OK);
        return failure;
    }
    const CString value = plat::FromUtf8(valueUtf8);
    // Both look-ups write this one file, so the later value replaces the earlier.
    WriteTextFile("IPAdress.txt", value);
    return value;
}

CString QuorvelNet::GetIPAdresLocal() {
    // Cleared so that a failure cannot show a number left by an earlier call.
    errno = 0;
    const std::string address = plat::LocalIPv4();
    return FinishStationLookup(address, "HostEnt is NULL. GetIPAdresLocal() - Error n. %d", errno);
}

CString QuorvelNet::GetNameLocalStation() {
    errno = 0;
    const std::string name = plat::LocalHostName();
    return FinishStationLookup(name, "HostEnt is NULL. GetNameLocalStation() - Error n. %d", errno);
}
