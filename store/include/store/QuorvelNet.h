#pragma once
// The station's network address and name. Each successful look-up also overwrites the file
// "IPAdress.txt" in the current folder with its result.

#include "plat/cstring.h"

class QuorvelNet {
public:
    QuorvelNet() = default;
    ~QuorvelNet() = default;

    // The station's first non-loopback IPv4 address in dotted form. When the station has none,
    // the failure text "HostEnt is NULL. GetIPAdresLocal() - Error n. <code>", also shown in a
    // box captioned "QuorvelNet", and the file is left alone.
    static CString GetIPAdresLocal();
    // The station's host name; on failure the text "HostEnt is NULL. GetNameLocalStation() -
    // Error n. <code>", shown the same way.
    static CString GetNameLocalStation();

private:
    CString ipAddress;
    CString stationName;
    CString message;
    CString fileName;
};
