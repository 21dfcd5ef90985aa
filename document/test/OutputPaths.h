#pragma once
// A printout's KMX text through every way it leaves the program: the PDF writer's own file, the
// viewer's PDF (its "PDF" button), a print job to a file and a print job on paper (a PDF printer
// standing in for it), with the faults a reader would see on each and the words where an output
// strays from the writer's. Needs the window layer (a viewer is made).
#include <string>
#include <vector>

#include "plat/cstring.h"

// Writes <name>.pdf (the writer's), <name>-viewer.pdf, <name>-printed.pdf and <name>-paper.pdf
// into the folder; name without ".pdf". Lists, one line each, the words missing, off the page or
// over another word or a rule on any of them, and the words of the viewer's, the printed and the
// paper output that differ from the writer's or stand more than the tolerance (points) from it.
std::vector<std::string> OutputPathFaults(const CString& kmx, const std::string& folder,
                                          const std::string& name, double tolerance = 2.0);
