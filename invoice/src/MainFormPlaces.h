#pragma once
// Where the invoice form's controls lie for a layout, and the invoice the form edits.

#include "app/InvoiceFormRecord.h"
#include "invoice/MainFormLayout.h"

namespace QuorvelUniDLL {

// gCurrentInvoice of the application data.
InvoiceFormRecord& CurrentInvoice();
// gScreenWidth of the application data.
int FormScreenWidth();

namespace mainform {

// A form field's rectangle (client coordinates).
RECT FieldRect(const FormLayout& layout, int field);
// A header field's rectangle: fields 0-7 and the recipient.
RECT HeaderFieldRect(const FormLayout& layout, int field);
// A button's or check box's rectangle by its id; false for an id the form does not place.
bool ButtonRect(const FormLayout& layout, UINT id, RECT& rect);
// The etched frame of button group 0-3.
RECT GroupFrameRect(const FormLayout& layout, int group);

} // namespace mainform
} // namespace QuorvelUniDLL
