#pragma once
// How a list box lays out one line of tab-separated cells: each cell at its tab stop, a cell wider
// than its column drawn smaller, a number or a date as small as it needs, a text down to half its
// size and then cut with "…". Shared by the list's painting and its layout checks.
#include <vector>

#include <QFont>
#include <QString>

namespace plat {

// One cell of a tabbed list line as drawn: its left edge from the line's text start, the text
// drawn, its width, the font it is drawn in (the list's own, or smaller where it did not fit) and
// whether characters of the cell's text were left out at its column's end.
struct TabCell {
    double left;
    QString text;
    double width;
    bool cut;
    QFont font;
};

// Whether a cell's text is a number or a date: digits with signs, points, commas, colons, slashes
// or a percent sign and no blank inside, blanks around it.
bool IsNumberText(const QString& text);

// A text fitted into room pixels as a cell of a line is (its left edge 0): whole in the font where
// it fits, else smaller (a number as small as it needs, a text down to half the size) and only
// then cut with "…"; a text never comes out empty: where not even its first letter and "…" fit at
// half the size, they are drawn smaller still.
TabCell FitText(const QString& text, const QFont& font, double room);

// The cells of a tabbed line in the font. Each cell stands at the first tab stop past the stop of
// the cell before it, whatever the length of that cell's text; one blank stays before the next
// stop and the blanks that pad a cell are not drawn. A text wider than its column is drawn
// smaller: a number or a date as small as it needs, any other text down to half the font's size
// and, when it does not fit then either, cut at whole characters and ended with "…" (FitText). Past the
// last stop, cells follow the end of the text before them at the default step and are not cut.
std::vector<TabCell> LayOutTabbedLine(const QString& line, const QFont& font, const std::vector<int>& stops,
                                      double step);

// The default distance between tab stops: eight average characters.
double DefaultTabStep(const QFont& font);

} // namespace plat
