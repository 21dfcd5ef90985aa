#include "document/KmxDocumentBuilder.h"

void KmxDocumentBuilder::AddLine(int x1, int y1, int x2, int y2) {
    Text += Markers[KMX_LINE];
    Text.AppendFormat("(%d,%d,%d,%d)", x1, y1, x2, y2);
}

void KmxDocumentBuilder::AddRect(int x1, int y1, int x2, int y2) {
    Text += Markers[KMX_RECT];
    Text.AppendFormat("(%d,%d,%d,%d)", x1, y1, x2, y2);
}

void KmxDocumentBuilder::AddRoundRect(int x1, int y1, int x2, int y2, int r) {
    Text += Markers[KMX_RECT];
    Text.AppendFormat("(%d,%d,%d,%d,%d)", x1, y1, x2, y2, r);
}

void KmxDocumentBuilder::AddText(int x, int y, CString text) {
    Text += Markers[KMX_TEXT];
    Text.AppendFormat("(%d,%d,%d,%d)", x, y, 0, 0);
    Text += NeutraliseText(text);
}

void KmxDocumentBuilder::AddTextBox(int x1, int y1, int x2, int y2, CString text) {
    Text += Markers[KMX_TEXT];
    Text.AppendFormat("(%d,%d,%d,%d,%d)", x1, y1, x2, y2, 1);
    Text += NeutraliseText(text);
}

void KmxDocumentBuilder::ResetFontColor() {
    Text += Markers[KMX_FONTCOLOR];
    Text.AppendFormat("(%d,%d,%d,%d)", 0, 0, 0, 0);
}

void KmxDocumentBuilder::SetBrushColor(int a) {
    Text += Markers[KMX_BRUSHCOLOR];
    Text.AppendFormat("(%d,%d,%d,%d)", a, 255, 255, 0);
}

void KmxDocumentBuilder::SetPenColor(int r, int g, int b, int width) {
    Text += Markers[KMX_PENCOLOR];
    Text.AppendFormat("(%d,%d,%d,%d)", r, g, b, width);
}

void KmxDocumentBuilder::AddPicture(int x, int y, CString path) {
    Text += Markers[KMX_PICTURE];
    Text.AppendFormat("(%d,%d,%d,%d=", x, y, 0, 0);
    Text += NeutralisePath(path);
    Text += ")";
}

CString KmxDocumentBuilder::NeutraliseText(const CString& text) {
    std::string s = text.str();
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
