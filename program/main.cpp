// The program's entry: prepares the data folder and starts the application.
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>

#include "app/CFakturaAplikace.h"
#include "plat/files.h"
#include "store/QuorvelConf.h"
#include "ui/Resources.h"

int main(int argc, char** argv) {
    std::setlocale(LC_NUMERIC, "C");
    // The database engine reads file names in the character type of the process: UTF-8.
    std::setlocale(LC_CTYPE, "C.UTF-8");
    const std::string folder = plat::DataFolderFromArgs(argc, argv);
    if (folder.empty() || !plat::PrepareDataFolder(folder)) {
        std::fprintf(stderr, "quorvel: cannot prepare the data folder %s: %s\n", folder.c_str(),
                     std::strerror(errno));
        return 1;
    }
    for (const char* resources : RESOURCE_FOLDERS)
        if (CopyMissingResources(ProgramFolder(), folder, resources) < 0)
            std::fprintf(stderr, "quorvel: the program's folder %s lacks its files\n", resources);
    for (const char* file : RESOURCE_FILES)
        if (CopyMissingResourceFile(ProgramFolder(), folder, file) < 0)
            std::fprintf(stderr, "quorvel: the program's folder lacks %s\n", file);
    if (!QuorvelUniDLL::PrepareQuorvelConf(ProgramFolder()))
        std::fprintf(stderr, "quorvel: the settings file %s cannot be prepared\n",
                     QuorvelUniDLL::QUORVEL_CONF_NAME);
    return QuorvelUniDLL::RunQuorvel(argc, argv);
}
