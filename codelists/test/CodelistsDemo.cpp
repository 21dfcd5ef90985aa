// Shows one window of the code lists over a seeded company for a while (QV_DEMO_SHOW_MS, 8000 ms
// by default), so that scripts/screenshot.sh can take a picture of it:
//   scripts/screenshot.sh cenik.png build/codelists/codelists_demo goods
//   ... material | addresses | addresses-warehouse | series | currencies | currencies-printout
// The company is made by a first start in a temporary data folder; boxes are answered at once.
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

#include "CompanyFormFixture.h"
#include "FbTestSupport.h"
#include "app/CFakturaAplikace.h"
#include "app/GlobalTables.h"
#include "codelists/AdresyMorvanikaWndModul.h"
#include "codelists/CenikWnd.h"
#include "codelists/CiselnikDokladuLumo.h"
#include "codelists/CodeListWindows.h"
#include "invoice/CHlavniOkno.h"
#include "plat/files.h"
#include "plat/ui.h"
#include "store/QuorvelConf.h"

using namespace QuorvelUniDLL;

namespace {

// Rows for the pictures. Each takes its INDEXZAZNAMU from its table's own sequence, so it cannot
// clash with keys the program draws later. The timber stands in both ZBOZI and MATERIAL, so either
// price list has something to show.
const char* const kSeed[] = {
    "INSERT INTO ZBOZI (NAZEV, MJCENIK, SAZBACENIK, CENA1, CENA2, CENA3, INDEXZAZNAMU) VALUES "
    "('Cihla plná CP 290x140x65', 'ks', 'Z', 14.5, 13.8, 12.9, NEXT VALUE FOR SI_ZBOZI)",
    "INSERT INTO ZBOZI (NAZEV, MJCENIK, SAZBACENIK, CENA1, CENA2, CENA3, INDEXZAZNAMU) VALUES "
    "('Malta zdicí MC 10, pytel 25 kg', 'ks', 'Z', 89.9, 85, 79.9, NEXT VALUE FOR SI_ZBOZI)",
    "INSERT INTO ZBOZI (NAZEV, MJCENIK, SAZBACENIK, CENA1, CENA2, CENA3, INDEXZAZNAMU) VALUES "
    "('Dřevěné hranoly 100x100', 'bm', 'S', 420, 400, 380, NEXT VALUE FOR SI_ZBOZI)",
    "INSERT INTO MATERIAL (NAZEV, MJCENIK, SAZBACENIK, CENA1, CENA2, CENA3, INDEXZAZNAMU) VALUES "
    "('Dřevěné hranoly 100x100', 'bm', 'S', 420, 400, 380, NEXT VALUE FOR SI_MATERIAL)",
    "INSERT INTO ADRESY (NAZEVFIRMY, ICO, JMENOPRIJMENI, ULICECISLODOMU, PSCODB, OBEC, TELEFONMAIL, "
    "CENOVAKATEGORIE, SPLATNOSTDNI, MENAODB, STAT, INDEXZAZNAMU) VALUES ('Stavebniny Horák s.r.o.', "
    "'25123456', 'Petr Horák', 'Dlouhá 12', '77900', 'Olomouc', 'horak@stavebniny.cz', 'S', 14, 'CZK', 'ČR', "
    "NEXT VALUE FOR SI_ADRESY)",
    "INSERT INTO ADRESY (NAZEVFIRMY, ICO, JMENOPRIJMENI, ULICECISLODOMU, PSCODB, OBEC, TELEFONMAIL, "
    "CENOVAKATEGORIE, SPLATNOSTDNI, MENAODB, STAT, INDEXZAZNAMU) VALUES ('Zahrady Novák', '61234567', "
    "'Jana Nováková', 'Polní 3', '60200', 'Brno', '545 111 222', 'D1', 30, 'EUR', 'ČR', "
    "NEXT VALUE FOR SI_ADRESY)",
};

} // namespace

int main(int argc, char** argv) {
    // The locale is set after the platform starts, so these values win over any locale chosen
    // during that start. The "C" numeric locale keeps the point as decimal separator, as in 14.5.
    plat::InitPlatform(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    std::setlocale(LC_CTYPE, "C.UTF-8");
    const std::string mode = argc > 1 ? argv[1] : "goods";
    plat::ScriptedResponder responder; // every box gets its default answer at once
    // In force before InitInstance, so boxes raised during the first start are answered too and
    // cannot hold up the screenshot script.
    plat::ScopedResponder scope{responder};
    fbtest::TempFolder data;
    formtest::Enter(data.Path());
    {
        // The inner block makes the application object end before the final ShutdownPlatform,
        // while the platform its windows rely on is still up.
        CFakturaAplikace app;
        if (!app.InitInstance() || !app.gMainWindow) {
            plat::ShutdownPlatform();
            return 1;
        }
        plat::ProcessEvents(0);
        CHlavniOkno& main = *app.gMainWindow;
        {
            // Seeding waits until InitInstance has made the company database, and goes over a
            // connection of its own that is closed before a list opens. The lists then read the
            // new rows on opening.
            IBPP::Database db = fbtest::AttachEmbedded(
                plat::NativePath(app.tables.gFbManager->settings->GetDatabaseFile().GetString()));
            for (const char* statement : kSeed)
                fbtest::Exec(db, statement);
            db->Disconnect();
        }
        // Declared outside the branch because the address book gets only a raw pointer and is
        // still on screen during the event loop below. The store is freed at the end of the block,
        // after the main window is destroyed and before the application object.
        std::unique_ptr<QuorvelDw> warehouseAddresses;
        // A mode that matches no branch opens no list; the main window alone is shown.
        if (mode == "goods") {
            main.priceListKind = PRICE_LIST_GOODS;
            main.OpenGoodsPriceList();
        } else if (mode == "material") {
            main.OpenMaterialPriceList();
            main.priceListKind = PRICE_LIST_MATERIAL;
        } else if (mode == "addresses") {
            main.OpenCustomerAddressBook();
        } else if (mode == "addresses-warehouse") {
            warehouseAddresses.reset(OpenCompanyStore(CompanyLogin(app.tables), "Adresy",
                                                      "SELECT * FROM ADRESY ORDER BY NAZEVFIRMY"));
            // Despite its name, this holds the full path, which is split at the last backslash:
            // C:\data\FIRMA.FDB would give the folder C:\data and the file FIRMA.FDB.
            CString folder = app.tables.gFbManager->settings->GetDatabaseFile();
            const int slash = folder.ReverseFind('\\');
            const CString file = folder.Mid(slash + 1);
            OpenWarehouseAddressBook(&main, warehouseAddresses.get(), folder.Left(slash), file);
        } else if (mode == "series") {
            main.OpenDocumentSeriesList();
        } else if (mode == "currencies" || mode == "currencies-printout") {
            CodeListWndModul* list =
                OpenCodeListWindow(CODE_LIST_CURRENCIES, app.tables.gStoreSeznamMen, &main);
            // The printout starts from the open currency list by calling its button handler
            // directly, so no simulated click is needed.
            if (mode == "currencies-printout")
                list->OnButSestava();
        }
        const char* ms = std::getenv("QV_DEMO_SHOW_MS");
        // Events are processed for the whole time, so the window keeps painting. Text without
        // leading digits makes atoi return 0, which cuts the show to a single short pass.
        plat::ProcessEvents(ms ? std::atoi(ms) : 8000);
        // The window may already have been closed during the wait, so its handle is tested first.
        if (::IsWindow(main.m_hWnd))
            main.DestroyWindow();
        // Lets the messages left by the destruction run while the application and the stores still
        // exist.
        plat::ProcessEvents(0);
    }
    plat::ShutdownPlatform();
    return 0;
}
