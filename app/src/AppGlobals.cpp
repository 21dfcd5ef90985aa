/*
 * Defines the program-wide settings with their initial values; start-up replaces several of them,
 * such as the settings file name and today's date.
 */
#include "app/AppGlobals.h"

namespace QuorvelUniDLL {

CString gGlobParamFileName = "globParam.dw";
CString gCompanyName = " ";
CString gLogoPicturePath = "";
CString gStampPicturePath = "";
CString gWarehouseFilterText = "*";
CString gEditionVersionText = "Lumo 4.25 ";
CString gReleaseDateText = "4.5.2016";
CString gReleaseYearText = "2016";

int gTodayYmd = 0;
int gTodayYmd2 = 0;
int gPrintStamp = 0;
int gPrintLogo = 0;

} // namespace QuorvelUniDLL
