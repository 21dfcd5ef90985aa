// One station of StationRace_test.cpp: a run of the program in a data folder whose company lies
// on the loopback server, driven round by round through its invoice form as a user drives it,
// with its own connections cut now and then at a commit. Started by that test only, which gives
// its settings in the environment; without them the test here is skipped.
//
// Each round is one new invoice, told by its tag: stock issues, advances (the invoice booked from
// the advances menu at times) and printouts in a random order, then the booking, repeated (as the
// lost-connection box asks) until the form says it is booked. "Přepsat ?" is answered "Ano" only
// for an invoice the form told booked before. The station writes into its result file, per
// advance tried and per invoice:
//   A <tag> <the invoice's total in hundredths, the advance's amount>
//   I <tag> <number> <stock-issue keys> <advance keys> <items>
// keys as "k,k," ("-" for none), items as "name|unit price|quantity;..." of the rows booked
// (price and quantity in hundredths). Each stock issue issues <tag> pieces. A box that no step of
// the round explains is written as "F <the round, the action and the form: the text>" and fails
// the run; last "C <counts>" (see StationRace_test.cpp). QV_RACE_NUMBERS "typed" or "taken" makes
// half of the rounds type their numbers or take them from the series.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BookableInvoice.h"
#include "app/AppGlobals.h"
#include "app/CFakturaAplikace.h"
#include "app/GlobalTables.h"
#include "app/UserRights.h"
#include "app/WorkingInvoiceFile.h"
#include "document/QuorvelDocument.h"
#include "fb/ibpp.h"
#include "invoice/CHlavniOkno.h"
#include "invoice/InvoiceFormFields.h"
#include "invoicebook/WndZalohyMenu.h"
#include "plat/files.h"
#include "plat/testing.h"
#include "plat/ui.h"
#include "store/EngineSession.h"
#include "store/QuorvelConf.h"
#include "store/QuorvelFbTransaction.h"
#include "ui/QuorvelInputBox.h"
#include "warehouse/StockTables.h"
#include "warehouse/WndMalySeznamCenikSklad.h"
#include "warehouse/WndSeznamSkladovychPolozek.h"

namespace {

using namespace QuorvelUniDLL;

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

void Pump() {
    plat::PumpMessages();
}

// Answers the boxes of a round as its user does and keeps every box's text (UTF-8).
class StationResponder : public plat::HeadlessResponder {
public:
    int MessageBox(HWND owner, const CString& text, const CString& caption, UINT type) override {
        HeadlessResponder::MessageBox(owner, text, caption, type);
        const std::string utf8 = plat::Cp1250ToUtf8(text);
        texts.push_back(utf8);
        const auto has = [&](const char* fragment) { return utf8.find(fragment) != std::string::npos; };
        if (has(u8"Zapsat fakturu do evidence záloh ?") || has(u8"ZAÚČTOVAT TENTO VÝDEJ ZE SKLADU?"))
            return IDYES;
        if (has(u8"do knihy faktur?"))
            return book ? IDYES : IDNO;
        // A typing user uses the number another station took all the same.
        if (has(u8"si už vzala jiná stanice"))
            return IDYES;
        // The invoice told booked before it changed is overwritten; else "Přepsat ?" fails the round.
        overwrite = overwrite || has(u8"byla zaúčtována do knihy faktur.");
        if (has(u8"Přepsat ?"))
            return overwrite ? IDYES : IDNO;
        if ((type & 0xF) == MB_YESNO)
            return IDNO;
        return IDOK;
    }
    // The texts since the last call.
    std::vector<std::string> Take() { return std::exchange(texts, {}); }

    bool book = false;      // the answer to "Zapsat fakturu FA/n do knihy faktur?"
    bool overwrite = false; // the answer to "Přepsat ?"

private:
    std::vector<std::string> texts;
};

// Cuts the station's own attachments of the company database at a commit: before the server
// commits, or after it committed but before the station heard so. A connection of its own deletes
// them from the server's monitoring table, as a stopping server drops them; the other station's
// attachments (same login, another process) stay.
struct OwnCut {
    // The server's administrator may end attachments of any login.
    static void Install(const QuorvelDw::FbSql& sql, const std::string& databaseFile) {
        server = sql.GetServer().str();
        file = databaseFile;
        user = Env("QV_RACE_ADMIN");
        password = Env("QV_RACE_ADMIN_PASSWORD");
        login = sql.GetUser().str();
        loginPassword = sql.GetPassword().str();
        SetFbCommitHookForTesting(&Hook);
    }
    // The commit'th commit from now is cut at the point.
    static void Arm(int commit, FbCommitPoint at) {
        commitsLeft = commit;
        point = at;
        afterPending = false;
    }
    static void Disarm() {
        commitsLeft = 0;
        afterPending = false;
    }

    // Waits until the server takes the station's login again (it restarts); false when it does not
    // within a minute.
    static bool WaitForServer() {
        for (int i = 0; i < 600; ++i) {
            try {
                IBPP::Database db =
                    IBPP::DatabaseFactory(server, file, login, loginPassword, "", "WIN1250", "");
                db->Connect();
                db->Disconnect();
                return true;
            } catch (const IBPP::Exception&) {
                usleep(100 * 1000);
            }
        }
        return false;
    }

    static inline int cuts = 0;        // cuts made
    static inline int emptyCuts = 0;   // cuts that found no attachment of the station's
    static inline int afterCuts = 0;   // cuts after a commit: the station did not hear it
    static inline int failedCuts = 0;  // cuts that could not be made
    static inline std::string failure; // the last refusal of the cutter

private:
    static bool Hook(FbCommitPoint at) {
        if (at == FB_BEFORE_COMMIT) {
            if (commitsLeft <= 0 || --commitsLeft > 0)
                return false;
            if (point == FB_AFTER_COMMIT) {
                afterPending = true;
                return false;
            }
        } else if (!afterPending) {
            return false;
        }
        afterPending = false;
        afterCuts += at == FB_AFTER_COMMIT;
        Cut();
        return true;
    }
    // A server starting again may refuse the cutter's login for a moment: it tries again.
    static void Cut() {
        for (int attempt = 0; attempt < 50; ++attempt) {
            try {
                IBPP::Database db = IBPP::DatabaseFactory(server, file, user, password, "", "WIN1250", "");
                db->Connect();
                IBPP::Transaction tr = IBPP::TransactionFactory(db);
                tr->Start();
                IBPP::Statement st = IBPP::StatementFactory(db, tr);
                st->Execute("DELETE FROM MON$ATTACHMENTS WHERE MON$REMOTE_PID = " + std::to_string(getpid()) +
                            " AND MON$ATTACHMENT_ID <> CURRENT_CONNECTION");
                const int cut = st->AffectedRows();
                tr->Commit();
                db->Disconnect();
                ++cuts;
                emptyCuts += cut < 1;
                return;
            } catch (const IBPP::Exception& e) {
                failure = e.what();
                usleep(100 * 1000);
            }
        }
        ++failedCuts;
    }

    static inline std::string server, file, user, password, login, loginPassword;
    static inline int commitsLeft = 0;
    static inline FbCommitPoint point = FB_BEFORE_COMMIT;
    static inline bool afterPending = false;
};

// How a station's rounds come by their numbers: the number the form shows; half of them typed (the
// number after the one shown, then the next while the one typed is booked); half of them taken from
// the series (the new-invoice wizard's series chosen).
enum NumberWay { NUMBERS_SHOWN, NUMBERS_TYPED, NUMBERS_TAKEN };

class Station {
public:
    Station(CFakturaAplikace& app, StationResponder& responder, unsigned seed, int tagBase, NumberWay way)
        : app(app), responder(responder), random(seed), tagBase(tagBase), way(way) {}

    // One invoice from its new form to its booking; false when the round could not finish.
    bool Round(int round, std::ostream& out) {
        tag = tagBase + round;
        InvoiceFormRecord& invoice = app.data.gCurrentInvoice;
        // A new invoice showing the series' next number (read again after a cut met the read).
        bool shown = false;
        for (int attempt = 0; attempt < 3 && !shown; ++attempt)
            Act("new invoice", false, false, [&] {
                invoice = NewCompanyInvoice();
                shown = ReloadStoreCiselnikDokladu(app.tables) == 0;
            });
        if (!shown)
            return Fail("the series could not be read");
        Form().ShowReloadedInvoice();
        formtest::PrepareBookableInvoice(invoice, invoice.number, 10000.0 * tag);
        Form().ShowInvoiceRecord();
        nextRow = 1;
        retype = false;
        const bool half = std::uniform_int_distribution<int>(0, 1)(random) == 1;
        if (half && way == NUMBERS_TYPED)
            TypeNumber(invoice.number + 1);
        for (int attempt = 0; half && way == NUMBERS_TAKEN && attempt < 5 && invoice.numberShown; ++attempt)
            Act("series take", true, false, [&] {
                app.tables.gStoreCiselnikDokladu->currentPosition = 0; // "FA"
                Form().OnInvoiceSeriesChosen();
            });

        std::uniform_int_distribution<int> uses(0, 3), kind(0, 2);
        for (int n = uses(random); n > 0 && !booked; --n) {
            const int use = kind(random);
            const bool bookThere = use == 1 && std::uniform_int_distribution<int>(0, 3)(random) == 0;
            Act(use == 0   ? "stock issue"
                : use == 1 ? "advance"
                           : "printout",
                true, bookThere, [&] {
                    if (use == 0)
                        StockIssue(tag);
                    else if (use == 1)
                        Advance(tag, out, bookThere);
                    else
                        Printout();
                });
        }
        for (int attempt = 0; attempt < 20 && !booked; ++attempt) {
            // The typed number is booked by another station: the user types the next one.
            if (std::exchange(retype, false))
                TypeNumber(invoice.number + 1);
            Act("booking", true, true, [&] { Book(); });
        }
        if (!booked)
            return Fail("the invoice was not booked after 20 attempts");
        booked = toldBooked = false;
        out << "I " << tag << ' ' << invoice.number << ' ' << Keys(invoice.issueKeys) << ' '
            << Keys(invoice.advanceKeys) << ' ' << Items(invoice) << '\n';
        out.flush();
        return failures.empty();
    }

    std::vector<std::string> failures;
    int lostBoxes = 0;
    // Actions that repeated a cut take or booking; numbers that moved to the next free one.
    int repeatedTakes = 0, repeatedBookings = 0, movedNumbers = 0;

private:
    CHlavniOkno& Form() { return *app.gMainWindow; }
    bool Fail(const std::string& text) {
        failures.push_back(text);
        return false;
    }

    // One action of the user, perhaps cut at one of its first commits; its boxes are checked. A
    // saving action books the form as it is: its "booked" box, the last, ends the round. Told
    // before (a cut booking found committed by a later take), the form was booked before it
    // changed: saved again, it is overwritten after the question.
    template <class F> void Act(const char* what, bool mayCut, bool saving, F action) {
        if (mayCut && std::uniform_int_distribution<int>(0, 3)(random) == 0)
            OwnCut::Arm(std::uniform_int_distribution<int>(1, 3)(random),
                        std::uniform_int_distribution<int>(0, 1)(random) ? FB_AFTER_COMMIT
                                                                         : FB_BEFORE_COMMIT);
        // A take or booking cut before: the action repeats it.
        const InvoiceFormRecord& invoice = app.data.gCurrentInvoice;
        const int pending = invoice.pendingKind;
        // What a failure names: the round's tag, the action and the form before it.
        context = "tag " + std::to_string(tag) + ", " + what + " on FA/" + std::to_string(invoice.number) +
                  (invoice.numberShown ? " (shown)" : "") + ", pending try " + std::to_string(pending) +
                  (toldBooked ? ", told booked" : "") + ": ";
        repeatedTakes += pending == TRY_TAKE;
        repeatedBookings += pending == TRY_BOOKING;
        responder.overwrite = toldBooked;
        plat::NoteUserAction();
        action();
        OwnCut::Disarm();
        CloseLeftWindows();
        bool lost = false, mayOverwrite = toldBooked;
        const std::vector<std::string> texts = responder.Take();
        for (const std::string& text : texts) {
            const auto has = [&](const char* fragment) { return text.find(fragment) != std::string::npos; };
            // The server cut the connection, is down, or is stopping or starting.
            if (has(u8"Spojení se serverem databáze bylo přerušeno.") || has(u8"není dostupný:"))
                ++lostBoxes, lost = true;
            else if (has(u8"bylo mezitím použito, faktura dostala další volné číslo") ||
                     has(u8"byla zaúčtována do knihy faktur.")) {
                movedNumbers += has(u8"bylo mezitím použito");
                mayOverwrite = mayOverwrite || has(u8"byla zaúčtována do knihy faktur.");
            } else if (way == NUMBERS_TYPED && (has(u8"Přepsat ?") || has(u8"Faktura nebyla přepsána") ||
                                                has(u8"si už vzala jiná stanice"))) {
                retype = retype || has(u8"Faktura nebyla přepsána");
            } else if (!(has(u8"byla zařazena do evidence přijatých záloh.") ||
                         has(u8"již před přerušením spojení se serverem.") ||
                         (mayOverwrite && (has(u8"Přepsat ?"))) || has(u8"nebyla uložena do knihy faktur.") ||
                         has(u8"Zapsat fakturu") || has(u8"ZAÚČTOVAT TENTO VÝDEJ ZE SKLADU?")))
                Fail(context + text);
        }
        // The save's own box comes last.
        booked = saving && !texts.empty() &&
                 texts.back().find(u8"byla zaúčtována do knihy faktur.") != std::string::npos;
        toldBooked = mayOverwrite;
        // The user waits for the server before the next action.
        if (lost && !OwnCut::WaitForServer())
            Fail(context + "the server did not come back");
    }

    // A stock issue of card 21 ("Cihla") into the next free row: <tag> pieces at 1.
    void StockIssue(int tag) {
        if (nextRow >= FORM_ITEM_ROWS)
            return;
        Form().OnRowPickButton(nextRow);
        Pump();
        auto* pick = plat::FindWindowOfType<WndMalySeznamCenikSklad>();
        if (!pick || !pick->SelectRecordByIndex(21))
            return; // the cards could not be read (the cut's box told it)
        plat::KeyPress(&pick->list, VK_RETURN);
        Pump();
        ++nextRow;
        if (Answer(std::to_string(tag)) && Answer("1"))
            Answer("14.12.2026");
    }
    // Types into the open input box and presses "Použít"; false when no box is open.
    bool Answer(const std::string& text) {
        auto* box = plat::FindWindowOfType<QuorvelInputBox>();
        if (!box)
            return false;
        box->field.SetWindowText(text.c_str());
        box->SendMessage(WM_COMMAND, MAKEWPARAM(3, BN_CLICKED), 0);
        Pump();
        return true;
    }
    // An advance of the invoice into the register; the invoice booked there at times ("Ano"), else
    // not ("Ne").
    void Advance(int tag, std::ostream& out, bool book) {
        Form().SendMessage(WM_COMMAND, CMD_ADVANCES_BUTTON, 0);
        Pump();
        auto* menu = plat::FindWindowOfType<WndZalohyMenu>();
        if (!menu)
            return;
        responder.book = book;
        out << "A " << tag << ' ' << std::llround(app.data.gCurrentInvoice.total * 100) << '\n';
        menu->SendMessage(WM_CHAR, 'z', 0);
        Pump();
        responder.book = false;
        if ((menu = plat::FindWindowOfType<WndZalohyMenu>()))
            menu->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
        Pump();
    }
    // The framed invoice shown for printing, closed again.
    void Printout() {
        Form().RequestPrintKind(5);
        Pump();
        if (QuorvelDocument* viewer = Form().DocumentViewer()) {
            viewer->DestroyWindow();
            Pump();
        }
    }
    // The user types the number over the form's and leaves the field.
    void TypeNumber(int number) {
        Form().SetFieldText(INVOICE_FIELD_NUMBER, std::to_string(number).c_str());
        Form().OnFieldChanged();
    }
    // F5 on the form, "Ano".
    void Book() {
        responder.book = true;
        Form().SendMessage(WM_KEYDOWN, VK_F5, 0);
        Pump();
        responder.book = false;
    }
    // Input boxes and pick lists that a cut step left open go as the user closes them.
    void CloseLeftWindows() {
        for (int i = 0; i < 10; ++i) {
            if (auto* box = plat::FindWindowOfType<QuorvelInputBox>()) {
                box->SendMessage(WM_COMMAND, MAKEWPARAM(2, BN_CLICKED), 0);
            } else if (auto* pick = plat::FindWindowOfType<WndMalySeznamCenikSklad>()) {
                pick->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
            } else if (auto* menu = plat::FindWindowOfType<WndZalohyMenu>()) {
                menu->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
            } else {
                return;
            }
            Pump();
        }
        Fail("a window of the round could not be closed");
    }

    static std::string Keys(const std::vector<int32_t>& keys) {
        std::string text;
        for (int32_t key : keys)
            text += std::to_string(key) + ",";
        return text.empty() ? "-" : text;
    }
    // The rows the booking takes: the ticked ones with a name.
    static std::string Items(const InvoiceFormRecord& invoice) {
        std::ostringstream text;
        for (const InvoiceItemRecord& item : invoice.items)
            if ((item.flags & ITEM_SELECTED) && item.name.text.GetLength() > 0)
                text << plat::Cp1250ToUtf8(item.name.text) << '|' << std::llround(item.unitPrice * 100) << '|'
                     << std::llround(item.quantity * 100) << ';';
        return text.str();
    }

    CFakturaAplikace& app;
    StationResponder& responder;
    std::mt19937 random;
    int tagBase;
    NumberWay way;
    bool retype = false;
    int nextRow = 1;
    bool booked = false, toldBooked = false;
    int tag = 0;
    std::string context;
};

TEST(RaceStation, DrivesTheFormRoundByRound) {
    const std::string folder = Env("QV_RACE_FOLDER");
    if (folder.empty())
        GTEST_SKIP() << "started by StationRaceTest only";
    const unsigned seed = static_cast<unsigned>(std::stoul(Env("QV_RACE_SEED")));
    const int rounds = std::stoi(Env("QV_RACE_ROUNDS"));
    const int tagBase = std::stoi(Env("QV_RACE_TAGS"));
    std::ofstream out(Env("QV_RACE_OUT"));
    ASSERT_TRUE(out.good());

    plat::SetDataFolder(folder);
    std::filesystem::current_path(folder);
    LoadQuorvelConfText(Env("QV_RACE_CONF").c_str());
    gDbUserName = Env("QV_RACE_LOGIN").c_str();
    gDbPassword = Env("QV_RACE_LOGIN_PASSWORD").c_str();
    StationResponder responder;
    plat::ScopedResponder use(responder);
    {
        CFakturaAplikace app;
        ASSERT_TRUE(app.InitInstance());
        Pump();
        ASSERT_NE(nullptr, app.gMainWindow);
        gRightSkladRW = gRightSkladovaPrijemkaRW = gRightSkladovaVydejkaRW = 1;
        gLastStockCardIndex = -1;
        // Rows pick from the warehouse; Enter in the pick list chooses the line (no barcode reader).
        QuorvelDw* station = app.tables.gStoreObdobiSklad;
        ASSERT_NE(nullptr, WarehouseStationRecordOf(station, STATION_BARCODE_READER));
        station->currentPosition = STATION_BARCODE_READER;
        station->SetCurrentRecordTexts({"0"}, {1});
        app.gMainWindow->PostMessage(WM_COMMAND, CMD_ITEM_SOURCE_WAREHOUSE, 0);
        Pump();
        for (const std::string& text : responder.Take())
            ADD_FAILURE() << "a box at the start: " << text;

        OwnCut::Install(*app.tables.gStoreKnihaFaktur->fbSql, Env("QV_RACE_DATABASE"));
        const std::string ways = Env("QV_RACE_NUMBERS");
        const NumberWay way = ways == "typed"   ? NUMBERS_TYPED
                              : ways == "taken" ? NUMBERS_TAKEN
                                                : NUMBERS_SHOWN;
        Station driver(app, responder, seed, tagBase, way);
        for (int round = 0; round < rounds; ++round)
            if (!driver.Round(round, out))
                break;
        SetFbCommitHookForTesting(nullptr);
        for (std::string failure : driver.failures)
            out << "F " << (std::replace(failure.begin(), failure.end(), '\n', ' '), failure) << '\n';
        if (OwnCut::failedCuts > 0)
            out << "F " << OwnCut::failedCuts << " cuts failed, the last: "
                << (std::replace(OwnCut::failure.begin(), OwnCut::failure.end(), '\n', ' '), OwnCut::failure)
                << '\n';
        out << "C " << OwnCut::cuts << ' ' << OwnCut::emptyCuts << ' ' << driver.lostBoxes << ' '
            << driver.repeatedTakes << ' ' << driver.repeatedBookings << ' ' << driver.movedNumbers << ' '
            << OwnCut::afterCuts << '\n';
        EXPECT_TRUE(driver.failures.empty());
        EXPECT_EQ(0, OwnCut::failedCuts) << OwnCut::failure;
        app.gMainWindow->DestroyWindow();
        Pump();
    }
    EndEngineSession();
}

} // namespace
