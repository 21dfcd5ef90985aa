#pragma once
// The first start of a station on an empty data folder: the station templates in "Data\source\",
// the settings file and, on the embedded engine, the template database, the first company and
// the list of companies; and the copies of the templates a company's data folder lacks.
//
// Every file of the first start takes its name only when it is complete, and the settings file
// comes last: a data folder without it is a first start not yet made (or killed), which the next
// start makes again, keeping every database already in place.
//
// Errors are returned as texts for the caller to show; nothing here opens a box.
#include "plat/cstring.h"

namespace QuorvelUniDLL {

// The folder of the station templates (a program path ending in "\").
constexpr const char STATION_TEMPLATE_FOLDER[] = "Data\\source\\";
// The splash picture in the data folder.
constexpr const char SPLASH_PICTURE_FILE[] = "quorvel.bmp";

// Writes "obdobi.dw" and "rychlotisk.dw" (13 records each), "obdSesKP.dw" (a copy of the first),
// "logo.bmp" and "Sklad\ObdobiSklad.dw" (its four labels) into the folder, creating it.
bool WriteStationTemplates(const CString& folder, CString& error);
// Writes the settings file with record 0 "Hlavní firma", 1 "DATAQUORVEL.FDB", 2 "C:\DataQuorvel".
bool WriteFirstSettingsFile(const CString& path, CString& error);
// The list of companies in the database folder.
constexpr const char COMPANY_LIST_FILE[] = "SEZNAMUCETNICHJEDNOTEK.FDB";

// On the embedded engine: builds the template database, copies it to the first company's file and
// creates the list of companies with the first company, each only when its file is missing (a
// first start killed after one of them keeps it), and grants the logins their rights. The files
// that a killed first start left under their temporary names go first.
bool CreateFirstDatabases(CString& error);
// Writes the splash picture when the data folder has none; false when it cannot be written.
bool WriteSplashPictureIfMissing();

// Creates the company's data folder and its "Sklad\" folder (each ending in "\") when missing and
// copies into them each station file of the templates that they lack; never overwrites. A
// template "obdSesKP.dw" missing is first copied from the first company's folder. False when a
// folder or a copy could not be made; failedPath, when given, receives the one that failed.
bool CopyMissingStationFiles(const CString& localDataFolder, const CString& warehouseDataFolder,
                             CString* failedPath = nullptr);

} // namespace QuorvelUniDLL
