#pragma once
// Parts shared by the code lists' own printouts.
#include "document/KmxDocumentBuilder.h"

namespace QuorvelUniDLL {

// The closing rule at y, the page number centred on x below it and the end of the page.
void PageFoot(KmxDocumentBuilder& b, int y, int x, int page);

} // namespace QuorvelUniDLL
