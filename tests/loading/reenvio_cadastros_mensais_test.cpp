// The marks the re-send window writes, read back by the monthly registers
// writer: what is marked for the month goes out with its status, and
// nothing else does. The writer's re-send statements are its own; these
// tests catch a mark stored where or how the writer does not look.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/dm.h"
#include "loading/Reenvio.h"
#include "monthly/UGeracaoMensal.h"
#include "platform/win1252.h"
#include "support/geracao_mensal.h"
#include "support/instalacao.h"
#include "support/scripted_progress.h"
#include "support/scripted_prompts.h"

namespace reenvio_cadastros_mensais_teste {
namespace {

namespace fs = std::filesystem;
using plat::Date;

// Every <tag>…</tag> of the text, in order.
std::vector<std::string> elementos(const std::string& t, const std::string& tag) {
    std::vector<std::string> r;
    const std::string abre = "<" + tag + ">", fecha = "</" + tag + ">";
    for (size_t at = 0; (at = t.find(abre, at)) != std::string::npos;) {
        const size_t fim = t.find(fecha, at);
        r.push_back(t.substr(at + abre.size(), fim - at - abre.size()));
        at = fim;
    }
    return r;
}

// The first text of `campo` inside each `tag` record, with its operation;
// a plain-text element of the same name inside another record is skipped.
std::vector<std::string> registros(const std::string& t, const std::string& tag, const std::string& campo) {
    std::vector<std::string> r;
    for (const std::string& e : elementos(t, tag)) {
        if (e.find('<') == std::string::npos) continue;
        const auto c = elementos(e, campo);
        const auto op = elementos(e, "OperacaoCadastro");
        r.push_back((c.empty() ? std::string("?") : c.front()) + " " + (op.empty() ? std::string("?") : op.front()));
    }
    return r;
}

struct MarcasNoArquivoMensal : testsupport::GeracaoMensalTeste {
    TReenvio motor() { return TReenvio(inst.dm().Conexao); }

    void SetUp() override {
        GeracaoMensalTeste::SetUp();
        g->Ano = "2013";
        db().execute("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODREZERE, TIPO) VALUES (1, 'PREFEITURA', 10, 1)");
        db().execute("INSERT INTO TABORGAO (PODER, ORGAO, NOME, CODREZERE) VALUES ('01', '02', 'EDUCACAO', 7)");
        db().execute(
            "INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODREZERE) "
            "VALUES ('01', '02', '03', '010203', 'ENSINO', 8)");
        for (auto [ficha, extra] : {std::pair{1, "N"}, {2, "S"}})
            db().execute(
                "INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, CODLO, EXTRA) "
                "VALUES (?, 1, '01', '02', '03', '010203', ?)",
                {ficha, extra});
        for (auto [codif, nome, doc] : {std::tuple{1, "ALFA LTDA", "12345678000190"},
                                        {2, "JOSE DA SILVA", "12345678901"},
                                        {3, "GAMA SA", "98765432000110"}})
            db().execute(
                "INSERT INTO DESFOR (CODIF, NOME, INSMF, CODTIP, ENDER, NUMERO, CEPCI, UF) "
                "VALUES (?, ?, ?, ?, 'RUA A', '1', 'TUPA', 'SP')",
                {codif, nome, doc, std::string(doc).size() == 11 ? "02" : "01"});
        for (const char* c : {"0001/13", "0002/13"})
            db().execute(
                "INSERT INTO CONTRATOS (CODIGO, ANO, TIPOCO, CODIF, DTASSI, VIGENF, OBJETO, EMPRESA) "
                "VALUES (?, '2013', '1', 1, '2013-01-05', '2013-12-31', 'OBRA', 1)",
                {c});
        for (int c : {1, 2})
            db().execute(
                "INSERT INTO CADCONV (CONVENIO, NUMCONV, ANO, TIPO, EMPRESA, ESPECIF) "
                "VALUES (?, ?, '2013', '2', 1, 'MERENDA')",
                {c, std::to_string(c * 10)});
        for (const char* c : {"001", "002"})
            db().execute(
                "INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME) VALUES ('220', ?, 'ENSINO FUNDAMENTAL')",
                {c});
        db().execute("INSERT INTO BANCOS (BANCO, NOME) VALUES ('001', 'BANCO DO BRASIL')");
        db().execute(
            "INSERT INTO AGENCIA (BANCO, AGENCIA, DVAGENCIA, NOMEAGENCIA) VALUES ('001', '0270', '1', 'TUPA')");
        for (const char* c : {"12345-6", "22222-2"})
            db().execute(
                "INSERT INTO DESCON (CONTA, EMPRESA, BANCO, AGENCIA, RECUR, BALCO, FONGRUPO, VINGRUPO, VINCODIGO) "
                "VALUES (?, 1, '001', '0270', 'MOVTO', '311200000', '1', '110', '000')",
                {c});
        // PKEMP, number, ficha, value, type: the writer re-sends only the
        // budgetary ones of a value above 0 that are not "RD".
        struct E {
            int pkemp, nempg, ficha;
            const char* vadem;
            const char* tpem;
        };
        for (E e : {E{1, 11, 1, "100", "O"}, E{2, 12, 1, "0", "O"}, E{3, 13, 2, "50", "E"}, E{4, 14, 1, "10", "RD"},
                    E{5, 15, 1, "20", "E"}})
            db().execute(
                "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, VADEM, TPEM, CODIF, DATAE, PRODU) "
                "VALUES (?, ?, ?, ?, ?, 1, '2013-03-05', ?)",
                {e.pkemp, e.nempg, e.ficha, plat::Money::parse(e.vadem), e.tpem,
                 "HISTORICO " + std::to_string(e.nempg)});
        for (const char* d : {"2013-03-01", "2013-04-01"})
            db().execute(
                "INSERT INTO CONTRATOSADITAMENTO (CONTRATO, DTLAN, TERMO, DESCRICAO) VALUES ('0001/13', ?, '01', "
                "'PRAZO')",
                {d});
        for (const char* d : {"2013-03-01", "2013-05-02"})
            db().execute(
                "INSERT INTO CADCONVADITAMENTO (CONVENIO, DTLAN, TERMO, DESCRICAO) VALUES (1, ?, '01', 'VALOR')",
                {d});
    }

    // The March re-send file's text, in UTF-8.
    std::string reenvioDeMarco() {
        EXPECT_TRUE(g->cadastros("S"));
        const fs::path f = saida / "BALANCETE-ISOLADO_Reenvio_2013_03_Março_Cadastros-Contabeis_A.XML";
        EXPECT_TRUE(fs::exists(f));
        return fs::exists(f) ? plat::win1252::toUtf8(testsupport::readFile(f)) : std::string();
    }
};

using Linhas = std::vector<std::string>;

TEST_F(MarcasNoArquivoMensal, UmaLinhaDeCadaTipoSaiComOStatusEMarcasMovidasOuDeOutroMesFicamFora) {
    TReenvio m = motor();
    // One row of each type for March; another row of the same type marked
    // for March and moved to April, or marked for May, stays out.
    m.MARCA(TC_FORNECEDORES, 3, "INCLUSAO", {"2", "", {}});
    m.MARCA(TC_FORNECEDORES, 3, "INCLUSAO", {"3", "", {}});
    m.MARCA(TC_FORNECEDORES, 4, "ALTERACAO", {"3", "", {}});
    m.MARCA(TC_CONTRATOS, 3, "ALTERACAO", {"0002/13", "", {}});
    m.MARCA(TC_CONVENIOS, 3, "INCLUSAO", {"2", "", {}});
    m.MARCA(TC_CONVENIOS, 5, "INCLUSAO", {"1", "", {}});
    m.MARCA(TC_APLICACAO, 3, "ALTERACAO", {"220", "002", {}});
    m.MARCA(TC_BANCARIO, 3, "INCLUSAO", {"22222-2", "", {}});
    m.MARCA(TC_EMPENHOS, 3, "ALTERACAO", {"5", "", {}});
    m.MARCA(TC_ADITAMENTO_CONTRATO, 3, "INCLUSAO", {"0001/13", "", Date{2013, 4, 1}});
    m.MARCA(TC_ADITAMENTO_CONVENIO, 3, "ALTERACAO", {"1", "", Date{2013, 3, 1}});

    const std::string t = reenvioDeMarco();
    EXPECT_EQ(registros(t, "CredorFornecedorDevedor", "Nome"), Linhas{"JOSE DA SILVA INCLUSAO"});
    // Contracts and amendments always go out as inclusions, whatever
    // status they were marked with.
    EXPECT_EQ(registros(t, "ContratoInicial", "Objeto"), Linhas{"OBRA INCLUSAO"});
    EXPECT_EQ(registros(t, "ConvenioInicial", "gen:Numero"), Linhas{"20 INCLUSAO"});
    EXPECT_EQ(registros(t, "CodigoAplicacao", "CodigoAplicacaoVariavel"), Linhas{"2 ALTERACAO"});
    EXPECT_EQ(registros(t, "DomicilioBancario", "ContaCorrente"), Linhas{"22222 INCLUSAO"});
    EXPECT_EQ(registros(t, "HistoricoEmpenho", "Historico"), Linhas{"HISTORICO 15 ALTERACAO"});
    EXPECT_EQ(registros(t, "TermosAditivosContrato", "DataAssinatura"), Linhas{"2013-04-01 INCLUSAO"});
    EXPECT_EQ(registros(t, "TermosAditivosConvenio", "DataAssinatura"), Linhas{"2013-03-01 INCLUSAO"});
}

TEST_F(MarcasNoArquivoMensal, EmpenhosDaTabelaInteiraSaemTodosEOExtraorcamentarioEscolhidoNao) {
    TReenvio m = motor();
    ASSERT_EQ(m.MARCA_TODOS(TC_EMPENHOS, 3, "INCLUSAO"), 2);
    // The lookup lets one pick an extra-budgetary commitment; the writer's
    // own condition still leaves it out of the file.
    ASSERT_EQ(m.MARCA(TC_EMPENHOS, 3, "ALTERACAO", {"3", "", {}}), 1);
    EXPECT_EQ(registros(reenvioDeMarco(), "HistoricoEmpenho", "Historico"),
              (Linhas{"HISTORICO 11 INCLUSAO", "HISTORICO 15 INCLUSAO"}));
}

TEST_F(MarcasNoArquivoMensal, TabelaInteiraMarcadaELimpaDeixaOArquivoSemRegistros) {
    TReenvio m = motor();
    for (int tipo = 0; tipo < 8; ++tipo) m.MARCA_TODOS(tipo, 3, "ALTERACAO");
    {
        const std::string t = reenvioDeMarco();
        EXPECT_EQ(registros(t, "CredorFornecedorDevedor", "Nome").size(), 3u);
        EXPECT_EQ(registros(t, "ContratoInicial", "Objeto").size(), 2u);
        EXPECT_EQ(registros(t, "TermosAditivosConvenio", "DataAssinatura"),
                  (Linhas{"2013-03-01 INCLUSAO", "2013-05-02 INCLUSAO"}));
        EXPECT_EQ(registros(t, "CodigoAplicacao", "CodigoAplicacaoVariavel"),
                  (Linhas{"1 ALTERACAO", "2 ALTERACAO"}));
    }
    for (int tipo = 0; tipo < 8; ++tipo) m.LIMPA_TODOS(tipo);
    const std::string t = reenvioDeMarco();
    EXPECT_EQ(elementos(t, "OperacaoCadastro"), Linhas{});
    EXPECT_EQ(elementos(t, "gen:Entidade"), Linhas{"10"});
}

}  // namespace
}  // namespace reenvio_cadastros_mensais_teste
