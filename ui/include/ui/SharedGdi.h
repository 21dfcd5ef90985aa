#pragma once
// The main window's shared drawing objects: created with the main window, before any other
// window of the system exists, and deleted first when it is destroyed.

#include "ui/QuorvelGDI.h"

extern QuorvelUniDLL::QuorvelGDI* gSharedGdi;
