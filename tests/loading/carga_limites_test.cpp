// What the loader takes of a file at most: a record with more elements, a
// text longer or an element with more attributes than a court file carries is
// refused as it is read, naming its line and element; a private copy that
// cannot be made says why; a failure outside the records names its line.
// Every refusal leaves the tables and the chosen file as they were.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdlib>
#include <optional>

#include "app/fixture_visor_xml.h"
#include "carga_coletor.h"
#include "carga_fixture.h"
#include "loading/validacao.h"
#include "support/coletor.h"

namespace carga {
namespace {

constexpr const char* kOperacaoCancelada = "Operação Cancelada!!!\rArquivo com Erros, verifique!!!";
constexpr const char* kPergunta =
    "O dados já incluidos de CONTAS CORRENTES do mês de MARÇO pertencente a entidade INSTITUTO serão excluídos para "
    "a Importação!!!\rDeseja realmente continuar?";

int linhaDe(const std::string& texto, const std::string& marca) {
    const size_t pos = texto.find(marca);
    EXPECT_NE(pos, std::string::npos) << marca;
    return int(std::count(texto.begin(), texto.begin() + long(pos), '\n')) + 1;
}

// A DisponibilidadeFinanceira of ten elements with `extras` empty ones more.
std::string disponibilidadeCom(int extras) {
    std::string vazios;
    for (int i = 0; i < extras; ++i) vazios += "<x/>";
    return "<DisponibilidadeFinanceira><FonteRecursos>1</FonteRecursos>\n" + vazios + "\n" + movimentoContabil() +
           "</DisponibilidadeFinanceira>\n";
}

struct CargaLimites : CargaFixture {
    std::string antes;
    void SetUp() override {
        CargaFixture::SetUp();
        linhasAntigas();
    }
    // The month a refused load would have replaced.
    void linhasAntigas() {
        db().execute("DELETE FROM DESCRITOR");
        db().execute("DELETE FROM ADP_CCR_DISPONIBILIDADE");
        db().execute("INSERT INTO DESCRITOR (ENTIDADE_ZORV, MES, EXERC, TIPO) VALUES (3, '03', '2013', 'CORRENTE')");
        db().execute(
            "INSERT INTO ADP_CCR_DISPONIBILIDADE (CODIGO, ENTIDADE_ZORV, MES, EXERC, SALDOINICIAL) VALUES (0, 3, '03', "
            "'2013', 5)");
        antes = retrato();
    }
    // The load of a conta-corrente file that must be refused: nothing changed.
    void recusado(const std::string& caminho, const std::vector<std::string>& mensagens) {
        const std::string original = testsupport::readFile(caminho);
        EXPECT_NE(carrega(TTipoArquivoXml::ContasCorrentes, caminho), TResultadoCargaXml::Gravado);
        EXPECT_EQ(prompts.texts(), mensagens);
        EXPECT_EQ(retrato(), antes);
        EXPECT_FALSE(TRANSACAO_CARGA.active());
        EXPECT_EQ(testsupport::readFile(caminho), original);
    }
};

TEST_F(CargaLimites, RegistroComElementosDemaisRecusadoComSuaLinha) {
    // 50,000 elements in a record load; one more is refused, before the
    // question: the file alone says so.
    const std::string cabe = arquivo(contasCorrentes(disponibilidadeCom(49990)));
    ASSERT_EQ(carrega(TTipoArquivoXml::ContasCorrentes, cabe), TResultadoCargaXml::Gravado)
        << ::testing::PrintToString(prompts.texts());
    EXPECT_EQ(conta("ADP_CCR_DISPONIBILIDADE"), 1);
    linhasAntigas();
    prompts.shown.clear();

    const std::string conteudo = contasCorrentes(disponibilidadeCom(0) + disponibilidadeCom(49991));
    const std::string caminho = arquivo(conteudo);
    const int linha =
        linhaDe(declaracao() + conteudo, "<DisponibilidadeFinanceira><FonteRecursos>1</FonteRecursos>\n<x/>");
    recusado(caminho, {"Arquivo com Erros, verifique!!!\rLINHA: " + std::to_string(linha) +
                       "\rELEMENTO: DisponibilidadeFinanceira\rCAUSA DO ERRO: registro com mais de 50000 elementos"});
}

// What a municipality sends: a supplier with 170 bank accounts (some 1,040
// elements in its record; the accounts are not loaded) and an alteration's
// description of 12,000 characters (its first 255 stored).
TEST_F(CargaLimites, ArquivosReaisGrandesCarregam) {
    std::string contas;
    for (int i = 0; i < 170; ++i)
        contas += "<ContaCorrente><Banco>001</Banco><Agencia>0027</Agencia><DVAgencia>X</DVAgencia><ContaCorrente>" +
                  std::to_string(10000 + i) + "</ContaCorrente><DVContaCorrente>0</DVContaCorrente></ContaCorrente>\n";
    std::string descricao;
    while (descricao.size() < 12000) descricao += "PRORROGACAO DE PRAZO E ACRESCIMO DE VALOR; ";
    descricao.resize(12000);
    const std::string conteudo = cadastros(
        "<CredorFornecedorDevedor><Identificacao><gen:CNPJ Tipo=\"01\"><gen:Numero>12345678000190</gen:Numero>"
        "</gen:CNPJ></Identificacao><Nome>BANCO PAGADOR</Nome>\n" +
        contas +
        "<OperacaoCadastro>INCLUSAO</OperacaoCadastro></CredorFornecedorDevedor>\n<TermosAditivosConvenio>"
        "<NumeroTermo>1</NumeroTermo><DescricaoAlteracao>" +
        descricao + "</DescricaoAlteracao></TermosAditivosConvenio>\n");
    ASSERT_EQ(carrega(TTipoArquivoXml::CadastrosContabeis, arquivo(conteudo)), TResultadoCargaXml::Gravado)
        << ::testing::PrintToString(prompts.texts());
    EXPECT_EQ(valor("SELECT NUMERO || '/' || NOME FROM ADP_CAD_FORNECEDOR"), "12345678000190/BANCO PAGADOR");
    EXPECT_EQ(valor("SELECT DESCRICAOALTERACAO FROM ADP_CAD_ADCONVENIO"), descricao.substr(0, 255));
}

// A text kept in part is still judged whole: past its column it is refused,
// with the column's width.
TEST_F(CargaLimites, TextoGuardadoEmParteJulgadoInteiro) {
    const std::string longo = cadastros("<InscricaoGenerica><gen:Numero>8</gen:Numero><Nome>" + std::string(30000, 'N') +
                                        "</Nome></InscricaoGenerica>");
    EXPECT_NE(carrega(TTipoArquivoXml::CadastrosContabeis, arquivo(longo)), TResultadoCargaXml::Gravado);
    ASSERT_FALSE(prompts.texts().empty());
    EXPECT_NE(prompts.texts().back().find("ELEMENTO: Nome\rCAUSA DO ERRO: texto maior que o campo (255 caracteres)"),
              std::string::npos)
        << ::testing::PrintToString(prompts.texts());
    EXPECT_EQ(conta("ADP_CAD_GENERICA"), 0);
}

// A text is refused where it passes the bound, by the reading itself; the
// message holds the start of its line.
TEST_F(CargaLimites, TextoLongoDemaisRecusadoComSuaLinhaEElemento) {
    const std::string longo = "<FonteRecursos>" + std::string(1000001, 'F') + "</FonteRecursos>";
    const std::string conteudo = contasCorrentes("<DisponibilidadeFinanceira>\n" + longo + "\n" + movimentoContabil() +
                                                 "</DisponibilidadeFinanceira>\n");
    const int linha = linhaDe(declaracao() + conteudo, "<FonteRecursos>FFF");
    recusado(arquivo(conteudo),
             {"Arquivo inválido! \rLINHA:" + std::to_string(linha) +
                  "\rCARACTER NA POSIÇÃO:1\rCAUSA DO ERRO:O texto do elemento 'FonteRecursos' passa de 1000000 "
                  "caracteres<FonteRecursos>" +
                  std::string(145, 'F') + "...",
              kOperacaoCancelada});

    // Exactly at the bound it is only a value too long for its column.
    prompts.shown.clear();
    const std::string cabe =
        contasCorrentes("<DisponibilidadeFinanceira>\n<FonteRecursos>" + std::string(1000000, 'F') +
                        "</FonteRecursos>\n" + movimentoContabil() + "</DisponibilidadeFinanceira>\n");
    recusado(arquivo(cabe, "MARCO/b.xml"),
             {kPergunta, "Arquivo com Erros, verifique!!!\rLINHA: " + std::to_string(linha) +
                             "\rELEMENTO: FonteRecursos\rCAUSA DO ERRO: texto maior que o campo (4 caracteres)"});
}

TEST_F(CargaLimites, ElementoComAtributosDemaisRecusado) {
    std::string atributos;
    for (int i = 0; i < 17; ++i) atributos += " a" + std::to_string(i) + "=\"1\"";
    const std::string conteudo =
        contasCorrentes("<CredorFornecedor><gen:CNPJ" + atributos + "><gen:Numero>1</gen:Numero></gen:CNPJ>" +
                        movimentoContabil() + "</CredorFornecedor>\n");
    const int linha = linhaDe(declaracao() + conteudo, "<CredorFornecedor>");
    const std::string linhaTexto = conteudo.substr(conteudo.find("<CredorFornecedor>"));
    recusado(arquivo(conteudo),
             {"Arquivo inválido! \rLINHA:" + std::to_string(linha) +
                  "\rCARACTER NA POSIÇÃO:1\rCAUSA DO ERRO:O elemento 'gen:CNPJ' tem mais de 16 atributos" +
                  linhaTexto.substr(0, 160) + "...",
              kOperacaoCancelada});
}

// The loader tells the reading's faults with the viewer's Portuguese reasons,
// and writes out the control characters of the line.
TEST_F(CargaLimites, FalhasDeLeituraEmPortuguesSemBytesCrus) {
    const std::string conteudo =
        contasCorrentes("<DisponibilidadeFinanceira>\n<FonteRecursos>1" + std::string(1, '\0') + "</FonteRecursos>\n" +
                        movimentoContabil() + "</DisponibilidadeFinanceira>\n");
    const int linha = linhaDe(declaracao() + conteudo, "<FonteRecursos>1");
    recusado(arquivo(conteudo), {"Arquivo inválido! \rLINHA:" + std::to_string(linha) +
                                     "\rCARACTER NA POSIÇÃO:15\rCAUSA DO ERRO:Caractere não permitido em XML: código "
                                     "0x00<FonteRecursos>1[0x00]</FonteRecursos>",
                                 kOperacaoCancelada});
}

// With a schema the validation, which reads the file beside the walk, stops
// at the same bound with the same reason.
struct CargaLimitesComSchema : CargaComColetor {};

TEST_F(CargaLimitesComSchema, TextoLongoDemaisRecusadoPelaValidacao) {
    const std::string f = visor_xml::escreveContasCorrentes(pasta.path(), 3);
    std::string texto = testsupport::readFile(f);
    const size_t i = texto.find("<FonteRecursos>");
    ASSERT_NE(i, std::string::npos);
    const size_t fim = texto.find("</FonteRecursos>", i);
    texto.replace(i + 15, fim - i - 15, std::string(2000000, 'F'));
    testsupport::writeFile(f, texto);
    const int linha = linhaDe(texto, "<FonteRecursos>FFF");
    const std::string antes = retrato();
    EXPECT_EQ(carrega(TTipoArquivoXml::ContasCorrentes, f, 3, 0, false, "5"), TResultadoCargaXml::Recusado);
    ASSERT_EQ(prompts.texts().size(), 2u) << ::testing::PrintToString(prompts.texts());
    const std::string esperado = "Arquivo inválido! \rLINHA:" + std::to_string(linha) +
                                 "\rCARACTER NA POSIÇÃO:*\rCAUSA DO ERRO:O texto do elemento 'FonteRecursos' passa "
                                 "de 1000000 caracteres";
    const std::string visto = prompts.texts()[0];
    const size_t estrela = esperado.find('*');
    EXPECT_EQ(visto.substr(0, estrela), esperado.substr(0, estrela)) << visto.substr(0, 300);
    EXPECT_NE(visto.find(esperado.substr(estrela + 1)), std::string::npos) << visto.substr(0, 300);
    EXPECT_EQ(prompts.texts()[1], kOperacaoCancelada);
    EXPECT_EQ(retrato(), antes);
}

// A copy that cannot be made is told with its reason, not as a missing file.
TEST_F(CargaLimites, CopiaQueNaoPodeSerFeitaDizPorque) {
    const std::string caminho = arquivo(contasCorrentes(disponibilidadeCom(0)));
    const std::string bloqueio = (pasta / "nao-e-pasta").string();
    testsupport::writeFile(bloqueio, "x");
    const char* antigo = std::getenv("TMPDIR");
    const std::optional<std::string> tmpdir = antigo ? std::optional<std::string>(antigo) : std::nullopt;
    ::setenv("TMPDIR", bloqueio.c_str(), 1);
    const std::string original = testsupport::readFile(caminho);
    const TResultadoCargaXml r = carrega(TTipoArquivoXml::ContasCorrentes, caminho);
    if (tmpdir) ::setenv("TMPDIR", tmpdir->c_str(), 1);
    else ::unsetenv("TMPDIR");
    EXPECT_EQ(r, TResultadoCargaXml::Recusado);
    EXPECT_EQ(prompts.texts(),
              (std::vector<std::string>{
                  "Não foi possível fazer a cópia de trabalho do arquivo XML na pasta temporária: a pasta não existe!",
                  kOperacaoCancelada}));
    EXPECT_EQ(retrato(), antes);
    EXPECT_EQ(testsupport::readFile(caminho), original);
}

// A disk that fills up during the copy: the writing refused past a size (the
// process's file-size limit stands for the full disk here).
TEST(CopiaXml, DiscoQueEnchePelaMetadeDizPorqueENadaFica) {
    testsupport::TempDir pasta;
    const fs::path origem = pasta / "grande.xml";
    testsupport::writeFile(origem, "<a>" + std::string(3 << 20, 'x') + "</a>");
    const fs::path tmp = pasta / "tmp";
    fs::create_directories(tmp);
    const char* antigo = std::getenv("TMPDIR");
    const std::optional<std::string> tmpdir = antigo ? std::optional<std::string>(antigo) : std::nullopt;
    ::setenv("TMPDIR", tmp.c_str(), 1);
    rlimit limite{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limite), 0);
    const rlimit pequeno{1 << 20, limite.rlim_max};
    void (*sinal)(int) = ::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &pequeno), 0);
    std::string falha;
    const std::unique_ptr<TCopiaXml> copia = TCopiaXml::TIRA(origem.string(), &falha);
    ::setrlimit(RLIMIT_FSIZE, &limite);
    ::signal(SIGXFSZ, sinal);
    if (tmpdir) ::setenv("TMPDIR", tmpdir->c_str(), 1);
    else ::unsetenv("TMPDIR");
    EXPECT_EQ(copia, nullptr);
    EXPECT_EQ(falha, "Não foi possível fazer a cópia de trabalho do arquivo XML em " + tmp.string() +
                         ": o arquivo passa do tamanho que o sistema permite!");
    EXPECT_TRUE(fs::is_empty(tmp));

    // A missing file is no failure of the copy.
    falha.clear();
    EXPECT_EQ(TCopiaXml::TIRA((pasta / "nenhum.xml").string(), &falha), nullptr);
    EXPECT_EQ(falha, "");
}

// The deletion stands for the root and the DESCRITOR row for the Descritor:
// a failure of either names that line.
TEST_F(CargaLimites, FalhaForaDosRegistrosDizSuaLinha) {
    struct Caso {
        const char* nome;
        const char* gatilho;
        const char* marca;
    };
    const Caso casos[] = {
        {"exclusao", "BEFORE DELETE", "<DetalheMovimentoMensal"},
        {"descritor", "BEFORE INSERT", "  <Descritor>"},
    };
    const std::string conteudo = contasCorrentes(disponibilidadeCom(0));
    db().execute("CREATE EXCEPTION CARGA_FALHA_DESCRITOR 'descritor recusado'");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db().execute(std::string("CREATE OR ALTER TRIGGER CARGA_FALHA_DESCRITOR FOR DESCRITOR ") + c.gatilho +
                     " AS BEGIN EXCEPTION CARGA_FALHA_DESCRITOR; END");
        const std::string antes = retrato();
        prompts.shown.clear();
        EXPECT_EQ(carrega(TTipoArquivoXml::ContasCorrentes, arquivo(conteudo)), TResultadoCargaXml::Falhou);
        ASSERT_EQ(prompts.texts().size(), 2u) << ::testing::PrintToString(prompts.texts());
        const std::string inicio = "Erro ao Gravar os Registros do XML!!!\rLINHA: " +
                                   std::to_string(linhaDe(declaracao() + conteudo, c.marca)) + "\r";
        EXPECT_EQ(prompts.texts()[1].substr(0, inicio.size()), inicio) << prompts.texts()[1];
        EXPECT_EQ(prompts.last().icon, plat::Icon::Error);
        EXPECT_EQ(retrato(), antes);
        EXPECT_FALSE(TRANSACAO_CARGA.active());
        db().execute("DROP TRIGGER CARGA_FALHA_DESCRITOR");
    }
}

}  // namespace
}  // namespace carga
