/*
 * Defines the process-wide gSharedGdi pointer, which is null at start-up.
 */
#include "ui/SharedGdi.h"

QuorvelUniDLL::QuorvelGDI* gSharedGdi = nullptr;
