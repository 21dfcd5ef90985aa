#pragma once
// Whole-document operations on KMX texts: the page count and saving a document as a file.

#include "plat/cstring.h"

// Number of pages of a document: the larger of the counts of PAGE and ENDPAGE markers. Unequal
// counts are reported in an OK box ("Chybí %d znaků PAGE" / "Chybí %d znaků ENDPAGE").
// The viewer's QuorvelDocument::GetPocetStranek counts its definition's text with it.
int GetPocetStranek(const CString& documentText);

// Writes the document to rootFolder\subFolder\fileName in text mode (code page 1250, line feeds
// as CR LF), creating rootFolder (as a last folder) and subFolder when missing. Returns false
// after an OK box when a folder cannot be created or the file cannot be written.
bool SaveKmxDocument(CString rootFolder, CString subFolder, CString fileName, CString text);

// Makes sure rootFolder\subFolder exists, creating rootFolder (as a last folder) and subFolder
// when missing; sets folderPath to it. Returns false after the OK box naming the folder that
// could not be created.
bool EnsureDocumentFolder(const CString& rootFolder, const CString& subFolder, CString& folderPath);

// The file name of an archived document, "%s_%d_%s.kmx": the document's name, today's date as
// year * 10000 + month * 100 + day, and the time as "hour_minute_second".
CString KmxDocumentFileName(const CString& documentName);

// The file name under which a document is printed to PDF: its name with ".pdf", each character
// that a file name cannot hold (\ / : * ? " < > | and control characters) as "_", without
// spaces and dots at the ends, cut at a character so that the name with ".pdf" takes at most
// plat::MAX_FILE_NAME_BYTES of UTF-8; "Dokument.pdf" for a name that leaves nothing.
CString KmxPdfFileName(const CString& documentName);
