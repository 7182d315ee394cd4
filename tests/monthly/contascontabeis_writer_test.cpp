/*
 * Tests the monthly accounting-accounts XML writer, TGeracaoMensal::ContasContabeis, together with
 * the table-driven nature code of a balance. The Escritor fixture builds on the base
 * monthly-generation fixture, which supplies g, db(), prompts, progresso, saida and inst. It seeds
 * two entities and a small chart of synthetic and posting accounts. Each test then adds month
 * balances, journal rows and scripted answers, runs the writer, and checks the file against the
 * golden file and the XSD, along with the prompts shown, the Memo1 lines, lstArqs and the
 * PCASP_LOG rows. Scripted answers are consumed in the order the prompts appear, so each answer
 * list mirrors the expected sequence of questions.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/dm.h"
#include "app/salva_xml.h"
#include "monthly/UGeracaoMensal.h"
#include "platform/win1252.h"
#include "support/geracao_mensal.h"
#include "support/instalacao.h"
#include "support/pasta_imutavel.h"
#include "support/scripted_progress.h"
#include "support/scripted_prompts.h"
#include "support/texto_salvo.h"
#include "support/xsd.h"

namespace contas_contabeis_teste {
namespace {

namespace fs = std::filesystem;
using plat::Answer;
using plat::Date;
using testsupport::ScriptedProgress;
using testsupport::ScriptedPrompts;

// Folder of reference files, rooted at the build-supplied REZERE_TESTS_DIR; the isolated March
// file is compared with contascontabeis_isolado_03.xml byte for byte.
const fs::path kGolden = fs::path(REZERE_TESTS_DIR) / "monthly" / "golden";

// The default empty suffix selects contascontabeis.xsd; the closing periods pass "_13" or "_14" to
// select their own schema.
fs::path esquema(const std::string& sufixo = "") {
    return testsupport::testSchema("model/monthly/xsd/contascontabeis" + sufixo + ".xsd");
}

using testsupport::textoSalvo;

// ---- the nature of a balance ---------------------------------------------------

struct CasoNatureza {
    // Becomes the generated test name and is the only thing PrintTo shows in failure output.
    const char* nome;
    // The D/C flag handed to DEVOLVE_NATUREZA_BALANCETE; the zero cases also pass it empty or as a
    // single blank.
    const char* dc;
    const char* conta;
    // Decimal text that is parsed into plat::Money before the call.
    const char* valor;
    // The expected one-letter nature code, compared as a string.
    const char* natureza;
};
// Keeps gtest from dumping the raw pointer fields when a case fails.
void PrintTo(const CasoNatureza& c, std::ostream* os) { *os << c.nome; }

struct Natureza : ::testing::TestWithParam<CasoNatureza> {};

TEST_P(Natureza, CodigoDaNatureza) {
    const CasoNatureza& c = GetParam();
    // The value is parsed here, so each table row stays readable as plain text.
    EXPECT_EQ(TGeracaoMensal::DEVOLVE_NATUREZA_BALANCETE(c.dc, c.conta, plat::Money::parse(c.valor)), c.natureza);
}

// The rows cover these rules. A negative value gives C and a positive value gives D, whatever flag
// is passed. At zero, a D or C flag is kept. At zero with an empty or blank flag, the account's
// first digit decides: 1, 3, 5, 7 and 9 give D, 2, 4, 6 and 8 give C, and no account gives D. For
// example, "", "218810000", 0 yields C.
INSTANTIATE_TEST_SUITE_P(
    Tabela, Natureza,
    ::testing::Values(CasoNatureza{"NegativoECredito", "D", "111110100", "-0.01", "C"},
                      CasoNatureza{"PositivoEDebito", "C", "218810000", "0.01", "D"},
                      CasoNatureza{"ZeroTomaDcDaConta", "D", "411110000", "0", "D"},
                      CasoNatureza{"ZeroDcCreditoEmContaUm", "C", "111110100", "0", "C"},
                      CasoNatureza{"ZeroSemDcClasse1", "", "111110100", "0", "D"},
                      CasoNatureza{"ZeroSemDcClasse2", "", "218810000", "0", "C"},
                      CasoNatureza{"ZeroSemDcClasse3", " ", "311110000", "0", "D"},
                      CasoNatureza{"ZeroSemDcClasse4", "", "411110000", "0", "C"},
                      CasoNatureza{"ZeroSemDcClasse5", "", "511110000", "0", "D"},
                      CasoNatureza{"ZeroSemDcClasse6", "", "611110000", "0", "C"},
                      CasoNatureza{"ZeroSemDcClasse7", "", "711110101", "0", "D"},
                      CasoNatureza{"ZeroSemDcClasse8", "", "811110101", "0", "C"},
                      CasoNatureza{"ZeroSemDcClasse9", "", "911110000", "0", "D"},
                      CasoNatureza{"ZeroSemDcSemConta", "", "", "0", "D"}),
    [](const auto& info) { return std::string(info.param.nome); });

// ---- on a database -------------------------------------------------------------------

struct Escritor : testsupport::GeracaoMensalTeste {

    // The base SetUp must run first, because db() and g come from it.
    void SetUp() override {
        GeracaoMensalTeste::SetUp();

        // Entity 1 gets REZERE code 10 and entity 2 gets code 20; these codes are what
        // contasNoArquivo shows after the slash.
        empresa(1, "PREFEITURA MUNICIPAL DE TESTE", 10);
        empresa(2, "CAMARA MUNICIPAL DE TESTE", 20);
        // The chart: synthetic levels and the posting accounts under them.
        for (const char* s : {"100000000", "110000000", "200000000", "400000000", "410000000", "700000000",
                              "710000000", "800000000"})
            conta(s, 'S', std::string(s) == "200000000" ? "D" : "");
        // The posting accounts have type 'A'. Of these, only 111110100 has D_C set, to D. Among
        // the synthetic accounts, only 200000000 has D_C D and the rest have none.
        conta("111110100", 'A', "D");
        conta("218810000", 'A', "");
        conta("411110000", 'A', "");
        conta("711110101", 'A', "");
        conta("811110101", 'A', "");
    }

    // Inserts the entity with TIPO 0. Unless comOrcamento is false, it also adds a DESDIS row
    // whose FICHA is ten times the entity number, so entity 3 gets FICHA 30.
    void empresa(int numero, const std::string& nome, int codrezere, bool comOrcamento = true) {
        db().execute("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODREZERE, TIPO) VALUES (?, ?, ?, 0)",
                     {numero, nome, codrezere});
        if (comOrcamento)
            db().execute("INSERT INTO DESDIS (FICHA, EMPRESA, DOTAC, EXTRA) VALUES (?, ?, 0, 'N')",
                         {numero * 10, numero});
    }
    // N1..N6: the account's enclosing levels under the mask 9.9.9.99.99.99,
    // null past its own level; N7 unused.
    void conta(const std::string& balco, char tipo, const std::string& dc) {
        // The first four parameters are BALCO, the title "CONTA " plus the code, the type as a
        // one-character string, and D_C, which is bound as null when empty.
        plat::Params p{balco, "CONTA " + balco, std::string(1, tipo), dc.empty() ? plat::Value() : plat::Value(dc)};
        // Becomes true once the padded prefix equals the account itself; every later level is then
        // bound as null.
        bool alem = false;
        // The prefix lengths follow the mask 9.9.9.99.99.99. For 110000000 this gives N1
        // "100000000" and N2 "110000000", then null. For 111110100 it gives N1 to N5 up to
        // "111110100" at length 7, with N6 null.
        for (size_t d : {1, 2, 3, 5, 7, 9}) {
            p.push_back(alem ? plat::Value() : plat::Value(balco.substr(0, d) + std::string(9 - d, '0')));
            if (balco.substr(0, d) + std::string(9 - d, '0') == balco) alem = true;
        }
        // N7 is always null, which makes eleven parameters for the eleven placeholders.
        p.emplace_back();
        db().execute("INSERT INTO CONPLA_TCE (BALCO, TITCO, TIPO, D_C, N1, N2, N3, N4, N5, N6, N7) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                     p);
    }
    // The credit argument comes before the debit. SALDO_FINAL is computed as opening + debit -
    // credit, so "-150.5", "20", "10" stores -160.5.
    void saldo(int mes, int ug, const std::string& balco, const char* si, const char* cr, const char* db_) {
        const plat::Money s = plat::Money::parse(si), c = plat::Money::parse(cr), d = plat::Money::parse(db_);
        db().execute("INSERT INTO CONPLA_TCE_MES (MES, UG, BALCO, SALDO_INICIAL, CREDI, DEBIT, SALDO_FINAL) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?)",
                     {mes, ug, balco, s, c, d, s + d - c});
    }
    // A balanced month of an entity: every nature case and a zero row.
    void mes(int m, int ug = 1) {
        // The month closes: the openings sum to -150.5 + 150.5 = 0, and credits and debits are
        // both 30. The six rows are the "6" registers the writer reports.
        saldo(m, ug, "111110100", "-150.5", "20", "10");
        saldo(m, ug, "218810000", "0", "0", "0");
        saldo(m, ug, "411110000", "150.5", "10", "20");
        saldo(m, ug, "200000000", "0", "0", "0");
        saldo(m, ug, "711110101", "0", "0", "0");
        saldo(m, ug, "811110101", "0", "0", "0");
    }
    void finalizacao(int ug, const char* evento = "4.0.0.1") {
        db().execute("INSERT INTO CONDIA_TCE (UG, BALCO, DATAE, IE, DEBIT, CREDI, EVENTO, SEQUENCIA) "
                     "VALUES (?, '711110101', ?, 34, 0, 0, ?, 1)",
                     {ug, Date{2013, 12, 31}, evento});
    }
    // Counts the writer's log rows. In these tests the count is 1 after a file is written and 0
    // when the run stops before writing.
    int64_t registros() {
        return db().scalar("SELECT COUNT(*) FROM PCASP_LOG WHERE TIPO_LANC = 'XML_CONTABIL'").asInt();
    }
    fs::path arquivo(const std::string& nome) const { return saida / nome; }
    // Returns "account/entity code" for each item in document order, by scanning for each
    // <ContaContabil> tag and reading the text up to the next '<'.
    std::vector<std::string> contasNoArquivo(const fs::path& f) {
        const std::string t = textoSalvo(f);
        std::vector<std::string> r;
        for (size_t at = 0; (at = t.find("<ContaContabil>", at)) != std::string::npos; ++at) {
            // 15 is the length of "<ContaContabil>", and 13 is the length of "<EntidadeCtb>"; each
            // offset points just past its tag.
            const size_t ini = at + 15;
            const size_t ent = t.find("<EntidadeCtb>", ini) + 13;
            r.push_back(t.substr(ini, t.find('<', ini) - ini) + "/" + t.substr(ent, t.find('<', ent) - ent));
        }
        return r;
    }
};

TEST_F(Escritor, MesFeitoAMaoIgualAoArquivoDeReferencia) {
    mes(3);
    // The name is made of the package, the year, the two-digit month, the month name, the kind and
    // the letter A.
    const std::string nome = "BALANCETE-ISOLADO_2013_03_Março_CONTA-CONTABIL_A.XML";
    // Names of earlier versions are removed.
    const fs::path antigo1 = arquivo("BALANCETE-ISOLADO_CONTASCONTABEIS_2013_A_Março.XML");
    const fs::path antigo2 = arquivo("BALANCETE-ISOLADO_2013_Março_CONTA-CONTABIL_A.XML");
    // These files carry names the writer deletes before it writes, so their absence afterwards is
    // part of the contract.
    testsupport::writeFile(antigo1, "x");
    testsupport::writeFile(antigo2, "x");
    prompts.answers = {Answer::No};  // keep the stored balances

    // Balances already exist for the month, so the recalculation question is the only prompt, and
    // its default is No.
    ASSERT_TRUE(g->ContasContabeis());

    EXPECT_FALSE(fs::exists(antigo1));
    EXPECT_FALSE(fs::exists(antigo2));
    ASSERT_TRUE(fs::exists(arquivo(nome)));
    const std::string texto = textoSalvo(arquivo(nome));
    const fs::path golden = kGolden / "contascontabeis_isolado_03.xml";
    // Setting REZERE_GRAVA_GOLDEN rewrites the reference from this run's output, so the comparison
    // that follows passes by construction.
    if (std::getenv("REZERE_GRAVA_GOLDEN")) testsupport::writeFile(golden, texto);
    EXPECT_EQ(texto, testsupport::readFile(golden));
    // xsdProblemsOfFile returns an empty string when the file validates.
    EXPECT_EQ(testsupport::xsdProblemsOfFile(arquivo(nome), esquema()), "");

    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].caption, "Recalcular Balancete?");
    EXPECT_EQ(prompts.shown[0].text,
              "Deseja recalcular o balancete?\rJá foi encontrado um arquivo contendo o calculo do BALANCETE-ISOLADO "
              "do mês de Março!\rDeseja recalcular antes de gerar o arquivo XML ?");
    EXPECT_EQ(prompts.shown[0].defaultAnswer, Answer::No);
    // REF is stored as the two-digit month, "03" here, while the closing months log "13" and "14".
    EXPECT_EQ(db().scalar("SELECT REF FROM PCASP_LOG WHERE TIPO_LANC = 'XML_CONTABIL'").asString(), "03");
    EXPECT_EQ(registros(), 1);
    // lstArqs holds the descriptor first and then the accounts file, with the row count kept as
    // text.
    ASSERT_EQ(g->lstArqs().size(), 2u);
    EXPECT_EQ(g->lstArqs()[0].descricao, "Descritor");
    EXPECT_EQ(g->lstArqs()[1].descricao, "ContaContabil");
    EXPECT_EQ(g->lstArqs()[1].regs, "6");
    EXPECT_EQ(g->lstArqs()[1].nome, nome);
    EXPECT_EQ(g->lstArqs()[1].estado, ESTADO_GERADO);
    EXPECT_TRUE(g->Memo1.empty());
    EXPECT_EQ(XSD_CONTASCONTABEIS, "REZERE_CONTASCONTABEIS_2013_A");
    // The run reports exactly one progress step; no "Calculando..." step appears because the
    // recalculation was declined.
    EXPECT_EQ(progresso.stepTexts, std::vector<std::string>{"Salvando Arquivo..."});
}

// An installation whose database lies in two files, as old ones keep theirs:
// the first file holds 200 pages, the month's rows and all the run writes lie
// in the second. The data module starts on it and the month's file is the one
// of a database in one file.
TEST_F(Escritor, BancoEmDoisArquivosGeraOMesIgual) {
    mes(3);
    // The skip happens before any assertion, so machines that cannot split a database still pass.
    if (!inst.exercicioEmDoisArquivos(200)) GTEST_SKIP() << "this machine cannot spread a database over two files";
    const uintmax_t primeiro = fs::file_size(inst.bancoExercicio());
    // The first file must stay within 201 pages of 8192 bytes, and the continuation must exceed
    // 100 pages, so the month's data lies in the second file.
    ASSERT_LE(primeiro, 201u * 8192u);
    ASSERT_GT(fs::file_size(inst.continuacaoExercicio()), 100u * 8192u);
    prompts.answers = {Answer::No};

    ASSERT_TRUE(g->ContasContabeis());

    const std::string nome = "BALANCETE-ISOLADO_2013_03_Março_CONTA-CONTABIL_A.XML";
    ASSERT_TRUE(fs::exists(arquivo(nome)));
    EXPECT_EQ(textoSalvo(arquivo(nome)), testsupport::readFile(kGolden / "contascontabeis_isolado_03.xml"));
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].caption, "Recalcular Balancete?");
    EXPECT_EQ(registros(), 1);
    // The first file keeps its size, so every write made by the run landed in the continuation.
    EXPECT_EQ(fs::file_size(inst.bancoExercicio()), primeiro);
}

// Yes to the question rebuilds the month from the journal before the file.
TEST_F(Escritor, SimAoRecalculoRefazOsSaldosDoDiario) {
    saldo(3, 1, "111110100", "999", "0", "0");  // stale
    // Two balanced journal entries on 2013-03-10 move 75 between 111110100 and 411110000.
    db().execute("INSERT INTO CONDIA_TCE (UG, BALCO, DATAE, IE, DEBIT, CREDI) VALUES (1, '111110100', ?, 4, 75, 0)",
                 {Date{2013, 3, 10}});
    db().execute("INSERT INTO CONDIA_TCE (UG, BALCO, DATAE, IE, DEBIT, CREDI) VALUES (1, '411110000', ?, 4, 0, 75)",
                 {Date{2013, 3, 10}});
    // Yes recalculates from CONDIA_TCE, which replaces the opening of 999 and brings in the
    // movement of 75.
    prompts.answers = {Answer::Yes};
    ASSERT_TRUE(g->ContasContabeis());
    const std::string t = textoSalvo(arquivo("BALANCETE-ISOLADO_2013_03_Março_CONTA-CONTABIL_A.XML"));
    EXPECT_EQ(t.find("999.00"), std::string::npos);
    EXPECT_NE(t.find("<MovimentoDebito>75.00</MovimentoDebito>"), std::string::npos);
    EXPECT_TRUE(g->Memo1.empty());
}

TEST_F(Escritor, TotaisQueNaoFechamMarcamOArquivoMasEleEGravado) {
    mes(3);
    // This extra row for the same account and month shifts the opening total to 5 and the credit
    // total by 1.
    saldo(3, 1, "111110100", "5", "1", "0");  // opening and movement both off: only the first message
    prompts.answers = {Answer::No};
    ASSERT_TRUE(g->ContasContabeis());
    // The first prompt is the recalculation question and the second is the error box, which does
    // not stop the run.
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[1].caption, "BALANCETE COM ERROS!!!");
    EXPECT_EQ(prompts.shown[1].icon, plat::Icon::Error);
    EXPECT_EQ(prompts.shown[1].text,
              "O total do Saldo inicial do balancete está diferente de zero! Entre no diário rezere, anexos, e "
              "confira o balancete!");
    // The file is written and logged, but it is marked as incorrect data.
    EXPECT_EQ(g->lstArqs()[1].estado, ESTADO_DADOS_INCORRETOS);
    EXPECT_TRUE(g->Memo1.empty());
    EXPECT_EQ(registros(), 1);
}

// The isolated package of an entity grouped by REZERE code: one item per
// account summed over the entities with that code, other codes left out.
TEST_F(Escritor, PorCodigoRezereSomaAsEntidadesDoCodigo) {
    // Entity 4 shares code 10 with entity 1, while entity 2 keeps code 20.
    empresa(4, "AUTARQUIA DO MESMO CODIGO", 10);
    mes(3, 1);
    mes(3, 4);
    mes(3, 2);
    // With grouping on and code "10", only entities 1 and 4 enter the file, each account summed
    // over both.
    g->GERA_CODIGO_REZERE = true;
    g->CODREZERE = "10";
    prompts.answers = {Answer::No};
    ASSERT_TRUE(g->ContasContabeis());
    const fs::path f = arquivo("BALANCETE-ISOLADO_2013_03_Março_CONTA-CONTABIL_A.XML");
    EXPECT_EQ(contasNoArquivo(f), (std::vector<std::string>{"111110100/10", "200000000/10", "218810000/10",
                                                           "411110000/10", "711110101/10", "811110101/10"}));
    // 111110100 sums to -150.5 × 2 = -301 and 411110000 to 150.5 × 2 = 301; amounts are written
    // without a sign.
    EXPECT_NE(textoSalvo(f).find("<SaldoInicial>301.00</SaldoInicial>"), std::string::npos);
}

// A refusal of the balance calculation is shown by it and kept in the log.
TEST_F(Escritor, RecusaDoCalculoVaiAoLogDeErrosSemArquivo) {
    // A posting account with no title and no levels makes the calculation refuse to run.
    db().execute("INSERT INTO CONPLA_TCE (BALCO, TIPO) VALUES ('999999999', 'A')");  // a chart needing update
    EXPECT_FALSE(g->ContasContabeis());  // no balances: calculated without asking
    ASSERT_EQ(prompts.shown.size(), 1u);
    // The refusal text is both shown and logged as the only Memo1 line.
    EXPECT_EQ(g->Memo1.Lines(), std::vector<std::string>{prompts.shown[0].text});
    EXPECT_NE(prompts.shown[0].text.find("É necessário atualizar o plano de contas!"), std::string::npos);
    // Nothing reaches the output folder or the log.
    EXPECT_TRUE(fs::is_empty(saida.path()));
    EXPECT_EQ(registros(), 0);
}

// Another window's box, shown as the calculation's step ends (a window lets
// pending events in while it waits on a step).
struct ProgressoComOutraCaixa : ScriptedProgress {
    // Reads whether the step being ended is "Calculando..." before the base call, then raises a
    // box on the shared prompts, which consumes one of the scripted answers.
    void endStep() noexcept override {
        const bool calculo = !stepTexts.empty() && stepTexts.back() == "Calculando...";
        ScriptedProgress::endStep();
        if (calculo)
            plat::prompts().message("Aviso", "Outra janela avisa algo.", plat::Icon::Information, plat::Buttons::Ok);
    }
};

// The reason logged is the calculation's own, never the last box shown
// while it ran: a cancel declined has no reason of its own, a refusal has.
TEST_F(Escritor, OutraCaixaDuranteOCalculoNaoViraOMotivo) {
    mes(3);
    db().execute("INSERT INTO CONDIA_TCE (UG, BALCO, DATAE, IE, DEBIT, CREDI) VALUES (1, '111110100', ?, 4, 75, 0)",
                 {Date{2013, 3, 10}});
    ProgressoComOutraCaixa p;
    // A separate generator is built on the same data module with this progress, so the
    // calculation's steps run through the custom endStep.
    TGeracaoMensal g2(inst.dm(), nullptr, nullptr, &p);
    g2.Mes = 3;
    g2.TipoPacote = 0;

    p.cancelAt = {2};                                         // poll 1 the writer's cancel point, 2 in the calculation
    prompts.answers = {Answer::Yes, Answer::Ok, Answer::No};  // recalculate, the other box, go on
    EXPECT_FALSE(g2.ContasContabeis());
    ASSERT_GE(prompts.shown.size(), 3u);
    EXPECT_EQ(prompts.shown[1].text, "Outra janela avisa algo.");
    EXPECT_EQ(prompts.shown[2].text, "Cancelar?");
    // When the cancel is declined, the logged line is the generic "not calculated" message, not
    // the text of the other window's box.
    EXPECT_EQ(g2.Memo1.Lines(), std::vector<std::string>{"O balancete do mês de Março não foi calculado."});

    // Log, prompts and cancel points are reset, so the second run starts clean on the same
    // generator.
    g2.Memo1.Clear();
    prompts.shown.clear();
    p.cancelAt.clear();
    db().execute("INSERT INTO CONPLA_TCE (BALCO, TIPO) VALUES ('999999999', 'A')");  // a chart needing update
    prompts.answers = {Answer::Yes, Answer::Ok, Answer::Ok};  // recalculate, the refusal, the other box
    EXPECT_FALSE(g2.ContasContabeis());
    ASSERT_EQ(prompts.shown.size(), 3u);
    // The refusal comes before the other box. Memo1 holds the refusal's text, not the box shown
    // last.
    EXPECT_NE(prompts.shown[1].text.find("É necessário atualizar o plano de contas!"), std::string::npos);
    EXPECT_EQ(prompts.shown[2].text, "Outra janela avisa algo.");
    EXPECT_EQ(g2.Memo1.Lines(), std::vector<std::string>{prompts.shown[1].text});
    EXPECT_TRUE(fs::is_empty(saida.path()));
    EXPECT_EQ(registros(), 0);
}

// ---- the closing periods -------------------------------------------------------------

struct CasoEncerramento {
    // The name is used for the generated test name and by PrintTo.
    const char* nome;
    int mes;
    // The exact file name expected, including the ordinal and the period text.
    const char* arquivo;
    // Appended both to the schema file name and to the root element name.
    const char* sufixo;
};
void PrintTo(const CasoEncerramento& c, std::ostream* os) { *os << c.nome; }

// Reuses the full Escritor setup and adds the period parameter.
struct Encerramento : Escritor, ::testing::WithParamInterface<CasoEncerramento> {};

TEST_P(Encerramento, SufixoNaRaizENoEsquemaENomeComOTextoDoMes) {
    const CasoEncerramento& c = GetParam();
    g->Mes = c.mes;
    mes(c.mes);
    // Entity 1's finalization entry is required for months 13 and 14.
    finalizacao(1);
    prompts.answers = {Answer::No};
    // On failure, the Memo1 lines are printed to show why the run refused.
    ASSERT_TRUE(g->ContasContabeis()) << testing::PrintToString(g->Memo1.Lines());
    const fs::path f = arquivo(c.arquivo);
    ASSERT_TRUE(fs::exists(f));
    EXPECT_EQ(testsupport::xsdProblemsOfFile(f, esquema(c.sufixo)), "");
    const std::string t = textoSalvo(f);
    // The trailing blank ensures the suffix ends the element name, for example
    // "<BalanceteContabilGeral_13 ".
    EXPECT_NE(t.find(std::string("<BalanceteContabilGeral") + c.sufixo + " "), std::string::npos);
    EXPECT_NE(t.find(std::string("REZERE_CONTASCONTABEIS") + c.sufixo + "_2013_A.XSD"), std::string::npos);
    EXPECT_NE(t.find(std::string("-ENCERRAMENTO-") + std::to_string(c.mes) + "-CONTA-CONTABIL<"), std::string::npos);
    // For closing months, REF is the plain number, "13" or "14".
    EXPECT_EQ(db().scalar("SELECT REF FROM PCASP_LOG WHERE TIPO_LANC = 'XML_CONTABIL'").asString(),
              std::to_string(c.mes));
}

// Month 13 is named "13º Encerramento Parcial" and month 14 "14º Encerramento Final".
INSTANTIATE_TEST_SUITE_P(
    Periodos, Encerramento,
    ::testing::Values(CasoEncerramento{"Parcial13", 13,
                                       "BALANCETE-ISOLADO_2013_13_13º Encerramento Parcial_CONTA-CONTABIL_A.XML",
                                       "_13"},
                      CasoEncerramento{"Final14", 14,
                                       "BALANCETE-ISOLADO_2013_14_14º Encerramento Final_CONTA-CONTABIL_A.XML",
                                       "_14"}),
    [](const auto& info) { return std::string(info.param.nome); });

// Months 1 to 13 keep all-zero rows; month 14 keeps them only for accounts
// the conta-corrente detail used (with their levels) and synthetic accounts
// whose journal accounts did not close to zero.
TEST_F(Escritor, Mes14DeixaDeForaContasZeradasSemUso) {
    g->Mes = 14;
    mes(14);
    // Zero rows for the synthetic accounts that the month-14 filter must judge.
    saldo(14, 1, "700000000", "0", "0", "0");
    saldo(14, 1, "710000000", "0", "0", "0");
    saldo(14, 1, "400000000", "0", "0", "0");
    saldo(14, 1, "800000000", "0", "0", "0");
    finalizacao(1);
    // Entity 1's conta-corrente detail uses 711110101, which keeps that account along with its
    // levels 700000000 and 710000000.
    db().execute("INSERT INTO ADP_CCR_BANCARIO (CODIGO, ENTIDADE_ZORV, MES, EXERC, CONTACONTABIL) "
                 "VALUES (0, 1, '14', '2013', '711110101')");
    // Another entity's detail does not count for this one.
    db().execute("INSERT INTO ADP_CCR_ANTECRECEITA (CODIGO, ENTIDADE_ZORV, MES, EXERC, CONTACONTABIL) "
                 "VALUES (0, 2, '14', '2013', '811110101')");
    // A credit of 5 on 411110000 does not close to zero, so its level 400000000 is kept.
    db().execute("INSERT INTO CONDIA_TCE (UG, BALCO, DATAE, IE, DEBIT, CREDI) VALUES (1, '411110000', ?, 4, 0, 5)",
                 {Date{2013, 6, 1}});
    // Debit 5 against credit 5 closes to zero, so 800000000 and 811110101 drop out. 200000000 and
    // 218810000, zero and unused, drop out as well.
    db().execute("INSERT INTO CONDIA_TCE (UG, BALCO, DATAE, IE, DEBIT, CREDI) VALUES (1, '811110101', ?, 4, 5, 5)",
                 {Date{2013, 6, 1}});
    prompts.answers = {Answer::No};
    ASSERT_TRUE(g->ContasContabeis());
    EXPECT_EQ(contasNoArquivo(arquivo("BALANCETE-ISOLADO_2013_14_14º Encerramento Final_CONTA-CONTABIL_A.XML")),
              (std::vector<std::string>{"111110100/10", "400000000/10", "411110000/10", "700000000/10",
                                        "710000000/10", "711110101/10"}));

    // Month 13 keeps every row.
    g->Mes = 13;
    // Month 13 has only the six rows from mes, and all of them stay, zero rows included.
    mes(13);
    prompts.answers = {Answer::No};
    ASSERT_TRUE(g->ContasContabeis());
    EXPECT_EQ(contasNoArquivo(arquivo("BALANCETE-ISOLADO_2013_13_13º Encerramento Parcial_CONTA-CONTABIL_A.XML"))
                  .size(),
              6u);
}

TEST_F(Escritor, EncerramentoSemFinalizacaoDaEntidadeERecusado) {
    g->Mes = 13;
    mes(13);
    // The check is made per entity, so a finalization under UG 2 does not count for entity 1.
    finalizacao(2);  // only another entity closed its journal
    EXPECT_FALSE(g->ContasContabeis());
    ASSERT_EQ(prompts.shown.size(), 1u);
    const std::string msg =
        "Não foi encontrado nenhum lançamento de finalização! Portanto não será possível calcular o balancete!";
    // The same text is shown once and logged, and lstArqs stays empty because no file was started.
    EXPECT_EQ(prompts.shown[0].text, msg);
    EXPECT_EQ(g->Memo1.Lines(), std::vector<std::string>{msg});
    EXPECT_TRUE(g->lstArqs().empty());
    EXPECT_TRUE(fs::is_empty(saida.path()));
    EXPECT_EQ(registros(), 0);
}

TEST_F(Escritor, FinalizacaoComEvento4002EscreveOAvisoESemArquivo) {
    g->Mes = 14;
    mes(14);
    finalizacao(1, "4.0.0.2");
    EXPECT_FALSE(g->ContasContabeis());
    ASSERT_EQ(g->Memo1.Lines().size(), 6u);
    // The block is six lines framed by two rules of 74 dashes.
    EXPECT_EQ(g->Memo1.Lines()[0], std::string(74, '-'));
    EXPECT_EQ(g->Memo1.Lines()[1], "ATENÇÃO: DEVIDO ALGUNS AJUSTES FEITOS PELO TCE-SP NOS BALANCETES DE FINALIZAÇÃO ");
    EXPECT_EQ(g->Memo1.Lines()[3], "SOLUÇÃO: FINALIZE O DIÁRIO E RECALCULE O BALANCETE DE VERIFICAÇÃO NOVAMENTE");
    EXPECT_EQ(g->Memo1.Lines()[5], g->Memo1.Lines()[0]);
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_TRUE(g->lstArqs().empty());
    EXPECT_TRUE(fs::is_empty(saida.path()));
}

// ---- the joint package ----------------------------------------------------------------

struct Conjunto : Escritor {
    void SetUp() override {
        Escritor::SetUp();
        // Package type 1 together with the class-wide BALANCETE_CONJUNTO flag selects the joint
        // file.
        g->TipoPacote = 1;
        TGeracaoMensal::BALANCETE_CONJUNTO = true;
        // Entity 3 has a budget row but no balances, so it is the entity reported as missing.
        empresa(3, "INSTITUTO DE PREVIDENCIA", 30);
        mes(3, 1);
        mes(3, 2);
        // Entity 2 gets second rows: a debit of 7 on 111110100 and a credit of 7 on 411110000,
        // which still balance.
        saldo(3, 2, "111110100", "0", "0", "7");
        saldo(3, 2, "411110000", "0", "7", "0");
    }
    const std::string nome = "BALANCETE-CONJUNTO_2013_03_Março_CONTA-CONTABIL_A.XML";
    // The missing-entity message, which ends in "!!!" plus a question when shown and in "." when
    // logged.
    const std::string falta =
        "Não foi encontrado os Lançamentos da Entidade 3-INSTITUTO DE PREVIDENCIA no Balancete, é necessário "
        "efetuar a importação do arquivo XML das Contas Contábeis referente ao Mês de Março";
};

TEST_F(Conjunto, ItemConsolidadoPrimeiroELinhaDaEntidadeQueFalta) {
    // No declines the recalculation, and Yes continues despite the missing entity.
    prompts.answers = {Answer::No, Answer::Yes};
    ASSERT_TRUE(g->ContasContabeis());
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[1].text, falta + "!!!\rDeseja continuar mesmo assim?");
    EXPECT_EQ(prompts.shown[1].defaultAnswer, Answer::No);
    // The logged message is followed by a blank line.
    EXPECT_EQ(g->Memo1.Lines(), (std::vector<std::string>{falta + ".", ""}));
    const fs::path f = arquivo(nome);
    EXPECT_EQ(testsupport::xsdProblemsOfFile(f, esquema()), "");
    // Each account: the consolidated item (code 0), then one per entity code,
    // an entity's two rows of one account summed.
    const std::vector<std::string> contas = contasNoArquivo(f);
    // Six accounts times three items each (consolidated 0, code 10, code 20) gives 18.
    ASSERT_EQ(contas.size(), 18u);
    EXPECT_EQ(std::vector<std::string>(contas.begin(), contas.begin() + 6),
              (std::vector<std::string>{"111110100/0", "111110100/10", "111110100/20", "200000000/0",
                                        "200000000/10", "200000000/20"}));
    const std::string t = textoSalvo(f);
    EXPECT_NE(t.find("<gen:TipoDocumento>BALANCETE-CONJUNTO-CONTA-CONTABIL</gen:TipoDocumento>"), std::string::npos);
    // 111110100 of entity 20: -150.50 + 17 - 20 = -153.50; consolidated -301 + 27 - 40 = -314.
    EXPECT_NE(t.find("<MovimentoDebito>27.00</MovimentoDebito>\n      <SaldoFinal>314.00</SaldoFinal>"),
              std::string::npos)
        << t;
    // Entity 20's debit of 17 is the 10 from mes plus the 7 from its second row, both summed into
    // one item.
    EXPECT_NE(t.find("<MovimentoDebito>17.00</MovimentoDebito>\n      <SaldoFinal>153.50</SaldoFinal>"),
              std::string::npos);
    EXPECT_EQ(registros(), 1);
}

TEST_F(Conjunto, NaoNaPerguntaDaEntidadeQueFaltaParaSemArquivo) {
    // No at the missing-entity question ends the run with no file and no log row, though Memo1
    // still gets the message.
    prompts.answers = {Answer::No, Answer::No};
    EXPECT_FALSE(g->ContasContabeis());
    EXPECT_FALSE(fs::exists(arquivo(nome)));
    EXPECT_EQ(g->Memo1.Lines(), (std::vector<std::string>{falta + ".", ""}));
    EXPECT_EQ(registros(), 0);
}

// Without any balance of the month the parameter row's entity is
// calculated and the missing entities reported as a whole.
TEST_F(Conjunto, SemSaldosDoMesCalculaEAvisaDasEntidades) {
    // April has no balances, so it is calculated without asking, and the only prompt is the
    // entities question.
    g->Mes = 4;
    prompts.answers = {Answer::No};
    EXPECT_FALSE(g->ContasContabeis());
    const std::string t =
        "Não foi encontrado os Lançamentos das Entidades no Balancete, é necessário efetuar a importação do "
        "arquivo XML das Contas Contábeis referente ao Mês de Abril";
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, t + "!!!\rDeseja continuar mesmo assim?");
    // The whole-set wording is logged without the blank line that follows the per-entity message.
    EXPECT_EQ(g->Memo1.Lines(), std::vector<std::string>{t + "."});
    EXPECT_TRUE(fs::is_empty(saida.path()));
}

// An entity extinct before the period's start is not asked for: January
// starts on its 2nd day, so one extinct on the 1st is left out.
TEST_F(Conjunto, EntidadeExtintaAntesDoInicioDoPeriodoNaoEExigida) {
    g->Mes = 1;
    mes(1, 1);
    mes(1, 2);
    // Extinct on January 1, before the period starts on the 2nd, so entity 3 is not required and
    // the run succeeds without a second question.
    db().execute("UPDATE TABEMPRESA SET DATA_EXT = ? WHERE EMPRESA = 3", {Date{2013, 1, 1}});
    prompts.answers = {Answer::No};
    EXPECT_TRUE(g->ContasContabeis());
    EXPECT_TRUE(g->Memo1.empty());
    // Extinct on the 2nd, entity 3 is required again. The second No stops the run, which logs the
    // message and a blank line.
    db().execute("UPDATE TABEMPRESA SET DATA_EXT = ? WHERE EMPRESA = 3", {Date{2013, 1, 2}});
    prompts.answers = {Answer::No, Answer::No};
    EXPECT_FALSE(g->ContasContabeis());
    EXPECT_EQ(g->Memo1.Lines().size(), 2u);
}

// The joint file reads the month's balances as one view from the moment the
// calculation is done: another program loading the missing entity's file
// while the run waits on its question is wholly out of the file, rows and
// totals alike.
struct PerguntaQueCarrega : ScriptedPrompts {
    // Runs once, just before the missing-entity question is answered, then clears itself so later
    // questions do not run it again.
    std::function<void()> aoPerguntar;
    plat::Answer ask(const std::string& caption, const std::string& text, plat::Icon icon, plat::Buttons buttons,
                     plat::Answer defaultAnswer) override {
        if (aoPerguntar && text.find("Deseja continuar mesmo assim?") != std::string::npos) {
            aoPerguntar();
            aoPerguntar = nullptr;
        }
        return ScriptedPrompts::ask(caption, text, icon, buttons, defaultAnswer);
    }
};

TEST_F(Conjunto, CargaDeOutraEntidadeDuranteAGeracaoFicaForaDoArquivo) {
    PerguntaQueCarrega pergunta;
    // A second connection with the same parameters commits on its own, as another program would.
    plat::Database outro = plat::Database::attach(db().params());
    bool carregou = false;
    pergunta.aoPerguntar = [&] {
        plat::Transaction t = outro.startTransaction();
        for (const char* balco : {"111110100", "411110000"})
            outro.execute("INSERT INTO CONPLA_TCE_MES (MES, UG, BALCO, SALDO_INICIAL, CREDI, DEBIT, SALDO_FINAL) "
                          "VALUES (3, 3, ?, 0, 1, 1, 0)",
                          {balco});
        t.commit();
        carregou = true;
    };
    pergunta.answers = {Answer::No, Answer::Yes};
    ASSERT_TRUE(g->ContasContabeis());
    ASSERT_TRUE(carregou);
    const std::vector<std::string> contas = contasNoArquivo(arquivo(nome));
    // The late rows of entity 3 are absent from the file: still 18 items and no code 30.
    EXPECT_EQ(contas.size(), 18u);
    for (const std::string& c : contas) EXPECT_EQ(c.find("/30"), std::string::npos) << c;
    // The rows did reach the database; only the file ignores them.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM CONPLA_TCE_MES WHERE MES = 3 AND UG = 3").asInt(), 2);
}

// By decision, the joint file as the isolated one: a cancel confirmed among
// the rows writes no file, so a complete earlier file of the month is never
// replaced by a partial one the collector would send.
TEST_F(Conjunto, CancelarNoMeioDasLinhasNaoGravaEMantemOArquivoAntigo) {
    testsupport::writeFile(arquivo(nome), "ANTIGO");
    progresso.cancelAt = {4};  // poll 1 the cancel point, then one per row
    // The answers are: No to recalculation, Yes to continuing without entity 3, and Yes to
    // confirming the cancel.
    prompts.answers = {Answer::No, Answer::Yes, Answer::Yes};
    EXPECT_FALSE(g->ContasContabeis());
    EXPECT_EQ(prompts.shown.back().text, "Cancelar?");
    EXPECT_EQ(testsupport::readFile(arquivo(nome)), "ANTIGO");
    // Only the old file remains in the folder, and no partial or temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(saida.path()), fs::directory_iterator()), 1);
    EXPECT_EQ(registros(), 0);
}

// ---- cancel and failures -------------------------------------------------------------

TEST_F(Escritor, CancelarNoMeioDasLinhasNaoGravaEMantemOArquivoAntigo) {
    mes(3);
    const fs::path f = arquivo("BALANCETE-ISOLADO_2013_03_Março_CONTA-CONTABIL_A.XML");
    testsupport::writeFile(f, "ANTIGO");
    // Cancelling at poll 3 stops the run on the second row.
    progresso.cancelAt = {3};  // poll 1 the cancel point, then one per row
    // No declines recalculation, and Yes confirms the cancel.
    prompts.answers = {Answer::No, Answer::Yes};
    EXPECT_FALSE(g->ContasContabeis());
    EXPECT_EQ(prompts.shown.back().text, "Cancelar?");
    EXPECT_EQ(testsupport::readFile(f), "ANTIGO");
    EXPECT_EQ(registros(), 0);
    EXPECT_TRUE(progresso.requested());  // left for the driver to see
}

// A cancel confirmed during the recalculation: no file and nothing in the
// error log; declined, the month still lacks its new balances and says so.
TEST_F(Escritor, CancelarDuranteORecalculo) {
    mes(3);
    db().execute("INSERT INTO CONDIA_TCE (UG, BALCO, DATAE, IE, DEBIT, CREDI) VALUES (1, '111110100', ?, 4, 75, 0)",
                 {Date{2013, 3, 10}});
    // Poll 2 falls inside the recalculation.
    progresso.cancelAt = {2};
    prompts.answers = {Answer::Yes, Answer::Yes};
    EXPECT_FALSE(g->ContasContabeis());
    EXPECT_EQ(prompts.shown.back().text, "Cancelar?");
    // A confirmed cancel logs nothing.
    EXPECT_TRUE(g->Memo1.empty());
    EXPECT_TRUE(fs::is_empty(saida.path()));

    // The cancel request and the poll count are reset, so the second run polls from the start.
    progresso.clearCancel();
    progresso.polls = 0;
    // Yes recalculates, and No declines the cancel question; the month is then reported as not
    // calculated.
    prompts.answers = {Answer::Yes, Answer::No};
    EXPECT_FALSE(g->ContasContabeis());
    EXPECT_EQ(g->Memo1.Lines(), std::vector<std::string>{"O balancete do mês de Março não foi calculado."});
    EXPECT_TRUE(fs::is_empty(saida.path()));
    EXPECT_EQ(registros(), 0);
}

TEST_F(Escritor, ConsultaDasLinhasQueFalhaNaoGravaArquivo) {
    mes(3);
    // Synthetic rows, outside the totals, whose sum per account overflows.
    db().execute(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 200) DO BEGIN "
        "INSERT INTO CONPLA_TCE_MES (MES, UG, BALCO, SALDO_INICIAL, CREDI, DEBIT, SALDO_FINAL) "
        "VALUES (3, 1, '100000000', 900000000000000.00, 0, 0, 0); I = I + 1; END END");
    prompts.answers = {Answer::No};
    EXPECT_FALSE(g->ContasContabeis());
    EXPECT_TRUE(fs::is_empty(saida.path()));
    ASSERT_EQ(g->Memo1.Lines().size(), 1u);
    // The single Memo1 line starts with "ERRO: ".
    EXPECT_EQ(g->Memo1.Lines()[0].rfind("ERRO: ", 0), 0u);
    // The failure is recorded on the last file entry rather than raised.
    EXPECT_EQ(g->lstArqs().back().estado, ESTADO_DADOS_INCORRETOS);
    EXPECT_EQ(registros(), 0);
}

TEST_F(Escritor, GravacaoQueFalhaAvisaDoColetorEMantemOArquivoAntigo) {
    mes(3);
    const fs::path f = arquivo("BALANCETE-ISOLADO_2013_03_Março_CONTA-CONTABIL_A.XML");
    testsupport::writeFile(f, "ANTIGO");
    prompts.answers = {Answer::No};

    // A folder nothing can be written to, not even by the superuser.
    const testsupport::PastaImutavel imutavel(saida.str());
    // Converts to false when the file system cannot mark the folder immutable.
    if (!imutavel) GTEST_SKIP() << "the file system takes no immutable folders";
    const bool gravou = g->ContasContabeis();
    EXPECT_FALSE(gravou);
    EXPECT_EQ(testsupport::readFile(f), "ANTIGO");
    ASSERT_GE(prompts.shown.size(), 3u);
    // The second prompt, after the recalculation question, points to the collector holding the
    // file.
    EXPECT_EQ(prompts.shown[1].text,
              "Verifique se o coletor rezere esteja sendo executado! Feche-o e tente novamente!");
    EXPECT_EQ(prompts.shown[1].caption, "Atenção");
    ASSERT_EQ(g->Memo1.Lines().size(), 1u);
    // The write failure is logged once with the "ERRO: " prefix, and the old file is kept.
    EXPECT_EQ(g->Memo1.Lines()[0].rfind("ERRO: ", 0), 0u);
    EXPECT_EQ(g->lstArqs().back().estado, ESTADO_DADOS_INCORRETOS);
    EXPECT_EQ(registros(), 0);
}

TEST_F(Escritor, SemMesEscolhidoAvisaENaoFazNada) {
    // Month 0 is rejected before any query, so only the reference-month prompt appears.
    g->Mes = 0;
    EXPECT_FALSE(g->ContasContabeis());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "Informe o mês de referência!");
    EXPECT_TRUE(g->lstArqs().empty());
    EXPECT_TRUE(fs::is_empty(saida.path()));
}

}  // namespace
}  // namespace contas_contabeis_teste
