// The export writers: the shown records of a store (the found ones while a search is active)
// as CSV, HTML or XML text, code page 1250, written whole in text mode (CR LF).
#include "store/TableExport.h"

#include <cstdlib>
#include <string>
#include <vector>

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

// "," becomes "*"; a cell that holds a line break or a quote is quoted, its quotes doubled.
std::string CsvCell(const CString& text) {
    std::string cell = text.str();
    for (char& ch : cell)
        if (ch == ',')
            ch = '*';
    if (cell.find_first_of("\r\n\"") == std::string::npos)
        return cell;
    std::string quoted = "\"";
    for (size_t i = 0; i < cell.size(); ++i) {
        // Text mode writes every line feed as CR LF: a CR LF inside the cell stays one break.
        if (cell[i] == '\r' && i + 1 < cell.size() && cell[i + 1] == '\n')
            continue;
        if (cell[i] == '"')
            quoted += '"';
        quoted += cell[i];
    }
    return quoted + "\"";
}

std::string HtmlText(const CString& text) {
    return EscapeHtmlText(text).str();
}

int WriteExport(const CString& fileName, std::string&& text) {
    return WriteTextFile(fileName, CString(std::move(text))) == 0 ? 0 : -1;
}

} // namespace

CString ExportFileName(const CString& storePath, const CString& extension) {
    const int dot = storePath.ReverseFind('.');
    if (dot >= 2)
        return storePath.Left(dot + 1) + extension;
    return storePath + extension;
}

int QuorvelDw::ExportCsv(QuorvelDw* store, CString fileName, CString separator) {
    const std::vector<bool> dates = DateColumns(*store);
    const std::string sep = separator.str();
    std::string out;
    for (int c = 0; c < store->columnCount; ++c)
        out += ColumnName(*store, c).str() + sep;
    out += "\n";
    for (int p = 0; p < store->recordCount; ++p) {
        if (!IsExported(*store, *store->viewOrder[p]))
            continue;
        std::vector<CString>& cells = store->GetRecord(p);
        for (int c = 0; c < store->columnCount && c < static_cast<int>(cells.size()); ++c) {
            if (!(dates[c] && DateCellText(cells[c], out)))
                out += CsvCell(cells[c]);
            out += sep;
        }
        out += "\n";
    }
    return WriteExport(fileName, std::move(out));
}

int QuorvelDw::ExportHtml(QuorvelDw* store, CString fileName) {
    const std::vector<bool> dates = DateColumns(*store);
    std::string out = "<!DOCTYPE HTML PUBLIC '-//W3C//DTD HTML 4.0 Transitional//EN'>"
                      "<!--MYCHARSET=CP1250--><HTML><HEAD><TITLE>";
    out += HtmlText(store->path);
    out += "</TITLE></HEAD><BODY ><TABLE FRAME=BORDER  width=100%><THEAD><TR>";
    for (int c = 0; c < store->columnCount; ++c)
        out += "<TH>" + HtmlText(ColumnName(*store, c));
    out += "</TR></THEAD><TBODY>";
    for (int p = 0; p < store->recordCount; ++p) {
        if (!IsExported(*store, *store->viewOrder[p]))
            continue;
        std::vector<CString>& cells = store->GetRecord(p);
        out += "<TR>";
        for (int c = 0; c < store->columnCount && c < static_cast<int>(cells.size()); ++c) {
            out += "<TD>";
            if (!(dates[c] && DateCellText(cells[c], out)))
                out += HtmlText(cells[c]);
        }
        out += "</TR>";
    }
    out += "</TBODY></table></body></html>";
    return WriteExport(fileName, std::move(out));
}

int QuorvelDw::ExportXml(QuorvelDw* store, CString fileName) {
    const std::vector<bool> dates = DateColumns(*store);
    const std::string root = "data_" + store->GetFileName().str();
    std::string out = "<?xml version='1.0' encoding='windows-1250' standalone='no'?>";
    out += "<" + root + ">";
    for (int p = 0; p < store->recordCount; ++p) {
        if (!IsExported(*store, *store->viewOrder[p]))
            continue;
        std::vector<CString>& cells = store->GetRecord(p);
        out += "<record>";
        for (int c = 0; c < store->columnCount && c < static_cast<int>(cells.size()); ++c) {
            const std::string& name = ColumnName(*store, c).str();
            out += "<" + name + ">";
            if (!(dates[c] && DateCellText(cells[c], out)))
                out += EscapeXmlText(cells[c]).str();
            out += "</" + name + ">";
        }
        out += "</record>";
    }
    out += "</" + root + ">";
    return WriteExport(fileName, std::move(out));
}

} // namespace QuorvelUniDLL
