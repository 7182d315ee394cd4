// The demo's bank reconciliation as the README tells a user to produce it:
// "CONCILIAÇÃO BANCÁRIA" of an isolated package, for the accounts the demo
// chose for the month. In January every chosen account reconciles: the file
// is clean and the accounts are marked sent and locked. From February the
// chamber's account 10 carries a statement line ticked as booked that no
// entry stands for: its difference line, and no marks for the run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/configuracao.h"
#include "app/dm.h"
#include "monthly/UGeracaoMensal.h"
#include "platform/win1252.h"
#include "support/demo_suite.h"
#include "support/qtapp.h"
#include "support/scripted_prompts.h"
#include "support/testdb.h"
#include "support/texto_salvo.h"
#include "support/xsd.h"

namespace conciliacao_demo_teste {
namespace {

namespace fs = std::filesystem;

fs::path esquema() {
    return testsupport::testSchema("model/monthly/xsd/conciliacoes.xsd");
}

using testsupport::ocorrencias;

std::string mm(int mes) { return std::string(mes < 10 ? "0" : "") + std::to_string(mes); }

class ConciliacaoDemo : public testsupport::DemoSuite<ConciliacaoDemo> {
protected:
    static void SetUpTestSuite() { preparaDemo(GERA_DEMO, "--journal-rows 3000 --seed 7"); }

    struct Execucao {
        std::vector<std::string> erros;  // the error log
        std::string arquivo;             // the file in UTF-8; empty when none
        std::vector<std::string> avisos;
    };

    // The monthly window's run with only "CONCILIAÇÃO BANCÁRIA" ticked, for
    // an isolated package of the entity.
    Execucao gera(int mes, const std::string& empresa) {
        TGeracaoMensal g(*dm_);
        g.Mes = mes;
        g.TipoPacote = 0;
        g.Documentos = {false, false, false, true};
        TGeracaoMensal::EMPRESA_SELECIONADA = empresa;
        const size_t antes = prompts_.shown.size();
        g.btngerarClick();
        Execucao r;
        r.erros = g.Memo1.Lines();
        const std::vector<std::string> textos = prompts_.texts();
        r.avisos.assign(textos.begin() + std::ptrdiff_t(antes), textos.end());
        const fs::path f = pasta() / "XML" / "2013" / ("REZERE_CONCILIACAO_2013_" + mm(mes) + "_ENT_" + empresa + ".XML");
        if (fs::exists(f)) {
            EXPECT_EQ(testsupport::xsdProblemsOfFile(f, esquema()), "") << f;
            r.arquivo = plat::win1252::toUtf8(testsupport::readFile(f));
        }
        return r;
    }

    // The accounts of the entity chosen for the month, by situation.
    std::vector<std::string> escolhidas(int mes, const std::string& empresa, const char* sit) {
        std::vector<std::string> r;
        for (const auto& l : db().select("SELECT C.CONTA FROM DESCON_CONCILIA C JOIN DESCON D ON D.CONTA = C.CONTA "
                                         "WHERE C.MES = ? AND C.SIT = ? AND D.EMPRESA = ? ORDER BY 1",
                                         {mm(mes), std::string(sit), std::stoll(empresa)})
                                  .rows)
            r.push_back(l[0].asString());
        return r;
    }

    testsupport::ScriptedPrompts prompts_;
};

// The prefecture's and the chamber's January: a clean, valid file, every
// chosen account reported, marked sent and locked at the month's end, and
// the month recorded.
TEST_F(ConciliacaoDemo, JaneiroConciliaTodasAsContasEscolhidasEAsMarca) {
    for (const std::string empresa : {"1", "2"}) {
        SCOPED_TRACE("entity " + empresa);
        const std::vector<std::string> contas = escolhidas(1, empresa, "S");
        ASSERT_FALSE(contas.empty());
        const Execucao r = gera(1, empresa);
        EXPECT_EQ(r.erros, std::vector<std::string>{});
        EXPECT_NE(std::find(r.avisos.begin(), r.avisos.end(), TGeracaoMensal::MSG_SUCESSO), r.avisos.end());
        ASSERT_FALSE(r.arquivo.empty());
        EXPECT_NE(r.arquivo.find("Conciliações Bancárias Mensais"), std::string::npos);
        EXPECT_EQ(r.arquivo.find("DeclaracaoNegativa"), std::string::npos);
        // The demo's accounts have bank identifications of their own.
        EXPECT_EQ(ocorrencias(r.arquivo, "<Conciliacao>"), contas.size());
        EXPECT_GT(ocorrencias(r.arquivo, "<ValoresDebBancoNaoContab>") +
                      ocorrencias(r.arquivo, "<ValoresCredBancoNaoContab>"),
                  0u);

        EXPECT_EQ(escolhidas(1, empresa, "E"), contas);
        EXPECT_EQ(escolhidas(1, empresa, "S"), std::vector<std::string>{});
        for (const std::string& c : contas)
            EXPECT_EQ(db().scalar("SELECT TRAVA_CONCILIA FROM DESCON WHERE CONTA = ?", {c}).asDate(),
                      (plat::Date{2013, 1, 31}))
                << c;
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ADP_CONCILIA A JOIN DESCON D ON D.CONTA = A.CONTA_ZORV WHERE "
                              "A.EXERC = '2013' AND A.MES = '01' AND D.EMPRESA = ?",
                              {std::stoll(empresa)})
                      .asInt(),
                  int64_t(contas.size()));
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DESCRITOR WHERE ENTIDADE_ZORV = ? AND MES = '01' AND EXERC = "
                              "'2013' AND TIPO = 'CONCILIA'",
                              {std::stoll(empresa)})
                      .asInt(),
                  1);
    }
}

// February of the chamber, whose account 10 does not reconcile: its
// difference line, the file written all the same, and no account of the run
// marked or locked.
TEST_F(ConciliacaoDemo, FevereiroDaContaComDiferenca) {
    const std::string empresa =
        db().scalar("SELECT EMPRESA FROM DESCON WHERE CONTA = '10'").asString();
    const std::vector<std::string> contas = escolhidas(2, empresa, "S");
    ASSERT_NE(std::find(contas.begin(), contas.end(), "10"), contas.end());
    ASSERT_GE(contas.size(), 2u);

    const Execucao r = gera(2, empresa);
    EXPECT_EQ(r.erros,
              std::vector<std::string>{"Erro: Existe uma diferença de -7.3 na Conciliação Bancária da Conta: 10."});
    EXPECT_NE(std::find(r.avisos.begin(), r.avisos.end(), TGeracaoMensal::MSG_COM_ERROS), r.avisos.end());
    ASSERT_FALSE(r.arquivo.empty());
    EXPECT_EQ(ocorrencias(r.arquivo, "<Conciliacao>"), contas.size());

    EXPECT_EQ(escolhidas(2, empresa, "S"), contas);
    for (const std::string& c : contas)
        EXPECT_TRUE(db().scalar("SELECT TRAVA_CONCILIA FROM DESCON WHERE CONTA = ?", {c}).isNull()) << c;
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DESCRITOR WHERE ENTIDADE_ZORV = ? AND MES = '02' AND EXERC = "
                          "'2013' AND TIPO = 'CONCILIA'",
                          {std::stoll(empresa)})
                  .asInt(),
              0);
}

// February of the prefecture reconciles: among its accounts one without its
// own bank numbers, which go out taken from its codes.
TEST_F(ConciliacaoDemo, FevereiroDaPrefeituraConcilia) {
    const std::vector<std::string> contas = escolhidas(2, "1", "S");
    ASSERT_NE(std::find(contas.begin(), contas.end(), "60078-4"), contas.end());
    const Execucao r = gera(2, "1");
    EXPECT_EQ(r.erros, std::vector<std::string>{});
    EXPECT_EQ(ocorrencias(r.arquivo, "<Conciliacao>"), contas.size());
    // Its bank identification, with the layout's white space taken out.
    const size_t c = r.arquivo.find("<gen:ContaCorrente>60078<");
    ASSERT_NE(c, std::string::npos);
    const size_t de = r.arquivo.rfind("<DomicilioBancario>", c);
    std::string domicilio = r.arquivo.substr(de, r.arquivo.find("</DomicilioBancario>", c) - de);
    domicilio.erase(std::remove_if(domicilio.begin(), domicilio.end(), [](char ch) { return std::isspace(
                        static_cast<unsigned char>(ch)); }),
                    domicilio.end());
    EXPECT_EQ(domicilio,
              "<DomicilioBancario><gen:Banco>104</gen:Banco><gen:Agencia>00311</gen:Agencia><gen:DVAgencia>0</"
              "gen:DVAgencia><gen:ContaCorrente>60078</gen:ContaCorrente><gen:DVContaCorrente>4</gen:DVContaCorrente>");
    EXPECT_EQ(escolhidas(2, "1", "E"), contas);
}

// A month the demo chose no account for declares that it has nothing.
TEST_F(ConciliacaoDemo, MesSemContasEscolhidasDeclaraNada) {
    const Execucao r = gera(3, "1");
    EXPECT_EQ(r.erros, std::vector<std::string>{});
    ASSERT_FALSE(r.arquivo.empty());
    EXPECT_NE(r.arquivo.find("<DeclaracaoNegativa>Nenhum dado a declarar</DeclaracaoNegativa>"), std::string::npos);
    EXPECT_EQ(ocorrencias(r.arquivo, "<Conciliacao>"), 0u);
}

}  // namespace
}  // namespace conciliacao_demo_teste
