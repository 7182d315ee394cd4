// The demo's journal carries its event codes as dotted text, and its final
// closing is not one the trial balance refuses as made with outdated event
// tables (months 13 and 14 of the demo must generate).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

#include "platform/database.h"
#include "support/demo.h"
#include "support/testdb.h"

namespace fs = std::filesystem;

namespace {

#ifdef GERA_DEMO
TEST(DemoEventos, CodesAreDottedTextAndTheFinalClosingIsNotRefused) {
    testsupport::TempDir dir;
    const fs::path demo = dir / "demo";
    ASSERT_TRUE(testsupport::copiaDemo(GERA_DEMO, demo.string(), "--journal-rows 2000 --seed 7"));

    plat::Database db = plat::Database::attach(
        testsupport::paramsFor((demo / "ZORV_8" / "DADOS" / "ARQ2013" / "ZORV2013.FDB").string()));
    const std::regex codigo(R"(\d+\.\d+\.\d+\.\d+)");
    plat::ResultSet rs = db.select("SELECT DISTINCT IE, EVENTO FROM CONDIA_TCE");
    ASSERT_FALSE(rs.rows.empty());
    for (const auto& linha : rs.rows) {
        ASSERT_FALSE(linha[1].isNull()) << "IE " << linha[0].asInt();
        EXPECT_TRUE(std::regex_match(linha[1].asString(), codigo)) << linha[1].asString();
    }
    EXPECT_GT(db.scalar("SELECT COUNT(*) FROM CONDIA_TCE WHERE IE = 34").asInt(), 0);
    EXPECT_EQ(db.scalar("SELECT COUNT(SEQUENCIA) QUANTOS FROM CONDIA_TCE A WHERE A.IE=34 AND A.EVENTO='4.0.0.2' ")
                  .asInt(),
              0);
    db.detach();
}
#endif

}  // namespace
