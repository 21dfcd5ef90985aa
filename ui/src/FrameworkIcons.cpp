/*
 * Ties icon ids to their picture files and registers them with the platform layer; an id that is
 * not in the table gives nullptr.
 */
#include "ui/FrameworkIcons.h"

#include "plat/files.h"
#include "plat/wnd.h"

namespace {

struct IconFile {
    unsigned id;
    const char* file;
};

const IconFile kIcons[] = {
    {APPLICATION_ICON_ID, "Icons\\quorvel.png"},        {ICON_ARROW_DOWN, "Icons\\arrow_down.png"},
    {ICON_ARROW_DOWN_BAR, "Icons\\arrow_down_bar.png"}, {ICON_ARROW_UP, "Icons\\arrow_up.png"},
    {ICON_HOLLOW_DOWN, "Icons\\hollow_down.png"},       {ICON_ARROW_UP_BAR, "Icons\\arrow_up_bar.png"},
    {ICON_HOLLOW_UP, "Icons\\hollow_up.png"},           {WAREHOUSE_ICON_ID, "Icons\\sklad.png"},
};

} // namespace

const char* FrameworkIconFile(unsigned id) {
    for (const IconFile& icon : kIcons)
        if (icon.id == id)
            return icon.file;
    return nullptr;
}

bool RegisterFrameworkIcons() {
    bool all = true;
    for (const IconFile& icon : kIcons)
        all = plat::RegisterIcon(icon.id, plat::NativePath(icon.file).c_str()) && all;
    return all;
}
