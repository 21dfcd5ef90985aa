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

// The records of "obdobi.dw" that hold the logo and the stamp (cell 0 the picture path, cell 1
// printing on or off), and the record of the print language (cell 1).
constexpr int STATION_RECORD_LOGO = 2;
constexpr int STATION_RECORD_STAMP = 8;
constexpr int STATION_RECORD_PRINT_LANGUAGE = 7;

} // namespace QuorvelUniDLL
