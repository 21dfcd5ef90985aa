#pragma once
// Parts shared by the code lists' own printouts.
#include <vector>

#include "document/KmxDocumentBuilder.h"

namespace QuorvelUniDLL {

constexpr int ROW_HEIGHT = 35;
constexpr int LAST_ROW_TOP = 2700;
constexpr int FIRST_ROW_OF_NEXT_PAGE = 152;
// The column heads stand this much above their places: the PDF puts texts and rules on whole
// millimetres, and a head 3.5 mm above its rule would reach down into it.
constexpr int HEAD_LIFT = 15;
constexpr int RULE_LEFT = 100;
constexpr int RULE_RIGHT = 1970;

// The closing rule at y, the page number centred on x below it and the end of the page.
void PageFoot(KmxDocumentBuilder& b, int y, int x, int page);
// A row takes the lines its longest text needs: the height of the row of these cells, each as wide
// as its width, in the rows' font; never less than one line.
int CellsRowHeight(const std::vector<CString>& cells, const std::vector<int>& widths);
// Whether a row of height h placed at y starts the next page: it is below the last row's place, or
// it is taller and would end below it (unless it already stands at the top of a page).
bool BreaksPage(int y, int h);

} // namespace QuorvelUniDLL
