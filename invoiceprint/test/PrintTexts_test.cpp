// The print texts of a new company against the roles the printouts give them: every wording names
// what it labels, in every language of the table.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/CompanyDatabase.h"
#include "app/SchemaScripts.h"

namespace printtest {

namespace {

using namespace QuorvelUniDLL;

constexpr int kLanguages = 8; // Czech, English, German, French, Italian, Spanish, Slovak, Polish

// The template's print texts: text n is row n, one wording per language.
std::vector<std::vector<std::string>> TemplateTexts() {
    std::vector<std::vector<std::string>> texts;
    for (const std::string& statement : SplitSqlStatements(kCompanySchemaScript)) {
        if (statement.rfind("INSERT INTO LANGUAGE ", 0) != 0)
            continue;
        std::vector<std::string> row;
        for (size_t at = statement.find('\''); at != std::string::npos; at = statement.find('\'', at + 1)) {
            std::string value;
            for (++at; at < statement.size(); ++at) {
                if (statement[at] == '\'' && at + 1 < statement.size() && statement[at + 1] == '\'')
                    value += statement[++at];
                else if (statement[at] == '\'')
                    break;
                else
                    value += statement[at];
            }
            row.push_back(value);
        }
        texts.push_back(row);
    }
    return texts;
}

// Each text's role on the printouts (invoices, delivery notes, receipts, the HTML invoice and the
// directly drawn delivery note) and the Czech and English wordings that name it.
struct Role {
    int text;
    const char* role;
    const char* czech;
    const char* english;
};
const Role kRoles[] = {
    {0, "number label before a document's number", "č.", "No."},
    {1, "supplier label", "Dodavatel:", "Supplier:"},
    {2, "company-number label", "IČ:", "Reg. No.:"},
    {3, "VAT-number label", "DIČ:", "VAT No.:"},
    {4, "invoice-number label", "Číslo faktury:", "Invoice number:"},
    {5, "payment-symbol label over the form's constant symbol", "Konstantní symbol:", "Constant symbol:"},
    {6, "order-number label", "Číslo objednávky:", "Order number:"},
    {7, "bank label", "Banka:", "Bank:"},
    {8, "account-number label", "Číslo účtu:", "Account number:"},
    {9, "IBAN label", "IBAN:", "IBAN:"},
    {10, "recipient label", "Příjemce:", "Recipient:"},
    {11, "customer label", "Odběratel:", "Customer:"},
    {12, "due-date label", "Datum splatnosti:", "Due date:"},
    {13, "issue-date label", "Datum vystavení:", "Issue date:"},
    {14, "VAT-date label", "Datum zdanitelného plnění:", "Tax point date:"},
    {15, "payment-method label", "Forma úhrady:", "Payment method:"},
    {16, "item-name column header", "Označení dodávky", "Description"},
    {17, "unit-price header, prices without VAT", "Cena za MJ bez DPH", "Unit price excl. VAT"},
    {18, "unit-price header, prices with VAT", "Cena za MJ s DPH", "Unit price incl. VAT"},
    {19, "quantity column header", "Množství", "Quantity"},
    // Also the unrounded total's label, the recapitulation's last header without VAT and the
    // receipt's amount label: one wording serves them all.
    {20, "total column header", "Celkem", "Total"},
    {21, "VAT-rate column header", "DPH", "VAT"},
    {22, "recapitulation header: rate", "Sazba", "Rate"},
    {23, "recapitulation header: base", "Základ", "Base"},
    {24, "recapitulation header: VAT", "DPH", "VAT"},
    {25, "recapitulation header: gross", "Celkem s DPH", "Total incl. VAT"},
    {26, "rounding label", "Zaokrouhlení:", "Rounding:"},
    {27, "total-to-pay label", "Celkem k úhradě:", "Total to pay:"},
    {28, "caption at the signature line", "Razítko a podpis", "Stamp and signature"},
    {29, "receipt heading", "PŘÍJMOVÝ POKLADNÍ DOKLAD", "CASH RECEIPT"},
    {31, "payer label of a receipt", "Přijato od:", "Received from:"},
    {32, "label before a receipt's heading and invoice number", "Účel platby:", "Payment for:"},
    {33, "heading: payment of the invoice", "Úhrada faktury", "Payment of invoice"},
    {34, "heading: payment settling the rest", "Doplatek faktury", "Final payment of invoice"},
    {35, "heading: partial payment", "Částečná úhrada faktury", "Partial payment of invoice"},
    {36, "payment-date label", "ZAPLACENO V HOTOVOSTI dne:", "PAID IN CASH date:"},
    {37, "caption of the received-by field", "Přijal:", "Received by:"},
    {38, "delivery note's title", "DODACÍ LIST", "DELIVERY NOTE"},
    {39, "date label", "Datum:", "Date:"},
    {40, "left signature caption: issued", "Vydal:", "Issued by:"},
    {41, "right signature caption: received", "Převzal:", "Received by:"},
    {42, "caption of the lower signature lines", "Razítko a podpis", "Stamp and signature"},
    {43, "date label of a receipt's first line", "Datum:", "Date:"},
    {44, "supplier label", "Dodavatel:", "Supplier:"},
    {45, "bank-connection label", "Bankovní spojení:", "Bank details:"},
    {46, "unit-price header of a non-payer", "Jednotková cena", "Unit price"},
};

TEST(PrintTexts, EveryTextNamesItsRoleInCzechAndEnglish) {
    const auto texts = TemplateTexts();
    ASSERT_EQ(47u, texts.size());
    for (const Role& r : kRoles) {
        ASSERT_GE(texts[r.text].size(), 2u) << r.text;
        EXPECT_EQ(r.czech, texts[r.text][0]) << "text " << r.text << ": " << r.role;
        EXPECT_EQ(r.english, texts[r.text][1]) << "text " << r.text << ": " << r.role;
    }
}

// In every language: each text a printout reads has a wording; texts of one role read alike;
// labels that stand together in one block read apart; and the constant symbol, the bank and the
// lower signature lines are named as such.
TEST(PrintTexts, EveryLanguageKeepsTheRolesApart) {
    const auto texts = TemplateTexts();
    ASSERT_EQ(47u, texts.size());
    for (const Role& r : kRoles)
        for (int language = 0; language < kLanguages; ++language)
            EXPECT_FALSE(texts[r.text].at(language).empty()) << r.text << ", language " << language;
    const std::vector<std::vector<int>> sameRole = {{1, 44}, {39, 43}, {28, 42}};
    const std::vector<std::vector<int>> oneBlock = {{4, 5, 6, 7, 8, 9}, // the framed invoice's right column
                                                    {12, 13, 14, 15},   // the dates and the payment method
                                                    {40, 41, 42}, // the signature lines of the delivery notes
                                                    {33, 34, 35}, // the receipt headings
                                                    {17, 18, 46}, // the unit-price headers
                                                    {16, 19, 20, 21},         // the item table's headers
                                                    {22, 23, 24, 25},         // the recapitulation's headers
                                                    {0, 29, 31, 32, 36, 37}}; // the receipt's labels
    const char* constantWord[kLanguages] = {"Konstantní", "Constant",  "Konstant",   "constant",
                                            "costante",   "constante", "Konštantný", "stały"};
    const char* bankWord[kLanguages] = {"Bank", "Bank", "Bank", "Banque", "Banca", "Banco", "Bank", "Bank"};
    for (int language = 0; language < kLanguages; ++language) {
        auto wording = [&](int n) { return texts[n].at(language); };
        for (const std::vector<int>& group : sameRole)
            for (int n : group)
                EXPECT_EQ(wording(group[0]), wording(n))
                    << "texts " << group[0] << ", " << n << ", language " << language;
        for (const std::vector<int>& block : oneBlock) {
            std::set<std::string> seen;
            for (int n : block)
                EXPECT_TRUE(seen.insert(wording(n)).second) << "text " << n << ", language " << language;
        }
        EXPECT_NE(std::string::npos, wording(5).find(constantWord[language])) << language;
        EXPECT_NE(std::string::npos, wording(7).find(bankWord[language])) << language;
        EXPECT_EQ(std::string::npos, wording(5).find(bankWord[language])) << language;
    }
}

} // namespace

} // namespace printtest
