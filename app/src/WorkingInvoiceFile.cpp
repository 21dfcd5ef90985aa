#include "app/WorkingInvoiceFile.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <set>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "plat/files.h"
#include "plat/ui.h"
#include "store/DatabaseFailure.h"

namespace {

// The optional blocks after the items, each begun by its four bytes: an int32 1 while the form's
// number is only shown; the rows that settle an advance as a count and (item index, advance key)
// pairs; a pending take or booking as its kind, overwrite flag, mark and base mark; the form's
// records as their number and two counted lists of keys (issues, advances); how the form came by
// its number, the mark it knows on it and the number of its pending try; whether it knows a
// booking version of its number and the counted marks of its takes. Older files end after
// the items, and older readers stop at a block they do not know.
const char kShownNumberMark[4] = {'Q', 'V', 'N', 'S'};
const char kSettledAdvancesMark[4] = {'Q', 'V', 'Z', 'A'};
const char kPendingTryMark[4] = {'Q', 'V', 'P', 'T'};
const char kFormRecordsMark[4] = {'Q', 'V', 'R', 'K'};
const char kNumberOwnerMark[4] = {'Q', 'V', 'K', 'M'};
const char kVersionAndTakesMark[4] = {'Q', 'V', 'T', 'M'};
const char kPendingActionsMark[4] = {'Q', 'V', 'A', 'K'};
// The most keys a list of the form's records holds in the file.
constexpr int32_t kMaxRecordKeys = 100000;

class FileBytes {
public:
    explicit FileBytes(std::string& out) : out_(out) {}
    void Raw(const void* data, size_t size) { out_.append(static_cast<const char*>(data), size); }
    void Int(int32_t value) {
        const uint32_t v = static_cast<uint32_t>(value);
        const char bytes[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                               static_cast<char>(v >> 24)};
        Raw(bytes, 4);
    }
    void Double(double value) {
        uint64_t v;
        std::memcpy(&v, &value, 8);
        Int(static_cast<int32_t>(v));
        Int(static_cast<int32_t>(v >> 32));
    }
    // Bytes 0-3 of the little-endian double.
    void SumField(double value) {
        uint64_t v;
        std::memcpy(&v, &value, 8);
        Int(static_cast<int32_t>(v));
    }
    void Text(const StoredText& text) { Text(text.text); }
    void Text(const CString& text) {
        Int(text.GetLength());
        Raw(text.GetString(), static_cast<size_t>(text.GetLength()));
    }
    void Keys(const std::vector<int32_t>& keys) {
        Int(static_cast<int32_t>(keys.size()));
        for (int32_t key : keys)
            Int(key);
    }

private:
    std::string& out_;
};

// Reads fields from the open file; every reader is false once the file ended or failed.
class FileFields {
public:
    explicit FileFields(CFile& file) : file_(file) {}
    bool Raw(void* data, UINT size) { return file_.Read(data, size) == size; }
    bool Int(int32_t& value) {
        unsigned char b[4];
        if (!Raw(b, 4))
            return false;
        value = static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                                     static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
        return true;
    }
    bool Double(double& value) {
        unsigned char b[8];
        if (!Raw(b, 8))
            return false;
        uint64_t v = 0;
        for (int i = 7; i >= 0; --i)
            v = v << 8 | b[i];
        std::memcpy(&value, &v, 8);
        return true;
    }
    bool Char(char& value) { return Raw(&value, 1); }
    // The text replaces the field only when it was read whole.
    bool Text(StoredText& field) {
        StoredText read;
        if (!ReadCStringFromFile(read, file_))
            return false;
        field = read;
        return true;
    }

private:
    CFile& file_;
};

// A counted list of keys; false when it is not sound.
bool ReadKeys(FileFields& in, std::vector<int32_t>& keys) {
    int32_t count = 0;
    if (!in.Int(count) || count < 0 || count > kMaxRecordKeys)
        return false;
    keys.assign(static_cast<size_t>(count), 0);
    for (int32_t& key : keys)
        if (!in.Int(key) || key <= 0)
            return false;
    return true;
}

bool ReadPendingTry(FileFields& in, InvoiceFormRecord& invoice) {
    int32_t kind = 0, overwrite = 0;
    StoredText mark, base;
    if (!in.Int(kind) || !in.Int(overwrite) || !in.Text(mark) || !in.Text(base) || kind < TRY_NONE ||
        kind > TRY_SERIES_TAKE)
        return false;
    invoice.pendingKind = kind;
    invoice.pendingOverwrite = overwrite == 1;
    invoice.pendingMark = mark.text;
    invoice.pendingBase = base.text;
    return true;
}

bool ReadFormRecords(FileFields& in, InvoiceFormRecord& invoice) {
    int32_t number = 0;
    std::vector<int32_t> issues, advances;
    if (!in.Int(number) || !ReadKeys(in, issues) || !ReadKeys(in, advances))
        return false;
    invoice.recordsNumber = number;
    invoice.issueKeys = std::move(issues);
    invoice.advanceKeys = std::move(advances);
    invoice.recordKeysKnown = true;
    return true;
}

bool ReadNumberOwner(FileFields& in, InvoiceFormRecord& invoice) {
    int32_t origin = 0, tried = 0;
    StoredText mark;
    if (!in.Int(origin) || !in.Text(mark) || !in.Int(tried) || origin < NUMBER_TYPED ||
        origin > NUMBER_OPENED)
        return false;
    invoice.numberOrigin = origin;
    invoice.pendingNumber = tried;
    // The previous release kept the number's latest mark here, a take's too: the form's own take
    // or the latest mark of a booked row it knew. The form knows it as a take of its own until the
    // book tells which booking version the number had then.
    invoice.olderKnownTake = CString();
    if (!mark.text.IsEmpty() && mark.text.GetAt(0) == 'T') {
        NoteFormTake(invoice, mark.text);
        invoice.knownMark = CString();
        invoice.olderKnownTake = mark.text;
    } else {
        invoice.knownMark = mark.text;
    }
    invoice.versionKnown = !invoice.knownMark.IsEmpty() || origin == NUMBER_OPENED;
    return true;
}

bool ReadVersionAndTakes(FileFields& in, InvoiceFormRecord& invoice) {
    int32_t known = 0, count = 0;
    if (!in.Int(known) || !in.Int(count) || count < 0 || count > static_cast<int32_t>(kTakeMarksKept))
        return false;
    std::vector<CString> marks;
    for (int32_t i = 0; i < count; ++i) {
        StoredText mark;
        if (!in.Text(mark))
            return false;
        marks.push_back(mark.text);
    }
    invoice.versionKnown = known == 1;
    invoice.takeMarks = std::move(marks);
    return true;
}

bool ReadPendingActions(FileFields& in, InvoiceFormRecord& invoice) {
    StoredText texts[4];
    for (StoredText& text : texts)
        if (!in.Text(text))
            return false;
    invoice.issueAction.key = texts[0].text;
    invoice.issueAction.what = texts[1].text;
    invoice.advanceAction.key = texts[2].text;
    invoice.advanceAction.what = texts[3].text;
    return true;
}

// The pairs of the settled-advances block; the keys count only when the whole block is sound.
bool ReadSettledAdvances(FileFields& in, InvoiceFormRecord& invoice) {
    int32_t count = 0;
    if (!in.Int(count) || count < 1 || count > INVOICE_ITEM_COUNT)
        return false;
    std::array<int32_t, INVOICE_ITEM_COUNT> keys{};
    for (int32_t i = 0; i < count; ++i) {
        int32_t item = 0, key = 0;
        if (!in.Int(item) || !in.Int(key) || item < 0 || item >= INVOICE_ITEM_COUNT || key <= 0)
            return false;
        keys[static_cast<size_t>(item)] = key;
    }
    for (int i = 0; i < INVOICE_ITEM_COUNT; ++i)
        invoice.items[static_cast<size_t>(i)].settledAdvance = keys[static_cast<size_t>(i)];
    return true;
}

bool ReadFields(FileFields& in, InvoiceFormRecord& invoice) {
    if (!in.Text(invoice.seriesCode) || !in.Int(invoice.number) || !in.Int(invoice.vatDate) ||
        !in.Int(invoice.dueDate) || !in.Int(invoice.issueDate) || !in.Text(invoice.constantSymbol) ||
        !in.Text(invoice.currency) || !in.Text(invoice.orderNumber) || !in.Text(invoice.customerText))
        return false;
    char sums[36];
    if (!in.Raw(sums, sizeof sums))
        return false;
    if (!in.Text(invoice.recipientText) || !in.Text(invoice.headerText2) || !in.Text(invoice.text8) ||
        !in.Text(invoice.text9) || !in.Text(invoice.headerText1) || !in.Text(invoice.paymentMethod) ||
        !in.Int(invoice.totalRounding) || !in.Int(invoice.vatRounding) || !in.Int(invoice.pricesIncludeVat))
        return false;
    for (InvoiceItemRecord& item : invoice.items) {
        if (!in.Double(item.total) || !in.Char(item.vatCode) || !in.Double(item.unitPrice) ||
            !in.Text(item.unit) || !in.Double(item.quantity) || !in.Text(item.name) || !in.Int(item.flags))
            return false;
    }
    // Bytes an older, longer file left behind end the reading unless they are a block.
    char mark[4];
    while (in.Raw(mark, sizeof mark)) {
        if (std::memcmp(mark, kShownNumberMark, 4) == 0) {
            int32_t shown = 0;
            if (!in.Int(shown))
                break;
            invoice.numberShown = shown == 1;
        } else if (std::memcmp(mark, kSettledAdvancesMark, 4) == 0) {
            if (!ReadSettledAdvances(in, invoice))
                break;
        } else if (std::memcmp(mark, kPendingTryMark, 4) == 0) {
            if (!ReadPendingTry(in, invoice))
                break;
        } else if (std::memcmp(mark, kNumberOwnerMark, 4) == 0) {
            if (!ReadNumberOwner(in, invoice))
                break;
        } else if (std::memcmp(mark, kVersionAndTakesMark, 4) == 0) {
            if (!ReadVersionAndTakes(in, invoice))
                break;
        } else if (std::memcmp(mark, kPendingActionsMark, 4) == 0) {
            if (!ReadPendingActions(in, invoice))
                break;
        } else if (std::memcmp(mark, kFormRecordsMark, 4) != 0 || !ReadFormRecords(in, invoice)) {
            break;
        }
    }
    return true;
}

// What becomes of the form when the program ends without its save: a file that is there keeps the
// form as it was saved last; without one nothing of it is kept.
CString FormAtEndText(const CString& path) {
    return FileExists(path) ? "Program se ukončuje: změny formuláře od jeho posledního uložení se ztratí, po "
                              "příštím spuštění bude formulář takový, jak byl naposledy uložen."
                            : "Program se ukončuje a formulář se ztratí.";
}

// One box per failed write: the system's message, then the file where it lies and the reason. A
// full disk is told once in an action: a box of this action that told it already (the form saved
// before a booking, the database on the same disk) is enough. At the program's end (`ending`) the
// window goes: the box says what becomes of the form, is shown even after such a box (the form is
// lost now) and closes itself, so that the end never waits on it.
void ShowNotSaved(HWND owner, CFileException error, const CString& path, bool ending) {
    const bool full =
        error.m_cause == CFileException::diskFull || QuorvelUniDLL::IsDiskFullError(error.m_lOsError);
    if (full && !ending && QuorvelUniDLL::DiskFullToldInThisAction(path))
        return;
    const CString shown = plat::ShownPath(path);
    error.m_strFileName = shown;
    CString text;
    // A full disk is a cause the user acts on: the box names the file, the disk and what to do.
    if (full)
        text.Format("Hlavní formulář nelze uložit do souboru %s: %s.\n\n%s %s", shown.GetString(),
                    QuorvelUniDLL::NoRoomOnDiskText(shown).GetString(),
                    ending ? FormAtEndText(path).GetString()
                           : "Co se na disk nevešlo, nebylo uloženo; formulář zůstává v okně.",
                    ending ? "Před příštím spuštěním programu uvolněte místo na disku."
                           : QuorvelUniDLL::FREE_THE_DISK_TEXT);
    else
        text = "Hlavní formulář nelze uložit. Chyba číslo 578412.\n\n" + error.GetErrorMessage() +
               (ending ? "\n\n" + FormAtEndText(path) : CString());
    if (ending) {
        CString bound;
        bound.Format("\n\nProgram se ukončí i bez potvrzení tohoto okna za %d sekund.", END_SAVE_BOX_SECONDS);
        plat::MessageBoxWithin(owner, text + bound, plat::ApplicationTitle(), MB_OK | MB_ICONEXCLAMATION,
                               END_SAVE_BOX_SECONDS);
    } else {
        MessageBox(owner, text, plat::ApplicationTitle(), MB_OK | MB_ICONEXCLAMATION);
    }
    if (full)
        QuorvelUniDLL::NoteDiskFullTold(path);
}

// Writes the invoice to the path; without `create` only over an existing file.
void (*gWriteHook)(const std::string&) = nullptr;
// Damaged working files (native paths) that could not be kept beside: their box told that the
// form is not saved into them.
std::set<std::string> gDamagedUnkept;

bool WriteWorkingFile(const InvoiceFormRecord& invoice, const CString& path, bool create, HWND owner,
                      bool ending = false) {
    if (gDamagedUnkept.count(plat::NativePath(path.GetString())))
        return false;
    CFileException error;
    if (!create) {
        CFile probe;
        if (!probe.Open(path, CFile::modeReadWrite | CFile::shareDenyNone | CFile::typeBinary, &error)) {
            ShowNotSaved(owner, error, path, ending);
            return false;
        }
        probe.Abort();
    }
    const std::string bytes = WorkingInvoiceFileBytes(invoice);
    const auto fill = [&bytes](CFile& out) { out.Write(bytes.data(), static_cast<UINT>(bytes.size())); };
    if (!plat::ReplaceFileAtomically(path, path, fill, {}, &error)) {
        ShowNotSaved(owner, error, path, ending);
        return false;
    }
    if (gWriteHook && !create)
        gWriteHook(bytes);
    return true;
}

} // namespace

InvoiceFormRecord NewCompanyInvoice() {
    InvoiceFormRecord invoice;
    invoice.issueDate = NO_DATE;
    invoice.vatDate = NO_DATE;
    invoice.dueDate = NO_DATE;
    invoice.currency = MakeStoredText(NEW_COMPANY_CURRENCY);
    return invoice;
}

std::string WorkingInvoiceFileBytes(const InvoiceFormRecord& invoice) {
    std::string bytes;
    bytes.reserve(16384);
    FileBytes out(bytes);
    out.Text(invoice.seriesCode);
    out.Int(invoice.number);
    out.Int(invoice.vatDate);
    out.Int(invoice.dueDate);
    out.Int(invoice.issueDate);
    out.Text(invoice.constantSymbol);
    out.Text(invoice.currency);
    out.Text(invoice.orderNumber);
    out.Text(invoice.customerText);
    for (double sum :
         {invoice.baseZero, invoice.baseReduced, invoice.baseBasic, invoice.total, invoice.vatReduced,
          invoice.vatBasic, invoice.outsideVat, invoice.grossReduced, invoice.grossBasic})
        out.SumField(sum);
    out.Text(invoice.recipientText);
    out.Text(invoice.headerText2);
    out.Text(invoice.text8);
    out.Text(invoice.text9);
    out.Text(invoice.headerText1);
    out.Text(invoice.paymentMethod);
    out.Int(invoice.totalRounding);
    out.Int(invoice.vatRounding);
    out.Int(invoice.pricesIncludeVat);
    for (const InvoiceItemRecord& item : invoice.items) {
        out.Double(item.total);
        out.Raw(&item.vatCode, 1);
        out.Double(item.unitPrice);
        out.Text(item.unit);
        out.Double(item.quantity);
        out.Text(item.name);
        out.Int(item.flags);
    }
    if (invoice.numberShown) {
        out.Raw(kShownNumberMark, sizeof kShownNumberMark);
        out.Int(1);
    }
    int32_t settled = 0;
    for (const InvoiceItemRecord& item : invoice.items)
        settled += item.settledAdvance > 0 ? 1 : 0;
    if (settled > 0) {
        out.Raw(kSettledAdvancesMark, sizeof kSettledAdvancesMark);
        out.Int(settled);
        for (int i = 0; i < INVOICE_ITEM_COUNT; ++i)
            if (invoice.items[static_cast<size_t>(i)].settledAdvance > 0) {
                out.Int(i);
                out.Int(invoice.items[static_cast<size_t>(i)].settledAdvance);
            }
    }
    if (invoice.pendingKind != TRY_NONE) {
        out.Raw(kPendingTryMark, sizeof kPendingTryMark);
        out.Int(invoice.pendingKind);
        out.Int(invoice.pendingOverwrite ? 1 : 0);
        out.Text(invoice.pendingMark);
        out.Text(invoice.pendingBase);
    }
    // A form that does not know its earlier records' keys keeps not knowing them.
    if (invoice.recordKeysKnown) {
        out.Raw(kFormRecordsMark, sizeof kFormRecordsMark);
        out.Int(invoice.recordsNumber);
        out.Keys(invoice.issueKeys);
        out.Keys(invoice.advanceKeys);
    }
    // An older take's mark not settled yet stays where the previous release kept it.
    const CString& knownMark = invoice.olderKnownTake.IsEmpty() ? invoice.knownMark : invoice.olderKnownTake;
    if (invoice.numberOrigin != NUMBER_TYPED || !knownMark.IsEmpty() || invoice.pendingNumber) {
        out.Raw(kNumberOwnerMark, sizeof kNumberOwnerMark);
        out.Int(invoice.numberOrigin);
        out.Text(knownMark);
        out.Int(invoice.pendingNumber);
    }
    if (invoice.versionKnown || !invoice.takeMarks.empty()) {
        out.Raw(kVersionAndTakesMark, sizeof kVersionAndTakesMark);
        out.Int(invoice.versionKnown ? 1 : 0);
        out.Int(static_cast<int32_t>(invoice.takeMarks.size()));
        for (const CString& mark : invoice.takeMarks)
            out.Text(mark);
    }
    // The keys of a stock issue and an advance whose commit was not heard, for their repeat.
    if (!invoice.issueAction.key.IsEmpty() || !invoice.advanceAction.key.IsEmpty()) {
        out.Raw(kPendingActionsMark, sizeof kPendingActionsMark);
        for (const QuorvelUniDLL::PendingAction* action : {&invoice.issueAction, &invoice.advanceAction}) {
            out.Text(action->key);
            out.Text(action->what);
        }
    }
    return bytes;
}

int LoadWorkingInvoiceFile(InvoiceFormRecord& invoice, const CString& localDataFolder) {
    invoice.baseSecondReduced = 0;
    invoice.vatSecondReduced = 0;
    invoice.grossSecondReduced = 0;
    const CString path = localDataFolder + WORKING_INVOICE_FILE_NAME;
    CFile file;
    CFileException error;
    if (!file.Open(path, CFile::modeReadWrite | CFile::shareDenyNone | CFile::typeBinary, &error)) {
        error.ReportError();
        return -1;
    }
    FileFields in(file);
    invoice.numberShown = false;
    for (InvoiceItemRecord& item : invoice.items)
        item.settledAdvance = 0;
    ForgetNumberUse(invoice);
    invoice.takeMarks.clear();
    invoice.issueAction.Done();
    invoice.advanceAction.Done();
    invoice.recordKeysKnown = false; // a file without the block is of an older release
    bool whole = false;
    try {
        whole = ReadFields(in, invoice);
    } catch (CFileException&) {
        whole = false;
    }
    file.Abort();
    return whole ? 0 : 1;
}

namespace {

// Moves the file to a name beside it that no file has: its name, DAMAGED_WORKING_FILE_MARK and the
// time (a number added when that is taken). 0 with the new name in kept, else the system's error.
int KeepDamagedBeside(const CString& path, CString& kept) {
    CString stamp;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    stamp.Format("%04d%02d%02d-%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                 local.tm_hour, local.tm_min, local.tm_sec);
    const std::string from = plat::NativePath(path.GetString());
    for (int n = 1; n < 1000; ++n) {
        CString name = path + DAMAGED_WORKING_FILE_MARK + stamp;
        if (n > 1) {
            CString number;
            number.Format("-%d", n);
            name += number;
        }
        // A hard link never replaces a file of that name; the damaged file then leaves its place.
        // A file system without hard links gets the file renamed to a name that is free.
        const std::string to = plat::NativePath(name.GetString());
        if (::link(from.c_str(), to.c_str()) != 0) {
            if (errno == EEXIST)
                continue;
            struct stat st {};
            if (::lstat(to.c_str(), &st) == 0)
                continue;
            if (::rename(from.c_str(), to.c_str()) != 0)
                return errno;
            kept = name;
            return 0;
        }
        if (::unlink(from.c_str()) != 0) {
            const int error = errno;
            ::unlink(to.c_str());
            return error;
        }
        kept = name;
        return 0;
    }
    return EEXIST;
}

} // namespace

int OpenWorkingInvoiceFile(InvoiceFormRecord& invoice, const CString& localDataFolder, HWND owner) {
    const int read = LoadWorkingInvoiceFile(invoice, localDataFolder);
    if (read != 1)
        return read;
    const CString path = localDataFolder + WORKING_INVOICE_FILE_NAME;
    struct stat st {};
    const bool empty = ::stat(plat::NativePath(path.GetString()).c_str(), &st) == 0 && st.st_size == 0;
    CString kept;
    const int error = KeepDamagedBeside(path, kept);
    invoice = NewCompanyInvoice();
    CString text;
    text.Format("Pracovní soubor hlavního formuláře %s %s, program jej nemůže přečíst celý.\n\n",
                plat::ShownPath(path).GetString(), empty ? "je prázdný" : "je poškozený nebo zkrácený");
    if (error == 0) {
        text += "Soubor byl uschován beze změny jako " + plat::ShownPath(kept) +
                ". Formulář začíná prázdný: rozepsanou fakturu, kterou soubor držel, je třeba vyplnit "
                "znovu.";
    } else {
        CString reason;
        reason.Format("Soubor nelze uschovat pod jiným názvem (%s), proto jej program nepřepíše: formulář "
                      "začíná prázdný a do konce běhu programu se do pracovního souboru neukládá.",
                      std::strerror(error));
        text += reason;
        gDamagedUnkept.insert(plat::NativePath(path.GetString()));
    }
    MessageBox(owner, text, plat::ApplicationTitle(), MB_OK | MB_ICONEXCLAMATION);
    if (error == 0)
        WriteWorkingFile(invoice, path, true, owner);
    return read;
}

bool SaveWorkingInvoiceFile(const InvoiceFormRecord& invoice, const CString& localDataFolder, HWND owner) {
    return WriteWorkingFile(invoice, localDataFolder + WORKING_INVOICE_FILE_NAME, false, owner);
}

bool KeepWorkingInvoiceFileAtEnd(const InvoiceFormRecord& invoice, const CString& localDataFolder,
                                 HWND owner) {
    const CString path = localDataFolder + WORKING_INVOICE_FILE_NAME;
    // A file that holds the form already keeps it: nothing to write, nothing to fail.
    CFile file;
    if (file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) {
        const std::string bytes = WorkingInvoiceFileBytes(invoice);
        bool same = false;
        try {
            std::string held(bytes.size(), '\0');
            same = file.GetLength() == bytes.size() &&
                   file.Read(held.data(), static_cast<UINT>(held.size())) == held.size() && held == bytes;
        } catch (CFileException&) {
            same = false;
        }
        file.Abort();
        if (same)
            return true;
    }
    return WriteWorkingFile(invoice, path, false, owner, true);
}

bool WriteWorkingInvoiceTemplate(HWND owner) {
    if (FileExists(WORKING_INVOICE_TEMPLATE))
        return true;
    CreateDirectory("Data");
    CreateDirectory("Data\\source");
    return WriteWorkingFile(NewCompanyInvoice(), WORKING_INVOICE_TEMPLATE, true, owner);
}

void SetWorkingFileWriteHookForTesting(void (*hook)(const std::string& bytes)) {
    gWriteHook = hook;
}
