// The export writers: the shown records of a store (the found ones while a search is active)
// as CSV, HTML or XML text, code page 1250, each file written whole and readable by its owner
// only. Values keep their line breaks as stored; CSV lines end with CR LF.
#include "store/TableExport.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "plat/files.h"
#include "store/DatabaseFailure.h"
#include "store/DateInt.h"
#include "store/QuorvelDw.h"
#include "store/TextHelpers.h"

namespace QuorvelUniDLL {

namespace {

// A column whose name holds one of these words shows DateInt values as dates.
bool IsDateColumn(const CString& name) {
    static const char* const kWords[] = {"Datum", "datum", "KurzOd", "KurzDo", "obdobi", "Obdobi"};
    for (const char* word : kWords)
        if (name.Find(word) >= 0)
            return true;
    return false;
}

// The date text of a cell of a date column, or false when the cell holds no DateInt.
bool DateCellText(const CString& cell, std::string& out) {
    const int value = std::atoi(cell);
    if (value < 10000102 || value > 99991211)
        return false;
    out += FormatDateInt(value).str();
    return true;
}

bool IsExported(const QuorvelDw& store, const QuorvelDwRecord& record) {
    return (record.flags & (store.searchActive ? DW_REC_FOUND : DW_REC_SHOWN)) != 0;
}

std::vector<bool> DateColumns(const QuorvelDw& store) {
    std::vector<bool> dates;
    for (int c = 0; c < store.columnCount; ++c)
        dates.push_back(c < static_cast<int>(store.columnNames.size()) &&
                        IsDateColumn(store.columnNames[c].name));
    return dates;
}

const CString& ColumnName(const QuorvelDw& store, int c) {
    static const CString kNone;
    return c < static_cast<int>(store.columnNames.size()) ? store.columnNames[c].name : kNone;
}

// The columns a file holds: every column of the store but those left out (a password's hash).
std::vector<int> ExportedColumns(const QuorvelDw& store, const std::vector<int>& leftOut) {
    std::vector<int> columns;
    for (int c = 0; c < store.columnCount; ++c)
        if (std::find(leftOut.begin(), leftOut.end(), c) == leftOut.end())
            columns.push_back(c);
    return columns;
}

// A cell that holds the separator, a semicolon (the list separator of Czech spreadsheets), a
// quote or a line break is quoted, its quotes doubled; the text itself is kept as it is.
std::string CsvCell(const CString& text, const std::string& separator) {
    const std::string& cell = text.str();
    const bool quoted = cell.find_first_of("\";\r\n") != std::string::npos ||
                        (!separator.empty() && cell.find(separator) != std::string::npos);
    if (!quoted)
        return cell;
    std::string out = "\"";
    for (char ch : cell) {
        if (ch == '"')
            out += '"';
        out += ch;
    }
    return out + "\"";
}

std::string HtmlText(const CString& text) {
    return EscapeHtmlText(text).str();
}

// A carriage return as a character reference: a parser reads a stored CR LF back as it is,
// where a bare CR would be read as a line feed.
std::string XmlText(const CString& text) {
    const CString escaped = EscapeXmlText(text);
    std::string out;
    for (char ch : escaped.str()) {
        if (ch == '\r')
            out += "&#13;";
        else
            out += ch;
    }
    return out;
}

// Every line feed written as CR LF, as a text-mode file writes it.
std::string TextModeBytes(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char ch : text) {
        if (ch == '\n')
            out += '\r';
        out += ch;
    }
    return out;
}

// The whole file at once: a new file, or one that replaces the old, is its owner's only (the
// permissions of a file it replaces are not taken over); the old file stays when writing fails.
int WriteExport(const CString& fileName, const std::string& bytes, CString* failure) {
    const CString noModeSource;
    CFileException error;
    if (plat::ReplaceFileAtomically(
            fileName, noModeSource,
            [&bytes](CFile& out) {
                if (!bytes.empty())
                    out.Write(bytes.data(), static_cast<UINT>(bytes.size()));
            },
            {}, &error, 0600))
        return 0;
    // The reason names the export's file, not the temporary file it was written into.
    if (failure)
        *failure = FileWriteFailureText(error, plat::ShownPath(fileName));
    return -1;
}

} // namespace

CString ExportFileName(const CString& storePath, const CString& extension) {
    const int dot = storePath.ReverseFind('.');
    if (dot >= 2)
        return storePath.Left(dot + 1) + extension;
    return storePath + extension;
}

int QuorvelDw::ExportCsv(QuorvelDw* store, CString fileName, CString separator,
                         const std::vector<int>& leftOut, CString* failure) {
    const std::vector<bool> dates = DateColumns(*store);
    const std::vector<int> columns = ExportedColumns(*store, leftOut);
    const std::string sep = separator.str();
    std::string out;
    for (size_t i = 0; i < columns.size(); ++i)
        out += (i ? sep : std::string()) + CsvCell(ColumnName(*store, columns[i]), sep);
    out += "\r\n";
    for (int p = 0; p < store->recordCount; ++p) {
        if (!IsExported(*store, *store->viewOrder[p]))
            continue;
        std::vector<CString>& cells = store->GetRecord(p);
        for (size_t i = 0; i < columns.size(); ++i) {
            const int c = columns[i];
            if (i)
                out += sep;
            if (c < static_cast<int>(cells.size()) && !(dates[c] && DateCellText(cells[c], out)))
                out += CsvCell(cells[c], sep);
        }
        out += "\r\n";
    }
    return WriteExport(fileName, out, failure);
}

int QuorvelDw::ExportHtml(QuorvelDw* store, CString fileName, const std::vector<int>& leftOut,
                          CString* failure) {
    const std::vector<bool> dates = DateColumns(*store);
    const std::vector<int> columns = ExportedColumns(*store, leftOut);
    std::string out = "<!DOCTYPE HTML PUBLIC '-//W3C//DTD HTML 4.0 Transitional//EN'>"
                      "<!--MYCHARSET=CP1250--><HTML><HEAD>"
                      "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1250\">"
                      "<TITLE>";
    out += HtmlText(store->path);
    out += "</TITLE></HEAD><BODY ><TABLE FRAME=BORDER  width=100%><THEAD><TR>";
    for (int c : columns)
        out += "<TH>" + HtmlText(ColumnName(*store, c));
    out += "</TR></THEAD><TBODY>";
    for (int p = 0; p < store->recordCount; ++p) {
        if (!IsExported(*store, *store->viewOrder[p]))
            continue;
        std::vector<CString>& cells = store->GetRecord(p);
        out += "<TR>";
        for (int c : columns) {
            out += "<TD>";
            if (c < static_cast<int>(cells.size()) && !(dates[c] && DateCellText(cells[c], out)))
                out += HtmlText(cells[c]);
        }
        out += "</TR>";
    }
    out += "</TBODY></table></body></html>";
    return WriteExport(fileName, out, failure);
}

int QuorvelDw::ExportXml(QuorvelDw* store, CString fileName, const std::vector<int>& leftOut,
                         CString* failure) {
    const std::vector<bool> dates = DateColumns(*store);
    const std::vector<int> columns = ExportedColumns(*store, leftOut);
    const std::string root = "data_" + store->GetFileName().str();
    std::string out = "<?xml version='1.0' encoding='windows-1250' standalone='no'?>";
    out += "<" + root + ">";
    for (int p = 0; p < store->recordCount; ++p) {
        if (!IsExported(*store, *store->viewOrder[p]))
            continue;
        std::vector<CString>& cells = store->GetRecord(p);
        out += "<record>";
        for (int c : columns) {
            if (c >= static_cast<int>(cells.size()))
                continue;
            const std::string& name = ColumnName(*store, c).str();
            out += "<" + name + ">";
            if (!(dates[c] && DateCellText(cells[c], out)))
                out += XmlText(cells[c]);
            out += "</" + name + ">";
        }
        out += "</record>";
    }
    out += "</" + root + ">";
    // Line breaks of values as CR LF, as the file has always had them (a parser reads them back
    // as line feeds).
    return WriteExport(fileName, TextModeBytes(out), failure);
}

} // namespace QuorvelUniDLL
