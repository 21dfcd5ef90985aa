#pragma once
// The working file "zodedev.dtw" of the invoice form: the invoice being edited, kept between
// sessions in the company's local data folder and rewritten after nearly every edit.
//
// Binary, little-endian, no header: texts as a 32-bit length and their code page 1250 bytes,
// integers and doubles as they lie in memory, of the nine recapitulation sums only their low
// four bytes (the reader skips them: the sums are recomputed whenever the invoice is shown).
// The second-reduced-rate sums and the form name are not in the file. While the form's number
// is only shown (InvoiceFormRecord::numberShown) the items are followed by the bytes "QVNS" and
// an int32 1; without them the number is the form's own, as in every older file. Rows that settle
// an advance (InvoiceItemRecord::settledAdvance) follow as "QVZA", an int32 count and that many
// int32 pairs of item index and advance key; without them no row settles one. A take or booking
// whose commit was not heard follows as "QVPT", its kind, an int32 1 for an overwrite, its mark
// and the base mark as texts. The form's own stock-issue and advance rows follow as "QVRK", the
// number they were written under and two lists (issues, advances) of an int32 count and that
// many keys; a file without them (an older release's) knows none of its records. How the form came
// by its number follows as "QVKM", an int32 NumberOrigin, the mark it knows on the number as a text
// and the number its pending try tried; without them the number counts as typed.
//
// GUI thread. Failures are shown here in boxes owned by the given window.

#include <string>

#include "app/InvoiceFormRecord.h"
#include "plat/afx.h"
#include "plat/cstring.h"

constexpr char WORKING_INVOICE_FILE_NAME[] = "zodedev.dtw";
// The station template every new company's data folder starts from.
constexpr char WORKING_INVOICE_TEMPLATE[] = "Data\\source\\zodedev.dtw";
// The national currency of the template database's invoice parameters.
constexpr char NEW_COMPANY_CURRENCY[] = "CZK";

// The invoice a new company's form starts with: no dates (shown empty) and the national currency.
InvoiceFormRecord NewCompanyInvoice();

// The file's bytes for the invoice.
std::string WorkingInvoiceFileBytes(const InvoiceFormRecord& invoice);

// Reads the working file of the folder (ending in "\") into the invoice, after setting its
// second-reduced-rate sums to 0. 0 read whole; 1 the file ended or failed inside a field: the
// fields before it were read, the others keep their values; -1 the file did not open for
// reading and writing: the file-error box was shown and the invoice is unchanged.
// A text length of 0 or below gives an empty text; one beyond the bytes left ends the reading.
int LoadWorkingInvoiceFile(InvoiceFormRecord& invoice, const CString& localDataFolder);

// The working file of the form at the start and after a company switch: read as
// LoadWorkingInvoiceFile does. A file that could not be read whole (damaged, cut short, empty) is
// kept beside it under a name of its own that no later copy takes (DAMAGED_WORKING_FILE_MARK and
// the time, a number added when taken), the invoice becomes NewCompanyInvoice and a fresh working
// file holds it; one box owned by `owner` says what was found, where the file is kept and that the
// form starts empty. The file is never written over unread. Returns LoadWorkingInvoiceFile's result.
int OpenWorkingInvoiceFile(InvoiceFormRecord& invoice, const CString& localDataFolder, HWND owner);
// What the name of a kept damaged working file adds to "zodedev.dtw".
constexpr char DAMAGED_WORKING_FILE_MARK[] = ".poskozeny-";

// Writes the invoice over the working file of the folder through a flushed temporary file, so
// the old file stays whole until the new one replaces it. The file must exist: a missing one is
// never created. False after one box: "Hlavní formulář nelze uložit. Chyba číslo 578412." with
// the file and the reason (the file error's description), or on a full disk one that names the
// file, the disk and what to do; the old file is then unchanged.
bool SaveWorkingInvoiceFile(const InvoiceFormRecord& invoice, const CString& localDataFolder, HWND owner);

// How long the box of a save that failed at the program's end waits for its answer.
constexpr int END_SAVE_BOX_SECONDS = 30;

// The save at the program's end (asked from outside: the session's end, a signal), when the form's
// window is about to go: a file that holds the invoice already is left as it is (true, no box);
// otherwise as SaveWorkingInvoiceFile, but the box of a failure says what becomes of the form (its
// changes since it was saved last are lost and the next start shows it as then saved; without a
// file it is lost), is shown also after a box of the same action told the full disk, and closes
// itself after END_SAVE_BOX_SECONDS: the end never waits on it. False when the form is not kept.
bool KeepWorkingInvoiceFileAtEnd(const InvoiceFormRecord& invoice, const CString& localDataFolder,
                                 HWND owner);

// Writes NewCompanyInvoice as the station template WORKING_INVOICE_TEMPLATE when there is none
// (creating its folders): true when the template exists afterwards; a failed write shows the
// same box as SaveWorkingInvoiceFile.
bool WriteWorkingInvoiceTemplate(HWND owner);

// Tests only: called with the bytes of every working file written whole (nullptr removes it), as
// a kill right after that write would leave the file.
void SetWorkingFileWriteHookForTesting(void (*hook)(const std::string& bytes));
