// The database shut down by its keeper while a joint document reads the
// other entities' rows through its one view: the run ends with the reason
// in Portuguese and comes back to the window, and records nothing. Ending the
// view, which finds the database gone, must not end the program.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/dm.h"
#include "execucao_demo.h"

namespace banco_desligado_teste {
namespace {

using namespace execucao_demo;

const std::string kManutencao = "O banco de dados está desligado para manutenção (shutdown).";

struct Caso {
    const char* nome;
    Item item;
};
void PrintTo(const Caso& c, std::ostream* os) { *os << c.nome; }

class BancoDesligado : public ExecucaoDemo<BancoDesligado>, public ::testing::WithParamInterface<Caso> {
protected:
    static void SetUpTestSuite() { preparaDemo(GERA_DEMO, "--journal-rows 3000 --seed 11"); }
    void TearDown() override {
        if (desligado_) gfix("-online", arquivo_);
        ExecucaoDemo<BancoDesligado>::TearDown();
    }

    // Shuts the database down at the first step of the run that happens
    // while the joint view is open.
    void desligaNaVista() {
        arquivo_ = arquivoBanco();
        auto desliga = [this] {
            if (desligado_ || !TLeituraConsistente::ATUAL()) return;
            desligado_ = true;
            ASSERT_TRUE(gfix("-shut full -force 0", arquivo_));
        };
        tela.aCadaPasso = desliga;
        andamento.aCadaPasso = desliga;
        aCadaLeitura(desliga);
    }
    // Back online, and the data module attached again, to read what stands.
    void religa() {
        ASSERT_TRUE(gfix("-online", arquivo_));
        desligado_ = false;
        dm_->Conexao.close();
    }

    std::string arquivo_;
    bool desligado_ = false;
};

TEST_P(BancoDesligado, TheJointDocumentEndsWithTheReasonAndRecordsNothing) {
    const Caso& c = GetParam();
    outrasEntidadesEntregues("03");
    const std::vector<std::string> antes = descritor("03");
    desligaNaVista();
    const Rodada r = roda(3, 1, {c.item});
    std::string tudo;
    for (const std::string& t : r.caixas) tudo += "[caixa] " + t + "\n";
    for (const std::string& l : r.erros) tudo += "[log] " + l + "\n";
    SCOPED_TRACE(tudo);
    ASSERT_TRUE(desligado_) << "the run never read through the joint view";
    EXPECT_TRUE(r.terminou);
    religa();

    // The reason is told, and every text that tells the failure puts it first.
    const std::vector<std::string> ingles = {"connection shutdown"};
    bool dito = false;
    for (const std::string& t : r.caixas) {
        if (t.find(kParaSuporte) == std::string::npos && !falaDaRecusa(t, ingles)) continue;
        EXPECT_TRUE(ditoEmPortugues(t, kManutencao, ingles));
        dito = true;
    }
    for (const std::string& l : r.erros)
        if (l.find(kParaSuporte) != std::string::npos || falaDaRecusa(l, ingles))
            EXPECT_TRUE(ditoEmPortugues(l, kManutencao, ingles));
    EXPECT_TRUE(dito) << "no box told the shutdown";

    EXPECT_EQ(descritor("03"), antes);
    EXPECT_EQ(r.escritos, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Conjunto, BancoDesligado,
                         ::testing::Values(Caso{"ContasCorrentes", CORRENTE}, Caso{"Balancete", CONTABIL},
                                           Caso{"Cadastros", CADASTROS}),
                         [](const ::testing::TestParamInfo<Caso>& i) { return std::string(i.param.nome); });

}  // namespace
}  // namespace banco_desligado_teste
