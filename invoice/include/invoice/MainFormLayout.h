#pragma once
// The layout of the invoice form for two screen sizes: the metrics the main window places and
// paints its controls by, and the rectangles of the item table, texts, recapitulation and button
// column derived from them. No state beyond gFormLayout; GUI thread.

#include "plat/afx.h"

// The four framed groups of the button column.
constexpr int FORM_BUTTON_GROUPS = 4;
// Screens narrower than this get the compact layout.
constexpr int FORM_WIDE_SCREEN = 1000;

// The item-table columns in order: row number, name, unit price, quantity, unit, total, VAT code,
// check box.
enum FormItemColumn {
    COLUMN_ROW_NUMBER,
    COLUMN_NAME,
    COLUMN_PRICE,
    COLUMN_QUANTITY,
    COLUMN_UNIT,
    COLUMN_TOTAL,
    COLUMN_VAT,
    COLUMN_CHECK,
    FORM_ITEM_COLUMNS
};

struct FormLayout {
    bool wide = true;
    int formRight = 908; // the inner form rectangle's right edge
    int formBottom = 652;
    int captionLeftX = 30; // header captions, left and right column
    int captionRightX = 430;
    int headerTop = 30; // the first header line and the step between lines
    int headerStep = 24;
    int fieldLeftX = 150; // header fields, left column (to fieldLeftRight) and right column
    int fieldLeftRight = 300;
    int fieldRightX = 560;
    int fieldRightRight = 740;
    int rowHeight = 22;
    int itemHeaderY = 195;
    int firstRowY = 210;
    int tableLeft = 45;
    int columnWidths[FORM_ITEM_COLUMNS] = {25, 390, 70, 70, 35, 70, 19, 20};
    // The recapitulation: rate captions, then three amount columns under a header band whose
    // text they hold; it ends at the item frame's right edge.
    int recapLeft = 438;
    int recapCaptionWidth = 80;
    int recapAmountWidth = 84;
    int buttonLeft = 810;
    int buttonRight = 900;
};

extern FormLayout gFormLayout;

// Sets gFormLayout for the screen width: the wide metrics from 1000 pixels on, else the compact
// ones.
void SetFormLayoutMetrics(int screenWidth);

// The x where an item-table column starts.
int ItemColumnX(const FormLayout& layout, FormItemColumn column);
// The top of form row 0-9.
int ItemRowY(const FormLayout& layout, int row);
// The bottom of the item table.
int ItemTableBottom(const FormLayout& layout);
// The header line 0-4 of a column: its top.
int HeaderLineY(const FormLayout& layout, int line);
// The recapitulation's first line (below its header band).
int RecapTop(const FormLayout& layout);
