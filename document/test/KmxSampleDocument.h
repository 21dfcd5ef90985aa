#pragma once
// A three-page sample document that uses every switch and command of the format.

#include "plat/cstring.h"

// The sample, with its picture taken from picturePath.
CString BuildKmxSampleDocument(const CString& picturePath);
