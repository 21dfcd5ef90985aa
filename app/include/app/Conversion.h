#pragma once
// Conversion of older-release data without windows: the older installation's "Data" folder is
// copied over the current one, every company folder gets the template warehouse folder and its
// station file "obdobi.dw" in the current layout with the old values, and release 5's
// "uctovaneFirmy.dw" is copied.
//
// GUI thread. Folders are code page 1250 paths; "data" is taken from the current folder given.
#include <vector>

#include "plat/cstring.h"

namespace QuorvelUniDLL {

enum ConversionSource {
    CONVERSION_NONE = 0,
    CONVERSION_FROM_LUMO1 = 1,
    CONVERSION_FROM_VERSION5 = 5,
};

// The source of the running conversion (a ConversionSource).
extern int gConversionSource;

// The entry of the list of older installation folders that holds a source's folder: 2 for
// release 5, 7 for Lumo 1, -1 for none.
int ConversionFolderEntry(int source);

// Replaces data\<company>\obdobi.dw by the template with the old file's records written over
// the template's position by position (key, flags, cells); the old file is renamed to
// "obdobiOld.dw" first and deleted after the merged file has been written by temporary file and
// rename. False with the message when a step failed ("obdobiOld.dw" then stays).
bool MergeStationFile(const CString& companyFolder, const CString& templateFile, CString& message);

// Runs the conversion from the source folder into the current folder. Nothing is changed when
// the source's "Data" cannot be listed; a failure while the template folder is set aside puts
// it back and stops before anything is deleted; later failures are reported and the run goes on.
// Every failure adds its message; true when every step succeeded.
bool RunConversion(int source, const CString& sourceFolder, const CString& currentFolder,
                   std::vector<CString>& messages);

// The text of the copy window after the run, and its caption, by source.
CString ConversionDoneText(int source);
CString ConversionDoneCaption(int source);

} // namespace QuorvelUniDLL
