// The main window's menu.
#include "invoice/MainMenu.h"

#include <cstring>

namespace QuorvelUniDLL {

// Holds the main window's menu as one flat table and builds the Windows menu from it. The table
// gives each command its bar pop-up, an optional sub-pop-up, a caption and a command id, and
// BuildMainMenu reads it from top to bottom. Grouping comes from neighbouring rows alone, so the
// order of the table is the order on screen, and a name that returned after another one would open
// a second menu of the same name.
const std::vector<MainMenuEntry>& MainMenuEntries() {
    // Filled on the first call and kept until the program ends, so the returned reference stays
    // valid and every caller reads the same rows.
    static const std::vector<MainMenuEntry> entries = {
        {"Faktura", nullptr, "Nová - F2", 40005},
        {"Faktura", nullptr, "Uložit", 40006},
        {"Faktura", nullptr, "Kniha faktur", 40007},
        {"Faktura", nullptr, "Změnit nadpis", 40042},
        {"Faktura", nullptr, "Dokumenty", 74},
        {"Faktura", nullptr, "Slevy", 156},
        {"Faktura", nullptr, "Sklad", 19001},
        {"Faktura", nullptr, "S", 19002},
        {"Faktura", nullptr, "C", 19003},
        // The delivery note drawn straight from the form, and a receipt of the form without a number.
        {"Faktura", nullptr, "Dodací list - přímý tisk", 40047},
        {"Faktura", nullptr, "Ukázka stvrzenky", 66},
        {"Číselníky", nullptr, "Adresář odběratelů", 40008},
        {"Číselníky", nullptr, "Ceníky", 40081},
        {"Číselníky", nullptr, "Doklady", 40087},
        {"Číselníky", "Texty", "Názvy faktur", 40041},
        {"Číselníky", "Texty", "Měrné jednotky", 40050},
        {"Číselníky", "Texty", "Číselník plateb", 40086},
        {"Číselníky", "Texty", "Seznam měn", 154},
        // The rates of foreign currencies, which invoices in them and the currency clause use.
        {"Číselníky", "Texty", "Kurzy měn", 40060},
        // The editable list of currencies (the entry above only picks the invoice's currency), and
        // the print texts in their languages.
        {"Číselníky", "Texty", "Číselník měn", 40059},
        {"Číselníky", "Texty", "Texty tisku", 158},
        {"Číselníky", "Texty", "Jazyky tisku", 159},
        {"Číselníky", "Nastavení", "Nastavení", 40039},
        {"Číselníky", "Nastavení", "Účtovaná firma", 157},
        {"Číselníky", nullptr, "Ceník výrobků", 40082},
        {"Číselníky", nullptr, "Ceník prací", 40083},
        {"Číselníky", nullptr, "Ceník materiálu", 40084},
        {"Číselníky", nullptr, "Výrobci", 40054},
        {"Číselníky", "Kategorie", "Kategorie zboží", 40052},
        {"Číselníky", "Kategorie", "Kategorie výrobků", 40066},
        {"Číselníky", "Kategorie", "Kategorie prací", 40067},
        {"Číselníky", "Kategorie", "Kategorie materiálu", 40068},
        {"Číselníky", "Kategorie", "Kategorie cen", 40074},
        {"Číselníky", "Kategorie", "Kategorie zákazníků", 40075},
        {"Číselníky", "Kategorie", "Marketingové skupiny zákazníků", 40076},
        {"E-mail", nullptr, "Odeslat fakturu e-mailem", 40048},
        {"E-mail", nullptr, "Odeslat fakturu e-mailem ( KMX )", 40090},
        {"Data", nullptr, "Zálohovat data", 40110},
        {"Data", nullptr, "Obnovit data ze zálohy", 40111},
        {"Data", nullptr, "Zálohovat stanici", 40115},
        {"Data", nullptr, "Obnovit stanici", 40114},
        {"Data", nullptr, "Parametry zálohování", 40112},
        {"Data", nullptr, "Převod dat z verze 5 do verze 6", 40102},
        {"Data", nullptr, "Převod dat z verze Lumo do verze 6", 40103},
        {"Síť", nullptr, "Nastavit připojení k  serveru", 40122},
        {"Síť", nullptr, "Zobrazit síťový název této stanice", 40121},
        {"Síť", nullptr, "Zobrazit IP adresu této stanice", 40120},
        {"Síť", nullptr, "Informace o síťovém připojení", 40123},
        {"Nápověda", nullptr, "Návod k použití programu (F1)", 40014},
        {"Nápověda", nullptr, "O programu Morvanika", 40028},
        {"Konec", nullptr, "Konec - Alt+F4", 40015},
    };
    return entries;
}

namespace {

bool Same(const char* a, const char* b) {
    // Compares the text, not the pointers, and a null matches nothing, not even another null. Each
    // table row therefore needs a pop-up name: with a null one the inner loop of BuildMainMenu
    // would take no row and the outer loop would stay at the same index.
    return a && b && std::strcmp(a, b) == 0;
}

} // namespace

void BuildMainMenu(MainMenu& menu, const std::set<UINT>& enabled) {
    menu.bar.CreateMenu();
    const std::vector<MainMenuEntry>& entries = MainMenuEntries();
    // No step in the header: the index moves on only in the innermost loop, once for each appended
    // command.
    for (size_t i = 0; i < entries.size();) {
        // One pop-up of the bar: the run of entries with its name, sub-pop-ups at their first entry.
        const char* popupName = entries[i].popup;
        auto popup = std::make_unique<CMenu>();
        popup->CreatePopupMenu();
        while (i < entries.size() && Same(entries[i].popup, popupName)) {
            const char* subName = entries[i].subPopup;
            CMenu* target = popup.get();
            std::unique_ptr<CMenu> sub;
            if (subName) {
                sub = std::make_unique<CMenu>();
                sub->CreatePopupMenu();
                target = sub.get();
            }
            // A row without a sub-pop-up passes once and goes straight into the pop-up, while a
            // named run is taken whole. "Číselníky" thus gets ten positions: three commands,
            // "Texty" with eight, "Nastavení" with two, four commands, and "Kategorie" with seven.
            do {
                const MainMenuEntry& e = entries[i];
                target->AppendMenu(MF_STRING | (enabled.count(e.id) ? MF_ENABLED : MF_GRAYED), e.id,
                                   e.caption);
                ++i;
            } while (subName && i < entries.size() && Same(entries[i].subPopup, subName));
            // The menu receives just the raw handle, and the CMenu destructor destroys the handle
            // it holds, so the object has to live on in menu.popups for as long as the bar is
            // used.
            if (sub) {
                popup->AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub->m_hMenu), subName);
                menu.popups.push_back(std::move(sub));
            }
        }
        // The handle must be read before the move, which leaves the local pointer null.
        menu.bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup->m_hMenu), popupName);
        menu.popups.push_back(std::move(popup));
    }
}

} // namespace QuorvelUniDLL
