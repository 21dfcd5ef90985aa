// The first run's template database: CreateTemplateDatabase building the company database from
// the built-in schema script (embedded engine), next to its baseline measured in the same run:
// isql-fb building a database from the same script in schema/ (its own default transactions),
// started as a process of its own. Target: the template within 1.5x of the isql run.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "FbTestSupport.h"
#include "RatioReporter.h"
#include "app/CompanyDatabase.h"

extern char** environ;

using namespace QuorvelUniDLL;

namespace {

std::string gFolder;

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& t : texts)
        pointers.push_back(&t[0]);
    pointers.push_back(nullptr);
    return pointers;
}

// Runs isql-fb on the script file; false when it cannot run or reports an error. Its embedded
// engine keeps its locks in a folder of its own: it would otherwise wait on the locks this
// process's engine holds.
bool RunIsql(const std::string& script) {
    std::vector<std::string> args = {"isql-fb", "-q", "-bail", "-user", "SYSDBA", "-i", script};
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "FIREBIRD_LOCK=", 14) != 0)
            env.push_back(*e);
    env.push_back("FIREBIRD_LOCK=" + gFolder + "/isql-locks");
    std::vector<char*> argv = Pointers(args), envp = Pointers(env);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "isql-fb", nullptr, nullptr, argv.data(), envp.data()) != 0)
        return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_IsqlFromSchemaScript(benchmark::State& state) {
    const std::string file = gFolder + "/isql.fdb";
    const std::string script = gFolder + "/isql.sql";
    {
        std::ofstream out(script, std::ios::binary);
        out << "SET NAMES UTF8;\nCREATE DATABASE '" << file
            << "' PAGE_SIZE 4096 DEFAULT CHARACTER SET WIN1250;\n"
            << ReadText(std::string(QV_SOURCE_DIR) + "/schema/company.sql") << "\nCOMMIT;\n";
    }
    for (auto _ : state) {
        std::remove(file.c_str());
        if (!RunIsql(script))
            state.SkipWithError("isql-fb failed");
    }
}

void BM_CreateTemplateDatabase(benchmark::State& state) {
    const std::string file = gFolder + "/template.fdb";
    for (auto _ : state) {
        std::remove(file.c_str());
        CString error;
        if (!CreateTemplateDatabase("", "SYSDBA", "", file.c_str(), error))
            state.SkipWithError(error.GetString());
    }
}

} // namespace

BENCHMARK(BM_IsqlFromSchemaScript)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(3.0));
BENCHMARK(BM_CreateTemplateDatabase)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(3.0));

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C");
    std::setlocale(LC_CTYPE, "C.UTF-8");
    fbtest::PrepareLockFolder();
    char pattern[] = "/tmp/qv-templatebench-XXXXXX";
    gFolder = mkdtemp(pattern);
    std::filesystem::create_directories(gFolder + "/isql-locks");
    const int status =
        RunBenchmarks(argc, argv, {{"BM_CreateTemplateDatabase", "BM_IsqlFromSchemaScript", 1.5}});
    std::error_code ignored;
    std::filesystem::remove_all(gFolder, ignored);
    return status;
}
