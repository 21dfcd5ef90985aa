// The program's entry: prepares the data folder and starts the application.
#include <clocale>

#include "app/CFakturaAplikace.h"
#include "app/StartupRules.h"
#include "plat/files.h"
#include "ui/Resources.h"

int main(int argc, char** argv) {
    std::setlocale(LC_NUMERIC, "C");
    // The database engine reads file names in the character type of the process: UTF-8.
    std::setlocale(LC_CTYPE, "C.UTF-8");
    const QuorvelUniDLL::StartProblem problem =
        QuorvelUniDLL::PrepareProgramStart(plat::DataFolderFromArgs(argc, argv), ProgramFolder());
    if (problem.exitCode != 0)
        return QuorvelUniDLL::EndWithStartProblem(argc, argv, problem);
    return QuorvelUniDLL::RunQuorvel(argc, argv, problem.notice);
}
