/*
 * Builds a KMX document by appending to Text: a drawing or colour call writes its command's
 * marker, then its numbers in parentheses, then any text or path. Commands stand in the order of
 * the calls, so a colour must be set before what it should affect.
 */
#include "document/KmxDocumentBuilder.h"

#include <charconv>
#include <initializer_list>

namespace {

// "(a,b,...)" of the numbers appended to the text without a format pass: the builder writes
// one such list per command, and long reports write hundreds of thousands.
void AppendArguments(CString& text, std::initializer_list<int> values) {
    // Room for the longest list written here: five ints of up to 11 characters, four commas and
    // two parentheses make 61.
    char buffer[96];
    char* at = buffer;
    *at++ = '(';
    for (int value : values) {
        if (at != buffer + 1)
            *at++ = ',';
        at = std::to_chars(at, buffer + sizeof buffer, value).ptr;
    }
    *at++ = ')';
    text.Append(buffer, static_cast<int>(at - buffer));
}

} // namespace

void KmxDocumentBuilder::AddLine(int x1, int y1, int x2, int y2) {
    Text += Markers[KMX_LINE];
    AppendArguments(Text, {x1, y1, x2, y2});
}

void KmxDocumentBuilder::AddRect(int x1, int y1, int x2, int y2) {
    Text += Markers[KMX_RECT];
    AppendArguments(Text, {x1, y1, x2, y2});
}

void KmxDocumentBuilder::AddRoundRect(int x1, int y1, int x2, int y2, int r) {
    // Shares the plain rectangle's marker; the page renderer rounds the corners by the fifth
    // number and draws them square at 0.
    Text += Markers[KMX_RECT];
    AppendArguments(Text, {x1, y1, x2, y2, r});
}

void KmxDocumentBuilder::AddText(int x, int y, CString text) {
    Text += Markers[KMX_TEXT];
    AppendArguments(Text, {x, y, 0, 0});
    Text += NeutraliseText(text);
}

void KmxDocumentBuilder::AddTextBox(int x1, int y1, int x2, int y2, CString text) {
    Text += Markers[KMX_TEXT];
    AppendArguments(Text, {x1, y1, x2, y2, 1});
    Text += NeutraliseText(text);
}

void KmxDocumentBuilder::ResetFontColor() {
    Text += Markers[KMX_FONTCOLOR];
    AppendArguments(Text, {0, 0, 0, 0});
}

void KmxDocumentBuilder::SetBrushColor(int a) {
    Text += Markers[KMX_BRUSHCOLOR];
    // Only the first component varies; the page renderer takes -1 there as a hollow brush.
    AppendArguments(Text, {a, 255, 255, 0});
}

void KmxDocumentBuilder::SetPenColor(int r, int g, int b, int width) {
    Text += Markers[KMX_PENCOLOR];
    AppendArguments(Text, {r, g, b, width});
}

void KmxDocumentBuilder::AddPicture(int x, int y, CString path) {
    Text += Markers[KMX_PICTURE];
    Text.AppendFormat("(%d,%d,%d,%d=", x, y, 0, 0);
    Text += NeutralisePath(path);
    Text += ")";
}

CString KmxDocumentBuilder::NeutraliseText(const CString& text) {
    std::string s = text.str();
    // Replaces the lead only where the second marker byte follows, so a lone one stays as typed; i
    // + 1 keeps an empty text out of the loop.
    for (size_t i = 0; i + 1 < s.size(); ++i) {
        if (s[i] == KMX_MARKER_LEAD && s[i + 1] == KMX_MARKER_SECOND)
            s[i] = KMX_NEUTRAL_LESS_THAN;
    }
    return CString(std::move(s));
}

CString KmxDocumentBuilder::NeutralisePath(const CString& path) {
    CString out = path;
    out.Replace(KMX_MARKER_LEAD, KMX_NEUTRAL_LESS_THAN);
    return out;
}
