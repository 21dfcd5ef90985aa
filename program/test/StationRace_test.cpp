// Two stations of the office race each other on the loopback server (FB_TEST_SERVER, FB_TEST_USER,
// FB_TEST_PASSWORD, FB_TEST_DIR; skipped without it): two processes of race_station, each a run of
// the program driven through its invoice form, issue stock, write advances, show printouts and
// book invoices round by round in a random order while their connections are cut at random
// commits, and the server is stopped and started again a few times under them (on a server of
// the test's own, as root). Afterwards every stock issue and advance names the invoice its form booked, each
// number is booked once, the series has no hole and every invoice holds the rows its form had.
//
// The rounds follow a seed, printed with any failure: QV_RACE_SEED=<seed> repeats the stations'
// choices (the two processes' timing is the machine's); QV_RACE_ROUNDS sets the rounds per station.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "PrivateServer.h"
#include "StartFixture.h"
#include "app/CompanyDatabase.h"
#include "app/StartupRules.h"
#include "app/StationTemplates.h"
#include "app/WorkingInvoiceFile.h"
#include "fb/ibpp.h"
#include "plat/testtools.h"

extern char** environ;

namespace {

using namespace QuorvelUniDLL;
using apptest::Rows;
namespace fs = std::filesystem;

constexpr int kRounds = 200;
// Restarts of the server during the race (on a server of the test's own only).
constexpr int kRestarts = 3;

// The invoices a station reported so far.
int Reported(const fs::path& station) {
    std::ifstream in(station / "race.txt");
    int invoices = 0;
    for (std::string line; std::getline(in, line);)
        invoices += line.rfind("I ", 0) == 0;
    return invoices;
}

// What a station reported of one invoice it booked.
struct Booked {
    int number = 0;
    std::set<int> issueKeys, advanceKeys;
    std::string items;
};

std::set<int> KeySet(const std::string& text) {
    std::set<int> keys;
    std::istringstream in(text == "-" ? "" : text);
    for (std::string key; std::getline(in, key, ',');)
        keys.insert(std::stoi(key));
    return keys;
}

class StationRaceTest : public apptest::StartTest {
protected:
    void SetUp() override {
        server = dwtest::Env("FB_TEST_SERVER");
        if (server.empty())
            GTEST_SKIP() << "FB_TEST_SERVER is not set: no loopback Firebird server to test against";
        StartTest::SetUp();
        admin = dwtest::Env("FB_TEST_USER");
        password = dwtest::Env("FB_TEST_PASSWORD");
        std::string top = dwtest::Env("FB_TEST_DIR");
        if (geteuid() == 0) {
            ASSERT_TRUE(own.Start()) << "the test's own server did not start";
            server = own.server;
            admin = own.user;
            password = own.password;
            top = own.dir;
        }
        const std::string suffix = std::to_string(getpid() % 100000);
        dir = top + "/race_" + suffix;
        fs::create_directory(dir);
        struct stat owner {};
        stat(top.c_str(), &owner);
        ASSERT_EQ(0, chown(dir.c_str(), owner.st_uid, owner.st_gid));
        logins = {"QVR" + suffix, "QVS" + suffix};
        ASSERT_NO_FATAL_FAILURE(apptest::PrepareServerStation(folder, server, admin, password, dir));
        conf = "admin_user=" + admin + "\nadmin_password=" + password +
               "\ninitial_admin_password=" + password + "\napp_user=" + logins[0] +
               "\napp_password=zavod-1\nsecond_user=" + logins[1] + "\nsecond_password=zavod-2\n";
        LoadQuorvelConfText(conf.c_str());
        gDbUserName = logins[0].c_str();
        gDbPassword = "zavod-1";
    }
    void TearDown() override {
        if (server.empty())
            return;
        StartTest::TearDown();
        try {
            IBPP::Service service = IBPP::ServiceFactory(server, admin, password);
            service->Connect();
            for (const std::string& user : logins)
                try {
                    service->RemoveUser(user);
                } catch (const IBPP::Exception&) {
                }
        } catch (const IBPP::Exception&) {
        }
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    IBPP::Database Company() const {
        IBPP::Database db =
            IBPP::DatabaseFactory(server, dir + "/DATAQUORVEL.FDB", admin, password, "", "WIN1250", "");
        db->Connect();
        return db;
    }
    // The card the stations issue ("Cihla", key 21) with stock for every round, and the series of
    // the issue notes.
    void SeedStock() {
        IBPP::Database db = Company();
        for (const char* statement :
             {"INSERT INTO VYROBCI (NAZEVVYROBCE, OBEC, INDEXZAZNAMU) VALUES ('Cihelna Brno', 'Brno', 11)",
              "INSERT INTO MJ (ZKRATKAMJ, POPISMJ, INDEXZAZNAMU) VALUES ('ks', 'kusy', 31)",
              "INSERT INTO SKLADI (NAZEV, MERNAJEDNOTKA, SAZBASKLAD, INDEXVYROBCE, PRODCENA1, INDEXZAZNAMU) "
              "VALUES ('Cihla', 'ks', 'Z', 11, 12.5, 21)",
              "INSERT INTO SKLADPRIJEM (DATUMPOHYBU, INDEXPOLOZKY, INDEXADRESY, MNOZSTVIMJ, CENAZAMJNAKUP, "
              "DRUHPOHYBU, INDEXZAZNAMU) VALUES (20260105, 21, 11, 100000, 8, 'P', 51)",
              "UPDATE CISELNIKDOKLADUSKLAD SET CISLODOKLADU = 41 WHERE TYPUHRADY = 'NSV'"}) {
            IBPP::Transaction tr = IBPP::TransactionFactory(db);
            tr->Start();
            IBPP::Statement st = IBPP::StatementFactory(db, tr);
            st->Execute(statement);
            tr->Commit();
        }
        db->Disconnect();
    }
    // The seed given in QV_RACE_SEED, else a new one.
    static unsigned Seed() {
        const std::string given = dwtest::Env("QV_RACE_SEED");
        return given.empty() ? static_cast<unsigned>(
                                   std::chrono::steady_clock::now().time_since_epoch().count() % 100000)
                             : static_cast<unsigned>(std::stoul(given));
    }
    // The rounds per station given in QV_RACE_ROUNDS, else `fallback`.
    static int Rounds(int fallback) {
        const std::string given = dwtest::Env("QV_RACE_ROUNDS");
        return given.empty() ? fallback : std::stoi(given);
    }
    // The first start makes the logins and grants them; the second station is a copy of the first.
    // Both are started.
    void LaunchStations(unsigned seed, int rounds, std::vector<pid_t>& pids) {
        Start();
        ASSERT_NE(nullptr, app->gMainWindow);
        Stop();
        SeedStock();
        fs::copy(folder.Path(), stationB.Path(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        const fs::path stations[] = {folder.Path(), stationB.Path()};
        for (int s = 0; s < 2; ++s) {
            pids.push_back(Launch(stations[s], s, seed, rounds));
            ASSERT_GT(pids.back(), 0);
        }
    }
    // Starts race_station in the folder; its output goes to <folder>/station.log.
    pid_t Launch(const fs::path& station, int index, unsigned seed, int rounds) {
        std::vector<std::string> vars = {
            "QV_RACE_FOLDER=" + station.string(),
            "QV_RACE_CONF=" + conf,
            "QV_RACE_DATABASE=" + dir + "/DATAQUORVEL.FDB",
            "QV_RACE_ADMIN=" + admin,
            "QV_RACE_ADMIN_PASSWORD=" + password,
            "QV_RACE_LOGIN=" + logins[0],
            "QV_RACE_LOGIN_PASSWORD=zavod-1",
            "QV_RACE_SEED=" + std::to_string(seed + index),
            "QV_RACE_ROUNDS=" + std::to_string(rounds),
            "QV_RACE_TAGS=" + std::to_string(1 + index * 500),
            "QV_RACE_OUT=" + (station / "race.txt").string(),
        };
        if (typingBesideTaking)
            vars.push_back(std::string("QV_RACE_NUMBERS=") + (index == 0 ? "typed" : "taken"));
        for (char** e = environ; *e; ++e)
            if (std::string(*e).rfind("QV_RACE_", 0) != 0)
                vars.push_back(*e);
        std::vector<char*> env;
        for (std::string& var : vars)
            env.push_back(var.data());
        env.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        const std::string log = (station / "station.log").string();
        posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&files, 1, 2);
        char program[] = QV_RACE_STATION;
        char* argv[] = {program, nullptr};
        pid_t pid = -1;
        EXPECT_EQ(0, posix_spawn(&pid, program, &files, nullptr, argv, env.data()));
        posix_spawn_file_actions_destroy(&files);
        return pid;
    }

    // The first station types half of its numbers, the second takes half of its from the series.
    bool typingBesideTaking = false;
    dwtest::PrivateServer own; // root only: its restarts cut no other test's connections
    std::string server, admin, password, dir, conf;
    std::vector<std::string> logins;
    fbtest::TempFolder stationB;
};

TEST_F(StationRaceTest, StationsWithCutConnectionsBookEachInvoiceOnceWithItsOwnRecords) {
    const unsigned seed = Seed();
    const int rounds = Rounds(kRounds);
    SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(rounds) +
                 " rounds per station (QV_RACE_SEED and QV_RACE_ROUNDS repeat them)");
    std::vector<pid_t> pids;
    ASSERT_NO_FATAL_FAILURE(LaunchStations(seed, rounds, pids));
    const std::vector<fs::path> stations = {folder.Path(), stationB.Path()};
    // The server stops and starts again under the stations, spread over the first station's rounds.
    const auto ended = [&] {
        siginfo_t info{};
        return waitid(P_PID, static_cast<id_t>(pids[0]), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
               info.si_pid != 0;
    };
    int restarts = 0;
    for (int r = 1; r <= kRestarts && !own.root.empty(); ++r) {
        while (Reported(stations[0]) < rounds * r / (kRestarts + 1) && !ended())
            usleep(100 * 1000);
        if (ended())
            break; // the station ended early: its failure is told below
        EXPECT_TRUE(own.Restart());
        ++restarts;
    }
    for (size_t s = 0; s < stations.size(); ++s) {
        int status = -1;
        ASSERT_EQ(pids[s], waitpid(pids[s], &status, 0));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "station " << s << " ended with " << status << ":\n"
            << apptest::FileBytes(stations[s] / "station.log");
    }

    // What the stations booked, by the tag that their rows carry.
    std::map<int, Booked> booked;
    std::map<std::string, int> advanceTags; // by the amount in hundredths
    std::multiset<int> numbers;
    int cuts = 0, emptyCuts = 0, lostBoxes = 0, repeatedTakes = 0, repeatedBookings = 0, movedNumbers = 0;
    int afterCuts = 0; // cuts after a commit, which the station did not hear
    for (size_t s = 0; s < stations.size(); ++s) {
        std::ifstream in(stations[s] / "race.txt");
        int invoices = 0;
        for (std::string line; std::getline(in, line);) {
            std::istringstream fields(line);
            std::string kind;
            fields >> kind;
            if (kind == "I") {
                int tag = 0;
                std::string issues, advances;
                Booked& b = booked[(fields >> tag, tag)];
                fields >> b.number >> issues >> advances;
                std::getline(fields >> std::ws, b.items);
                b.issueKeys = KeySet(issues);
                b.advanceKeys = KeySet(advances);
                numbers.insert(b.number);
                ++invoices;
            } else if (kind == "A") {
                int tag = 0;
                std::string amount;
                fields >> tag >> amount;
                advanceTags[amount] = tag;
            } else if (kind == "C") {
                int c = 0, e = 0, l = 0, t = 0, b = 0, m = 0, a = 0;
                fields >> c >> e >> l >> t >> b >> m >> a;
                afterCuts += a;
                cuts += c, emptyCuts += e, lostBoxes += l, repeatedTakes += t, repeatedBookings += b,
                    movedNumbers += m;
            } else {
                ADD_FAILURE() << "station " << s << ": " << line;
            }
        }
        EXPECT_EQ(rounds, invoices) << "station " << s;
    }
    // The cuts cut: each one the station's own attachments, each told in a box.
    EXPECT_GT(cuts, rounds / 10);
    // (A cut finds nothing of the station's only when a restart cut its attachments just before.)
    EXPECT_LE(emptyCuts, 2 * restarts);
    EXPECT_GE(lostBoxes, cuts);
    std::cout << "[ race ] seed " << seed << ": " << numbers.size() << " invoices, " << cuts << " cuts, "
              << restarts << " server restarts, " << lostBoxes << " lost-connection boxes; " << repeatedTakes
              << " repeated takes, " << repeatedBookings << " repeated bookings, " << movedNumbers
              << " numbers moved to the next free one\n";

    IBPP::Database db = Company();
    // Every number once, the series without a hole and standing after the last.
    std::set<int> expected;
    for (int n = 1; n <= static_cast<int>(numbers.size()); ++n)
        expected.insert(n);
    EXPECT_EQ(std::multiset<int>(expected.begin(), expected.end()), numbers);
    std::multiset<int> inBook;
    for (const auto& row : Rows(db, "SELECT CISLOFA FROM KNIHAFAKTUR WHERE RADAFA = 'FA'"))
        inBook.insert(std::stoi(row[0]));
    EXPECT_EQ(numbers, inBook);
    std::multiset<int> receivables;
    for (const auto& row : Rows(db, "SELECT CISLODOKLADU FROM ODBERATELE_311"))
        receivables.insert(std::stoi(row[0]));
    EXPECT_EQ(numbers, receivables);
    EXPECT_EQ(std::to_string(numbers.size() + 1),
              Rows(db, "SELECT CISLODOKLADU FROM CISELNIKDOKLADU WHERE KODDOKLADU = 'FA'").at(0).at(0));

    // Every invoice whole: the rows its form had, under the number it got.
    std::map<int, std::string> items;
    for (const auto& row : Rows(db, "SELECT CISLOZODEDEV, NAZEVPOLOZKY, CAST(CENAZAMJ * 100 AS BIGINT), "
                                    "CAST(MNOZSTVI * 100 AS BIGINT) FROM KNIHAFAKTURPOLOZKY "
                                    "WHERE RADAZODEDEV = 'FA' ORDER BY CISLOZODEDEV, CISLORADKU"))
        items[std::stoi(row[0])] += plat::Cp1250ToUtf8(row[1].c_str()) + "|" + row[2] + "|" + row[3] + ";";
    for (const auto& [tag, b] : booked)
        EXPECT_EQ(b.items, items[b.number]) << "invoice of tag " << tag << ", FA/" << b.number;

    // Every stock issue and advance names the invoice its form booked: told by the tag it carries
    // (the pieces issued, the invoice's total as the advance's amount) and by the keys the form knew.
    struct Records {
        const char* what;
        const char* query; // key, the invoice named, the tag or amount
        std::set<int> Booked::*keys;
        std::string prefix;
        bool byAmount;
    } const records[] = {
        {"stock issue",
         "SELECT INDEXZAZNAMU, FAKTURA, CAST(MNOZSTVIMJ AS INTEGER) FROM SKLADVYDEJ WHERE FAKTURA <> ''",
         &Booked::issueKeys, "FA/", false},
        {"advance",
         "SELECT INDEXZAZNAMU, DOKLADZALOHY, CAST(CASTKAZALOHY * 100 AS BIGINT) FROM EVIDENCEZALOH",
         &Booked::advanceKeys, "", true},
    };
    int unknownToForms = 0;
    for (const Records& r : records) {
        std::map<int, std::string> named;
        int unknown = 0;
        for (const auto& row : Rows(db, r.query)) {
            const int key = std::stoi(row[0]);
            const int tag = !r.byAmount                 ? std::stoi(row[2])
                            : advanceTags.count(row[2]) ? advanceTags[row[2]]
                                                        : -1;
            named[key] = row[1];
            const auto owner = booked.find(tag);
            if (owner == booked.end()) {
                ADD_FAILURE() << r.what << " " << key << " names " << row[1] << ", of no invoice booked";
                continue;
            }
            EXPECT_EQ(r.prefix + std::to_string(owner->second.number), row[1])
                << r.what << " " << key << " of the invoice of tag " << tag;
            unknown += !(owner->second.*r.keys).count(key);
        }
        for (const auto& [tag, b] : booked)
            for (int key : b.*r.keys)
                EXPECT_EQ(r.prefix + std::to_string(b.number), named.count(key) ? named[key] : "<gone>")
                    << r.what << " " << key << " that the form of tag " << tag << " wrote";
        std::cout << "[ race ] " << named.size() << " " << r.what << "s, " << unknown
                  << " written by a commit the station did not hear\n";
        unknownToForms += unknown;
    }
    // A form knows each row it wrote, but for a commit it did not hear (a cut after the commit, or
    // a restart between the commit and its answer).
    EXPECT_LE(unknownToForms, afterCuts + 2 * restarts);
    EXPECT_EQ("0", Rows(db, "SELECT COUNT(*) FROM VYUCTOVANEZALOHY").at(0).at(0));
    db->Disconnect();
}

// A station typing numbers (the one after the number shown, the next while it is booked; another
// station's take used all the same) races one taking numbers from the series, both with their
// connections cut at random commits. The taking station is never refused ("V tuto chvíli fakturu
// ukládá jiný uživatel." fails its round): a number it took that the typing station booked moves to
// the series' next free one in the same F5. Every invoice is booked once under a number of its own
// with the rows its form had.
TEST_F(StationRaceTest, ATypingStationBesideATakingOneBooksEveryInvoiceOnceAndIsNeverRefused) {
    const unsigned seed = Seed();
    const int rounds = Rounds(kRounds / 2);
    SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(rounds) +
                 " rounds per station (QV_RACE_SEED and QV_RACE_ROUNDS repeat them)");
    typingBesideTaking = true;
    std::vector<pid_t> pids;
    ASSERT_NO_FATAL_FAILURE(LaunchStations(seed, rounds, pids));
    const std::vector<fs::path> stations = {folder.Path(), stationB.Path()};
    for (size_t s = 0; s < stations.size(); ++s) {
        int status = -1;
        ASSERT_EQ(pids[s], waitpid(pids[s], &status, 0));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "station " << s << " ended with " << status << ":\n"
            << apptest::FileBytes(stations[s] / "race.txt")
            << apptest::FileBytes(stations[s] / "station.log");
    }
    std::map<int, std::string> items; // by the number booked, the rows its form had
    int invoices = 0, moved = 0, cuts = 0;
    for (const fs::path& station : stations) {
        std::ifstream in(station / "race.txt");
        for (std::string line; std::getline(in, line);) {
            std::istringstream fields(line);
            std::string kind, issues, advances, rows;
            int tag = 0, number = 0;
            fields >> kind;
            EXPECT_NE("F", kind) << line;
            if (kind == "C") {
                int c = 0, e = 0, l = 0, t = 0, b = 0, m = 0;
                fields >> c >> e >> l >> t >> b >> m;
                cuts += c, moved += m;
            }
            if (kind != "I")
                continue;
            fields >> tag >> number >> issues >> advances;
            std::getline(fields >> std::ws, rows);
            EXPECT_EQ(0u, items.count(number)) << "FA/" << number << " booked twice, again by tag " << tag;
            items[number] = rows;
            ++invoices;
        }
    }
    EXPECT_EQ(2 * rounds, invoices);
    std::cout << "[ race ] seed " << seed << ": " << invoices << " invoices, " << cuts << " cuts, " << moved
              << " numbers moved to the next free one\n";
    IBPP::Database db = Company();
    std::map<int, std::string> booked;
    for (const auto& row : Rows(db, "SELECT CISLOZODEDEV, NAZEVPOLOZKY, CAST(CENAZAMJ * 100 AS BIGINT), "
                                    "CAST(MNOZSTVI * 100 AS BIGINT) FROM KNIHAFAKTURPOLOZKY "
                                    "WHERE RADAZODEDEV = 'FA' ORDER BY CISLOZODEDEV, CISLORADKU"))
        booked[std::stoi(row[0])] += plat::Cp1250ToUtf8(row[1].c_str()) + "|" + row[2] + "|" + row[3] + ";";
    EXPECT_EQ(items, booked);
    EXPECT_EQ(std::to_string(items.size()), Rows(db, "SELECT COUNT(*) FROM KNIHAFAKTUR").at(0).at(0));
    EXPECT_EQ(std::to_string(items.size()), Rows(db, "SELECT COUNT(*) FROM ODBERATELE_311").at(0).at(0));
    db->Disconnect();
}

} // namespace
