/*
 * Checks the data module TDM against a test installation: names derived from the exercise year,
 * connection failures, the recent-files list, the log table, organ and unit codes, loading the
 * court's chart from its plan file, and the exact decimal types of the planning sets. The DmTest
 * fixture pairs a ScriptedPrompts recorder, which keeps each box in prompts.shown for the test to
 * inspect, with an Instalacao that prepares the client row before every test. Each test gets the
 * module through inst.dm() and checks tables through inst.db(). Globals such as ANO_XSD,
 * NIVEIS_MASCARA and TRANSACAO are set by the code under test and read here directly.
 */
#include "app/dm.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <thread>

#include "app/configuracao.h"
#include "platform/win1252.h"
#include "support/instalacao.h"
#include "support/scripted_prompts.h"

using testsupport::Instalacao;
using testsupport::ScriptedPrompts;

namespace {

TEST(NomesXsd, LayoutYearAndSchemaNamesFollowTheExercise) {
    struct Case {
        const char* ano;
        const char* anoXsd;
        const char* correntes;
        const char* balancos;
        bool iniciais;
    };
    // An exercise before the oldest known layout takes that layout's names. Balances are always
    // named one year after the layout year. The initial PPA and LOA names are filled only for the
    // rows marked true.
    const Case cases[] = {
        {"2012", "2013", "REZERE_CONTASCORRENTES_2013_A", "REZERE_BALANCOS_2014_A", true},
        {"2013", "2013", "REZERE_CONTASCORRENTES_2013_A", "REZERE_BALANCOS_2014_A", true},
        {"2014", "2014", "REZERE_CONTASCORRENTES_2014_A", "REZERE_BALANCOS_2015_A", true},
        {"2006", "2013", "REZERE_CONTASCORRENTES_2013_A", "REZERE_BALANCOS_2014_A", false},
    };
    for (const Case& c : cases) {
        // Cleared before each call, so a name found non-empty afterwards was set by this call and
        // not left over from the previous case.
        XSD_PPA_INICIAL.clear();
        XSD_LOA_INICIAL.clear();
        DEFINE_NOMES_XSD(c.ano);
        EXPECT_EQ(ANO_XSD, c.anoXsd) << c.ano;
        EXPECT_EQ(XSD_CONTASCORRENTES, c.correntes) << c.ano;
        EXPECT_EQ(XSD_BALANCOS, c.balancos) << c.ano;
        EXPECT_EQ(XSD_PPA_INICIAL.empty(), !c.iniciais) << c.ano;
        EXPECT_EQ(XSD_LOA_INICIAL.empty(), !c.iniciais) << c.ano;
    }
    // Run once more with a layout year of its own, to check two names the table above does not
    // cover.
    DEFINE_NOMES_XSD("2014");
    EXPECT_EQ(XSD_CONTASCONTABEIS_13, "REZERE_CONTASCONTABEIS_13_2014_A");
    EXPECT_EQ(XSD_PPA_INICIAL, "REZERE_PPA_INICIAL_2014_A");
}

TEST(NiveisMascara, CountedFromTheAccountMaskWhenTheDataModuleIsCreated) {
    // Zeroed first, so the expected count can only come from the constructor.
    NIVEIS_MASCARA = 0;
    TDM dm;  // connects on first use only: no database needed here
    EXPECT_EQ(NIVEIS_MASCARA, 6) << MASCARA_CONTA;
}

// prompts is declared before inst, so it is built first and destroyed last.
struct DmTest : ::testing::Test {
    ScriptedPrompts prompts;
    Instalacao inst;
    // Prepares the client row before every test; with the default arguments, MEXER reads back as
    // the exercise checked in the connection test.
    void SetUp() override { inst.cliente(); }
};

TEST_F(DmTest, ConnectsToTheExerciseDatabaseAndSetsYearValues) {
    TDM& dm = inst.dm();
    EXPECT_EQ(NIVEIS_MASCARA, 6);
    // The first open connects the module; the year globals are checked only after it.
    dm.QrCliente.open();
    EXPECT_EQ(dm.QrCliente.fieldByName("MEXER").asString(), "2013");
    EXPECT_EQ(ANO_EXERCICIO, "2013");
    EXPECT_EQ(ANO_XSD, "2013");
    EXPECT_EQ(XSD_CONTASCONTABEIS, "REZERE_CONTASCONTABEIS_2013_A");
    // Any statement can be run through CdsPCasp by setting commandText before opening it.
    dm.CdsPCasp.commandText = "SELECT NROVERSAO FROM VERSAO";
    dm.CdsPCasp.open();
    EXPECT_EQ(dm.CdsPCasp.fieldByName("nroversao").asInteger(), 55);
    // A clean connection shows no box at all.
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(DmTest, MissingDatabaseOrYearEndsTheProgramWithItsMessage) {
    struct Case {
        const char* ini;
    };
    // Three INI bodies that cannot lead to a usable database: a year with no database, a year that
    // is not a number, and no year at all. Each keeps the database path, so only the year is at
    // fault.
    for (const char* ini : {"[ZORV]\r\nAno=2012\r\n", "[ZORV]\r\nAno=20x3\r\n", "[ZORV]\r\n"}) {
        testsupport::writeFile(inst.dir() / "ZORV.INI",
                               std::string(ini) + "Caminho_Base_Dados=" + inst.dados() + "\r\n");
        // Closing and reopening the data module makes it read the rewritten INI on its next
        // connection.
        inst.fechaDm();
        TDM& dm = inst.dm();
        // Boxes from earlier passes are dropped, so exactly one box is counted for each case.
        prompts.shown.clear();
        EXPECT_THROW(dm.QrCliente.open(), plat::ProgramTerminated) << ini;
        ASSERT_EQ(prompts.shown.size(), 1u) << ini;
        EXPECT_EQ(prompts.last().caption, "Erro na Base de Dados");
        // The engine's reason follows on a line of its own (base_ausente_test.cpp).
        const std::string texto = prompts.last().text;
        // Only the text before the first CR is compared; the engine's reason that follows varies
        // with the case.
        EXPECT_EQ(texto.substr(0, texto.find('\r')), "Base de Dados do sistema não encontrada !!! O Sistema será finalizado.");
        EXPECT_EQ(prompts.last().icon, plat::Icon::Error);
    }
}

TEST_F(DmTest, MissingChartDatabaseEndsTheProgram) {
    // The chart database is detached from the installation before its file is removed, so the open
    // meets a file that does not exist.
    inst.pcasp().detach();
    std::filesystem::remove(inst.bancoPcasp());
    TDM& dm = inst.dm();
    EXPECT_THROW(dm.ConexaoPCASP.open(), plat::ProgramTerminated);
    // The path in the reason line is rendered through paramsFor, so it takes the same form as the
    // engine's own.
    EXPECT_EQ(prompts.last().text,
              "Base de Dados com o plano de contas REZERE não encontrada TCE_PCASP.FDB!!! O Sistema será finalizado.\r"
              "Motivo: o arquivo " + testsupport::paramsFor(inst.bancoPcasp()).database + " não existe.");
}

TEST_F(DmTest, RecentFilesKeepOneRowPerFileInOrderOfLastGeneration) {
    TDM& dm = inst.dm();
    // The list lives in the data folder, under the exercise's ARQ folder.
    const std::string lista = inst.dados() + "ARQ2013/ARQREZERERECENTE.XML";
    ASSERT_FALSE(std::filesystem::exists(lista));
    dm.XML_RECENTES("/saida/D'OESTE.xml");  // creates the list with its two fields
    ASSERT_TRUE(std::filesystem::exists(lista));
    // Generating a file that is already listed moves its row to the end instead of adding a new
    // one. Three generations of two files therefore leave two rows, with B first. The apostrophe
    // in the name must survive both the insert and the later lookup that finds the row again.
    dm.XML_RECENTES("/saida/B.xml");
    dm.XML_RECENTES("/saida/D'OESTE.xml");
    // Read back as a separate data set from the saved file, not through the module's own copy.
    plat::ClientDataSet l("l");
    l.loadFromFile(lista);
    ASSERT_EQ(l.recordCount(), 2);
    // The list's layout is fixed: a name field 255 wide and a timestamp of the last generation.
    EXPECT_EQ(l.fieldDefs()[0].name, "ARQUIVO");
    EXPECT_EQ(l.fieldDefs()[0].size, 255);
    EXPECT_EQ(l.fieldDefs()[1].type, plat::FieldType::Timestamp);
    EXPECT_EQ(l.fieldByName("ARQUIVO").asString(), "/saida/B.xml");
    l.next();
    EXPECT_EQ(l.fieldByName("ARQUIVO").asString(), "/saida/D'OESTE.xml");
    EXPECT_FALSE(l.fieldByName("DATAHORA").isNull());
}

TEST_F(DmTest, LogRowIsWrittenAndAFailureLeavesNoTrace) {
    TDM& dm = inst.dm();
    // Globals copied into each log row, as USUARIO and VRS_EVENTO.
    NOME_USUARIO = "MARIA";
    VERSAO_EVENTO = 55;
    dm.GRAVA_LOG_PCASP("03", "XML_CONTABIL");
    dm.GRAVA_LOG_PCASP("04", "XML_CORRENTE");
    plat::ResultSet rs = inst.db().select("SELECT SEQ, REF, VRS_EVENTO, VRS_EXE, USUARIO, TIPO_LANC FROM PCASP_LOG ORDER BY SEQ");
    ASSERT_EQ(rs.rows.size(), 2u);
    // SEQ differs between the two rows, so each write gets a key of its own.
    EXPECT_NE(rs.rows[0][0].asInt(), rs.rows[1][0].asInt());
    EXPECT_EQ(rs.rows[0][1].asString(), "03");
    EXPECT_EQ(rs.rows[0][2].asInt(), 55);
    EXPECT_EQ(rs.rows[0][4].asString(), "MARIA");
    EXPECT_EQ(rs.rows[1][5].asString(), "XML_CORRENTE");
    // A refused row is swallowed: no message, no exception, nothing written.
    dm.CdsLogPcasp.close();
    dm.Conexao.close();
    inst.db().execute("ALTER TABLE PCASP_LOG ADD CONSTRAINT CHK_REF CHECK (REF <> '05')");
    EXPECT_NO_THROW(dm.GRAVA_LOG_PCASP("05", "XML_CONTABIL"));
    // Still only the two earlier rows.
    EXPECT_EQ(inst.db().scalar("SELECT COUNT(*) FROM PCASP_LOG").asInt(), 2);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(DmTest, OrganCodeSetsAndClearsItsUnitZeroZero) {
    auto& db = inst.db();
    // An organ with units 00 and 01, and a journal row that names the organ and unit 01's CODLO.
    // No budget rows are inserted.
    db.execute("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (1, 'PREFEITURA')");
    db.execute("INSERT INTO TABORGAO (PODER, ORGAO, NOME) VALUES ('01', '02', 'SAUDE')");
    db.execute("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME) VALUES ('01','02','00','010200','GERAL')");
    db.execute("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODREZERE) "
               "VALUES ('01','02','01','010201','FUNDO', 5)");
    db.execute("INSERT INTO CONDIA_TCE (UG, BALCO, DATAE, IE, CDPODER, CDORGAO, CODLO) "
               "VALUES (1, '111110100', '2013-01-10', 1, '01', '02', '010201')");
    TDM& dm = inst.dm();
    dm.CDS_UO.open();
    ASSERT_EQ(dm.CDS_UO.recordCount(), 1) << "an organ found only in the journal is listed";
    // UO joins the power and organ codes: 01 and 02 give 0102.
    EXPECT_EQ(dm.CDS_UO.fieldByName("UO").asString(), "0102");
    dm.CDS_UO.edit();
    // Setting the organ's code also writes its unit 00, here as 0, while unit 01 keeps its own 5.
    dm.CDS_UO.fieldByName("CODREZERE") = 77;
    dm.CDS_UO.post();
    EXPECT_EQ(db.scalar("SELECT CODREZERE FROM TABORGAO").asInt(), 77);
    EXPECT_EQ(db.scalar("SELECT CODREZERE FROM TABUNIDADE WHERE UNIDADE = '00'").asString(), "0");
    dm.CDS_UO.edit();
    // Clearing the code clears it on both the organ and unit 00.
    dm.CDS_UO.fieldByName("CODREZERE").clear();
    dm.CDS_UO.post();
    EXPECT_TRUE(db.scalar("SELECT CODREZERE FROM TABORGAO").isNull());
    EXPECT_TRUE(db.scalar("SELECT CODREZERE FROM TABUNIDADE WHERE UNIDADE = '00'").isNull());
    EXPECT_EQ(db.scalar("SELECT CODREZERE FROM TABUNIDADE WHERE UNIDADE = '01'").asInt(), 5);

    dm.CDS_UE.open();
    EXPECT_EQ(dm.CDS_UE.recordCount(), 1) << "a unit found only by its CODLO in the journal is listed";
    // CDS_UE refuses new rows: the append is cancelled and the count stays at one.
    dm.CDS_UE.append();
    EXPECT_EQ(dm.CDS_UE.recordCount(), 1) << "appending is cancelled";
    dm.CdsEntidade.open();
    EXPECT_TRUE(dm.CdsEntidade.isEmpty()) << "an entity without budget rows is not listed";
}

// The court's plan file as the family ships it: single-byte text, a memo.
std::string planoRezere() {
    // Four rows: a posting account whose memo holds entity-encoded CR and LF, a synthetic account
    // whose element and breakdown are 00, and two accounts that map to classification codes. Two
    // of the descriptions are single-byte text, which the load must convert, as the TITCO and NOME
    // checks show.
    std::string rows =
        "<ROW CONTA=\"111110100\" DESCR=\"CAIXA\" NATUR=\"D\" TIPO=\"A\" SISTEMA=\"P\" CONTACORRENTE=\"1\" "
        "FUNCAO=\"Registra o caixa&#013;&#010;da entidade\"/>"
        "<ROW CONTA=\"331900000\" DESCR=\"APLICA\xC7\xD5" "ES DIRETAS\" NATUR=\"D\" TIPO=\"S\" SISTEMA=\"O\"/>"
        "<ROW CONTA=\"331903001\" DESCR=\"MATERIAL DE CONSUMO\" NATUR=\"D\" TIPO=\"A\" SISTEMA=\"O\"/>"
        "<ROW CONTA=\"331903902\" DESCR=\"SERVI\xC7OS\" NATUR=\"D\" TIPO=\"A\" SISTEMA=\"O\"/>";
    // Field metadata comes first, then the rows. The widths declared here bound each column of the
    // loaded set.
    return "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
           "<FIELD attrname=\"CONTA\" fieldtype=\"string\" WIDTH=\"18\"/>"
           "<FIELD attrname=\"DESCR\" fieldtype=\"string\" WIDTH=\"90\"/>"
           "<FIELD attrname=\"NATUR\" fieldtype=\"string\" WIDTH=\"1\"/>"
           "<FIELD attrname=\"TIPO\" fieldtype=\"string\" WIDTH=\"1\"/>"
           "<FIELD attrname=\"SISTEMA\" fieldtype=\"string\" WIDTH=\"1\"/>"
           "<FIELD attrname=\"CONTACORRENTE\" fieldtype=\"string\" WIDTH=\"50\"/>"
           "<FIELD attrname=\"FUNCAO\" fieldtype=\"bin.hex\" SUBTYPE=\"Text\"/>"
           "</FIELDS><PARAMS/></METADATA><ROWDATA>" +
           rows + "</ROWDATA></DATAPACKET>";
}

TEST_F(DmTest, EmptyChartIsLoadedFromThePlanFile) {
    auto& db = inst.db();
    // Written under a lowercase name; the load still finds the file.
    testsupport::writeFile(inst.dir() / "ZORV_8" / "TABDEF" / "plano_rezere.xml", planoRezere());
    // An existing classification whose codes 3, 1, 90, 30 and 01 are those of account 331903001,
    // so the load renames it rather than adding one.
    db.execute("INSERT INTO TABCATEC (CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, NOME) "
               "VALUES ('3','1','90','30','01','ANTIGO')");
    TDM& dm = inst.dm();
    dm.CdsConpla_Tce.open();
    // Opening the empty chart is what loads it; closing it at once leaves only the tables to
    // check.
    dm.CdsConpla_Tce.close();
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM CONPLA_TCE").asInt(), 4);
    EXPECT_EQ(db.scalar("SELECT TITCO FROM CONPLA_TCE WHERE BALCO = '331900000'").asString(), "APLICAÇÕES DIRETAS");
    EXPECT_EQ(db.scalar("SELECT FUNCAO FROM CONPLA_TCE WHERE BALCO = '111110100'").asString(),
              "Registra o caixa\r\nda entidade");
    // The renamed classification, the new one and its new element; "00"/"00" adds nothing.
    EXPECT_EQ(db.scalar("SELECT NOME FROM TABCATEC WHERE ELEMENTO = '30'").asString(), " MATERIAL DE CONSUMO");
    // Account 331903902 gives element 39 and breakdown 02, which become a new classification. The
    // classification name carries a leading space; the element name in TABELEMENTO does not.
    EXPECT_EQ(db.scalar("SELECT NOME FROM TABCATEC WHERE ELEMENTO = '39'").asString(), " SERVIÇOS");
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM TABCATEC").asInt(), 2);
    EXPECT_EQ(db.scalar("SELECT NOME FROM TABELEMENTO WHERE ELEMENTO = '39'").asString(), "SERVIÇOS");
    // A chart with rows is left alone.
    dm.CdsConpla_Tce.open();
    dm.CdsConpla_Tce.close();
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM CONPLA_TCE").asInt(), 4);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(DmTest, ChartLoadingNeedsAnSpEntityAndThePlanFile) {
    TDM& dm = inst.dm();
    // With no plan file under TABDEF, the first open shows one warning naming the file and loads
    // nothing.
    dm.CdsConpla_Tce.open();
    dm.CdsConpla_Tce.close();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.last().caption, "Atenção");
    EXPECT_NE(prompts.last().text.find("O arquivo PLANO_REZERE.XML não foi encontrado no caminho "), std::string::npos);
    EXPECT_NE(prompts.last().text.find(". Atualize a o arquivo TABDEF (Definição de tabelas)!"), std::string::npos);
    // The client is switched to another state and the plan file is written. The client query is
    // closed so the module reads the new row.
    inst.cliente("2013", 2, "MG");
    testsupport::writeFile(inst.dir() / "ZORV_8" / "TABDEF" / "PLANO_REZERE.XML", planoRezere());
    dm.QrCliente.close();
    dm.CdsConpla_Tce.open();
    dm.CdsConpla_Tce.close();
    // Outside SP nothing is loaded, even with the file present, and no second box is shown.
    EXPECT_EQ(inst.db().scalar("SELECT COUNT(*) FROM CONPLA_TCE").asInt(), 0);
    EXPECT_EQ(prompts.shown.size(), 1u);
}

}  // namespace

namespace {

TEST_F(DmTest, RefusedApplyOfAParameterSetIsTranslated) {
    // TABCATEC's key is its five code columns: a second row with the same
    // codes is refused and reaches the user as the primary-key message.
    inst.db().execute("INSERT INTO TABCATEC (CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, NOME) "
                      "VALUES ('3','1','90','30','01','A')");
    TDM& dm = inst.dm();
    dm.CdsCatec.open();
    dm.CdsCatec.append();
    // A new row with the same five codes as the row already present.
    for (auto [f, v] : {std::pair{"CATEGORIA", "3"}, {"GRUPO", "1"}, {"MODALIDADE", "90"}, {"ELEMENTO", "30"},
                        {"DESDOBRO", "01"}, {"NOME", "B"}})
        dm.CdsCatec.fieldByName(f) = v;
    dm.CdsCatec.post();
    // applyUpdates(-1) returns the number of refused rows, here one. It is reported through a
    // single Erro box whose text starts with the primary-key message.
    EXPECT_EQ(dm.CdsCatec.applyUpdates(-1), 1);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.last().caption, "Erro");
    EXPECT_EQ(prompts.last().text.rfind("Atenção!!! \r\rViolação de Chave Primária! Registro já Existe...", 0), 0u)
        << prompts.last().text;
    EXPECT_EQ(dm.CdsCatec.changeCount(), 1) << "the refused row is kept as corrected";
}

}  // namespace

#include "app/salva_xml.h"
#include "app/ui/aplicacao.h"

namespace {

TEST_F(DmTest, SavedFilesAreRecordedAmongTheRecentOnes) {
    TDM& dm = inst.dm();
    (void)dm;
    const std::string arquivo = inst.dir().str() + "/saida.xml";
    // Saving through SALVA_XML while a data module exists adds the file to the exercise's recent
    // list, here as its only entry.
    SALVA_XML({"<?xml version=\"1.0\"?>", "<Raiz/>"}, arquivo, "");
    plat::ClientDataSet l("l");
    l.loadFromFile(inst.dados() + "ARQ2013/ARQREZERERECENTE.XML");
    ASSERT_EQ(l.recordCount(), 1);
    EXPECT_EQ(l.fieldByName("ARQUIVO").asString(), arquivo);
}

TEST_F(DmTest, ExceptionsLeavingHandlersReachTheApplicationHandler) {
    inst.dm();
    // An ordinary exception is shown in exactly one box.
    ROTEIA_EXCECAO(std::make_exception_ptr(std::invalid_argument("'x' is not a valid integer value")));
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_FALSE(prompts.last().text.empty());
    // Routing ProgramTerminated shows nothing more.
    ROTEIA_EXCECAO(std::make_exception_ptr(plat::ProgramTerminated(3)));
    EXPECT_EQ(prompts.shown.size(), 1u) << "ending the program shows nothing more";
}

}  // namespace

namespace {

TEST_F(DmTest, GenericSetsOpenANewStatementWithoutThePreviousOnesFieldsOrIndex) {
    inst.db().execute("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (2, 'CAMARA')");
    inst.db().execute("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (1, 'PREFEITURA')");
    TDM& dm = inst.dm();
    // Both generic sets are checked the same way: a query, an index on NOME, then a different
    // statement.
    for (plat::ClientDataSet* ds : {&dm.QrAux, &dm.CdsTabAnt}) {
        ds->close();
        ds->commandText = "SELECT EMPRESA, NOME FROM TABEMPRESA";
        ds->open();
        ds->setIndexFieldNames("NOME");
        // Sorted by NOME, CAMARA comes first, which shows the index is in force before the
        // statement changes.
        EXPECT_EQ(ds->fieldByName("EMPRESA").asInteger(), 2) << ds->name();
        ds->close();
        ds->commandText = "SELECT MEXER FROM CADCLI";
        // The new statement must open without the old NOME field or index; a kept index would name
        // a field the new statement lacks.
        EXPECT_NO_THROW(ds->open()) << ds->name();
        EXPECT_EQ(ds->indexFieldNames(), "") << ds->name();
        EXPECT_FALSE(ds->findField("NOME").has_value()) << ds->name();
        EXPECT_EQ(ds->fieldByName("MEXER").asString(), "2013") << ds->name();
        ds->close();
    }
}

}  // namespace

// ---- writes that stand or fall together ------------------------------------------

namespace {

// An organ whose unit "00" the database refuses to change (a trigger stands in
// for any failure between the two writes).
struct OrgaoComUnidadeRecusada : DmTest {
    // An organ with code 3, and its unit 00 with code 0. The PPA action row gives CDS_UO its one
    // listed organ. The trigger throws on any update of unit 00, so the unit's write in a post
    // always fails.
    void SetUp() override {
        DmTest::SetUp();
        auto& db = inst.db();
        db.execute("INSERT INTO TABORGAO (PODER, ORGAO, NOME, CODREZERE) VALUES ('01', '02', 'SAUDE', 3)");
        db.execute("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODREZERE) "
                   "VALUES ('01','02','00','010200','GERAL', 0)");
        db.execute("INSERT INTO PPA_ACOES (CODACAO, EMPRESA, PODER, ORGAO, UNIDADE) VALUES (1, 1, '01', '02', '00')");
        db.execute("CREATE EXCEPTION E_UNIDADE_RECUSADA 'unidade recusada'");
        db.execute("CREATE TRIGGER T_UNIDADE_RECUSADA FOR TABUNIDADE BEFORE UPDATE AS "
                   "BEGIN IF (NEW.UNIDADE = '00') THEN EXCEPTION E_UNIDADE_RECUSADA; END");
    }
    // Leaves CDS_UO in edit with the code cleared but not posted, so each test chooses how to
    // post. The ASSERT returns only from this helper, and the caller goes on.
    void limpaCodigo(TDM& dm) {
        dm.CDS_UO.open();
        ASSERT_EQ(dm.CDS_UO.recordCount(), 1);
        dm.CDS_UO.edit();
        dm.CDS_UO.fieldByName("CODREZERE").clear();
    }
    // Checks that both codes are still as SetUp wrote them.
    void nadaMudou() {
        EXPECT_EQ(inst.db().scalar("SELECT CODREZERE FROM TABORGAO").asInt(), 3) << "the organ went back too";
        EXPECT_EQ(inst.db().scalar("SELECT CODREZERE FROM TABUNIDADE").asString(), "0");
    }
};

TEST_F(OrgaoComUnidadeRecusada, LeavesOrganAndUnitAsTheyWere) {
    TDM& dm = inst.dm();
    limpaCodigo(dm);
    // The unit's refusal undoes the organ's write too, ends the module's own transaction and
    // reverts the grid row.
    EXPECT_THROW(dm.CDS_UO.post(), plat::DbError);
    nadaMudou();
    EXPECT_FALSE(TRANSACAO.active());
    EXPECT_FALSE(dm.Conexao.inTransaction());
    EXPECT_EQ(dm.CDS_UO.fieldByName("CODREZERE").asInteger(), 3) << "the grid shows what the database holds";
    EXPECT_EQ(dm.CDS_UO.changeCount(), 0);

    // Once the cause is gone the same edit saves both.
    inst.db().execute("DROP TRIGGER T_UNIDADE_RECUSADA");
    // Reconnects, so the module works on the table without the dropped trigger.
    dm.Conexao.close();
    limpaCodigo(dm);
    dm.CDS_UO.post();
    EXPECT_TRUE(inst.db().scalar("SELECT CODREZERE FROM TABORGAO").isNull());
    EXPECT_TRUE(inst.db().scalar("SELECT CODREZERE FROM TABUNIDADE").isNull());
}

TEST_F(OrgaoComUnidadeRecusada, InAnOpenTransactionTakesBackOnlyItsOwnWrites) {
    TDM& dm = inst.dm();
    // An outer transaction on the module's own connection, held in the global TRANSACAO. Its
    // update to CADCLI comes before the failing post.
    TRANSACAO = dm.Conexao.database().startTransaction();
    dm.Conexao.database().execute("UPDATE CADCLI SET CLNT1 = 'ANTES'");
    limpaCodigo(dm);
    EXPECT_THROW(dm.CDS_UO.post(), plat::DbError);
    ASSERT_TRUE(TRANSACAO.active()) << "its owner ends the transaction";
    // Committing the outer transaction keeps its own update, while the post's writes are already
    // gone.
    TRANSACAO.commit();
    nadaMudou();
    EXPECT_EQ(inst.db().scalar("SELECT CLNT1 FROM CADCLI").asString(), "ANTES");
}

// A plan whose loading fails half way: a refused element (its message shown,
// the row counted) or a deadlock (which ends the program).
struct FalhaNaCarga {
    const char* nome;
    const char* mensagem;  // of the exception raised on TABELEMENTO
    // True for the case expected to throw ProgramTerminated.
    bool encerra;
};

// Prints a case as its name in gtest's output.
void PrintTo(const FalhaNaCarga& f, std::ostream* os) { *os << f.nome; }

struct CargaDoPlanoInterrompida : DmTest, ::testing::WithParamInterface<FalhaNaCarga> {};

TEST_P(CargaDoPlanoInterrompida, LeavesChartClassificationsAndElementsEmptyToLoadWholeNextTime) {
    const FalhaNaCarga& f = GetParam();
    auto& db = inst.db();
    testsupport::writeFile(inst.dir() / "ZORV_8" / "TABDEF" / "PLANO_REZERE.XML", planoRezere());
    db.execute("INSERT INTO TABCATEC (CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, NOME) "
               "VALUES ('3','1','90','30','01','ANTIGO')");
    // The two cases differ only in this message text, so the text alone decides between a shown
    // refusal and the end of the program.
    db.execute(std::string("CREATE EXCEPTION E_ELEMENTO '") + f.mensagem + "'");
    // Every insert into TABELEMENTO fails, so the load breaks at the elements.
    db.execute("CREATE TRIGGER T_ELEMENTO FOR TABELEMENTO BEFORE INSERT AS BEGIN EXCEPTION E_ELEMENTO; END");
    TDM& dm = inst.dm();
    if (f.encerra)
        EXPECT_THROW(dm.CdsConpla_Tce.open(), plat::ProgramTerminated);
    else
        EXPECT_NO_THROW(dm.CdsConpla_Tce.open());
    EXPECT_FALSE(prompts.shown.empty()) << "the refusal reaches the user";
    EXPECT_FALSE(dm.Conexao.inTransaction());
    // Chart, classifications and elements are all back to how they stood before the load.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM CONPLA_TCE").asInt(), 0);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM TABCATEC").asInt(), 1);
    EXPECT_EQ(db.scalar("SELECT NOME FROM TABCATEC").asString(), "ANTIGO");
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM TABELEMENTO").asInt(), 0);
    for (plat::ClientDataSet* ds : {&dm.CdsConpla_Tce, &dm.CdsCatec, &dm.CdsElemento})
        EXPECT_FALSE(ds->active()) << ds->name() << " keeps no row the database lacks";

    // The next start finds the chart empty and loads it whole.
    db.execute("DROP TRIGGER T_ELEMENTO");
    // Reconnects after the trigger is dropped; the next open finds the chart empty and loads all
    // three tables.
    dm.Conexao.close();
    dm.CdsConpla_Tce.open();
    dm.CdsConpla_Tce.close();
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM CONPLA_TCE").asInt(), 4);
    EXPECT_EQ(db.scalar("SELECT NOME FROM TABCATEC WHERE ELEMENTO = '30'").asString(), " MATERIAL DE CONSUMO");
    EXPECT_EQ(db.scalar("SELECT NOME FROM TABELEMENTO WHERE ELEMENTO = '39'").asString(), "SERVIÇOS");
}

INSTANTIATE_TEST_SUITE_P(Falha, CargaDoPlanoInterrompida,
                         ::testing::Values(FalhaNaCarga{"ElementoRecusado", "elemento recusado", false},
                                           FalhaNaCarga{"ImpasseEncerraOPrograma", "deadlock", true}),
                         [](const ::testing::TestParamInfo<FalhaNaCarga>& i) { return std::string(i.param.nome); });

}  // namespace

// ---- amounts of the shared sets ---------------------------------------------------

namespace {

TEST_F(DmTest, PlanningSetsHoldAmountsExactly) {
    TDM& dm = inst.dm();
    // No field of these planning sets may be Double or Float.
    plat::ClientDataSet* planejamento[] = {&dm.CdsPrograma, &dm.CdsMetasPPA, &dm.CdsAcao,   &dm.CdsDadosAcao,
                                           &dm.CdsReceita,  &dm.Sumario,     &dm.CdsCadIndicador,
                                           &dm.CdsCadIndicadorPai};
    for (plat::ClientDataSet* ds : planejamento)
        for (const plat::FieldDef& d : ds->fieldDefs())
            EXPECT_TRUE(d.type != plat::FieldType::Double && d.type != plat::FieldType::Float)
                << ds->name() << "." << d.name << " is floating";
    // Amount fields that must be Numeric with two decimals. CdsDescontos is checked here before it
    // is opened, and again after.
    const std::pair<plat::ClientDataSet*, const char*> valores[] = {
        {&dm.CdsPrograma, "TOTALPROG"}, {&dm.CdsDadosAcao, "VALOR1"}, {&dm.CdsDadosAcao, "VALOR4"},
        {&dm.CdsReceita, "ANO1"},       {&dm.Sumario, "TOTALRECEITA"}, {&dm.Sumario, "TOTALACAO"},
        {&dm.CdsConpla_Tce, "SALDO"},   {&dm.CdsDescontos, "VALOR"}};
    for (auto [ds, campo] : valores) {
        const int i = ds->fieldIndex(campo);
        ASSERT_GE(i, 0) << ds->name() << "." << campo;
        EXPECT_EQ(ds->fieldDefs()[size_t(i)].type, plat::FieldType::Numeric) << ds->name() << "." << campo;
        EXPECT_EQ(ds->fieldDefs()[size_t(i)].scale, 2) << ds->name() << "." << campo;
    }

    // A sum of large amounts keeps its cents where doubles would not.
    const plat::Money valor = plat::Money::parse("300239975158033.31");
    // Created empty, so rows can be appended and summed.
    dm.CdsDadosAcao.createDataSet();
    plat::Money total;
    for (int i = 0; i < 3; ++i) {
        dm.CdsDadosAcao.append();
        dm.CdsDadosAcao.fieldByName("VALOR1") = valor;
        // 0.1 has no exact binary double; it must read back equal to the parsed value.
        dm.CdsDadosAcao.fieldByName("META1") = plat::Money::parse("0.1");
        dm.CdsDadosAcao.post();
    }
    for (dm.CdsDadosAcao.first(); !dm.CdsDadosAcao.eof(); dm.CdsDadosAcao.next())
        total += dm.CdsDadosAcao.fieldByName("VALOR1").asMoney();
    EXPECT_EQ(total.toString(), "900719925474099.93");
    EXPECT_EQ(dm.CdsDadosAcao.fieldByName("META1").asMoney(), plat::Money::parse("0.1"));
    dm.CdsDadosAcao.close();

    dm.CdsDescontos.open();
    EXPECT_EQ(dm.CdsDescontos.fieldDefs()[size_t(dm.CdsDescontos.fieldIndex("VALOR"))].type,
              plat::FieldType::Numeric);
}

}  // namespace
