// The planning register through the driver, on the hand-worked plan: the
// files of modes "I", "A" and "R" against golden files and the test schema,
// the problem lines, the cancel.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <fstream>
#include <sstream>

#include "fixture_planejamento.h"
#include "platform/silentabort.h"
#include "support/xsd.h"
#include "support/fins_de_valor.h"

namespace plano_teste {
namespace {

using Linhas = std::vector<std::string>;

// Every register file is validated against this one schema, whichever mode or period wrote it.
fs::path esquema() { return testsupport::testSchema("model/planning/xsd/cadastro_planejamento.xsd"); }

// Each test gets a fresh environment and generator. g is declared after amb, so it is destroyed
// before the environment whose data module and progress it was given.
struct Cadastro : ::testing::Test {
    Ambiente amb;
    std::unique_ptr<TGeracaoPlanejamento> g;
    void SetUp() override { g = std::make_unique<TGeracaoPlanejamento>(amb.dm(), nullptr, nullptr, &amb.progresso); }
    // A run of the register alone for a package type and quadrimester
    // (-1 for none); item 4 for the re-send.
    TFimPlanejamento roda(int tipo, int mes, bool reenvio = false) {
        // The package type and the quadrimester index are set on the generator before the click.
        // Type 0 with month -1 is the initial run, and type 1 with months 0 to 2 gives the first
        // to third quadrimester.
        g->COMBOTIPO = tipo;
        g->RzMes = mes;
        // Only one of items 0 and 4 is checked: item 0 for a normal run, item 4 for the re-send.
        // Items 1 to 3 stay off, so only the register is asked for.
        g->RzCheckList1 = {!reenvio, false, false, false, reenvio};
        // The click's TFimPlanejamento is returned so tests can check how many files were written
        // and whether errors were logged.
        return g->btngerarClick();
    }
    fs::path arquivo(const char* nome) { return amb.saida / nome; }
    // Flattens each log row to "description:records:state", for example "Programa:3:1", so a whole
    // list compares in one expectation.
    std::vector<std::string> descricoesEstados() {
        std::vector<std::string> r;
        for (const TLinhaPlanejamento& l : g->lstArqs())
            r.push_back(l.descricao + ":" + l.regs + ":" + std::to_string(l.estado));
        return r;
    }
};

// Names the file that the run writes in the output directory (arquivo) and the file it is compared
// with under the tests' golden directory (golden).
struct CasoArquivo {
    const char* nome;
    int tipo, mes;
    bool reenvio;
    const char* arquivo;
    const char* golden;
};
// Gives gtest the case name to print instead of the raw bytes of the struct.
void PrintTo(const CasoArquivo& c, std::ostream* os) { *os << c.nome; }

struct Arquivos : Cadastro, ::testing::WithParamInterface<CasoArquivo> {};

TEST_P(Arquivos, GoldenAndValid) {
    const CasoArquivo& c = GetParam();
    roda(c.tipo, c.mes, c.reenvio);
    const fs::path f = arquivo(c.arquivo);
    // This is an ASSERT, so a missing file stops the test before the schema check and the read.
    ASSERT_TRUE(fs::exists(f)) << c.arquivo;
    // An empty string means the validator found no schema problems.
    EXPECT_EQ(testsupport::xsdProblemsOfFile(f, esquema()), "");
    const fs::path golden = fs::path(REZERE_TESTS_DIR) / "planning/golden" / c.golden;
    // The same semData text is compared and, when asked, recorded as golden, so both sides are
    // always in the same form.
    const std::string obtido = semData(testsupport::readFile(f));
    // With REZERE_GRAVA_GOLDEN set, the obtained text overwrites the golden first, so the
    // comparison below passes and the file becomes the new expectation. Its directory is created
    // for a new golden.
    if (std::getenv("REZERE_GRAVA_GOLDEN")) {
        fs::create_directories(golden.parent_path());
        std::ofstream(golden, std::ios::binary) << obtido;
    }
    EXPECT_EQ(obtido, testsupport::readFile(golden)) << c.golden;
}

// The quadrimester index maps to the file suffix: mes 1 gives 02QUAD. Both re-send cases write the
// same file name but are compared with different goldens. The last lambda names each test by nome,
// as in Plano/Arquivos/Initial.
INSTANTIATE_TEST_SUITE_P(
    Plano, Arquivos,
    ::testing::Values(CasoArquivo{"Initial", 0, -1, false, "REZERE_CADASTRO_PLANEJAMENTO_INICIAL.XML", "inicial.xml"},
                      CasoArquivo{"FirstQuadrimester", 1, 0, false, "REZERE_CADASTRO_PLANEJAMENTO_01QUAD.XML",
                                  "quad01.xml"},
                      CasoArquivo{"SecondQuadrimester", 1, 1, false, "REZERE_CADASTRO_PLANEJAMENTO_02QUAD.XML",
                                  "quad02.xml"},
                      CasoArquivo{"ThirdQuadrimester", 1, 2, false, "REZERE_CADASTRO_PLANEJAMENTO_03QUAD.XML",
                                  "quad03.xml"},
                      CasoArquivo{"ResendInitial", 0, -1, true, "REZERE_CADASTRO_PLANEJAMENTO_REENVIO.XML",
                                  "reenvio.xml"},
                      CasoArquivo{"ResendUpdatedSecond", 1, 1, true, "REZERE_CADASTRO_PLANEJAMENTO_REENVIO.XML",
                                  "reenvio_quad02.xml"}),
    [](const auto& i) { return std::string(i.param.nome); });

TEST_F(Cadastro, InitialRegisterLogsItsSections) {
    const TFimPlanejamento fim = roda(0, -1);
    EXPECT_EQ(fim.arquivos, 1);
    EXPECT_FALSE(fim.logErros);
    EXPECT_EQ(amb.prompts.last().text, TGeracaoPlanejamento::MSG_SUCESSO);
    EXPECT_EQ(amb.prompts.last().caption, "OK");
    // Any problem line in Memo1 fails the test, and each line is shown.
    for (const std::string& l : g->Memo1()) ADD_FAILURE() << l;
    // Every section is in state 1, with its record count in the middle, for example three laws and
    // decrees and four actions.
    EXPECT_EQ(descricoesEstados(),
              (Linhas{"Descritor:1:1", "Leis/Decretos:3:1", "Programa:3:1", "Ações:4:1", "CadastroIndicadores:1:1"}));
    // Every log row names the single initial file.
    for (const TLinhaPlanejamento& l : g->lstArqs()) EXPECT_EQ(l.nome, "REZERE_CADASTRO_PLANEJAMENTO_INICIAL.XML");
}

}  // namespace
}  // namespace plano_teste

namespace plano_teste {
namespace {

// prepara is optional. Where it is null, the hand-worked plan already carries the fault in the
// chosen period.
struct CasoProblema {
    const char* nome;
    int tipo, mes;
    bool reenvio;
    // Runs on the test database before the register, to break one record.
    std::function<void(plat::Database&)> prepara;
    // The exact log line expected, compared whole.
    std::string linha;
    const char* secao;  // its log row, in state 0
};
void PrintTo(const CasoProblema& c, std::ostream* os) { *os << c.nome; }

struct Problemas : Cadastro, ::testing::WithParamInterface<CasoProblema> {};

// A problem does not stop the file: it is still written, the line appears exactly once, and the
// section's row is marked as incorrect.
TEST_P(Problemas, LoggedOnceWithTheSectionInState0) {
    const CasoProblema& c = GetParam();
    // A null prepara is skipped, leaving the plan as it is.
    if (c.prepara) c.prepara(amb.db());
    const TFimPlanejamento fim = roda(c.tipo, c.mes, c.reenvio);
    EXPECT_EQ(fim.arquivos, 1);
    // Counting exactly one catches both a missing line and a repeated one. On failure, the whole
    // memo is printed.
    EXPECT_EQ(std::count(g->Memo1().begin(), g->Memo1().end(), c.linha), 1)
        << c.linha << "\n" << ::testing::PrintToString(g->Memo1());
    bool achou = false;
    // Every row with the section's description must be in the incorrect-data state. achou ensures
    // at least one such row exists.
    for (const TLinhaPlanejamento& l : g->lstArqs())
        if (l.descricao == c.secao) {
            achou = true;
            EXPECT_EQ(l.estado, IMAGEM_DADOS_INCORRETOS) << c.secao;
        }
    EXPECT_TRUE(achou) << c.secao;
    // The run reports logged errors and ends with the with-errors prompt, not the success one.
    EXPECT_TRUE(fim.logErros);
    EXPECT_EQ(amb.prompts.last().text, TGeracaoPlanejamento::MSG_COM_ERROS);
}

// Shared tail of the action messages. The text before and after it differs per message, so each
// expected line adds it with its own spacing.
const std::string kMenu = "Entre no módulo PPA/LDO no menu Tabelas Auxiliares > 06 - Projeto/Atividade/Operação Especial";

// Initial runs report law problems under "Leis/Decretos" and quadrimester runs under "Legislacao".
// Blank-only text such as '   ' counts as missing, and a PPA law whose MODULO is changed to 'XXX'
// is reported as not informed.
INSTANTIATE_TEST_SUITE_P(
    Plano, Problemas,
    ::testing::Values(
        CasoProblema{"LoaValidityBefore2000", 0, -1, false,
                     [](plat::Database& db) { db.execute("UPDATE PARAMORC SET DTVIGENCIA = '1999-12-31'"); },
                     "MÓDULO ORÇAMENTO: DATA DE VIGÊNCIA DA LEI ORÇAMENTÁRIA INVÁLIDA!", "Leis/Decretos"},
        CasoProblema{"LoaPublicationMissing", 0, -1, false,
                     [](plat::Database& db) { db.execute("UPDATE PARAMORC SET DTPUBLICACAO = NULL"); },
                     "MÓDULO ORÇAMENTO: DATA DE PUBLICAÇÃO DA LEI ORÇAMENTÁRIA INVÁLIDA!", "Leis/Decretos"},
        CasoProblema{"LdoValidity", 0, -1, false,
                     [](plat::Database& db) { db.execute("UPDATE PPA_CADASTRO SET VIGINI = '1998-01-01' WHERE CODLEI = 2"); },
                     "MÓDULO PPA/LDO: DATA DE VIGÊNCIA DA LEI DE DIRETRIZES ORÇAMENTÁRIAS (LDO) INVÁLIDA!",
                     "Leis/Decretos"},
        CasoProblema{"LdoPublication", 0, -1, false,
                     [](plat::Database& db) { db.execute("UPDATE PPA_CADASTRO SET DTPUBL = '1998-01-01' WHERE CODLEI = 2"); },
                     "MÓDULO PPA/LDO: DATA DE PUBLICAÇÃO DA LEI DE DIRETRIZES ORÇAMENTÁRIAS (LDO) INVÁLIDA!",
                     "Leis/Decretos"},
        CasoProblema{"LdoMissing", 0, -1, false,
                     [](plat::Database& db) { db.execute("DELETE FROM PPA_CADASTRO WHERE CODLEI = 2"); },
                     "MÓDULO PPA/LDO: LEI DA LDO NÃO INFORMADA!", "Leis/Decretos"},
        CasoProblema{"PpaPublication", 0, -1, false,
                     [](plat::Database& db) { db.execute("UPDATE PPA_CADASTRO SET DTPUBL = NULL WHERE CODLEI = 1"); },
                     "MÓDULO PPA/LDO: DATA DE PUBLICAÇÃO DA LEI DO PPA INVÁLIDA!", "Leis/Decretos"},
        CasoProblema{"PpaMissing", 0, -1, false,
                     [](plat::Database& db) { db.execute("UPDATE PPA_CADASTRO SET MODULO = 'XXX' WHERE CODLEI = 1"); },
                     "MÓDULO PPA/LDO: LEI DO PPA NÃO INFORMADA!", "Leis/Decretos"},
        CasoProblema{"AlterationLawPublication", 1, 2, false, nullptr,
                     "MÓDULO PPA/LDO: DATA DE PUBLICAÇÃO DA LEI DE ALTERAÇÃO 41/2013 INVÁLIDA!", "Legislacao"},
        CasoProblema{"AlterationLawValidity", 1, 0, false,
                     [](plat::Database& db) { db.execute("UPDATE PPA_CADASTRO SET DTINIALT = '1999-01-01' WHERE CODLEI = 10"); },
                     "MÓDULO PPA/LDO: DATA DE VIGÊNCIA DA LEI DE ALTERAÇÃO 12/2012 INVÁLIDA!", "Legislacao"},
        CasoProblema{"DecreePublication", 1, 1, false,
                     [](plat::Database& db) { db.execute("UPDATE CADDECRETO SET DATAPUB = NULL WHERE DECRETO = '2001'"); },
                     "MÓDULO CONTAS: DATA DE PUBLICAÇÃO DO DECRETO DE SUPLEMENTAÇÃO 2001/2013 INVÁLIDA!", "Legislacao"},
        CasoProblema{"LawWithoutDigits", 1, 2, false, nullptr, "ERRO: NÚMERO DA LEI/DECRETO INVÁLIDO: L/A/2013",
                     "Legislacao"},
        CasoProblema{"ProgramTypeInvalid", 1, 2, false, nullptr, "Tipo do Programa nº 0007 inválido!!!", "Programa"},
        CasoProblema{"ClassificationMissing", 1, 0, false, nullptr,
                     "Classificação do Programa nº 0005 não informado!!!\rEntre no Módulo PPA/LDO clique no \"Menu "
                     "Tabelas Auxiliares > 5 - Programas\" e efetue o acerto!!!",
                     "Programa"},
        CasoProblema{"ObjectiveMissing", 1, 1, false, nullptr,
                     "MÓDULO PPA:OBJETIVO DO PROGRAMA NÃO INFORMADO - PROGRAMA:0006-Cultura", "Programa"},
        CasoProblema{"JustificationMissing", 0, -1, false,
                     [](plat::Database& db) { db.execute("UPDATE PPA_PROGRAMA SET JUSTIF = '   ' WHERE CODPROG = 2"); },
                     "MÓDULO PPA:JUSTIFICATIVA DO PROGRAMA NÃO INFORMADO - PROGRAMA:0002-Saúde da Família", "Programa"},
        CasoProblema{"ProgramWithoutIndicator", 1, 1, false, nullptr,
                     "MÓDULO PPA: NÃO EXISTE INDICADOR CADASTRADO PARA O PROGRAMA 0006", "Programa"},
        CasoProblema{"ActionIndicatorTooShort", 1, 0, false, nullptr,
                     "ERRO: Indicador da Ação (abc) deve possuir no mínimo 5 caracteres!" + kMenu +
                         " e informe outro indicador para o (Projativ 1001)",
                     "Ações"},
        CasoProblema{"ActionIndicatorEmpty", 1, 0, false, nullptr,
                     "ERRO: Indicador da Ação não pode ser vazio! " + kMenu + " - (Projativ 1002)", "Ações"},
        CasoProblema{"ActionIndicatorOnlySymbols", 0, -1, false,
                     [](plat::Database& db) { db.execute("UPDATE TABPROJATIV SET INDICADOR = '@#' WHERE PROJATIV = '2001'"); },
                     "ERRO: Indicador da Ação inválido()!" + kMenu + " e informe outro indicador para o (Projativ 2001)",
                     "Ações"},
        CasoProblema{"ActionUnitEmpty", 1, 1, false, nullptr,
                     "ERRO: Unidade de Medida da Ação não pode ser vazio! " + kMenu + " - (Projativ 1003)", "Ações"},
        CasoProblema{"ActionUnitOnlySymbols", 0, -1, false,
                     [](plat::Database& db) { db.execute("UPDATE TABPROJATIV SET UNIDADE = '#' WHERE PROJATIV = '2001'"); },
                     "ERRO: Unidade de Medida da Ação inválido()!" + kMenu +
                         " e informe outra Unidade de Medida para o Projativ 2001",
                     "Ações"}),
    [](const auto& i) { return std::string(i.param.nome); });

}  // namespace
}  // namespace plano_teste

namespace plano_teste {
namespace {

// A program's type holding nothing but a blank, a tab, a carriage return or
// a NUL is empty after trimming, all alike: its line, and no type written.
struct TipoSoFim : Cadastro, ::testing::WithParamInterface<testsupport::FimDeValor> {};

// Values are bound as parameters, so the single trailing character reaches the column unchanged.
TEST_P(TipoSoFim, VazioDepoisDeAparado) {
    amb.db().execute("UPDATE TABPROGRAMA SET TIPO = ? WHERE PROGRAMA = '0002'", {Value(GetParam().fim)});
    // Asserting a length of 1 confirms the database kept the character, so the run really reads
    // it.
    ASSERT_EQ(amb.db().scalar("SELECT CHAR_LENGTH(TIPO) FROM TABPROGRAMA WHERE PROGRAMA = '0002'").asInt(), 1);
    const TFimPlanejamento fim = roda(0, -1);
    ASSERT_EQ(fim.arquivos, 1);
    // The memo holds just this one line, the same for every such character.
    EXPECT_EQ(g->Memo1(), Linhas{"Tipo do Programa nº 0002 inválido!!!"});
    const std::string t = testsupport::readFile(arquivo("REZERE_CADASTRO_PLANEJAMENTO_INICIAL.XML"));
    // Program 0002's block is cut from its number to its name tag, and the type is looked for only
    // there.
    const size_t p = t.find("<NumeroPrograma>0002</NumeroPrograma>");
    ASSERT_NE(p, std::string::npos);
    const std::string programa = t.substr(p, t.find("<NomePrograma>", p) - p);
    EXPECT_EQ(programa.find("TipoPrograma"), std::string::npos) << programa;
    // The classification is still written, so only the type is left out, not the program.
    EXPECT_NE(programa.find("<ClassificacaoPrograma>1</ClassificacaoPrograma>"), std::string::npos) << programa;
}

// One instance for each value from finsDeValor, each named by nomeDoFim.
INSTANTIATE_TEST_SUITE_P(Tabela, TipoSoFim,
                         testsupport::finsDeValor(), testsupport::nomeDoFim);

TEST_F(Cadastro, QuotesInNamesAndNumbersChangeNoStatement) {
    // Doubled quotes are SQL escapes for one quote, so the number stored is 7'A and the
    // description is Decreto d'água.
    amb.db().execute("INSERT INTO LEGIS_REZERE (NUMERO, ANO, TIPO, DTPUBL, DTVIGE, DESCRICAO, REENVIO) VALUES "
                     "('7''A', '2013', '06 - DECRETO', ?, ?, 'Decreto d''água', 'S')",
                     {d(2013, 2, 1), d(2013, 2, 1)});
    amb.db().execute("UPDATE TABPROGRAMA SET NOME = 'Gestão d''Oeste' WHERE PROGRAMA = '0001'");
    // Program 5 is renumbered to 0'5, and a matching TABPROGRAMA row is inserted so it is still
    // found under its quoted number.
    amb.db().execute("UPDATE PPA_PROGRAMA SET PROGRAMA = '0''5' WHERE CODPROG = 5");
    amb.db().execute("INSERT INTO TABPROGRAMA (PROGRAMA, NOME, TIPO, CLASSIF, OBJETIVO, REENVIO, TIPOREENVIO) "
                     "VALUES ('0''5', 'Obras', 'A', '1', 'x', 'S', 'I')");
    // A re-send run, picking up the rows marked REENVIO = 'S'. Completing with one file shows that
    // the quoted values did not break the statements.
    const TFimPlanejamento fim = roda(0, -1, true);
    ASSERT_EQ(fim.arquivos, 1);
    const std::string t = testsupport::readFile(arquivo("REZERE_CADASTRO_PLANEJAMENTO_REENVIO.XML"));
    // The number 7'A is written as 0007/2013: its digits are padded to four and the year is
    // appended.
    EXPECT_NE(t.find("<aux:Numero>0007/2013</aux:Numero>"), std::string::npos);
    // The accent is dropped and the quote becomes a blank: "Gestão d'Oeste" is written as "Gestao
    // d Oeste".
    EXPECT_NE(t.find("<NomePrograma>Gestao d Oeste</NomePrograma>"), std::string::npos);
    // The program number keeps its quote as stored.
    EXPECT_NE(t.find("<NumeroPrograma>0'5</NumeroPrograma>"), std::string::npos);
}

}  // namespace
}  // namespace plano_teste
