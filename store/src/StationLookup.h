#pragma once
// The common end of the station look-ups of QuorvelNet.

#include <string>

#include "plat/cstring.h"

// A found value (UTF-8) is written to "IPAdress.txt" and returned. An empty one means failure:
// the failure format filled with the error code is shown in an OK box captioned "QuorvelNet"
// and returned; the file is not written.
CString FinishStationLookup(const std::string& valueUtf8, const char* failureFormat, int errorCode);
