#include "ui/FrameworkIcons.h"

#include "plat/files.h"
#include "plat/wnd.h"

bool RegisterFrameworkIcons() {
    return plat::RegisterIcon(APPLICATION_ICON_ID, plat::NativePath("Icons\\quorvel.png").c_str());
}
