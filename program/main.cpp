// The program's entry: prepares the data folder and starts the application.
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>

#include "plat/files.h"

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
    std::printf("quorvel: data folder %s is ready; the program's windows are not built yet.\n", folder.c_str());
    return 0;
}
