// The demo installation's plan: what the planning documents of both package
// types need of it, one SQL check each, on a small installation.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/configuracao.h"
#include "platform/clientdataset.h"
#include "platform/database.h"
#include "support/testdb.h"
#include "tools/demo/gerador.h"

namespace fs = std::filesystem;

namespace {

// Shared fixture: SetUpTestSuite generates the demo installation once and keeps it in static
// members, so every test reads the same database and files.
class DemoPlanejamento : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The temporary directory is created first because the generator writes into its demo
        // subdirectory.
        dir_ = new testsupport::TempDir;
        demo::Opcoes op;
        op.dir = *dir_ / "demo";
        // linhasDiario at 3000 keeps the installation small, and the fixed semente of 11 makes the
        // generated rows, and so the expected counts below, repeatable.
        op.linhasDiario = 3000;
        op.semente = 11;
        // The database scripts and schemas come from the source tree, located through
        // REZERE_SOURCE_DIR.
        op.scripts = fs::path(REZERE_SOURCE_DIR) / "db";
        op.schemas = fs::path(REZERE_SOURCE_DIR) / "tests";
        // The generator's log is collected and never checked.
        std::ostringstream log;
        resumo_ = new demo::Resumo(demo::gerar(op, log));
        plat::ConnectParams cp;
        cp.user = USUARIO_PRODUTO;
        cp.password = SENHA_PRODUTO;
        // The connection targets the database file named in the generator's summary and uses the
        // product's own user and password.
        cp.database = resumo_->base.string();
        db_ = new plat::Database(plat::Database::attach(cp));
    }
    static void TearDownTestSuite() {
        // The database is detached first, while the summary and the temporary directory still
        // exist, which reverses the order of setup.
        db_->detach();
        delete db_;
        delete resumo_;
        delete dir_;
    }
    // Runs one query and reads its single value as an integer; each invariant query is written to
    // return exactly one number.
    static int64_t n(const std::string& sql) { return db_->scalar(sql).asInt(); }

    // Owned by the fixture: created in SetUpTestSuite and deleted in TearDownTestSuite.
    static testsupport::TempDir* dir_;
    static demo::Resumo* resumo_;
    static plat::Database* db_;
};
// These stay null until SetUpTestSuite runs.
testsupport::TempDir* DemoPlanejamento::dir_ = nullptr;
demo::Resumo* DemoPlanejamento::resumo_ = nullptr;
plat::Database* DemoPlanejamento::db_ = nullptr;

// One check on the demo data: a label for failure messages, a query that yields one number, and
// the number it must yield.
struct Invariante {
    const char* nome;
    const char* sql;  // a count
    int64_t esperado;
};

// Most entries count the rows that break a rule and expect 0, while SIGN(COUNT(*)) asks only for
// at least one row. With integer division, (month + 3) / 4 maps months 1–4 to 1, 5–8 to 2 and 9–12
// to 3, so the decree entry expects 3; the amending-law entry maps 2012 to 0 and expects 4. The
// LDO entry needs the plan to start three years before the LDO year selected from CADCLI.
// SIGN(ABS(difference)) is 0 only when both appropriation sums match, and RDB$DATABASE is
// Firebird's one-row table.
const Invariante kInvariantes[] = {
    {"the PPA 2010-2013", "SELECT COUNT(*) FROM PPA_CADASTRO WHERE MODULO = 'PPA' AND TIPO_LANC = 'NV' AND ANOINI = '2010'",
     1},
    {"the LDO of 2013 is the plan's fourth year",
     "SELECT COUNT(*) FROM PPA_CADASTRO L, PPA_CADASTRO P WHERE L.MODULO = 'LDO' AND L.TIPO_LANC = 'NV' "
     "AND P.MODULO = 'PPA' AND P.TIPO_LANC = 'NV' AND CAST(L.ANOINI AS INTEGER) - CAST(P.ANOINI AS INTEGER) = 3 "
     "AND L.ANOINI = (SELECT MEXER FROM CADCLI)",
     1},
    {"amending laws in force in 2012 and in each quadrimester of 2013",
     "SELECT COUNT(DISTINCT CASE WHEN EXTRACT(YEAR FROM DTINIALT) = 2012 THEN 0 "
     "ELSE (EXTRACT(MONTH FROM DTINIALT) + 3) / 4 END) FROM PPA_CADASTRO WHERE MODULO = 'ALT' AND TIPO_LANC = 'AL'",
     4},
    {"the budget law with its percentage", "SELECT COUNT(*) FROM PARAMORC WHERE LEI IS NOT NULL AND PERCE > 0", 1},
    {"every budget program in the plan and the LDO, with its justification",
     "SELECT COUNT(*) FROM (SELECT DISTINCT PROGRAMA FROM DESORC) D WHERE NOT EXISTS (SELECT 1 FROM PPA_PROGRAMA P "
     "WHERE P.PROGRAMA = D.PROGRAMA AND P.PPA = 'S' AND P.LDO = 'S' AND P.JUSTIF <> '')",
     0},
    {"every budget program registered with its type, classification and objective",
     "SELECT COUNT(*) FROM (SELECT DISTINCT PROGRAMA FROM DESORC) D WHERE NOT EXISTS (SELECT 1 FROM TABPROGRAMA T "
     "WHERE T.PROGRAMA = D.PROGRAMA AND T.TIPO IN ('P', 'A') AND T.CLASSIF <> '' AND T.OBJETIVO IS NOT NULL)",
     0},
    {"both program types", "SELECT COUNT(DISTINCT TIPO) FROM TABPROGRAMA WHERE PROGRAMA IN (SELECT PROGRAMA FROM DESORC)",
     2},
    {"one program included by a law of 2013",
     "SELECT COUNT(*) FROM PPA_PROGRAMA P JOIN PPA_CADASTRO L ON L.CODLEI = P.CODLEI WHERE P.TIPO_LANC = 'IN' "
     "AND EXTRACT(YEAR FROM L.DTINIALT) = 2013",
     1},
    {"one program removed", "SELECT COUNT(*) FROM PPA_PROGALT WHERE SITUACAO = 'EX'", 1},
    {"an action for every budget key, by unit and functional classification",
     "SELECT COUNT(*) FROM (SELECT DISTINCT EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV "
     "FROM DESORC) D WHERE NOT EXISTS (SELECT 1 FROM PPA_ACOES A JOIN PPA_PROGRAMA P ON P.CODPROG = A.CODPROG "
     "WHERE A.EMPRESA = D.EMPRESA AND A.PODER = D.PODER AND A.ORGAO = D.ORGAO AND A.UNIDADE = D.UNIDADE "
     "AND A.FUNCAO = D.FUNCAO AND A.SUBFUNCAO = D.SUBFUNCAO AND P.PROGRAMA = D.PROGRAMA AND A.PROJATIV = D.PROJATIV)",
     0},
    {"actions altered and removed", "SELECT COUNT(DISTINCT SITUACAO) FROM PPA_ACAOALT WHERE SITUACAO IN ('AL', 'EX')",
     2},
    {"every action registered with an indicator of five characters or more",
     "SELECT COUNT(*) FROM PPA_ACOES A WHERE NOT EXISTS (SELECT 1 FROM TABPROJATIV T WHERE T.PROJATIV = A.PROJATIV "
     "AND CHAR_LENGTH(TRIM(T.INDICADOR)) >= 5 AND T.UNIDADE <> '' AND T.TIPO <> '')",
     0},
    {"one to three indicators per program",
     "SELECT COUNT(*) FROM PPA_PROGRAMA P WHERE (SELECT COUNT(*) FROM PPA_METAS M WHERE M.CODPROG = P.CODPROG) "
     "NOT BETWEEN 1 AND 3",
     0},
    {"some indicators altered", "SELECT SIGN(COUNT(*)) FROM PPA_METAALT", 1},
    {"the fourteen revenue lines of the plan",
     "SELECT COUNT(*) FROM PPA_RECEITA A JOIN PPA_CADREC B ON B.CODIGO = A.CODIGO WHERE A.TIPO = 'C' "
     "AND A.CODIGO IN (2,6,9,14,15,16,17,39,45,49,50,51,58,59)",
     14},
    {"decrees numbered plainly",
     "SELECT COUNT(*) FROM DESALD WHERE DECRETO CONTAINING '/' OR DECRETO NOT IN (SELECT DECRETO FROM CADDECRETO)", 0},
    {"decrees in every quadrimester",
     "SELECT COUNT(DISTINCT (EXTRACT(MONTH FROM DTLAN) + 3) / 4) FROM CADDECRETO", 3},
    {"budget changes of kinds 1, 2 and 3", "SELECT COUNT(DISTINCT IE) FROM DESALD WHERE IE IN (1, 2, 3)", 3},
    {"annulments", "SELECT SIGN(COUNT(*)) FROM DESALD WHERE VALOR < 0", 1},
    {"ordinary lines changed",
     "SELECT SIGN(COUNT(*)) FROM DESALD Z JOIN DESDIS Y ON Y.FICHA = Z.FICHA WHERE Y.CREDITO = 'OR' AND Y.DOTAC <> 0",
     1},
    {"a special-credit line without appropriation, changed",
     "SELECT COUNT(DISTINCT Y.FICHA) FROM DESALD Z JOIN DESDIS Y ON Y.FICHA = Z.FICHA WHERE Y.CREDITO = 'ES' "
     "AND Y.DOTAC = 0 AND Z.VALOR > 0",
     1},
    {"revenue forecast changes", "SELECT SIGN(COUNT(*)) FROM RECALP R JOIN RECDIS D ON D.FICHA = R.FICHA", 1},
    {"a 9510 deduction revenue", "SELECT COUNT(*) FROM RECORC WHERE SUBSTRING(CODRE FROM 1 FOR 4) = 9510", 1},
    {"deductible revenues", "SELECT SIGN(COUNT(*)) FROM RECORC WHERE CODRE LIKE '1722.01.01%' OR CODRE LIKE '1721.01.02%'",
     1},
    {"no deduction rows yet", "SELECT COUNT(*) FROM RECORC_DEDUCOES", 0},
    {"the contingency reserve in the budget", "SELECT COUNT(*) FROM DESORC WHERE CATEC = '9.9.99.99.99'", 1},
    {"the contingency reserve's line", "SELECT COUNT(*) FROM DESDIS WHERE CATEC = '9.9.99.99.99'", 1},
    {"appropriations alike in budget and lines",
     "SELECT SIGN(ABS((SELECT SUM(DOTAC) FROM DESORC) - (SELECT SUM(DOTAC) FROM DESDIS WHERE EXTRA = 'N'))) "
     "FROM RDB$DATABASE",
     0},
    {"one program marked for re-send", "SELECT COUNT(*) FROM TABPROGRAMA WHERE REENVIO = 'S' AND TIPOREENVIO <> ''",
     1},
    {"one action marked for re-send", "SELECT COUNT(*) FROM TABPROJATIV WHERE REENVIO = 'S' AND TIPOREENVIO <> ''", 1},
    {"one indicator marked for re-send", "SELECT COUNT(*) FROM PPA_METAS WHERE REENVIO = 'S'", 1},
    {"one law marked for re-send", "SELECT COUNT(*) FROM LEGIS_REZERE WHERE REENVIO = 'S' AND TIPO STARTING '03'", 1},
    {"one decree marked for re-send", "SELECT COUNT(*) FROM LEGIS_REZERE WHERE REENVIO = 'S' AND TIPO STARTING '06'",
     1},
};

}  // namespace

TEST_F(DemoPlanejamento, MeetsThePlanningDocumentsInvariants) {
    for (const Invariante& i : kInvariantes) {
        // A query that throws is reported as a failure with its label and the loop goes on, so one
        // broken query does not hide the remaining checks.
        try {
            // On a mismatch, both the label and the SQL are printed next to the two values.
            EXPECT_EQ(n(i.sql), i.esperado) << i.nome << "\n" << i.sql;
        } catch (const std::exception& e) {
            ADD_FAILURE() << i.nome << ": " << e.what();
        }
    }
}

TEST_F(DemoPlanejamento, LeavesThePlanningModuleAndItsTargetFiles) {
    // The generator must leave this file in the installation root, and the check below requires it
    // to be empty.
    const fs::path kovra = resumo_->raiz / "KOVRA81.EXE";
    ASSERT_TRUE(fs::exists(kovra));
    EXPECT_EQ(fs::file_size(kovra), 0u);
    // Describes each target file by its name, by the fields holding its code and value (the two
    // files use different field names), and by the codes expected in read order.
    struct Arquivo {
        const char* nome;
        const char* codigo;
        const char* valor;
        std::vector<std::string> codigos;
    };
    for (const Arquivo& a : {Arquivo{"LDOMETAS.XML", "COD", "VCRRA", {"1", "3", "5", "6"}},
                             Arquivo{"LDOREZERE.XML", "codigo", "valor", {"1", "2"}}}) {
        plat::ClientDataSet ds;
        // Both files are read from the directory that holds the database file.
        ds.loadFromFile((resumo_->base.parent_path() / a.nome).string());
        std::vector<std::string> lidos;
        for (ds.first(); !ds.eof(); ds.next()) {
            // Codes are collected as text in dataset order, so the comparison below needs the same
            // codes, the same count and the same order.
            lidos.push_back(ds.fieldByName(a.codigo).asString());
            // Each row's value must differ from a default-constructed Money.
            EXPECT_NE(ds.fieldByName(a.valor).asMoney(), plat::Money()) << a.nome;
        }
        EXPECT_EQ(lidos, a.codigos) << a.nome;
    }
}
