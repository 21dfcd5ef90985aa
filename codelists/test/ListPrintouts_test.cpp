// The printouts of the price lists and code lists on a company with long texts, through every way
// they leave the program (the PDF writer's file, the viewer's PDF, a print job to a file and
// paper): every price column and the unit of each price list, every word of every name and text,
// none off its page or over another word or a rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "CodeListFixture.h"
#include "OutputPaths.h"
#include "PageCollisions.h"
#include "codelists/CodeListPrintout.h"
#include "codelists/CodeListPrintouts.h"
#include "document/QuorvelDocument.h"
#include "plat/cstring.h"

namespace {

using namespace QuorvelUniDLL;

// Sixty characters each.
const char kProduct[] = "Výrobek%02d úpěl Ďáblova Úžasný Příliš Růženka kůň řeřicha ŽŮŠ";
const char kCompany[] = "Stavební a obchodní společnost Morvanika Brno, spol. s r. o.";
const char kStreet[] = "Nábřeží Kapitána Jaroše u Nové Vídeňské brány 1024/8, dvůr B";
// 121 characters.
const char kDescription[] = "Odběratelé s rámcovou smlouvou na dodávky stavebního materiálu pro "
                            "kanalizační přípojky, šachty a vsakovací objekty";
const char kUnit[] = "balení12ks";
constexpr int ROWS = 40;

CString Product(int i) {
    CString name;
    name.Format(kProduct, i);
    return name;
}

// The words of a text as pdftotext gives them (UTF-8).
std::vector<std::string> WordsOf(const CString& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : plat::Cp1250ToUtf8(text.str()) + " ") {
        if (c != ' ') {
            word += c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    return words;
}

class ListPrintoutsTest : public codelisttest::CodeListTest {
protected:
    void SetUp() override {
        codelisttest::CodeListTest::SetUp();
        Sql((std::string("UPDATE PARAMFIRMA SET NAZEVFIRMY = '") + kCompany + "', ULICECP = '" + kStreet +
             "', OBEC = 'Bystřice nad Pernštejnem, okres Žďár', PSC = '591 01', IC = '12345678'")
                .c_str());
        // The company's record as the program holds it since its start.
        QuorvelDw* company = T().gStoreParamFirma;
        company->currentPosition = 0;
        company->SetCurrentRecordTexts(
            {kCompany, "12345678", kStreet, "Bystřice nad Pernštejnem, okres Žďár", "591 01"},
            {0, 1, 3, 4, 5});
        Sql("DELETE FROM KATEGORIECEN");
        const char* categories[] = {"Velkoobchod", "Maloobchod", "Stálý zákazník"};
        for (int i = 0; i < 3; ++i)
            Sql((std::string("INSERT INTO KATEGORIECEN (NAZEVKATEGORIE, POPISKATEGORIE, SLEVAPROCENTA, "
                             "INDEXZAZNAMU) VALUES ('") +
                 categories[i] + "', '" + kDescription + "', 12.5, NEXT VALUE FOR SI_KATEGORIECEN)")
                    .c_str());
        // A long text in every code list the printouts show.
        const std::string description = std::string("', '") + kDescription + "', NEXT VALUE FOR SI_";
        const std::string rows[][2] = {
            {"MJ (ZKRATKAMJ, POPISMJ, INDEXZAZNAMU) VALUES ('" + std::string(kUnit), "MJ"},
            {"SEZNAMMEN (KOD, NAZEVMENY, ZEMEMENY, INDEXZAZNAMU) VALUES ('HUF', 'maďarský forint",
             "SEZNAMMEN"},
            {"KATEGORIEVYROBKY (ZKRATKAKATEGORIEZBOZI, POPISKATEGORIE, INDEXZAZNAMU) VALUES ('Stavební "
             "materiál",
             "KATEGORIEVYROBKY"},
            {"KODYZAKAZNIKU (KOD, POPISKODU, INDEXZAZNAMU) VALUES ('Velkoodběratel", "KODYZAKAZNIKU"},
            {"SKLADTEXTY (TEXT, POZNAMKATEXTU, INDEXZAZNAMU) VALUES ('" + std::string(kStreet), "SKLADTEXTY"},
            {"CISELNIKKATEGORIISKLAD (ZKRATKAKATEGORIEZBOZI, POPISKATEGORIE, INDEXZAZNAMU) VALUES ('Stavební "
             "materiál",
             "CISELNIKKATEGORIISKLAD"},
        };
        for (const auto& row : rows)
            Sql(("INSERT INTO " + row[0] + description + row[1] + ")").c_str());
        Sql((std::string(
                 "INSERT INTO CISELNIKDOKLADUSKLAD (NAZEVDOKLADU, KODDOKLADU, CISLODOKLADU, TYPUHRADY, "
                 "INDEXZAZNAMU) VALUES ('") +
             kCompany + "', 'NSV', 501, 'V', NEXT VALUE FOR SI_CISELNIKDOKLADUSKLAD)")
                .c_str());
        for (const char* table : {"ZBOZI", "VYROBKY", "PRACE", "MATERIAL"}) {
            Sql((std::string("DELETE FROM ") + table).c_str());
            for (int i = 1; i <= ROWS; ++i)
                Sql((std::string("INSERT INTO ") + table +
                     " (NAZEV, MJCENIK, SAZBACENIK, CENA1, CENA2, CENA3, INDEXZAZNAMU) VALUES ('" +
                     Product(i).str() + "', '" + kUnit + "', 'Z', 1.25, 2.5, 3.75, NEXT VALUE FOR SI_" +
                     table + ")")
                        .c_str());
        }
    }

    // The list that the main window's command opens (nullptr for none).
    QuorvelWndPageList* OpenFromMenu(UINT command) {
        Form().SendMessage(WM_COMMAND, command, 0);
        Pump();
        return dynamic_cast<QuorvelWndPageList*>(CWnd::GetActiveWindow());
    }
    // F6 in the list: the report's document, its viewer closed again; the list stays open.
    CString Report(QuorvelWndPageList* list) {
        Key(list, VK_F6);
        CString text;
        if (QuorvelDocument* viewer = list->reportWindow) {
            text = viewer->definition.text;
            viewer->DestroyWindow();
            Pump();
        }
        return text;
    }
    // The faults of every output of the document, and the words of the writer's PDF.
    std::vector<PageMark> Outputs(const CString& kmx, const std::string& name) {
        const std::string folder = std::string(QV_TEST_OUTPUT_DIR) + "/codelists";
        for (const std::string& fault : OutputPathFaults(kmx, folder, name))
            ADD_FAILURE() << name << ": " << fault;
        return PdfWords(folder + "/" + name + ".pdf");
    }
    static int Count(const std::vector<PageMark>& words, const std::string& word) {
        int n = 0;
        for (const PageMark& w : words)
            n += w.text == word;
        return n;
    }
    // Each word of the texts at least `times` times among the words.
    static void ExpectEveryWord(const std::vector<PageMark>& words, const std::vector<CString>& texts,
                                int times, const std::string& what) {
        std::multiset<std::string> present;
        for (const PageMark& w : words)
            present.insert(w.text);
        for (const CString& text : texts)
            for (const std::string& word : WordsOf(text))
                EXPECT_LE(times, static_cast<int>(present.count(word))) << what << ": " << word;
    }
};

TEST_F(ListPrintoutsTest, EveryPriceListReportShowsEveryPriceTheUnitAndEveryWordOfEachName) {
    const struct {
        UINT command;
        const char* title;
        const char* file;
        std::vector<const char*> prices;
    } lists[] = {
        {40081, "Ceník zboží LUMO", "cenik-zbozi", {"3.75"}},
        {40082, "Ceník výrobků", "cenik-vyrobku", {"1.25", "2.50", "3.75"}},
        {40083, "Ceník prací", "cenik-praci", {"1.25", "2.50", "3.75"}},
        {40084, "Ceník materiálu", "cenik-materialu", {"1.25", "2.50", "3.75"}},
    };
    std::vector<CString> names;
    for (int i = 1; i <= ROWS; ++i)
        names.push_back(Product(i));
    for (const auto& l : lists) {
        SCOPED_TRACE(l.file);
        QuorvelWndPageList* list = OpenFromMenu(l.command);
        ASSERT_NE(nullptr, list);
        CString title;
        list->GetWindowText(title);
        ASSERT_EQ(CString(l.title), title);
        const std::vector<PageMark> words = Outputs(Report(list), l.file);
        for (const char* price : l.prices)
            EXPECT_EQ(ROWS, Count(words, price)) << price;
        EXPECT_EQ(ROWS, Count(words, plat::Cp1250ToUtf8(kUnit)));
        EXPECT_LE(1, Count(words, "MJ"));
        ExpectEveryWord(words, names, 1, l.file);
        ExpectEveryWord(words,
                        {CString(kCompany) + ", " + kStreet +
                         ", Bystřice nad Pernštejnem, okres Žďár, 591 01, IČ: "
                         "12345678"},
                        1, l.file);
        if (l.prices.size() == 3) {
            for (const char* category : {"Velkoobchod", "Maloobchod", "Stálý"})
                EXPECT_LE(1, Count(words, plat::Cp1250ToUtf8(category))) << category;
        }
        list->OnButZavrit();
        Pump();
    }
}

TEST_F(ListPrintoutsTest, EveryCodeListReportShowsEveryWordOfItsTexts) {
    const struct {
        UINT command;
        const char* file;
        std::vector<int> columns; // the table's text columns the report shows
    } lists[] = {
        {158, "texty-tisku", {0, 1}},           {40059, "meny", {0, 1, 3}},
        {40074, "kategorie-cen", {0, 1}},       {40066, "kategorie-vyrobku", {0, 1}},
        {40075, "kategorie-zakazniku", {0, 1}}, {40050, "jednotky", {0, 1}},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.file);
        QuorvelWndPageList* list = OpenFromMenu(l.command);
        ASSERT_NE(nullptr, list);
        // Named apart from the code lists' own printouts, which the printout tests write beside.
        const std::vector<PageMark> words = Outputs(Report(list), std::string("report-") + l.file);
        std::vector<CString> texts;
        for (QuorvelDwRecord* record : list->store->viewOrder)
            for (int c : l.columns)
                texts.push_back(list->store->CellToText(c, record->cells[static_cast<size_t>(c)]));
        ExpectEveryWord(words, texts, 1, l.file);
        list->OnButZavrit();
        Pump();
    }
}

// The lists' own printouts (units, texts, currencies, categories, series) with long texts.
TEST_F(ListPrintoutsTest, EveryOwnListPrintoutShowsEveryWordOnEveryOutput) {
    const struct {
        const char* file;
        const char* table;
        int kind; // a code-list kind, -1 the series list
    } printouts[] = {
        {"vlastni-jednotky", "MJ", CODE_LIST_UNITS},
        {"vlastni-texty", "SKLADTEXTY", CODE_LIST_TEXTS},
        {"vlastni-meny", "SEZNAMMEN", CODE_LIST_CURRENCIES},
        {"vlastni-kategorie", "CISELNIKKATEGORIISKLAD", CODE_LIST_STOCK_CATEGORIES},
        {"vlastni-kategorie-cen", "KATEGORIECEN", CODE_LIST_PRICE_CATEGORIES},
        {"vlastni-rady", "CISELNIKDOKLADUSKLAD", -1},
    };
    for (const auto& p : printouts) {
        SCOPED_TRACE(p.file);
        QuorvelDw* store = Store(p.table, (std::string("SELECT * FROM ") + p.table).c_str());
        ASSERT_NE(nullptr, store);
        const CString kmx =
            p.kind < 0 ? BuildSeriesListPrintout(*store, false, 20240315)
                       : BuildCodeListPrintout(static_cast<CodeListKind>(p.kind), *store, false, 20240315);
        const std::vector<PageMark> words = Outputs(kmx, p.file);
        std::vector<CString> texts;
        for (QuorvelDwRecord* record : store->viewOrder)
            texts.push_back(store->CellToText(0, record->cells[0]));
        ExpectEveryWord(words, texts, 1, p.file);
    }
}

} // namespace

namespace {

// The lists on screen with the widest date, an amount of 1234567.89 and a three-letter unit: on
// every line each of them is drawn whole, within its cell, before the next cell's stop.
TEST_F(ListPrintoutsTest, ListCellsShowTheWidestDateTheAmountAndTheUnitWhole) {
    Sql("UPDATE ZBOZI SET CENA1 = 1234567.89, CENA2 = 1234567.89, CENA3 = 1234567.89");
    Sql("UPDATE PRACE SET MJCENIK = 'hod', CENA1 = 1234567.89");
    Sql("UPDATE SAZBYDPH SET PLATIOD = 20880828, PLATIDO = 20881228");
    const struct {
        const char* what;
        std::function<CWnd*()> open;
        std::vector<const char*> whole; // texts each line shows
    } lists[] = {
        {"goods", [&] { return OpenFromMenu(40081); }, {"1234567.89"}},
        {"work", [&] { return OpenFromMenu(40083); }, {"1234567.89", "hod"}},
        {"VAT rates",
         [&]() -> CWnd* {
             responder.Answer(plat::Cp1250ToUtf8("TENTO ČÍSELNÍK JE URČEN POUZE PRO ODBORNÍKY !"), IDOK);
             app->data.gToolWindowTable.OpenVatRates(&Form());
             Pump();
             return app->data.gToolWindowTable.vatRates;
         },
         {"28.08.2088", "28.12.2088"}},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.what);
        auto* list = dynamic_cast<QuorvelWndPageList*>(l.open());
        ASSERT_NE(nullptr, list);
        Pump();
        const int lines = std::min(list->list.GetCount(), 4);
        ASSERT_GT(lines, 0);
        plat::Grab(list).SavePng(std::string(QV_TEST_OUTPUT_DIR) + "/list-cells-" + l.what + ".png");
        for (int line = 0; line < lines; ++line) {
            const std::vector<plat::ListCell> cells = plat::ListLineCells(&list->list, line);
            for (const char* text : l.whole) {
                bool found = false;
                for (size_t i = 0; i < cells.size(); ++i) {
                    CString shown = cells[i].text;
                    shown.Trim();
                    // Columns the list keeps out of sight past its edge are not looked at.
                    if (shown != text || cells[i].left >= cells[i].room)
                        continue;
                    found = true;
                    EXPECT_FALSE(cells[i].cut) << text;
                    if (i + 1 < cells.size()) {
                        EXPECT_LE(cells[i].right, cells[i + 1].left) << text;
                    }
                    EXPECT_LE(cells[i].right, cells[i].room) << text;
                }
                std::string all;
                for (const auto& c : cells)
                    all += "[" + plat::Cp1250ToUtf8(c.text.str()) + "]";
                EXPECT_TRUE(found) << "line " << line << " lacks " << text << ": " << all;
            }
        }
        list->OnButZavrit();
        Pump();
    }
}

} // namespace

namespace {

// The four price lists with units of ten and twelve characters: on every line the unit stands
// whole in its cell, drawn smaller than the list's letters, before the price's cell.
TEST_F(ListPrintoutsTest, ListCellsDrawLongUnitsSmallerAndWhole) {
    const char* const units[] = {"balení12ks", "karton 24 ks"};
    const struct {
        const char* what;
        UINT command;
        const char* table;
    } lists[] = {
        {"goods", 40081, "ZBOZI"},
        {"products", 40082, "VYROBKY"},
        {"work", 40083, "PRACE"},
        {"material", 40084, "MATERIAL"},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.what);
        Sql((std::string("UPDATE ") + l.table + " SET MJCENIK = CASE WHEN MOD(INDEXZAZNAMU, 2) = 0 THEN '" +
             units[0] + "' ELSE '" + units[1] + "' END")
                .c_str());
        QuorvelWndPageList* list = OpenFromMenu(l.command);
        ASSERT_NE(nullptr, list);
        Pump();
        ASSERT_GT(list->list.GetCount(), 1);
        plat::Grab(list).SavePng(std::string(QV_TEST_OUTPUT_DIR) + "/list-units-" + l.what + ".png");
        for (const std::string& fault : plat::ListTextFaults(&list->list, {units[0], units[1]}, true))
            ADD_FAILURE() << fault;
        // The price after the unit begins at the same place on every line.
        const std::vector<plat::ListCell> first = plat::ListLineCells(&list->list, 0);
        for (int line = 1; line < list->list.GetCount(); ++line) {
            const std::vector<plat::ListCell> cells = plat::ListLineCells(&list->list, line);
            ASSERT_GT(cells.size(), size_t(2));
            EXPECT_NEAR(first[2].left, cells[2].left, 0.5) << "line " << line;
        }
        list->OnButZavrit();
        Pump();
    }
}

} // namespace
