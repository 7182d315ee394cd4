/*
 * Tests reenvio_entidade::Cadastros, the writer behind the re-send window. From a month index and
 * an admitted entity it gathers the rows of each register table marked for that month and writes
 * one XML file into the configured folder. It also fills a log of LinhaLog rows and the progress
 * counters, and reports through scripted prompts and a recording Progress. The fixture seeds four
 * entities and one budget row and writes the configuration file, and a helper inserts loaded rows
 * table by table. The cases cover a golden file, a month with no marks, the closing month,
 * failures that must leave an earlier file intact, non-numeric fields, a missing SIAFI code, bad
 * folders, the checks before writing, entity admission and the lookup query.
 */
#include "loading/CadastrosReenvio.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "app/dm.h"
#include "app/salva_xml.h"
#include "app/trata_erro.h"
#include "platform/progress.h"
#include "platform/win1252.h"
#include "support/instalacao.h"
#include "support/scripted_prompts.h"
#include "support/texto_salvo.h"
#include "support/xsd.h"

namespace reenvio_entidade_teste {
namespace {

namespace fs = std::filesystem;
using plat::Date;
using plat::Value;
using reenvio_entidade::Cadastros;
using reenvio_entidade::LinhaLog;
using testsupport::ScriptedPrompts;

// The golden files live beside the tests, under loading/golden.
const fs::path kGolden = fs::path(REZERE_TESTS_DIR) / "loading" / "golden";

fs::path esquema() { return testsupport::testSchema("model/monthly/xsd/cadastroscontabeis_reenvio.xsd"); }

using testsupport::textoSalvo;

// The wait panel's steps, as a list of texts.
struct EsperaGravada : plat::Progress {
    std::vector<std::string> passos;
    int abertos = 0;
    void beginStep(const std::string& t) override {
        passos.push_back(t);
        ++abertos;
    }
    void endStep() noexcept override { --abertos; }
};

std::string siafi(const std::string& codigo) {
    std::string s = "SAO PAULO DO TESTE - SP";
    // "SAO PAULO DO TESTE - SP" has 23 characters, so 6 blanks are added before the code.
    s.resize(29, ' ');  // the code starts at character 30
    return s + codigo;
}

struct ReenvioEntidade : ::testing::Test {
    ScriptedPrompts prompts;
    EsperaGravada espera;
    testsupport::Instalacao inst;
    testsupport::TempDir saida;

    void SetUp() override {
        inst.cliente();
        ini(saida.str() + "/", siafi("7107"));
        // Entity 1, of type 1, is the municipality. Entity 3 has GERA_REZERE 'N', 4 leaves it null
        // and 5 has 'S'.
        db().execute("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODREZERE, TIPO) VALUES (1, 'PREFEITURA', 10, 1)");
        db().execute(
            "INSERT INTO TABEMPRESA (EMPRESA, NOME, CODREZERE, TIPO, GERA_REZERE) VALUES (3, 'INSTITUTO', 30, 2, 'N')");
        db().execute("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODREZERE, TIPO) VALUES (4, 'AUTARQUIA', 40, 2)");
        db().execute(
            "INSERT INTO TABEMPRESA (EMPRESA, NOME, CODREZERE, TIPO, GERA_REZERE) VALUES (5, 'CAMARA', 50, 2, 'S')");
        // Entity 3 has budget data, so the entity list gives its code; 4 has none.
        db().execute(
            "INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, CODLO, EXTRA) "
            "VALUES (1, 3, '01', '02', '03', '010203', 'N')");
    }
    plat::Database& db() { return inst.db(); }

    // Writes the section header, DIR2013 and SIAFI_CODIGO with CRLF endings. Callers pass the
    // folder with a trailing slash, or an empty string to leave it undefined.
    void ini(const std::string& pasta, const std::string& codigo) {
        testsupport::writeFile(inst.dir() / "REZERE.INI", "[12.345.678/0001-90]\r\nDIR2013=" + pasta +
                                                              "\r\nSIAFI_CODIGO=" + codigo + "\r\n");
    }

    // One loaded register row: its table, entity, mark and columns.
    void linha(const std::string& tabela, int entidade, const Value& reenvio, const std::string& colunas,
               const plat::Params& valores) {
        // The parameters are the entity, then the mark, then the caller's values in column order.
        // One "?" is appended for each value, so columns and values must match in count.
        plat::Params p{entidade, reenvio};
        p.insert(p.end(), valores.begin(), valores.end());
        std::string marcas;
        for (size_t i = 0; i < valores.size(); ++i) marcas += ",?";
        // CODIGO, ENTIDADE_REZERE, month '02' and exercise '2013' are fixed. Rows are therefore
        // picked by their REENVIO mark, not by their own month.
        db().execute("INSERT INTO " + tabela + " (CODIGO, ENTIDADE_ZORV, ENTIDADE_REZERE, MES, EXERC, REENVIO, " +
                         colunas + ") VALUES (0, ?, 0, '02', '2013', ?" + marcas + ")",
                     p);
    }

    // A row of every kind for entity 3 in March, with the type codes, both
    // FUNDEB forms and blank optional columns; beside them rows of another
    // entity for March and of entity 3 for another month or none.
    void marcoDaEntidade3() {
        const char* apl = "FIXO, VARIAVEL, FUNDEB, NOME, OPERACAO";
        linha("ADP_CAD_APLICACAO", 3, "03", apl, {"110", "0", "N", "GERAL", "INCLUSAO"});
        // The second application row leaves FUNDEB null, beside the first with 'N'.
        linha("ADP_CAD_APLICACAO", 3, "03", apl, {"264", "1", Value(), "FUNDEB 60% ÁREA", "ALTERACAO"});
        // The decoys have a mark for another entity, a mark for May and no mark at all. None of
        // them may reach the March file of entity 3.
        linha("ADP_CAD_APLICACAO", 4, "03", apl, {"999", "9", "N", "DE OUTRA ENTIDADE", "INCLUSAO"});
        linha("ADP_CAD_APLICACAO", 3, "05", apl, {"998", "9", "N", "DE OUTRO MES", "INCLUSAO"});
        linha("ADP_CAD_APLICACAO", 3, Value(), apl, {"997", "9", "N", "SEM MARCA", "INCLUSAO"});
        // The bank row mixes a blank DV, a null DV and an empty application code.
        linha("ADP_CAD_BANCARIO", 3, "03",
              "CODIGOBANCO, CODIGOAGENCIA, DVCODIGOAGENCIA, NOMEAGENCIA, CONTACORRENTE, DVCONTACORRENTE, "
              "TIPOCONTACORRENTE, NOMECONTACORRENTE, CODFONTEREC, CODIGOAPLICACAO, OPERACAO",
              {"001", "00270", " ", "AGENCIA CENTRO", "309551", Value(), "1", "RPPS", "01", "", "INCLUSAO"});
        const char* forn = "TIPO, NUMERO, NOME, LOGRADOURO, BAIRRO, CIDADE, UF, CEP, FORNECIMENTO, OPERACAO";
        linha("ADP_CAD_FORNECEDOR", 3, "03", forn,
              {"01", "12345678000199", "D'ÁVILA & FILHOS", "", Value(), "TUPA", "SP", " ", "SERVICOS", "INCLUSAO"});
        // Supplier type "05" is an identification other than "03", with every address column
        // empty.
        linha("ADP_CAD_FORNECEDOR", 3, "03", forn,
              {"05", "77", "SEGURADO", "", "", "", "", "", "", "INCLUSAO"});
        linha("ADP_CAD_FORNECEDOR", 4, "03", forn,
              {"01", "99999999000199", "DE OUTRA ENTIDADE", "", "", "", "", "", "", "INCLUSAO"});
        linha("ADP_CAD_GENERICA", 3, "03", "TIPO, NUMERO, NOME, OPERACAO",
              {"09", "4711", "CONDOMINIO ED. SOL", "INCLUSAO"});
        const char* hist = "NUMERO, ANO, UO, UE, NUMEROCONTRATO, ANOCONTRATO, HISTORICO, OPERACAO";
        linha("ADP_CAD_HISTORICO", 3, "03", hist,
              {"15", "2013", "9", "901", "0046", "2013", "CONSULTORIA ATUARIAL", "INCLUSAO"});
        // The second commitment history has null units and a blank contract number and year.
        linha("ADP_CAD_HISTORICO", 3, "03", hist, {"16", "2013", Value(), Value(), "", " ", "PENSOES", "INCLUSAO"});
        linha("ADP_CAD_CONVENIOINICIAL", 3, "03",
              "NUMEROCONVENIO, ANOCONVENIO, TIPOCONVENIO, ORGAOCONCEDENTE, FONTERECURSO, CODIGOAPLICACAO, "
              "TIPODOCUMENTO, NUMERODOCUMENTO, TIPOLEGISLACAO, NUMEROLEGISLACAO, NUMEROPROCESSOORGAO, "
              "DATAASSINATURA, DATATERMINIO, OBJETO, OPERACAO",
              {"007/2012", "2012", "2", "MINISTERIO", "05", "802001", "02", "12345678901", "1", "321/2012", "7/2013",
               "2013-03-05", "2014-03-05", "MODERNIZACAO", "INCLUSAO"});
        linha("ADP_CAD_CONTRATOINICIAL", 3, "03",
              "NUMEROCONTRATO, ANOCONTRATO, TIPOCONTRATACAO, TIPODOCUMENTO, NUMERODOCUMENTO, "
              "NUMEROPROCESSOORGAO, OBJETO, DATAASSINATURA, DATATERMINO, OPERACAO",
              {"0046", "2013", "1", "03", "4712", "46/2013", "LIMPEZA", "2013-03-01", "2013-12-31", "INCLUSAO"});
        const char* ad = "NUMEROTERMO, ANOEMISSAO, NUMEROCONVENIO, ANOCONVENIO, DESCRICAOALTERACAO, DATAASSINATURA, OPERACAO";
        linha("ADP_CAD_ADCONVENIO", 3, "03", ad,
              {"01", "2013", "007/2012", "2012", "PRORROGACAO DE PRAZO", "2013-03-20", "INCLUSAO"});
        linha("ADP_CAD_ADCONTRATO", 3, "03", ad,
              {"02", "2013", "0046", "2013", "ACRESCIMO DE 25%", "2013-03-21", "ALTERACAO"});
    }

    // Sets up Cadastros as the window would: a zero-based month index, the same text for the edit
    // box and the chosen entity, and a label used in the final message. Missing fields are not
    // re-derived from the database here.
    Cadastros escritor(int mes, const std::string& entidade, const std::string& label = "") {
        Cadastros c(inst.dm(), prompts, espera);
        c.mesIndice = mes;
        c.editempresa = entidade;
        c.Entidade = entidade;
        c.labelempresa = label;
        return c;
    }
    // The month part is the text from the month list, for example "Março" for index 2.
    fs::path arquivo(const std::string& entidade, const std::string& mes) {
        return saida / ("CadastrosContabeis_A_Reenvio_entidade_zorv_" + entidade + "_2013_" + mes + ".XML");
    }
};

// Flattens the log into "descricao regs estado" lines, for example "CodigoAplicacao 2 1".
std::vector<std::string> regs(const std::vector<LinhaLog>& log) {
    std::vector<std::string> r;
    for (const LinhaLog& l : log) r.push_back(l.descricao + " " + l.regs + " " + std::to_string(l.estado));
    return r;
}

TEST_F(ReenvioEntidade, MarcoDaEntidadeTresComoOArquivoEscritoAMao) {
    marcoDaEntidade3();
    Cadastros c = escritor(2, "3", "3 INSTITUTO");
    ASSERT_TRUE(c.btngerarClick()) << (prompts.shown.empty() ? "" : prompts.last().text);

    const fs::path f = arquivo("3", "Março");
    EXPECT_EQ(c.arquivo, f.string());
    const fs::path golden = kGolden / "reenvio_entidade_3_marco.xml";
    const std::string texto = textoSalvo(f);
    // With REZERE_GRAVA_GOLDEN set, the golden file is rewritten from this run before the
    // comparison.
    if (std::getenv("REZERE_GRAVA_GOLDEN")) testsupport::writeFile(golden, texto);
    EXPECT_EQ(texto, testsupport::readFile(golden));
    EXPECT_EQ(testsupport::xsdProblemsOfFile(f, esquema()), "");

    // The decoys are left out, so there are two applications, two suppliers and two commitment
    // histories. Each other kind has one row, and every log row ends in state 1.
    EXPECT_EQ(regs(c.lstArqs),
              (std::vector<std::string>{"Descritor 1 1", "CodigoAplicacao 2 1", "DomicilioBancario 1 1",
                                        "CredorFornecedorDevedor 2 1", "InscricaoGenerica 1 1",
                                        "HistoricoEmpenho 2 1", "ConvenioInicial 1 1", "ContratoInicial 1 1",
                                        "TermosAditivosConvenio 1 1", "TermosAditivosContrato 1 1"}));
    for (const LinhaLog& l : c.lstArqs) EXPECT_EQ(l.nome, f.filename().string());
    // Both the progress value and its maximum end at 11.
    EXPECT_EQ(c.progtotal, 11);
    EXPECT_EQ(c.progtotalMax, 11);
    // Saving is the only wait step, and it is closed again.
    EXPECT_EQ(espera.passos, std::vector<std::string>{"Salvando Arquivo..."});
    EXPECT_EQ(espera.abertos, 0);
    EXPECT_EQ(prompts.texts(), (std::vector<std::string>{
                                   reenvio_entidade::MSG_SUCESSO,
                                   "O ARQUIVO DEVERÁ SER ENVIADO PELO USUÁRIO REZERE DA ENTIDADE 3 INSTITUTO!!!"}));
}

// An entity that the entity list lacks is written with code 0; a month
// without marks gives the descriptor alone.
TEST_F(ReenvioEntidade, MesSemMarcasDaOSoDescritor) {
    // Entity 4 has no DESDIS row, so its code is written as 0. Index 3 is April, for which nothing
    // is marked. The file then has no ListaCadastros, the document closes right after the
    // descriptor, and every kind logs 0 records in state 1.
    marcoDaEntidade3();
    Cadastros c = escritor(3, "4");
    ASSERT_TRUE(c.btngerarClick());
    const std::string texto = textoSalvo(arquivo("4", "Abril"));
    EXPECT_EQ(texto.find("ListaCadastros"), std::string::npos) << texto;
    EXPECT_NE(texto.find("<gen:Entidade>0</gen:Entidade>"), std::string::npos) << texto;
    EXPECT_NE(texto.find("</Descritor>\n</CadastrosContabeis>"), std::string::npos) << texto;
    EXPECT_EQ(testsupport::xsdProblemsOfFile(arquivo("4", "Abril"), esquema()), "");
    EXPECT_EQ(regs(c.lstArqs), (std::vector<std::string>{
                                   "Descritor 1 1", "CodigoAplicacao 0 1", "DomicilioBancario 0 1",
                                   "CredorFornecedorDevedor 0 1", "InscricaoGenerica 0 1", "HistoricoEmpenho 0 1",
                                   "ConvenioInicial 0 1", "ContratoInicial 0 1", "TermosAditivosConvenio 0 1",
                                   "TermosAditivosContrato 0 1"}));
}

// Index 12 selects the mark "13", so December's row marked "12" stays out. The file name keeps the
// trailing blank of "13º Encerramento ".
TEST_F(ReenvioEntidade, EncerramentoSelecionaTrezeENomeiaOArquivoComOBranco) {
    linha("ADP_CAD_GENERICA", 3, "13", "TIPO, NUMERO, NOME, OPERACAO", {"09", "1", "DO ENCERRAMENTO", "INCLUSAO"});
    linha("ADP_CAD_GENERICA", 3, "12", "TIPO, NUMERO, NOME, OPERACAO", {"09", "2", "DE DEZEMBRO", "INCLUSAO"});
    Cadastros c = escritor(12, "3");
    ASSERT_TRUE(c.btngerarClick());
    const fs::path f = saida / "CadastrosContabeis_A_Reenvio_entidade_zorv_3_2013_13º Encerramento .XML";
    ASSERT_TRUE(fs::exists(f));
    const std::string texto = textoSalvo(f);
    EXPECT_NE(texto.find("DO ENCERRAMENTO"), std::string::npos);
    EXPECT_EQ(texto.find("DE DEZEMBRO"), std::string::npos);
}

// A run that fails while filling leaves the earlier file as it was and marks
// the row it failed in; so does one whose file cannot be written.
struct CasoFalha {
    const char* nome;
    const char* numeroConvenio;  // into the initial agreement
    // When true, DIR2013 points below the regular file "bloqueio", so the output file cannot be
    // created there.
    bool pastaEhArquivo;         // the folder is a file
    std::vector<std::string> mensagens;
};
void PrintTo(const CasoFalha& c, std::ostream* os) { *os << c.nome; }

struct ReenvioFalha : ReenvioEntidade, ::testing::WithParamInterface<CasoFalha> {};

TEST_P(ReenvioFalha, MantemOArquivoAnterior) {
    const CasoFalha& caso = GetParam();
    // A valid generic row comes first, so the failure happens after some output has already been
    // built.
    linha("ADP_CAD_GENERICA", 3, "03", "TIPO, NUMERO, NOME, OPERACAO", {"09", "1", "NOVO", "INCLUSAO"});
    linha("ADP_CAD_CONVENIOINICIAL", 3, "03", "NUMEROCONVENIO, ANOCONVENIO, TIPODOCUMENTO, OPERACAO",
          {caso.numeroConvenio, "2013", "01", "INCLUSAO"});
    fs::path anterior = arquivo("3", "Março");
    if (caso.pastaEhArquivo) {
        anterior = saida / "bloqueio";
        ini(anterior.string() + "/", siafi("7107"));
    }
    // The earlier content is "ANTIGO", either in the March file itself or in the blocking file. It
    // must read the same after the failed run.
    testsupport::writeFile(anterior, "ANTIGO");
    const std::string antigo = testsupport::readFile(anterior);
    Cadastros c = escritor(2, "3");
    EXPECT_FALSE(c.btngerarClick());
    EXPECT_EQ(testsupport::readFile(anterior), antigo);
    // The case's own messages come first, then one final warning with caption "Atenção".
    ASSERT_EQ(prompts.shown.size(), caso.mensagens.size() + 1);
    for (size_t i = 0; i < caso.mensagens.size(); ++i) EXPECT_EQ(prompts.shown[i].text, caso.mensagens[i]);
    EXPECT_EQ(prompts.last().caption, "Atenção");
    EXPECT_EQ(prompts.last().icon, plat::Icon::Warning);
    EXPECT_EQ(c.lstArqs.back().estado, reenvio_entidade::ESTADO_FALHOU);
    // A failure while filling stops at ConvenioInicial. A write failure comes after every kind is
    // filled, so the last row is TermosAditivosContrato.
    EXPECT_EQ(c.lstArqs.back().descricao, caso.pastaEhArquivo ? "TermosAditivosContrato" : "ConvenioInicial");
    EXPECT_EQ(espera.abertos, 0);
}

// An empty number and a letters-only number fail while filling. "7/2013" fills correctly, but the
// folder is a file.
INSTANTIATE_TEST_SUITE_P(
    Casos, ReenvioFalha,
    ::testing::Values(CasoFalha{"ConvenioSemNumero", "", false, {}},
                      CasoFalha{"ConvenioSoComLetras", "ABC", false, {}},
                      CasoFalha{"PastaOcupadaPorUmArquivo", "7/2013", true, {reenvio_entidade::MSG_COLETOR}}),
    [](const auto& info) { return std::string(info.param.nome); });

// The message names the field that holds no number, in Portuguese.
TEST_F(ReenvioEntidade, CampoSemNumeroDizQualCampo) {
    struct Caso {
        const char* tabela;
        const char* colunas;
        plat::Params valores;
        const char* mensagem;
    };
    // The third number has 20 digits and is larger than any 64-bit integer, so it also counts as
    // not a number. The message names the column and the register kind and quotes the value.
    const Caso casos[] = {
        {"ADP_CAD_CONVENIOINICIAL",
         "NUMEROCONVENIO, ANOCONVENIO, TIPODOCUMENTO, OPERACAO",
         {"", "2013", "01", "INCLUSAO"},
         "O campo NUMEROCONVENIO de ConvenioInicial não é um número: ''"},
        {"ADP_CAD_CONTRATOINICIAL",
         "NUMEROCONTRATO, ANOCONTRATO, TIPODOCUMENTO, OPERACAO",
         {"A/B", "2013", "01", "INCLUSAO"},
         "O campo NUMEROCONTRATO de ContratoInicial não é um número: 'A/B'"},
        {"ADP_CAD_ADCONTRATO",
         "NUMEROTERMO, NUMEROCONVENIO, ANOCONVENIO, OPERACAO",
         {"1", "99999999999999999999", "2013", "INCLUSAO"},
         "O campo NUMEROCONVENIO de TermosAditivosContrato não é um número: '99999999999999999999'"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tabela);
        // The table is emptied before and after each case so that only its own row is read. The
        // prompts are cleared so that last() belongs to this case.
        db().execute(std::string("DELETE FROM ") + c.tabela);
        linha(c.tabela, 3, "03", c.colunas, c.valores);
        prompts.shown.clear();
        Cadastros e = escritor(2, "3");
        EXPECT_FALSE(e.btngerarClick());
        EXPECT_EQ(prompts.last().text, c.mensagem);
        // A refused field leaves no March file behind.
        EXPECT_FALSE(fs::exists(arquivo("3", "Março")));
        db().execute(std::string("DELETE FROM ") + c.tabela);
    }
}

// Without the SIAFI code nothing is written and the log stays empty.
struct CasoSiafi {
    const char* nome;
    bool semIni;
    const char* codigo;
};
void PrintTo(const CasoSiafi& c, std::ostream* os) { *os << c.nome; }

struct ReenvioSemSiafi : ReenvioEntidade, ::testing::WithParamInterface<CasoSiafi> {};

// The SIAFI code is missing in three ways: no configuration file, a line holding only the
// 29-character padded name, or an empty value. The check comes before anything else, so there is
// one warning, no log, no file and no wait step.
TEST_P(ReenvioSemSiafi, AvisaENaoEscreve) {
    marcoDaEntidade3();
    if (GetParam().semIni) fs::remove(inst.dir() / "REZERE.INI");
    else ini(saida.str() + "/", GetParam().codigo);
    Cadastros c = escritor(2, "3");
    EXPECT_FALSE(c.btngerarClick());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.last().text, reenvio_entidade::MSG_SEM_SIAFI);
    EXPECT_EQ(prompts.last().caption, "Atenção");
    EXPECT_EQ(prompts.last().icon, plat::Icon::Warning);
    EXPECT_TRUE(c.lstArqs.empty());
    EXPECT_TRUE(fs::is_empty(saida.path()));
    EXPECT_TRUE(espera.passos.empty());
}

// "CodigoEmBranco" is the name padded to 29 characters with nothing after it, so no code starts at
// character 30.
INSTANTIATE_TEST_SUITE_P(Casos, ReenvioSemSiafi,
                         ::testing::Values(CasoSiafi{"SemArquivoDeConfiguracao", true, ""},
                                           CasoSiafi{"CodigoEmBranco", false, "SAO PAULO DO TESTE - SP       "},
                                           CasoSiafi{"ChaveVazia", false, ""}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(ReenvioEntidade, PastaInexistenteAvisaDoColetorEDizOErro) {
    // The folder does not exist. The writer must report the collector message, then an error
    // naming the path, and must not create the folder.
    ini((saida / "nao_existe").string() + "/", siafi("7107"));
    Cadastros c = escritor(2, "3");
    EXPECT_FALSE(c.btngerarClick());
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[0].text, reenvio_entidade::MSG_COLETOR);
    EXPECT_NE(prompts.shown[1].text.find("nao_existe"), std::string::npos) << prompts.shown[1].text;
    EXPECT_FALSE(fs::exists(saida / "nao_existe"));
    EXPECT_EQ(c.lstArqs.back().estado, reenvio_entidade::ESTADO_FALHOU);
}

TEST_F(ReenvioEntidade, PastaNaoDefinidaNaoGravaNaPastaDoPrograma) {
    // With DIR2013 empty the writer refuses to fall back to any other folder. It shows the
    // collector message and then the no-folder message.
    ini("", siafi("7107"));
    Cadastros c = escritor(2, "3");
    EXPECT_FALSE(c.btngerarClick());
    EXPECT_EQ(prompts.texts(),
              (std::vector<std::string>{reenvio_entidade::MSG_COLETOR, reenvio_entidade::MSG_SEM_PASTA}));
    EXPECT_FALSE(fs::exists(c.arquivo));
}

struct CasoVerificacao {
    const char* nome;
    // -1 means no month is chosen, as the month list reports before a choice.
    int mes;
    const char* edit;
    const char* entidade;
    const char* mensagem;
};
void PrintTo(const CasoVerificacao& c, std::ostream* os) { *os << c.nome; }

struct ReenvioVerificacao : ReenvioEntidade, ::testing::WithParamInterface<CasoVerificacao> {};

TEST_P(ReenvioVerificacao, RecusaAntesDeEscrever) {
    // The chosen entity is set apart from the edit text, as the window leaves it empty after a
    // refused number.
    Cadastros c = escritor(GetParam().mes, GetParam().edit);
    c.Entidade = GetParam().entidade;
    EXPECT_FALSE(c.btngerarClick());
    EXPECT_EQ(prompts.texts(), std::vector<std::string>{GetParam().mensagem});
    EXPECT_TRUE(c.lstArqs.empty());
    EXPECT_TRUE(fs::is_empty(saida.path()));
}

// The month is checked before the entity, so a case lacking both shows only the no-month message.
// A blank text and an unknown number "7" both give the no-entity message.
INSTANTIATE_TEST_SUITE_P(
    Casos, ReenvioVerificacao,
    ::testing::Values(CasoVerificacao{"SemMes", -1, "3", "3", reenvio_entidade::MSG_SEM_MES},
                      CasoVerificacao{"SemMesNemEntidade", -1, "", "", reenvio_entidade::MSG_SEM_MES},
                      CasoVerificacao{"EntidadeEmBranco", 2, "  ", "", reenvio_entidade::MSG_SEM_ENTIDADE},
                      CasoVerificacao{"EntidadeNaoAceita", 2, "7", "", reenvio_entidade::MSG_SEM_ENTIDADE}),
    [](const auto& info) { return std::string(info.param.nome); });

// Admission: exists, not the municipality, GERA_REZERE not 'S'.
struct CasoAdmissao {
    const char* nome;
    const char* texto;
    // nullptr means the text must be refused. Otherwise it gives the expected "number name".
    const char* admitida;  // nullptr: refused
};
void PrintTo(const CasoAdmissao& c, std::ostream* os) { *os << c.nome; }

struct ReenvioAdmissao : ReenvioEntidade, ::testing::WithParamInterface<CasoAdmissao> {};

TEST_P(ReenvioAdmissao, Entidade) {
    const auto r = reenvio_entidade::ADMITE(db(), GetParam().texto);
    if (!GetParam().admitida) {
        EXPECT_FALSE(r.has_value());
    } else {
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->empresa + " " + r->nome, GetParam().admitida);
    }
}

// Surrounding blanks are accepted. A quote, SQL text, letters and an empty text are refused, along
// with the municipality, 'S' and unknown numbers.
INSTANTIATE_TEST_SUITE_P(Casos, ReenvioAdmissao,
                         ::testing::Values(CasoAdmissao{"GeraRezereN", "3", "3 INSTITUTO"},
                                           CasoAdmissao{"GeraRezereNulo", "4", "4 AUTARQUIA"},
                                           CasoAdmissao{"ComBrancos", " 4 ", "4 AUTARQUIA"},
                                           CasoAdmissao{"Municipio", "1", nullptr},
                                           CasoAdmissao{"GeraRezereS", "5", nullptr},
                                           CasoAdmissao{"Desconhecida", "99", nullptr},
                                           CasoAdmissao{"Aspas", "3'", nullptr},
                                           CasoAdmissao{"TextoSql", "3 OR 1=1", nullptr},
                                           CasoAdmissao{"Letras", "abc", nullptr},
                                           CasoAdmissao{"Vazia", "", nullptr}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(ReenvioEntidade, PesquisaListaExatamenteAsAdmitidas) {
    // Ordering by EMPRESA makes the comparison independent of the query's own order. Only entities
    // 3 and 4 may appear.
    const plat::ResultSet rs = db().select(reenvio_entidade::SQL_PESQUISA_ENTIDADES() + " ORDER BY EMPRESA");
    std::vector<std::string> e;
    // The row index is found from the row's address minus the first row's address.
    for (const auto& l : rs.rows) e.push_back(rs.at(&l - &rs.rows[0], "EMPRESA").asString());
    EXPECT_EQ(e, (std::vector<std::string>{"3", "4"}));
}

}  // namespace
}  // namespace reenvio_entidade_teste
