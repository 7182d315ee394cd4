// The demo installation that the README's run command creates must give a
// Balancos file whose statements are filled and whose Balanço Financeiro
// balances for every entity: a guard for the demo generator and the writer
// together.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/money.h"

#include "app/configuracao.h"
#include "app/dm.h"
#include "balancete/UBalanceteREZERE.h"
#include "balancete/UContasAnuais.h"
#include "platform/inifile.h"
#include "platform/win1252.h"
#include "support/demo.h"
#include "support/qtapp.h"
#include "support/scripted_prompts.h"
#include "support/testdb.h"
#include "support/xsd.h"

namespace fs = std::filesystem;

namespace {

// The value of <nome> within texto[de, ate); "" when missing.
std::string valor(const std::string& texto, const std::string& nome, size_t de, size_t ate) {
    const std::string abre = "<" + nome + ">";
    const size_t p = texto.find(abre, de);
    if (p == std::string::npos || p >= ate) return {};
    const size_t i = p + abre.size();
    return texto.substr(i, texto.find('<', i) - i);
}

TEST(DemoInstallation, JointBalancosOfTheDemoHasEveryStatementFilled) {
    testsupport::qtApp();
    testsupport::TempDir dir;
    const std::string pasta = (dir / "demo").string();
    ASSERT_TRUE(testsupport::copiaDemo(GERA_DEMO, pasta, "--journal-rows 3000 --seed 11"));

    testsupport::ScriptedPrompts prompts;
    DEFINE_DIRETORIO_PROGRAMA(pasta + "/");
    {
        TDM dm;
        dm.QrCliente.open();
        CGC_MUNICIPIO = dm.QrCliente.fieldByName("CGC").asString();
        dm.QrCliente.close();
        DIRETORIO_ANUAL.clear();
        TContasAnuais c(dm);
        c.FormShow();
        c.TIPO_PACOTE = "CONJUNTO";
        c.BALANCOS_MARCADO = true;
        ASSERT_EQ(c.GERAR(), TResultadoAnual::Gerado) << (prompts.shown.empty() ? "" : prompts.last().text);
        dm.Conexao.close();
        dm.ConexaoPCASP.close();
    }
    DEFINE_DIRETORIO_PROGRAMA("");

    const fs::path arquivo = fs::path(pasta) / "XML" / "2013" / "REZERE_BALANCO_CONJUNTO_2013.XML";
    ASSERT_TRUE(fs::exists(arquivo));
    EXPECT_EQ(testsupport::xsdProblemsOfFile(arquivo, testsupport::testSchema("balancete/xsd/balancos.xsd")),
              "");
    const std::string texto = plat::win1252::toUtf8(testsupport::readFile(arquivo));
    // The prefecture's block: the statements the demo's journal feeds.
    for (const char* e : {"ReceitaPrevistaAtualizada", "TotalDespesaEmpenhada", "SaldoExercAnterior",
                          "TotalDespesaOrcamentaria", "SaldoExercAtual", "TotalAtivoPermanente",
                          "TotalVariacoesAtivas", "TotalVariacoesPassivas"}) {
        const std::string abre = std::string("<") + e + ">";
        const size_t p = texto.find(abre);
        ASSERT_NE(p, std::string::npos) << e;
        EXPECT_NE(texto.compare(p + abre.size(), 5, "0.00<"), 0) << e << " is empty in the demo";
    }

    // Every entity's Balanço Financeiro: what there was and came in equals
    // what went out and is left. The transfers between the entities and the
    // remainders to pay are what the extra-budgetary totals carry.
    int blocos = 0;
    for (size_t p = 0; (p = texto.find("BalancosEntidade>", p)) != std::string::npos;) {
        const size_t fim = texto.find("BalancosEntidade>", p + 1);
        ASSERT_NE(fim, std::string::npos);
        const std::string entidade = valor(texto, "EntidadeCtb", p, fim);
        auto v = [&](const char* nome) {
            const std::string t = valor(texto, nome, p, fim);
            EXPECT_FALSE(t.empty()) << nome << " of " << entidade;
            return t.empty() ? plat::Money() : plat::Money::parse(t);
        };
        const plat::Money entra = v("SaldoExercAnterior") + v("TotalReceitaOrcamentaria") +
                                  v("TotalReceitaExtraOrcamentaria");
        const plat::Money sai = v("TotalDespesaOrcamentaria") + v("TotalDespesaExtraOrcamentaria") +
                                v("SaldoExercAtual");
        EXPECT_EQ(entra.toString(2), sai.toString(2)) << "Balanço Financeiro of entity " << entidade;
        EXPECT_FALSE(v("TotalReceitaExtraOrcamentaria").isZero()) << entidade;
        ++blocos;
        p = texto.find("BalancosEntidade>", fim + 1);
        if (p == std::string::npos) break;
    }
    EXPECT_EQ(blocos, 3);
}

// Every month's trial balance of each entity that generates its files here
// balances as the trial-balance document checks it: over the posting
// accounts, opening and final balances add up to zero and the debits equal
// the credits, the closings 13 and 14 included.
TEST(DemoInstallation, EveryMonthsTrialBalanceOfTheGeneratingEntitiesBalances) {
    testsupport::qtApp();
    testsupport::TempDir dir;
    const std::string pasta = (dir / "demo").string();
    ASSERT_TRUE(testsupport::copiaDemo(GERA_DEMO, pasta, "--journal-rows 3000 --seed 11"));
    testsupport::ScriptedPrompts prompts;
    DEFINE_DIRETORIO_PROGRAMA(pasta + "/");
    {
        TDM dm;
        plat::Database& db = dm.Conexao.database();
        std::vector<std::string> entidades;
        for (const auto& l : db.select("SELECT EMPRESA FROM TABEMPRESA WHERE TIPO = 1 OR GERA_REZERE = 'S' "
                                       "ORDER BY EMPRESA")
                                 .rows)
            entidades.push_back(l[0].asString());
        EXPECT_EQ(entidades.size(), 2u);
        for (const std::string& ug : entidades) {
            for (int mes = 1; mes <= 14; ++mes) {
                SCOPED_TRACE("entity " + ug + ", month " + std::to_string(mes));
                TfrmBalanceteREZERE calculo(&dm);
                ASSERT_TRUE(calculo.CALCULA_BALANCETE(mes, BALANCETE_ISOLADO, ug));
                const plat::ResultSet r = db.select(
                    "SELECT SUM(A.SALDO_INICIAL), SUM(A.DEBIT), SUM(A.CREDI), SUM(A.SALDO_FINAL), COUNT(*) FROM "
                    "CONPLA_TCE_MES A INNER JOIN CONPLA_TCE B ON B.BALCO = A.BALCO WHERE A.MES = ? AND A.UG = ? AND "
                    "B.TIPO = 'A'",
                    {mes, std::stoll(ug)});
                ASSERT_GT(r.rows[0][4].asInt(), 0);
                EXPECT_TRUE(r.rows[0][0].asMoney().isZero()) << r.rows[0][0].asMoney().toString(2);
                EXPECT_EQ(r.rows[0][1].asMoney().toString(2), r.rows[0][2].asMoney().toString(2));
                EXPECT_FALSE(r.rows[0][1].asMoney().isZero());
                EXPECT_TRUE(r.rows[0][3].asMoney().isZero()) << r.rows[0][3].asMoney().toString(2);
            }
        }
        dm.Conexao.close();
        dm.ConexaoPCASP.close();
    }
    DEFINE_DIRETORIO_PROGRAMA("");
}

}  // namespace
