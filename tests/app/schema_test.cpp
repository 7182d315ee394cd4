// The schema scripts of db/: both build a fresh database with the tables and
// columns the module reads, and the triggers and procedure behave as the
// module's statements expect.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/database.h"
#include "support/testdb.h"

using namespace plat;
using testsupport::FreshDb;
using testsupport::Schema;
using testsupport::TempDir;

namespace {

// Reads the table's columns from the catalogue, so an unknown table gives an empty set rather than
// an error; the caller treats empty as a missing table. TRIM is needed because catalogue names are
// blank-padded fixed-width text and would not otherwise match the plain names in kKeyTables.
std::set<std::string> columnsOf(Database& db, const std::string& table) {
    std::set<std::string> out;
    Cursor c = db.open("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = ?", {table});
    while (c.next()) out.insert(c.getString(0));
    return out;
}

// One expectation: the schema picks which fresh database is searched, and columns lists names that
// must exist there; further columns in the table are allowed.
struct TableColumns {
    Schema schema;
    const char* table;
    std::vector<const char*> columns;
};

// A table name can appear under both schemas, as VERSAO and TABCATEC do, with different columns,
// because each entry is checked only against its own schema's database.
const TableColumns kKeyTables[] = {
    {Schema::Entity, "VERSAO", {"NROSCRIPT"}},
    {Schema::Entity, "CADCLI", {"EMPRESA", "MEXER", "CGC", "CLNT1", "ENDERE", "EST", "CICLO_PPA", "TRAVADIARIO",
                                "BLOQBANCO", "BLOQNOME", "BLOQMSG", "ADP_TIPOBALANC", "CONSIDERA_ANOANT",
                                "PREF_REZERE", "VINC_REZERE", "INDICADOR_REZERE"}},
    {Schema::Entity, "TABEMPRESA", {"EMPRESA", "NOME", "CODREZERE", "TIPO", "GERA_REZERE", "DATA_EXT"}},
    {Schema::Entity, "TABORGAO", {"PODER", "ORGAO", "NOME", "CODREZERE"}},
    {Schema::Entity, "TABUNIDADE", {"PODER", "ORGAO", "UNIDADE", "CODLO", "NOME", "CODREZERE"}},
    {Schema::Entity, "CONPLA_TCE", {"BALCO", "TITCO", "TIPO", "D_C", "GRUPO", "ESPECIFIC", "FUNCAO", "N1", "N6",
                                    "IDENTIFICADOR_SUP_FINAN"}},
    {Schema::Entity, "CONDIA_TCE", {"UG", "BALCO", "DATAE", "IE", "DEBIT", "CREDI", "EVENTO", "ISF", "CDPODER",
                                    "CDORGAO", "CODLO", "PKEMP", "CDCATEC", "SEQUENCIA"}},
    {Schema::Entity, "TABCATEC", {"CATEGORIA", "GRUPO", "MODALIDADE", "ELEMENTO", "DESDOBRO", "CATEC", "NOME"}},
    {Schema::Entity, "DESDIS", {"FICHA", "EMPRESA", "PODER", "ORGAO", "CODLO", "EXTRA", "DOTAC", "CATEGORIA", "GRUPO",
                                "MODALIDADE", "ELEMENTO", "DESDOBRO", "CATEC", "CREDITO", "PROGRAMA", "FUNCAO",
                                "SUBFUNCAO", "PROJATIV"}},
    {Schema::Entity, "DESORC", {"EMPRESA", "PODER", "ORGAO", "CODLO", "FICHA", "DOTAC", "CFPRO", "CATEC", "DESDOBRO",
                                "PROGRAMA", "FUNCAO", "SUBFUNCAO", "PROJATIV"}},
    {Schema::Entity, "DESALD", {"NLANC", "FICHA", "DECRETO", "IE", "VALOR", "DTLAN"}},
    {Schema::Entity, "RECORC", {"CODIGO", "EMPRESA", "CODRE", "VINGRUPO", "VINCODIGO", "TOTOR"}},
    {Schema::Entity, "TABPROGRAMA", {"PROGRAMA", "NOME", "TIPO", "CLASSIF", "OBJETIVO", "REENVIO", "TIPOREENVIO"}},
    {Schema::Entity, "TABPROJATIV", {"PROJATIV", "NOME", "TIPO", "INDICADOR", "UNIDADE", "REENVIO", "TIPOREENVIO"}},
    {Schema::Entity, "PARAMORC", {"LEI", "DTLEI", "DTPUBLICACAO", "DTVIGENCIA", "PERCE"}},
    {Schema::Entity, "CADDECRETO", {"DECRETO", "LEI", "DTLEI", "DTLAN", "DATAPUB", "HISTORICO"}},
    {Schema::Entity, "PPA_CADASTRO", {"CODLEI", "LEI", "DTLEI", "DTPUBL", "VIGINI", "DTINIALT", "TIPO_LANC", "MODULO",
                                      "ANOINI", "JUSTIFICA"}},
    {Schema::Entity, "PPA_PROGRAMA", {"CODPROG", "PROGRAMA", "JUSTIF", "TIPO_LANC", "CODLEI", "PPA", "LDO"}},
    {Schema::Entity, "PPA_PROGALT", {"CODPROG", "CODLEI", "SITUACAO"}},
    {Schema::Entity, "PPA_ACAOALT", {"CODACAO", "CODPROG", "CODLEI", "SITUACAO", "META1", "META2", "META3", "META4",
                                     "ANO1", "ANO2", "ANO3", "ANO4"}},
    {Schema::Entity, "PPA_METAS", {"CODMETA", "CODPROG", "DESCRICAO", "UNIDADE", "INDICER", "INDICEF", "ANO1", "ANO2",
                                   "ANO3", "ANO4", "TIPO_LANC", "CODLEI", "REENVIO"}},
    {Schema::Entity, "PPA_METAALT", {"CODMETA", "CODLEI", "SITUACAO", "INDICER", "INDICEF", "ANO1", "ANO2", "ANO3",
                                     "ANO4"}},
    {Schema::Entity, "PPA_RECEITA", {"CODIGO", "ADM", "TIPO", "ANO1", "ANO2", "ANO3", "ANO4"}},
    {Schema::Entity, "PPA_CADREC", {"CODIGO", "DESCRICAO", "NIVEL"}},
    {Schema::Entity, "PPAPROG", {"PROGRAMA"}},
    {Schema::Entity, "LEGIS_REZERE", {"NUMERO", "ANO", "TIPO", "DTPUBL", "DTVIGE", "DESCRICAO", "REENVIO",
                                      "TIPOREENVIO"}},
    {Schema::Entity, "DESCON", {"CONTA", "EMPRESA", "BALCO", "BANCO", "AGENCIA", "TRAVA_CONCILIA"}},
    {Schema::Entity, "PPA_ACOES", {"EMPRESA", "PODER", "ORGAO", "UNIDADE", "CODACAO", "CODPROG", "FUNCAO", "SUBFUNCAO",
                                   "PROJATIV", "META1", "META2", "META3", "META4", "ANO1", "ANO2", "ANO3", "ANO4",
                                   "TIPO_LANC", "CODLEI"}},
    {Schema::Entity, "PCASP_LOG", {"SEQ", "REF", "VRS_EVENTO", "VRS_EXE", "USUARIO", "DATA", "HORA", "TIPO_LANC"}},
    {Schema::Entity, "CONPLA_TCE_MES", {"MES", "UG", "BALCO", "ISF", "SALDO_INICIAL", "CREDI", "DEBIT", "SALDO_FINAL"}},
    {Schema::Entity, "DESCRITOR", {"ENTIDADE_ZORV", "MES", "EXERC", "TIPO"}},
    {Schema::Pcasp, "VERSAO", {"NROVERSAO"}},
    {Schema::Pcasp, "TABRECEITA", {"CODRE", "TIPO", "UF", "ANO", "UTILIZA"}},
    {Schema::Pcasp, "TABCATEC", {"CATEC", "TIPO", "UF", "ANO"}},
};

TEST(SchemaTest, KeyTablesHaveTheirColumns) {
    FreshDb entity{Schema::Entity};
    FreshDb pcasp{Schema::Pcasp};
    for (const TableColumns& t : kKeyTables) {
        // Both databases are built once, before the loop, and each entry is routed to the one its
        // schema names.
        Database& db = t.schema == Schema::Entity ? entity.db : pcasp.db;
        std::set<std::string> have = columnsOf(db, t.table);
        // An ASSERT here ends the whole test at the first missing table, since an empty set would
        // otherwise report every one of its columns separately.
        ASSERT_FALSE(have.empty()) << "missing table " << t.table;
        // Only presence is checked. Type, order and nullability of the columns are left to the
        // other tests.
        for (const char* col : t.columns) EXPECT_TRUE(have.count(col)) << t.table << "." << col;
    }
}

// Every object a script declares is in the database it builds: a statement
// the script runner skipped or split wrongly (a procedure body, a trigger
// under SET TERM, a statement after a comment) shows here by name.
TEST(SchemaTest, ScriptsCreateEveryObjectTheyDeclare) {
    // Pairs the keyword that follows CREATE with a catalogue query that counts objects of that
    // kind by name.
    struct Tipo {
        const char* palavra;  // after CREATE [UNIQUE]
        const char* catalogo;
    };
    // SEQUENCE and GENERATOR both look in RDB$GENERATORS, and VIEW shares RDB$RELATIONS with
    // TABLE, so either spelling in a script is accepted.
    const Tipo tipos[] = {
        {"TABLE", "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?"},
        {"INDEX", "SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = ?"},
        {"SEQUENCE", "SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = ?"},
        {"GENERATOR", "SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = ?"},
        {"TRIGGER", "SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = ?"},
        {"PROCEDURE", "SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = ?"},
        {"EXCEPTION", "SELECT COUNT(*) FROM RDB$EXCEPTIONS WHERE RDB$EXCEPTION_NAME = ?"},
        {"DOMAIN", "SELECT COUNT(*) FROM RDB$FIELDS WHERE RDB$FIELD_NAME = ?"},
        {"VIEW", "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?"},
    };
    // Group 4 is the object kind and group 5 its name. For example, "  create unique index IX_A on
    // T" yields "index" and "IX_A". A CREATE is counted only at the start of a line after spaces
    // or tabs, and icase lets the [A-Z] classes match lower case.
    const std::regex declaracao(R"((^|\n)[ \t]*CREATE[ \t]+(UNIQUE[ \t]+)?(OR[ \t]+ALTER[ \t]+)?([A-Z]+)[ \t]+([A-Z0-9_$]+))",
                                std::regex::icase);
    // Each script is run on its own new database in a temporary directory, not through FreshDb, so
    // the raw file text is what gets executed and checked.
    for (const char* script : {"zorv.sql", "tce_pcasp.sql"}) {
        SCOPED_TRACE(script);
        const std::string sql = testsupport::readFile(std::filesystem::path(REZERE_SOURCE_DIR) / "db" / script);
        TempDir dir;
        Database db = Database::create(testsupport::paramsFor((dir / "T.FDB").string()));
        // The whole script runs first; any declaration it skipped or mis-split then shows up below
        // as a count of 0 for that name.
        db.executeScript(sql);
        int declarados = 0;
        for (std::sregex_iterator it(sql.begin(), sql.end(), declaracao), fim; it != fim; ++it) {
            std::string palavra = (*it)[4].str(), nome = (*it)[5].str();
            // Names are upper-cased because the catalogue stores unquoted identifiers in upper
            // case. The unsigned char cast keeps std::toupper defined for bytes above 127.
            for (char& c : palavra) c = char(std::toupper(static_cast<unsigned char>(c)));
            for (char& c : nome) c = char(std::toupper(static_cast<unsigned char>(c)));
            const Tipo* tipo = nullptr;
            for (const Tipo& t : tipos)
                if (palavra == t.palavra) tipo = &t;
            // An unknown kind aborts this script's check, so a new kind of CREATE in a script
            // needs a row added to tipos.
            ASSERT_NE(tipo, nullptr) << "CREATE " << palavra << " " << nome << ": a kind this test does not know";
            // Exactly one catalogue row must match, so a name created twice under the same kind
            // also fails.
            EXPECT_EQ(db.scalar(tipo->catalogo, {nome}).asInt(), 1) << palavra << " " << nome;
            ++declarados;
        }
        // Stops the test from passing vacuously if the regex matched nothing in a script.
        EXPECT_GT(declarados, 0) << "the declarations were found";
        // The connection is closed explicitly at the end of each iteration, before the next
        // script's database is created.
        db.detach();
    }
}

TEST(SchemaTest, StructureNumberPassesTheGate) {
    FreshDb fx;
    // Only a lower bound is checked, so a database with a higher structure number still passes.
    EXPECT_GE(fx.db.scalar("SELECT NROSCRIPT FROM VERSAO").asInt(), 3711);
}

// Every writer of the log passes SEQ 0 and no date: rows must still be kept
// apart and stamped.
TEST(SchemaTest, LogRowsWrittenWithSeqZeroAreNumberedAndStamped) {
    FreshDb fx;
    // Both rows are written with SEQ 0 and without DATA or HORA, as the log's writers do. The
    // values must therefore come from the database.
    for (int i = 0; i < 2; ++i)
        fx.db.execute("INSERT INTO PCASP_LOG (SEQ, REF, VRS_EVENTO, VRS_EXE, USUARIO, TIPO_LANC) "
                      "VALUES (0, '01', 55, '8.21.16.47', 'ANA', 'XML_CONTABIL')");
    ResultSet rs = fx.db.select("SELECT SEQ, DATA, HORA FROM PCASP_LOG ORDER BY SEQ");
    ASSERT_EQ(rs.rows.size(), 2u);
    // SEQ must be replaced by positive, increasing numbers, so the second insert lands above the
    // first.
    EXPECT_GT(rs.rows[0][0].asInt(), 0);
    EXPECT_GT(rs.rows[1][0].asInt(), rs.rows[0][0].asInt());
    // DATA is stamped with the current date; HORA is only required to be non-null.
    EXPECT_EQ(rs.rows[0][1].asDate(), Date::today());
    EXPECT_FALSE(rs.rows[0][2].isNull());
    // The latest row comes first for the opening-gate query.
    EXPECT_EQ(fx.db.scalar("SELECT FIRST 1 SEQ FROM PCASP_LOG WHERE REF = '01' ORDER BY SEQ DESC").asInt(),
              rs.rows[1][0].asInt());
}

TEST(SchemaTest, CategoryKeyIsKeptFromItsParts) {
    FreshDb fx;
    // CATEC is not given. The database builds it by joining the five parts with dots:
    // '9','9','99','99','00' becomes '9.9.99.99.00'.
    fx.db.execute("INSERT INTO TABCATEC (CATEGORIA,GRUPO,MODALIDADE,ELEMENTO,DESDOBRO,NOME) "
                  "VALUES('9','9','99','99','00','RESERVA DE CONTINGÊNCIA')");
    EXPECT_EQ(fx.db.scalar("SELECT NOME FROM TABCATEC WHERE CATEC='9.9.99.99.00'").asString(),
              "RESERVA DE CONTINGÊNCIA");
    // Changing one part rebuilds the key: DESDOBRO '01' turns '9.9.99.99.00' into '9.9.99.99.01'.
    fx.db.execute("UPDATE TABCATEC SET DESDOBRO = '01'");
    EXPECT_EQ(fx.db.scalar("SELECT CATEC FROM TABCATEC").asString(), "9.9.99.99.01");
}

// The contingency reserve's repair moves the budget rows of 9.9.99.99.99 to
// 9.9.99.99.00 by their DESDOBRO alone.
TEST(SchemaTest, BudgetRowsKeepTheirCategoryKeyFromItsParts) {
    FreshDb fx;
    // DESORC and DESDIS get CATEC the same way as TABCATEC: parts 9, 9, 99, 99, 99 give
    // '9.9.99.99.99', which the counts below depend on.
    fx.db.execute("INSERT INTO DESORC (CODIGO, FICHA, EMPRESA, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, DOTAC) "
                  "VALUES (1, 1, 1, '9', '9', '99', '99', '99', 100)");
    fx.db.execute("INSERT INTO DESDIS (FICHA, EMPRESA, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, DOTAC, CREDITO) "
                  "VALUES (1, 1, '9', '9', '99', '99', '99', 100, 'OR')");
    EXPECT_EQ(fx.db.scalar("SELECT COUNT(*) FROM DESORC WHERE CATEC='9.9.99.99.99'").asInt(), 1);
    EXPECT_EQ(fx.db.scalar("SELECT COUNT(*) FROM DESDIS WHERE CATEC='9.9.99.99.99'").asInt(), 1);
    // The repair filters on the built key but sets only DESDOBRO, so it works only if the key is
    // rebuilt on update.
    fx.db.execute("UPDATE DESORC SET DESDOBRO='00' WHERE CATEC='9.9.99.99.99'");
    fx.db.execute("UPDATE DESDIS SET DESDOBRO='00' WHERE CATEC='9.9.99.99.99'");
    EXPECT_EQ(fx.db.scalar("SELECT CATEC FROM DESORC").asString(), "9.9.99.99.00");
    EXPECT_EQ(fx.db.scalar("SELECT CATEC FROM DESDIS").asString(), "9.9.99.99.00");
    // A line written with its key alone keeps it.
    fx.db.execute("INSERT INTO DESDIS (FICHA, EMPRESA, CATEC) VALUES (2, 1, '3.3.90.39.00')");
    EXPECT_EQ(fx.db.scalar("SELECT CATEC FROM DESDIS WHERE FICHA = 2").asString(), "3.3.90.39.00");
}

// What the planning statements compare: text marks, the credit kind, a
// revenue row's own key, the legislation register's three-column key.
TEST(SchemaTest, PlanningColumnsTakeWhatTheStatementsCompare) {
    FreshDb fx;
    Database& db = fx.db;
    // OBJETIVO takes 600 characters. The statement cuts it to its first 255 as VARCHAR(255), which
    // is what the test reads back.
    db.execute("INSERT INTO TABPROGRAMA (PROGRAMA, NOME, TIPO, OBJETIVO, REENVIO, TIPOREENVIO) "
               "VALUES ('0001', 'P', 'A', ?, 'S', 'I')",
               {std::string(600, 'x')});
    EXPECT_EQ(db.scalar("SELECT CAST(SUBSTRING(OBJETIVO FROM 1 FOR 255) AS VARCHAR(255)) FROM TABPROGRAMA").asString(),
              std::string(255, 'x'));
    // Here the marks are one-character text. REENVIO 'S' and TIPOREENVIO 'I' are accepted, while
    // '4' and the long status 'INCLUSAO' are refused.
    EXPECT_THROW(db.execute("UPDATE TABPROGRAMA SET REENVIO = '4'"), DbError);
    EXPECT_THROW(db.execute("UPDATE TABPROGRAMA SET TIPOREENVIO = 'INCLUSAO'"), DbError);
    db.execute("UPDATE TABPROGRAMA SET REENVIO = NULL, TIPOREENVIO = NULL");

    // CREDITO holds a two-letter credit kind. An amount written into it is refused, and the filter
    // below finds no row, since this row has DOTAC 0 and kind 'ES'.
    db.execute("INSERT INTO DESDIS (FICHA, EMPRESA, DOTAC, CREDITO) VALUES (1, 1, 0, 'ES')");
    EXPECT_THROW(db.execute("UPDATE DESDIS SET CREDITO = '1500.00'"), DbError);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM DESDIS WHERE DOTAC <> 0 OR CREDITO = 'OR'").asInt(), 0);

    // CODIGO is left out of both inserts. The two distinct values counted next must therefore be
    // assigned by the database.
    db.execute("INSERT INTO RECORC (EMPRESA, CODRE, TOTOR) VALUES (1, '9510.00.00.00', 0)");
    db.execute("INSERT INTO RECORC (EMPRESA, CODRE, TOTOR) VALUES (1, '1722.01.01.00', 1000)");
    EXPECT_EQ(db.scalar("SELECT COUNT(DISTINCT CODIGO) FROM RECORC").asInt(), 2);
    // The first four characters of CODRE, as text, are compared with the number 9510 and still
    // match '9510.00.00.00'.
    EXPECT_EQ(db.scalar("SELECT CODRE FROM RECORC WHERE SUBSTRING(CODRE FROM 1 FOR 4) = 9510").asString(),
              "9510.00.00.00");

    // The same NUMERO and ANO with a different TIPO is accepted, so all three columns form the
    // key. Each insert missing one of them is refused, and so is an exact repeat.
    db.execute("INSERT INTO LEGIS_REZERE (NUMERO, ANO, TIPO) VALUES ('1200', '2013', '03 - LEI')");
    db.execute("INSERT INTO LEGIS_REZERE (NUMERO, ANO, TIPO) VALUES ('1200', '2013', '06 - DECRETO')");
    for (const char* sem : {"INSERT INTO LEGIS_REZERE (ANO, TIPO) VALUES ('2013', '03 - LEI')",
                            "INSERT INTO LEGIS_REZERE (NUMERO, TIPO) VALUES ('1', '03 - LEI')",
                            "INSERT INTO LEGIS_REZERE (NUMERO, ANO) VALUES ('1', '2013')",
                            "INSERT INTO LEGIS_REZERE (NUMERO, ANO, TIPO) VALUES ('1200', '2013', '03 - LEI')"})
        EXPECT_THROW(db.execute(sem), DbError) << sem;

    // Law numbers are text: the key of the budget law is formed by the database.
    db.execute("INSERT INTO PARAMORC (LEI, DTLEI, PERCE) VALUES ('0015', '2012-11-30', 20)");
    // LEI is text, so its leading zeros survive: '0015' joined with the year of 30 November 2012
    // gives '0015/2012'.
    EXPECT_EQ(db.scalar("SELECT LEI||'/'||EXTRACT(YEAR FROM DTLEI) FROM PARAMORC").asString(), "0015/2012");
}

TEST(SchemaTest, ModuleComparisonsWorkOnTheColumnTypes) {
    FreshDb fx;
    Database& db = fx.db;
    // Entity 2 has TIPO 2 and no CODREZERE, so each case below counts exactly one row: entity 1
    // for the CODREZERE and TIPO = 1 cases, entity 2 for the other two.
    db.execute("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODREZERE) VALUES (1, 'PREFEITURA', 1, 51234)");
    db.execute("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (2, 'CAMARA', 2)");
    db.execute("INSERT INTO DESCRITOR (ENTIDADE_ZORV, MES, EXERC, TIPO) VALUES (1, '14', '2012', 'CORRENTE')");
    struct Case {
        const char* sql;
        int64_t expected;
    } cases[] = {
        // Entity numbers and codes quoted as text, months compared as numbers.
        {"SELECT COUNT(*) FROM DESCRITOR WHERE EXERC = '2012' AND ENTIDADE_ZORV = '1' AND MES = 14", 1},
        {"SELECT COUNT(*) FROM TABEMPRESA WHERE CODREZERE = '51234'", 1},
        {"SELECT COUNT(*) FROM TABEMPRESA WHERE TIPO <> '1' AND TIPO IS NOT NULL", 1},
        {"SELECT COUNT(*) FROM TABEMPRESA WHERE TIPO = 1", 1},
        {"SELECT COUNT(*) FROM TABEMPRESA WHERE codrezere is null", 1},
    };
    // Each statement is reported with its own text, so a failure names the comparison that broke.
    for (const Case& c : cases) EXPECT_EQ(db.scalar(c.sql).asInt(), c.expected) << c.sql;
}

// A loaded trial balance names an account once per indicator but its rows
// carry none: they must all be kept.
TEST(SchemaTest, MonthlyBalancesKeepLoadedRowsWithoutIndicator) {
    FreshDb fx;
    Database& db = fx.db;
    // Both rows share MES, UG and BALCO and leave ISF empty. Neither is refused as a duplicate.
    const char* ins = "INSERT INTO CONPLA_TCE_MES (MES, UG, BALCO, SALDO_INICIAL, SALDO_FINAL) VALUES (3, 2, '111110100', ?, ?)";
    db.execute(ins, {Money::parse("-100"), Money::parse("-90.5")});
    db.execute(ins, {Money::parse("40"), Money::parse("40")});
    // The final balances sum to -90.5 + 40 = -50.5, which also shows that UG is matched with the
    // quoted '2'.
    EXPECT_EQ(db.scalar("SELECT SUM(SALDO_FINAL) FROM CONPLA_TCE_MES WHERE UG = '2' AND MES = 3").asMoney(),
              Money::parse("-50.5"));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM CONPLA_TCE_MES WHERE ISF IS NULL").asInt(), 2);
}

TEST(SchemaTest, RevenueProcedureSumsTheCollectedRevenueOfThePeriod) {
    FreshDb fx;
    Database& db = fx.db;
    db.execute("INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, TOTOR, EXTRA) VALUES (7, 1, '11120200', 1000, 'N')");
    // The receipts sit one day either side of 2013's bounds and inside it. Only 100.10 - 0.10 +
    // 20.00 = 120.00 falls in the period, so both bounds are inclusive and the neighbouring years
    // are excluded.
    for (auto [date, value] : {std::pair{"2012-12-31", "5.00"}, {"2013-01-01", "100.10"}, {"2013-06-30", "-0.10"},
                               {"2013-12-31", "20.00"}, {"2014-01-01", "9.00"}})
        db.execute("INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (7, ?, ?)", {date, Money::parse(value)});
    // The period is given as day.month.year text, and only rows whose fiche is in RECDIS with
    // EXTRA 'N' are summed.
    Value total = db.scalar(
        "SELECT CAST(SUM(A.MES) AS NUMERIC(14,2)) FROM RECEITA_NIVEL('01.01.2013', '31.12.2013') A "
        "INNER JOIN RECDIS R ON R.FICHA = A.FICHA WHERE R.FICHA > 0 AND R.EXTRA = 'N'");
    EXPECT_EQ(total.asMoney(), Money::parse("120.00"));
}

}  // namespace
