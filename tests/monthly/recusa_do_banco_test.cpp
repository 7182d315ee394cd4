// The engine's refusals met in a month's run, as a clerk reads them: every
// box and "Log Erros" line that tells one gives its reason in Portuguese
// first, the engine's English words only in the text for support. A
// database set read-only by its keeper, run from each entry point of the
// monthly and annual work; two programs writing the same row at once.

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "app/dm.h"
#include "balancete/UContasAnuais.h"
#include "execucao_demo.h"
#include "platform/database.h"

namespace recusa_do_banco_teste {
namespace {

using namespace execucao_demo;

const std::string kSomenteLeitura = "O banco de dados está em modo somente leitura e nada pôde ser gravado.";
const std::vector<std::string> kInglesSomenteLeitura = {"attempted update", "read-only database"};

struct Entrada {
    const char* nome;
    std::vector<Item> itens;  // the monthly items ticked; none: the annual accounts
    // Empty: the run meets the refusal and tells it. Else the box the run
    // ends with instead: the routine's own text, when the refusal reaches
    // only the DESCRITOR row (the reconciliation writes no mark this month),
    // or its success, when it writes nothing to the database (the annual
    // accounts only read).
    std::string fim;
};
void PrintTo(const Entrada& e, std::ostream* os) { *os << e.nome; }

class SomenteLeitura : public ExecucaoDemo<SomenteLeitura>, public ::testing::WithParamInterface<Entrada> {
protected:
    static void SetUpTestSuite() { preparaDemo(GERA_DEMO, "--journal-rows 3000 --seed 11"); }

    // The keeper sets the database read-only while the program is closed.
    bool somenteLeitura() {
        const std::string arquivo = arquivoBanco();
        dm_->Conexao.close();
        return gfix("-mode read_only", arquivo);
    }

    // "Contas Anuais": the isolated Balancos of the installation's entity.
    Rodada anual() {
        const size_t vistos = prompts.shown.size();
        TContasAnuais c(*dm_, nullptr, nullptr, &andamento);
        c.TIPO_PACOTE = "ISOLADO";
        c.ENTIDADE = empresaCliente_;
        c.BALANCOS_MARCADO = true;
        Rodada r;
        GUARDA([&] { c.GERAR(); });
        r.terminou = true;
        for (size_t k = vistos; k < prompts.shown.size(); ++k) r.caixas.push_back(prompts.shown[k].text);
        return r;
    }
};

TEST_P(SomenteLeitura, EveryRefusalIsToldInPortuguese) {
    const Entrada& e = GetParam();
    const std::vector<std::string> antes = descritor("03");
    if (!somenteLeitura()) GTEST_SKIP() << "no gfix here";
    Rodada r;
    if (e.itens.empty()) {
        r = anual();
    } else {
        r = roda(3, 0, e.itens);
    }
    EXPECT_TRUE(r.terminou);
    std::string tudo;
    for (const std::string& t : r.caixas) tudo += "[caixa] " + t + "\n";
    for (const std::string& l : r.erros) tudo += "[log] " + l + "\n";
    SCOPED_TRACE(tudo);
    size_t contadas = 0;
    for (const std::string& t : r.caixas)
        if (t.find(kParaSuporte) != std::string::npos || falaDaRecusa(t, kInglesSomenteLeitura)) {
            EXPECT_TRUE(ditoEmPortugues(t, kSomenteLeitura, kInglesSomenteLeitura));
            ++contadas;
        }
    for (const std::string& l : r.erros)
        if (l.find(kParaSuporte) != std::string::npos || falaDaRecusa(l, kInglesSomenteLeitura)) {
            EXPECT_TRUE(ditoEmPortugues(l, kSomenteLeitura, kInglesSomenteLeitura));
            ++contadas;
        }
    if (e.fim.empty()) {
        EXPECT_GT(contadas, 0u) << "the refusal was not told";
    } else {
        EXPECT_EQ(contadas, 0u);
        ASSERT_FALSE(r.caixas.empty());
        EXPECT_EQ(r.caixas.back(), e.fim);
    }
    EXPECT_EQ(descritor("03"), antes);
}

INSTANTIATE_TEST_SUITE_P(
    Entradas, SomenteLeitura,
    ::testing::Values(Entrada{"PacoteMensal", {CADASTROS, CONTABIL, CORRENTE, CONCILIACAO}},
                      Entrada{"Cadastros", {CADASTROS}}, Entrada{"Balancete", {CONTABIL}},
                      Entrada{"ContasCorrentes", {CORRENTE}},
                      Entrada{"Conciliacao", {CONCILIACAO}, TGeracaoMensal::MSG_ERRO_DESCRITOR},
                      Entrada{"ContasAnuais", {}, TContasAnuais::MSG_SUCESSO}),
    [](const ::testing::TestParamInfo<Entrada>& i) { return std::string(i.param.nome); });

// Another program writes the parameter row the conta-corrente detail clears
// from October on, and commits while the run waits for it: the run's update
// conflicts, and the detail tells it with the reason first.
class DuasGeracoes : public ExecucaoDemo<DuasGeracoes> {
protected:
    static void SetUpTestSuite() { preparaDemo(GERA_DEMO, "--journal-rows 3000 --seed 11"); }
};

TEST_F(DuasGeracoes, AnUpdateConflictIsToldWithItsReasonFirst) {
    plat::Database outro = plat::Database::attach(db().params());
    plat::Transaction tx;
    std::thread confirma;
    bool feito = false;
    // Once the detail's descriptor row is done, before its options are read.
    tela.aCadaPasso = [&] {
        if (feito || tela.estados.empty() || tela.estados.back() != ESTADO_GERADO) return;
        feito = true;
        tx = outro.startSideTransaction();
        outro.execute("UPDATE CADCLI SET SEMXML = 'S'", {}, &tx);
        confirma = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            tx.commit();
        });
    };
    const Rodada r = roda(10, 0, {CORRENTE});
    if (confirma.joinable()) confirma.join();
    outro.detach();
    ASSERT_TRUE(feito);
    const std::vector<std::string> ingles = {"deadlock", "update conflicts with concurrent update"};
    const std::string motivo = "Outro usuário ou programa está alterando os mesmos dados neste momento.";
    std::string tudo;
    for (const std::string& t : r.caixas) tudo += "[caixa] " + t + "\n";
    for (const std::string& l : r.erros) tudo += "[log] " + l + "\n";
    SCOPED_TRACE(tudo);
    size_t caixas = 0, linhas = 0;
    for (const std::string& t : r.caixas)
        if (falaDaRecusa(t, ingles)) {
            EXPECT_TRUE(ditoEmPortugues(t, motivo, ingles));
            ++caixas;
        }
    for (const std::string& l : r.erros)
        if (falaDaRecusa(l, ingles)) {
            EXPECT_TRUE(ditoEmPortugues(l, "ERRO: " + motivo, ingles));
            ++linhas;
        }
    EXPECT_EQ(caixas, 1u);
    EXPECT_EQ(linhas, 1u);
}

}  // namespace
}  // namespace recusa_do_banco_teste
