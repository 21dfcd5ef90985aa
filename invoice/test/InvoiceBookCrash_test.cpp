// The invoice book after kills: a program saving invoices into the book on an embedded company
// database is killed (SIGKILL) at random moments; after each kill the program's start-up path
// runs and then a sweep, as the engine would run by itself. Every invoice stays whole or absent.
//
// QV_CRASH_SEED and QV_CRASH_ROUNDS change the seed and the number of rounds;
// QV_CRASH_WITHOUT_START_UP=1 leaves the start-up path out, to see what it prevents.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "AppFixture.h"
#include "app/EngineUpkeep.h"
#include "plat/files.h"
#include "store/EngineSession.h"

extern char** environ;

namespace {

using apptest::Rows;
using namespace QuorvelUniDLL;

unsigned EnvNumber(const char* name, unsigned fallback) {
    const char* value = std::getenv(name);
    return value && *value ? static_cast<unsigned>(std::strtoul(value, nullptr, 10)) : fallback;
}

// The writer's engine keeps its shared lock files in a folder of its own: a process killed while
// it holds one of the engine's machine-wide locks must not hold back the other test programs.
pid_t StartWriter(const std::string& dataFolder, const std::string& file, unsigned seed,
                  const std::string& lockFolder) {
    const std::string seedText = std::to_string(seed);
    std::vector<char*> argv = {const_cast<char*>(QV_BOOK_WRITER), const_cast<char*>(dataFolder.c_str()),
                               const_cast<char*>(file.c_str()), const_cast<char*>(seedText.c_str()), nullptr};
    std::vector<std::string> variables;
    for (char** v = environ; *v; ++v)
        if (std::string(*v).rfind("FIREBIRD_LOCK=", 0) != 0)
            variables.push_back(*v);
    variables.push_back("FIREBIRD_LOCK=" + lockFolder);
    std::vector<char*> env;
    for (std::string& v : variables)
        env.push_back(&v[0]);
    env.push_back(nullptr);
    pid_t pid = -1;
    return posix_spawn(&pid, QV_BOOK_WRITER, nullptr, nullptr, argv.data(), env.data()) == 0 ? pid : -1;
}

// What is wrong with the book, one line per fault; empty when every invoice is whole.
std::string BookFaults(const IBPP::Database& db) {
    std::ostringstream faults;
    for (const auto& row :
         Rows(db, "SELECT RADAFA, CISLOFA, COUNT(*) FROM KNIHAFAKTUR GROUP BY 1, 2 HAVING COUNT(*) > 1"))
        faults << "book number " << row[0] << "/" << row[1] << " " << row[2] << " times\n";
    for (const auto& row : Rows(db, "SELECT RADADOKLADU, CISLODOKLADU, COUNT(*) FROM ODBERATELE_311 GROUP BY "
                                    "1, 2 HAVING COUNT(*) > 1"))
        faults << "receivable number " << row[0] << "/" << row[1] << " " << row[2] << " times\n";
    // Per invoice: its order number "n=K v=V", its total, its items (count, names other than V,
    // sum) and its receivable.
    for (const auto& row : Rows(
             db, "SELECT K.CISLOFA, K.CISLOOBJEDNAVKY, CAST(K.CELKEMKUHRADE AS NUMERIC(15, 2)), "
                 "(SELECT COUNT(*) FROM KNIHAFAKTURPOLOZKY P WHERE P.CISLOZODEDEV = K.CISLOFA AND "
                 "P.RADAZODEDEV = K.RADAFA), "
                 "(SELECT COUNT(*) FROM KNIHAFAKTURPOLOZKY P WHERE P.CISLOZODEDEV = K.CISLOFA AND "
                 "P.RADAZODEDEV = K.RADAFA AND 'n=' || (SELECT COUNT(*) FROM KNIHAFAKTURPOLOZKY Q WHERE "
                 "Q.CISLOZODEDEV = K.CISLOFA AND Q.RADAZODEDEV = K.RADAFA) || ' v=' || P.NAZEVPOLOZKY <> "
                 "K.CISLOOBJEDNAVKY), "
                 "(SELECT CAST(COALESCE(SUM(CENAPOLOZKY), 0) AS NUMERIC(15, 2)) FROM KNIHAFAKTURPOLOZKY P "
                 "WHERE P.CISLOZODEDEV = K.CISLOFA AND P.RADAZODEDEV = K.RADAFA), "
                 "(SELECT COUNT(*) FROM ODBERATELE_311 O WHERE O.CISLODOKLADU = K.CISLOFA AND "
                 "O.RADADOKLADU = K.RADAFA), "
                 "(SELECT CAST(MAX(CELKEMMD) AS NUMERIC(15, 2)) FROM ODBERATELE_311 O WHERE O.CISLODOKLADU "
                 "= K.CISLOFA AND O.RADADOKLADU = K.RADAFA) "
                 "FROM KNIHAFAKTUR K ORDER BY K.CISLOFA")) {
        const std::string& number = row[0];
        if (row[4] != "0")
            faults << "invoice " << number << " (" << row[1] << "): " << row[3] << " items, " << row[4]
                   << " of them not of its version\n";
        if (row[5] != row[2])
            faults << "invoice " << number << ": items sum to " << row[5] << ", the book says " << row[2] << "\n";
        if (row[6] != "1" || row[7] != row[2])
            faults << "invoice " << number << ": receivable " << row[7] << " (" << row[6]
                   << " rows), the book says " << row[2] << "\n";
    }
    for (const auto& row : Rows(db, "SELECT COUNT(*) FROM KNIHAFAKTURPOLOZKY P WHERE NOT EXISTS (SELECT 1 FROM "
                                    "KNIHAFAKTUR K WHERE K.CISLOFA = P.CISLOZODEDEV AND K.RADAFA = "
                                    "P.RADAZODEDEV)"))
        if (row[0] != "0")
            faults << row[0] << " items without their invoice\n";
    for (const auto& row : Rows(db, "SELECT COUNT(*) FROM ODBERATELE_311 O WHERE NOT EXISTS (SELECT 1 FROM "
                                    "KNIHAFAKTUR K WHERE K.CISLOFA = O.CISLODOKLADU AND K.RADAFA = "
                                    "O.RADADOKLADU)"))
        if (row[0] != "0")
            faults << row[0] << " receivables without their invoice\n";
    return faults.str();
}

// Waits (at most a minute) until the writer has noted the database in the engine's marker, so a
// kill never comes before the writer attached, however slowly the machine starts it.
bool WaitForWriterAttached(const std::string& dataFolder, const std::string& file) {
    const std::string marker = dataFolder + "/" + ENGINE_SESSION_MARKER;
    const std::string name = file.substr(file.find_last_of('/') + 1);
    for (int i = 0; i < 6000; ++i) {
        std::ifstream in(marker);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (text.find(name) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

class BookCrashTest : public apptest::CompanyTest {};

TEST_F(BookCrashTest, InvoicesOfAKilledSaveStayWholeOrAbsentAfterTheStartUpAndASweep) {
    const unsigned seed = EnvNumber("QV_CRASH_SEED", 41);
    const unsigned rounds = EnvNumber("QV_CRASH_ROUNDS", 30);
    const bool withStartUp = EnvNumber("QV_CRASH_WITHOUT_START_UP", 0) == 0;
    std::mt19937 random(seed);
    const std::string dataFolder = plat::DataFolder();
    fbtest::TempFolder lockFolder;
    int validations = 0;
    int unmendedRounds = 0;
    for (unsigned round = 0; round < rounds; ++round) {
        const pid_t writer = StartWriter(dataFolder, file, seed * 1000 + round, lockFolder.Path());
        ASSERT_GT(writer, 0);
        EXPECT_TRUE(WaitForWriterAttached(dataFolder, file)) << "round " << round;
        std::this_thread::sleep_for(std::chrono::milliseconds(300 + random() % 1200));
        kill(writer, SIGKILL);
        int status = 0;
        waitpid(writer, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself with " << WEXITSTATUS(status);

        if (withStartUp) {
            // The program's start-up finds the writer's marker and validates the database.
            LookAfterEmbeddedDatabases(CString(folder.Path().c_str()), "firma.fdb", [&](const CString& line) {
                validations += line == VALIDATION_PROGRESS_TEXT;
            });
            // Damaged indexes of the killed transaction are built again; errors that remain are
            // said in a box, and the database is not swept by the program; the book must still be
            // whole after the engine's own sweep below.
            const std::string unmended = plat::Cp1250ToUtf8("nedokázal opravit");
            for (const auto& box : responder.Boxes()) {
                EXPECT_NE(std::string::npos, box.textUtf8.find(unmended)) << box.textUtf8;
                ++unmendedRounds;
            }
            responder.Clear();
        }
        // The sweep that an engine runs by itself.
        {
            IBPP::Service service = IBPP::ServiceFactory("", "SYSDBA", "");
            service->Connect();
            service->Sweep(file);
            service->Disconnect();
        }
        const std::string faults = BookFaults(Db());
        db->Disconnect();
        db.reset();
        EndEngineSession();
        ASSERT_EQ("", faults) << "round " << round << " of seed " << seed;
    }
    if (withStartUp) {
        EXPECT_EQ(static_cast<int>(rounds), validations);
    }
    EXPECT_TRUE(responder.Boxes().empty());
    std::printf("%d of %u rounds left errors the validation could not mend\n", unmendedRounds, rounds);
}

} // namespace
