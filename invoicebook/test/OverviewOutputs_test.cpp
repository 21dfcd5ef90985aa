// Every overview with the own company's name, street and town and the customers' names at the
// length their fields take: the writer's PDF, the viewer's, the printed one and the paper each
// show every word on its page, none over another word or a rule, each where the writer puts it.
#include <gtest/gtest.h>

#include "FbTestSupport.h"
#include "OutputPaths.h"
#include "OverviewFixture.h"

namespace overviewtest {
namespace {

TEST_F(OverviewTest, EveryOverviewWithLongNamesShowsEveryWordOnItsPage) {
    companyName = "Stavební a obchodní společnost Morvanika Brno, spol. s r. o.";
    companyStreet = "Nábřeží Kapitána Jaroše u Nové Vídeňské brány 1024/8, dvůr B";
    companyTown = "Bystřice nad Pernštejnem, okres Žďár";
    fbtest::Exec(Db(), "UPDATE ADRESY SET NAZEVFIRMY = 'Městská správa nemovitostí a bytového fondu Dobříš, "
                       "p.o. Říp' WHERE INDEXZAZNAMU IN (1, 2)");
    const std::string outDir = std::string(QV_TEST_OUTPUT_DIR) + "/invoicebook";
    for (int kind = 0; kind < OVERVIEW_REPORT_COUNT; ++kind) {
        const CString text = Run(kind, 20240301, 20240331).text;
        for (const std::string& fault : OutputPathFaults(text, outDir, "long_names" + std::to_string(kind)))
            ADD_FAILURE() << "overview " << kind << ", " << fault;
    }
}

} // namespace
} // namespace overviewtest
