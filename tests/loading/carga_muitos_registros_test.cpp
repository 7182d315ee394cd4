// A file far longer than what the second pass reads ahead of its inserts:
// every record written once, in file order, with the count told record by
// record; a database refusal or a cancel deep into it rolls everything back
// and ends the load. The schema's verdict, reached while the first pass
// walks the same file, is the one told, however late in the file.

#include <gtest/gtest.h>

#include "app/fixture_visor_xml.h"
#include "carga_coletor.h"
#include "carga_fixture.h"
#include "support/coletor.h"

namespace carga {
namespace {

constexpr int kRegistros = 5000;

// FonteRecursos numbers the records from 1.
std::string muitasDisponibilidades() {
    std::string itens;
    for (int i = 1; i <= kRegistros; ++i)
        itens += "<DisponibilidadeFinanceira><FonteRecursos>" + std::to_string(i) + "</FonteRecursos>" +
                 movimentoContabil() + "</DisponibilidadeFinanceira>\n";
    return contasCorrentes(itens);
}

struct CargaMuitosRegistros : CargaFixture {
    std::string caminho;
    void SetUp() override {
        CargaFixture::SetUp();
        caminho = arquivo(muitasDisponibilidades());
        db().execute("INSERT INTO DESCRITOR (ENTIDADE_ZORV, MES, EXERC, TIPO) VALUES (3, '03', '2013', 'CORRENTE')");
        db().execute(
            "INSERT INTO ADP_CCR_DISPONIBILIDADE (CODIGO, ENTIDADE_ZORV, MES, EXERC, FONTERECURSOS) VALUES "
            "(0, 3, '03', '2013', 'V')");
    }
};

TEST_F(CargaMuitosRegistros, GravaTodosNaOrdemDoArquivo) {
    db().execute("CREATE GENERATOR CARGA_ORDEM");
    db().execute(
        "CREATE TRIGGER CARGA_CONFERE_ORDEM FOR ADP_CCR_DISPONIBILIDADE BEFORE INSERT AS BEGIN "
        "IF (CAST(NEW.FONTERECURSOS AS INTEGER) <> GEN_ID(CARGA_ORDEM, 1)) THEN NEW.FONTERECURSOS = 'X'; END");
    TParametrosCargaXml p;
    p.tipo = TTipoArquivoXml::ContasCorrentes;
    p.mes = 3;
    p.entidade = "3";
    TCarregaXML motor(inst.dm(), p, progresso);
    ASSERT_EQ(motor.INSERE(caminho), TResultadoCargaXml::Gravado);
    EXPECT_EQ(motor.registrosGravados(), kRegistros);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ADP_CCR_DISPONIBILIDADE WHERE FONTERECURSOS = 'X' OR FONTERECURSOS = 'V'"),
              "0");
    EXPECT_EQ(valor("SELECT COUNT(DISTINCT FONTERECURSOS) FROM ADP_CCR_DISPONIBILIDADE"), std::to_string(kRegistros));
    EXPECT_EQ(conta("DESCRITOR"), 1);
    // Pass two's count, one step per record, up to the total.
    std::vector<std::pair<int, int>> segunda;
    for (const auto& s : progresso.steps)
        if (s.first > 0) segunda.push_back(s);
    ASSERT_EQ(segunda.size(), size_t(kRegistros));
    for (int i = 0; i < kRegistros; ++i) ASSERT_EQ(segunda[size_t(i)], std::make_pair(kRegistros, i + 1));
    EXPECT_EQ(progresso.depth, 0);
}

TEST_F(CargaMuitosRegistros, RecusaDoBancoPertoDoFim) {
    db().execute("CREATE EXCEPTION CARGA_RECUSADA 'registro recusado pelo teste'");
    db().execute(
        "CREATE TRIGGER CARGA_FALHA FOR ADP_CCR_DISPONIBILIDADE BEFORE INSERT AS BEGIN IF (NEW.FONTERECURSOS = '4000') "
        "THEN EXCEPTION CARGA_RECUSADA; END");
    const std::string antes = retrato();
    EXPECT_EQ(carrega(TTipoArquivoXml::ContasCorrentes, caminho), TResultadoCargaXml::Falhou);
    const std::string texto = testsupport::readFile(caminho);
    const size_t linha = std::count(texto.begin(), texto.begin() + long(texto.find("<FonteRecursos>4000<")), '\n') + 1;
    const std::string m = prompts.last().text;
    EXPECT_EQ(m.rfind("Erro ao Gravar os Registros do XML!!!\rLINHA: " + std::to_string(linha) + "\r", 0), 0u) << m;
    EXPECT_NE(m.find("registro recusado pelo teste"), std::string::npos) << m;
    EXPECT_EQ(retrato(), antes);
    EXPECT_FALSE(TRANSACAO_CARGA.active());
}

// Polls: one per record in pass one, then pass two's, early and late in it.
TEST_F(CargaMuitosRegistros, CancelarNoMeioDaSegundaPassagem) {
    const std::string antes = retrato();
    for (int registro : {1, 300, kRegistros - 1}) {
        SCOPED_TRACE(registro);
        progresso = ScriptedProgress();
        progresso.cancelAt = {kRegistros + registro};
        EXPECT_EQ(carrega(TTipoArquivoXml::ContasCorrentes, caminho), TResultadoCargaXml::Cancelado);
        EXPECT_EQ(prompts.last().text, "Operação Cancelada pelo Usuário!");
        EXPECT_EQ(progresso.polls, kRegistros + registro);
        EXPECT_EQ(retrato(), antes);
        EXPECT_FALSE(TRANSACAO_CARGA.active());
        EXPECT_EQ(progresso.depth, 0);
    }
}

struct CargaComSchema : CargaComColetor {
    std::string caminho;
    void SetUp() override {
        CargaComColetor::SetUp();
        caminho = visor_xml::escreveContasCorrentes(pasta.path(), 3);
    }
    TResultadoCargaXml carrega() {
        return CargaFixture::carrega(TTipoArquivoXml::ContasCorrentes, caminho, 3, 0, false, "5");
    }
};

// An element the schema refuses in the last record, which the walk maps
// without a fault: the schema's line is told, nothing written.
TEST_F(CargaComSchema, SchemaRecusaNoUltimoRegistro) {
    std::string texto = testsupport::readFile(caminho);
    const size_t fim = texto.rfind("</ContaContabil>");
    ASSERT_NE(fim, std::string::npos);
    texto.insert(fim + 16, "<Estranho>1</Estranho>");
    testsupport::writeFile(caminho, texto);
    const size_t linha = std::count(texto.begin(), texto.begin() + long(fim), '\n') + 1;
    const std::string antes = retrato();
    EXPECT_EQ(carrega(), TResultadoCargaXml::Recusado);
    const auto textos = prompts.texts();
    ASSERT_EQ(textos.size(), 2u) << ::testing::PrintToString(textos);
    EXPECT_EQ(textos[0].rfind("Arquivo inválido! \rLINHA:" + std::to_string(linha) + "\r", 0), 0u) << textos[0];
    EXPECT_EQ(textos[1], "Operação Cancelada!!!\rArquivo com Erros, verifique!!!");
    EXPECT_EQ(retrato(), antes);
}

// Cancelar during the first pass ends the validation with it.
TEST_F(CargaComSchema, CancelarDuranteAValidacao) {
    const std::string antes = retrato();
    progresso.cancelAt = {1};
    EXPECT_EQ(carrega(), TResultadoCargaXml::Cancelado);
    EXPECT_EQ(prompts.last().text, "Operação Cancelada pelo Usuário!");
    EXPECT_EQ(progresso.polls, 1);
    EXPECT_EQ(retrato(), antes);
    EXPECT_EQ(progresso.depth, 0);
}

}  // namespace
}  // namespace carga
