// The demo's prefecture details every kind of Partes 1 to 4 in each of
// January to March, generated in order, with an empty log: each kind's
// accounts have rows in every month and those rows carry what the kind
// checks. Its revenue codes written with dots are rewritten by kind (4) up
// to the month's end and no further. Every month its commitments of the
// expense module are the month's movement of the issue account, amounts the
// routine check compares.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/configuracao.h"
#include "monthly/contas_correntes/UContasCorrentesGeracao.h"
#include "platform/win1252.h"
#include "support/demo_suite.h"
#include "support/scripted_prompts.h"
#include "support/testdb.h"
#include "tests/monthly/contas_correntes/mes_da_demo.h"

namespace cc_demo_partes_1_a_4 {
namespace {

namespace fs = std::filesystem;

class CcDemoPartes14 : public testsupport::DemoSuite<CcDemoPartes14> {
protected:
    static void SetUpTestSuite() { preparaDemo(GERA_DEMO, "--journal-rows 3000 --seed 11"); }
};

TEST_F(CcDemoPartes14, PrefeituraDeJaneiroAMarcoCadaTipoComItensELogVazio) {
    testsupport::ScriptedPrompts prompts;
    testsupport::TempDir saida;
    const std::string ano = db().scalar("SELECT MEXER FROM CADCLI").asString();
    const int exercicio = std::stoi(ano);
    DEFINE_NOMES_XSD(ano);
    // Codes with dots in March and after it: kind (4)'s work in the demo.
    const std::string comPontos = "SELECT COUNT(*) FROM CONDIA_TCE WHERE CODRE LIKE '%.%' AND DATAE ";
    const plat::Date fimDeMarco{exercicio, 3, 31};
    ASSERT_GT(db().scalar(comPontos + "BETWEEN ? AND ?", {plat::Date{exercicio, 3, 1}, fimDeMarco}).asInt(), 0);
    const int64_t depois = db().scalar(comPontos + "> ?", {fimDeMarco}).asInt();
    ASSERT_GT(depois, 0);

    for (int mes = 1; mes <= 3; ++mes) {
        SCOPED_TRACE(mes);
        TGeracaoMensal g(*dm_);
        cc_teste::mesDaDemo(g, db(), empresaCliente_, saida.str(), mes);
        ASSERT_TRUE(contas_correntes::GERA_CONTAS_CORRENTES(g));
        EXPECT_TRUE(g.Memo1.empty()) << g.Memo1.Lines().front();
        EXPECT_TRUE(prompts.shown.empty()) << prompts.last().text;
        const fs::path f = saida / cc_teste::arquivoDoMes(ano, mes);
        ASSERT_TRUE(fs::exists(f));
        const std::string t = plat::win1252::toUtf8(testsupport::readFile(f));
        for (const contas_correntes::TTipoContaCorrente& k : contas_correntes::TIPOS()) {
            if (k.parte > 4) continue;
            EXPECT_NE(t.find("<" + k.item + ">"), std::string::npos) << k.item;
        }
    }
    EXPECT_EQ(db().scalar(comPontos + "<= ?", {fimDeMarco}).asInt(), 0);
    EXPECT_EQ(db().scalar(comPontos + "> ?", {fimDeMarco}).asInt(), depois);
}

// The check's own lines tell what it compared: one cent more in the module
// shows both amounts, the journal's not zero; without it the check agrees.
TEST_F(CcDemoPartes14, EmpenhosDeCadaMesIguaisNoModuloENoDiario) {
    const int exercicio = std::stoi(db().scalar("SELECT MEXER FROM CADCLI").asString());
    TGeracaoMensal::EMPRESA_SELECIONADA = empresaCliente_;
    for (int mes = 1; mes <= 12; ++mes) {
        SCOPED_TRACE(mes);
        TGeracaoMensal g(*dm_);
        TContextoContasCorrentes ctx;
        ctx.janela = &g;
        ctx.mes = mes;
        ctx.DATA_INICIAL = plat::Date{exercicio, mes, 1};
        ctx.DATA_FINAL = plat::Date{exercicio, mes, plat::Date::daysInMonth(exercicio, mes)};
        const plat::Value empenho = db().scalar(
            "SELECT MIN(D.PKEMP) FROM DESPES D JOIN DESDIS F ON F.FICHA = D.FICHA WHERE F.EMPRESA = ? AND "
            "D.DATAE BETWEEN ? AND ? AND D.TPEM IN ('OR', 'ES')",
            {std::stoll(empresaCliente_), ctx.DATA_INICIAL, ctx.DATA_FINAL});
        ASSERT_FALSE(empenho.isNull());
        const std::string mais = "UPDATE DESPES SET VADEM = VADEM + ? WHERE PKEMP = ?";
        db().execute(mais, {plat::Money::parse("0.01"), empenho});
        EXPECT_FALSE(contas_correntes::VERIFICA_DESPESA_DIARIO(ctx));
        const std::vector<std::string> l = g.Memo1.Lines();
        ASSERT_EQ(l.size(), 7u);
        const std::string contas = "MODULO CONTAS        =", diario = "MÓDULO DIÁRIO-REZERE =";
        ASSERT_EQ(l[4].rfind(contas, 0), 0u) << l[4];
        ASSERT_EQ(l[5].rfind(diario, 0), 0u) << l[5];
        const plat::Money a = plat::Money::parse(l[4].substr(contas.size()));
        const plat::Money b = plat::Money::parse(l[5].substr(diario.size()));
        EXPECT_GT(b.sign(), 0);
        EXPECT_EQ(a, b + plat::Money::parse("0.01"));

        db().execute(mais, {plat::Money::parse("-0.01"), empenho});
        g.Memo1.Clear();
        EXPECT_TRUE(contas_correntes::VERIFICA_DESPESA_DIARIO(ctx));
        EXPECT_TRUE(g.Memo1.empty());
    }
}

}  // namespace
}  // namespace cc_demo_partes_1_a_4
