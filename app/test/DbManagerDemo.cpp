// Shows the database manager's server-name box, with --folder the database-folder box that
// follows it, or with --backup the progress window of a backup, for a while (QV_DEMO_SHOW_MS,
// 3000 ms by default), so that scripts/screenshot.sh can take a picture of it:
//   scripts/screenshot.sh wizard.png build/app/dbmanager_demo
//   scripts/screenshot.sh folder.png build/app/dbmanager_demo --folder
//   scripts/screenshot.sh backup.png build/app/dbmanager_demo --backup
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "FbTestSupport.h"
#include "app/QuorvelFBManager.h"
#include "app/QuorvelServiceProgressWnd.h"
#include "plat/files.h"
#include "plat/ui.h"
#include "plat/wnd.h"
#include "store/QuorvelConf.h"
#include "store/QuorvelDw.h"

using namespace QuorvelUniDLL;

int main(int argc, char** argv) {
    const bool backup = argc > 1 && std::strcmp(argv[1], "--backup") == 0;
    const bool folder = argc > 1 && std::strcmp(argv[1], "--folder") == 0;
    plat::InitPlatform(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    std::setlocale(LC_CTYPE, "C.UTF-8");
    plat::SetApplicationTitle("Quorvel");
    fbtest::TempFolder data;
    plat::PrepareDataFolder(data.Path());
    LoadQuorvelConfText("admin_user=SYSDBA\n");
    const char* ms = std::getenv("QV_DEMO_SHOW_MS");
    if (!backup) {
        auto* manager = new QuorvelFBManager(data.Path().c_str(), "FIRMA.FDB");
        manager->ShowWindow(SW_SHOWNORMAL);
        if (folder) {
            manager->enteredServer = "kancelar";
            manager->AskDatabaseFolder();
        } else {
            manager->AskServerName(SERVER_NAME_HELP_FILE, true);
        }
        plat::ProcessEvents(ms ? std::atoi(ms) : 3000);
    } else {
        IBPP::Database db = fbtest::CreateEmbedded(data.File("FIRMA.FDB"));
        fbtest::Exec(db, "CREATE TABLE PARAMETRY (NAZEVPARAMETRU VARCHAR(30), HODNOTA VARCHAR(100), "
                         "VYBERZAZNAMU INTEGER DEFAULT 0, INDEXZAZNAMU INTEGER NOT NULL PRIMARY KEY)");
        for (int i = 0; i < 20; ++i)
            fbtest::Exec(db,
                         "CREATE TABLE TABULKA" + std::to_string(i) + " (CISLO INTEGER, TEXT VARCHAR(40))");
        db->Disconnect();
        // The question before the backup is answered here; the progress window is real.
        plat::ScriptedResponder responder;
        plat::ScopedResponder scoped(responder);
        responder.Answer("", IDYES);
        UseServiceProgressWindow();
        QuorvelDw store("PARAMETRY", "SELECT * FROM PARAMETRY", "SYSDBA", "", "",
                        data.File("FIRMA.FDB").c_str(), DB_KIND_COMPANY, true);
        store.fbSql->BackupDatabase("C:\\Zaloha", "Zaloha_Fakt_FIRMA", false);
        plat::ProcessEvents(ms ? std::atoi(ms) : 3000);
    }
    plat::ShutdownPlatform();
    return 0;
}
