// The demo's prefecture generates its conta-corrente detail for January to
// March in order without a line in the error log: January finds the
// previous exercise's final closing, each later month the one before. Its
// whole year, closings included, does the same, and again, every month with
// items of every kind of Partes 5 to 7; and the monthly run sends the final
// closing's detail before the trial balance over it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/configuracao.h"
#include "app/dm.h"
#include "monthly/SelecaoMensal.h"
#include "monthly/contas_correntes/UContasCorrentesGeracao.h"
#include "platform/win1252.h"
#include "support/qtapp.h"
#include "support/demo_suite.h"
#include "support/scripted_prompts.h"
#include "support/testdb.h"
#include "support/xsd.h"
#include "tests/monthly/contas_correntes/esquema.h"
#include "tests/monthly/contas_correntes/mes_da_demo.h"

namespace cc_demo_teste {
namespace {

namespace fs = std::filesystem;

class CcDemo : public testsupport::DemoSuite<CcDemo> {
protected:
    static void SetUpTestSuite() { preparaDemo(GERA_DEMO, "--journal-rows 3000 --seed 11"); }
};

TEST_F(CcDemo, PrefeituraDeJaneiroAMarcoSemErros) {
    testsupport::ScriptedPrompts prompts;
    testsupport::TempDir saida;
    plat::Database& db = dm_->Conexao.database();
    const std::string ano = db.scalar("SELECT MEXER FROM CADCLI").asString();
    const std::string empresa = db.scalar("SELECT EMPRESA FROM CADCLI").asString();
    DEFINE_NOMES_XSD(ano);
    const fs::path xsd = cc_teste::esquemaContasCorrentes();
    for (int mes = 1; mes <= 3; ++mes) {
        SCOPED_TRACE(mes);
        TGeracaoMensal g(*dm_);
        cc_teste::mesDaDemo(g, db, empresa, saida.str(), mes);
        ASSERT_TRUE(contas_correntes::GERA_CONTAS_CORRENTES(g));
        EXPECT_TRUE(g.Memo1.empty()) << g.Memo1.Lines().front();
        EXPECT_TRUE(prompts.shown.empty()) << prompts.last().text;
        const fs::path f = saida / cc_teste::arquivoDoMes(ano, mes);
        ASSERT_TRUE(fs::exists(f));
        const std::string t = plat::win1252::toUtf8(testsupport::readFile(f));
        for (const char* item : {"<DisponibilidadeFinanceira>", "<DomicilioBancario>", "<CredorFornecedor>",
                                 "<EmissaoEmpenho>", "<EmpenhoEmitido>", "<LiquidacaoEmpenho>",
                                 "<CronogramaTransferenciasFinanceiras>", "<CronogramaTransferenciasPrevidenciarias>"})
            EXPECT_NE(t.find(item), std::string::npos) << item;
        EXPECT_EQ(testsupport::xsdProblemsOfFile(f, xsd), "");
    }
    // The commitments of kind (10) carry their number, year and date.
    EXPECT_GT(db.scalar("SELECT COUNT(*) FROM ADP_CCR_REFORCOEMPENHO WHERE NUMEROEMPENHO IS NOT NULL").asInt(), 0);
    // The commitments issued: with bidding (some without a number) and without.
    for (const char* c : {"DESPESACOMLICITACAO IS NOT NULL AND NUMEROLICITACAO <> '0/0000'",
                          "DESPESASEMLICITACAO IS NOT NULL"})
        EXPECT_GT(db.scalar(std::string("SELECT COUNT(*) FROM ADP_CCR_EMISSAOEMPENHO WHERE ") + c).asInt(), 0) << c;
    // The employer's contributions to the institute, in the months that have one.
    EXPECT_GT(db.scalar("SELECT COUNT(*) FROM ADP_CCR_TRANSFPREVIDENC WHERE CODIGOAPLICACAO IS NOT NULL").asInt(), 0);
}

// The file without its creation date, the one thing a rerun changes.
std::string semDataCriacao(const fs::path& f) {
    std::string t = testsupport::readFile(f);
    const size_t i = t.find("<gen:DataCriacaoXML>");
    if (i != std::string::npos) t.erase(i, t.find("</gen:DataCriacaoXML>", i) - i);
    return t;
}

TEST_F(CcDemo, AnoInteiroComEncerramentosSemErrosEReexecutadoIgual) {
    testsupport::ScriptedPrompts prompts;
    testsupport::TempDir saida;
    plat::Database& db = dm_->Conexao.database();
    const std::string ano = db.scalar("SELECT MEXER FROM CADCLI").asString();
    const std::string empresa = db.scalar("SELECT EMPRESA FROM CADCLI").asString();
    DEFINE_NOMES_XSD(ano);
    std::map<int, std::string> primeira;
    int mesesCom31 = 0;
    std::set<int> tiposComItens;  // of the year, in any month's file
    for (int vez = 1; vez <= 2; ++vez) {
        for (int mes = 1; mes <= 14; ++mes) {
            SCOPED_TRACE("vez " + std::to_string(vez) + ", mes " + std::to_string(mes));
            TGeracaoMensal g(*dm_);
            cc_teste::mesDaDemo(g, db, empresa, saida.str(), mes);
            g.VERIFICA_DETALHAMENTO = mes > 12;
            ASSERT_TRUE(contas_correntes::GERA_CONTAS_CORRENTES(g)) << prompts.last().text;
            EXPECT_TRUE(g.Memo1.empty()) << g.Memo1.Lines().front();
            EXPECT_TRUE(prompts.shown.empty()) << prompts.last().text;
            const fs::path f = saida / cc_teste::arquivoDoMes(ano, mes);
            ASSERT_TRUE(fs::exists(f)) << f;
            if (vez == 1) {
                primeira[mes] = semDataCriacao(f);
                // Every kind of Partes 5 to 7 every month; the employer's
                // contribution (31) only in the months the small journal posts
                // one; the transfers received (30) are the chamber's and the
                // institute's.
                if (mes <= 12) {
                    const std::string t = testsupport::readFile(f);
                    for (const auto& k : contas_correntes::TIPOS()) {
                        const bool tem = cc_teste::temItem(t, k.item);
                        if (tem) tiposComItens.insert(k.numero);
                        if (k.numero == 31) {
                            mesesCom31 += tem;
                        } else if (k.numero == 30) {
                            EXPECT_FALSE(tem);
                        } else if (k.numero >= 18) {
                            EXPECT_TRUE(tem) << k.item;
                        }
                    }
                }
                testsupport::TempDir esquemas;
                EXPECT_EQ(testsupport::xsdProblemsOfFile(f, cc_teste::esquemaDoMes(esquemas, mes)), "");
            } else {
                EXPECT_EQ(semDataCriacao(f), primeira[mes]);
            }
        }
    }
    EXPECT_GT(mesesCom31, 3);
    // Every kind has items in the year of an entity that generates here: the
    // prefecture's, and the chamber's transfers received (30) in January.
    {
        const std::string camara = "2";
        TGeracaoMensal g(*dm_);
        cc_teste::mesDaDemo(g, db, camara, saida.str(), 1);
        ASSERT_TRUE(contas_correntes::GERA_CONTAS_CORRENTES(g)) << prompts.last().text;
        EXPECT_TRUE(g.Memo1.empty()) << g.Memo1.Lines().front();
        const std::string t = testsupport::readFile(saida / cc_teste::arquivoDoMes(ano, 1));
        for (const auto& k : contas_correntes::TIPOS())
            if (cc_teste::temItem(t, k.item)) tiposComItens.insert(k.numero);
    }
    std::string semItens;
    for (const auto& k : contas_correntes::TIPOS())
        if (!tiposComItens.count(k.numero)) semItens += " (" + std::to_string(k.numero) + ")" + k.item;
    EXPECT_EQ(contas_correntes::TIPOS().size(), 34u);
    EXPECT_EQ(semItens, "");
    // The final closing leaves every group of the year at zero.
    for (const char* t : {"ADP_CCR_DISPONIBILIDADE", "ADP_CCR_EMISSAOEMPENHO", "ADP_CCR_EMPENHOEMITIDO",
                          "ADP_CCR_ORGAOCONCESSOR"})
        EXPECT_EQ(db.scalar(std::string("SELECT COUNT(*) FROM ") + t + " WHERE MES = '14' AND EXERC = ? AND "
                                "SALDOFINAL <> 0",
                            {ano})
                      .asInt(),
                  0)
            << t;
    EXPECT_GT(db.scalar("SELECT COUNT(*) FROM ADP_CCR_DISPONIBILIDADE WHERE MES = '14' AND EXERC = ?", {ano}).asInt(),
              0);
}

TEST_F(CcDemo, EncerramentoFinalPelaGeracaoMensalContaCorrenteAntesDoBalancete) {
    testsupport::ScriptedPrompts prompts;
    plat::Database& db = dm_->Conexao.database();
    const std::string ano = db.scalar("SELECT MEXER FROM CADCLI").asString();
    DEFINE_NOMES_XSD(ano);
    TGeracaoMensal::REGISTRA_CONTAS_CORRENTES(contas_correntes::GERA_CONTAS_CORRENTES);
    dm_->QrCliente.open();
    CGC_MUNICIPIO = dm_->QrCliente.fieldByName("CGC").asString();
    const std::string empresa = dm_->QrCliente.fieldByName("EMPRESA").asString();
    dm_->QrCliente.close();
    const fs::path saida = pasta() / "XML" / ano;
    fs::create_directories(saida);
    // The months sent before, whose latest row of each group the final
    // closing is compared with.
    for (int mes = 1; mes <= 13; ++mes) {
        TGeracaoMensal antes(*dm_);
        TGeracaoMensal::EMPRESA_SELECIONADA = empresa;
        TGeracaoMensal::ENTIDADE_DESCRITOR =
            db.scalar("SELECT CODREZERE FROM TABEMPRESA WHERE EMPRESA = ?", {std::stoll(empresa)}).asString();
        TGeracaoMensal::DIRETORIO_XML = saida.string() + "/";
        TGeracaoMensal::VALIDA_LANCAMENTOS = true;
        antes.Mes = mes;
        antes.TipoPacote = 0;
        antes.gravatabela = true;
        ASSERT_TRUE(contas_correntes::GERA_CONTAS_CORRENTES(antes));
        ASSERT_TRUE(antes.Memo1.empty()) << mes << ": " << antes.Memo1.Lines().front();
        TGeracaoMensal::LIMPA_GLOBAIS();
    }
    TGeracaoMensal g(*dm_);
    TSelecaoMensal selecao(g, *dm_);
    selecao.RzMesChange(14);
    selecao.COMBOTIPOChange(0);
    g.Documentos = {false, true, true, false};
    TGeracaoMensal::EMPRESA_SELECIONADA = empresa;
    g.btngerarClick();
    TGeracaoMensal::REGISTRA_CONTAS_CORRENTES(nullptr);
    CGC_MUNICIPIO.clear();

    std::string erros;
    for (const std::string& l : g.Memo1.Lines()) erros += l + "\n";
    EXPECT_EQ(erros, "");
    const std::vector<std::string> textos = prompts.texts();
    EXPECT_NE(std::find(textos.begin(), textos.end(), TGeracaoMensal::MSG_SUCESSO), textos.end())
        << (textos.empty() ? "" : textos.back());
    // Both recorded; the detail's file written first.
    std::vector<std::string> tipos;
    for (const auto& l : db.select("SELECT TIPO FROM DESCRITOR WHERE EXERC = ? AND MES = '14' AND ENTIDADE_ZORV = ? "
                                   "ORDER BY TIPO",
                                   {ano, std::stoll(empresa)})
                             .rows)
        tipos.push_back(l[0].asString());
    EXPECT_EQ(tipos, (std::vector<std::string>{"CONTABIL", "CORRENTE"}));
    fs::path corrente, contabil;
    for (const auto& e : fs::directory_iterator(saida)) {
        const std::string n = e.path().filename().string();
        if (n.find("_14_") == std::string::npos) continue;
        if (n.find("CONTAS-CORRENTES") != std::string::npos) corrente = e.path();
        if (n.find("CONTA-CONTABIL") != std::string::npos) contabil = e.path();
    }
    ASSERT_FALSE(corrente.empty());
    ASSERT_FALSE(contabil.empty());
    EXPECT_LE(fs::last_write_time(corrente), fs::last_write_time(contabil));
}

}  // namespace
}  // namespace cc_demo_teste
