#pragma once
// Globals of the whole run that exist before the first window: set by static initialisation and
// by the start-up, read and written by the subsystems directly. GUI thread only.
#include "plat/cstring.h"

namespace QuorvelUniDLL {

extern CString gGlobParamFileName; // the settings file, "globParam.dw" or a remote one's
extern CString gCompanyName;       // the current company; " " before the start-up reads it
extern CString gLogoPicturePath;
extern CString gStampPicturePath;
extern CString gWarehouseFilterText; // "*": a text of the warehouse windows
extern CString gEditionVersionText;
extern CString gReleaseDateText;
extern CString gReleaseYearText;

// Today's date (DateInt) as the start-up read it, twice from two readings of the clock.
extern int gTodayYmd;
extern int gTodayYmd2;
// Station options of "obdobi.dw": printing of the stamp and the logo (the current customer is
// gCurrentCustomerIndex of invoice/InvoiceCustomer.h; the user is in app/UserRights.h).
extern int gPrintStamp;
extern int gPrintLogo;

} // namespace QuorvelUniDLL
