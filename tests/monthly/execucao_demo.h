#pragma once
// A month's run on a copy of the demo as the window starts it (the
// selection's choices, then "Gerar Arquivos" under the windows' guard), with
// what a clerk sees recorded: every box, the lines of "Log Erros", the files
// written and the month's DESCRITOR rows. For the tests of a database that
// refuses the run midway (set read-only, shut down by its keeper).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/dm.h"
#include "app/ui/guarda.h"
#include "monthly/SelecaoMensal.h"
#include "monthly/UGeracaoMensal.h"
#include "monthly/contas_correntes/UContasCorrentesGeracao.h"
#include "support/demo_suite.h"
#include "support/scripted_progress.h"
#include "support/scripted_prompts.h"

namespace execucao_demo {

namespace fs = std::filesystem;

enum Item { CADASTROS = 0, CONTABIL = 1, CORRENTE = 2, CONCILIACAO = 3 };

inline constexpr const char* kParaSuporte = "Mensagem do banco de dados (para o suporte):";

// The engine's own tool on the database file, as its keeper runs it.
inline bool gfix(const std::string& opcoes, const std::string& arquivo) {
    return std::system(("gfix -user SYSDBA " + opcoes + " '" + arquivo + "' >/dev/null 2>&1").c_str()) == 0;
}

// The run's screen: a hook at each line and state, for a step in the middle.
struct Tela : TTelaMensal {
    std::function<void()> aCadaPasso;
    std::vector<int> estados;  // every state a row took, in order
    void insereLinha(int, const std::string&, const std::string&, const std::string&) override { passo(); }
    void estadoLinha(int, int estado) override {
        estados.push_back(estado);
        passo();
    }
    void passo() {
        if (aCadaPasso) aCadaPasso();
    }
};

// The progress, with the same hook at each step.
struct Andamento : testsupport::ScriptedProgress {
    std::function<void()> aCadaPasso;
    void setStep(int total, int posicao) override {
        ScriptedProgress::setStep(total, posicao);
        if (aCadaPasso) aCadaPasso();
    }
};

struct Rodada {
    std::vector<std::string> caixas;     // every box's text, in order
    std::vector<std::string> erros;      // "Log Erros"
    std::vector<std::string> escritos;   // files written or rewritten
    bool terminou = false;               // the run came back to the window
};

// Whether `texto` tells an engine refusal as staff must read it: the
// Portuguese reason `motivo` first, and the engine's English words only in
// the part for support.
inline ::testing::AssertionResult ditoEmPortugues(const std::string& texto, const std::string& motivo,
                                                  const std::vector<std::string>& ingles) {
    const size_t suporte = texto.find(kParaSuporte);
    const size_t m = texto.find(motivo);
    if (m == std::string::npos || (suporte != std::string::npos && m > suporte))
        return ::testing::AssertionFailure() << "no reason before the engine's text: " << texto;
    for (const std::string& w : ingles) {
        const size_t p = texto.find(w);
        if (p != std::string::npos && (suporte == std::string::npos || p < suporte))
            return ::testing::AssertionFailure() << "\"" << w << "\" outside the text for support: " << texto;
    }
    return ::testing::AssertionSuccess();
}

// Whether the text tells the refusal at all (it names the engine's words).
inline bool falaDaRecusa(const std::string& texto, const std::vector<std::string>& ingles) {
    return std::any_of(ingles.begin(), ingles.end(), [&](const std::string& w) { return texto.find(w) != std::string::npos; });
}

template <class Suite>
class ExecucaoDemo : public testsupport::DemoSuite<Suite> {
protected:
    using Base = testsupport::DemoSuite<Suite>;

    void SetUp() override {
        Base::SetUp();
        TGeracaoMensal::REGISTRA_CONTAS_CORRENTES(contas_correntes::GERA_CONTAS_CORRENTES);
    }
    void TearDown() override {
        TGeracaoMensal::REGISTRA_CONTAS_CORRENTES(nullptr);
        Base::TearDown();
    }

    fs::path saida() const { return Base::pasta() / "XML" / "2013"; }
    std::string arquivoBanco() { return this->dm_->Conexao.params.database; }

    // `f` also after each read into the data module's shared sets, which
    // the documents read through.
    void aCadaLeitura(const std::function<void()>& f) {
        for (plat::ClientDataSet* ds : {&this->dm_->QrGeral, &this->dm_->qrAtualiza, &this->dm_->CdsAux,
                                        &this->dm_->CdsConjunto}) {
            auto antes = ds->afterOpen;
            ds->afterOpen = [antes, f](plat::ClientDataSet& d) {
                if (antes) antes(d);
                f();
            };
        }
    }

    // The other entities' files of the month taken as generated or loaded,
    // so that the joint package of the month may run.
    void outrasEntidadesEntregues(const std::string& mm) {
        plat::Database& db = this->db();
        for (const auto& l : db.select("SELECT EMPRESA FROM TABEMPRESA WHERE EMPRESA NOT IN (SELECT EMPRESA FROM CADCLI)").rows)
            for (const char* tipo : {"CADASTRO", "CONTABIL", "CORRENTE", "CONCILIA"})
                db.execute("UPDATE OR INSERT INTO DESCRITOR (ENTIDADE_ZORV, MES, EXERC, TIPO) VALUES (?, ?, '2013', ?) "
                           "MATCHING (ENTIDADE_ZORV, MES, EXERC, TIPO)",
                           {l[0], mm, tipo});
    }

    // The month's DESCRITOR rows, every entity's.
    std::vector<std::string> descritor(const std::string& mm) {
        std::vector<std::string> r;
        for (const auto& l : this->db()
                                 .select("SELECT ENTIDADE_ZORV, TIPO FROM DESCRITOR WHERE MES = ? AND EXERC = '2013' "
                                         "ORDER BY ENTIDADE_ZORV, TIPO",
                                         {mm})
                                 .rows)
            r.push_back(l[0].asString() + "|" + l[1].asString());
        return r;
    }

    // The window's choices, then "Gerar Arquivos" as its button
    // runs it: what leaves the run goes to the application's handler.
    Rodada roda(int mes, int tipo, const std::vector<Item>& itens) {
        std::map<fs::path, std::pair<fs::file_time_type, uintmax_t>> antes;
        fs::create_directories(saida());
        for (const auto& e : fs::directory_iterator(saida())) antes[e.path()] = {e.last_write_time(), e.file_size()};
        TGeracaoMensal g(*this->dm_, &tela, nullptr, &andamento);
        TSelecaoMensal selecao(g, *this->dm_);
        // The type before the month: so the joint package may tick its registers too.
        selecao.COMBOTIPOChange(tipo);
        selecao.RzMesChange(mes);
        for (Item i : itens) EXPECT_TRUE(selecao.RzCheckList1Change(int(i), true)) << i;
        const size_t vistos = prompts.shown.size();
        Rodada r;
        GUARDA([&] {
            g.btngerarClick();
        });
        r.terminou = true;
        r.erros = g.Memo1.Lines();
        for (size_t k = vistos; k < prompts.shown.size(); ++k) r.caixas.push_back(prompts.shown[k].text);
        for (const auto& e : fs::directory_iterator(saida())) {
            auto a = antes.find(e.path());
            if (a == antes.end() || a->second != std::make_pair(e.last_write_time(), e.file_size()))
                r.escritos.push_back(e.path().filename().string());
        }
        return r;
    }

    testsupport::ScriptedPrompts prompts;
    Tela tela;
    Andamento andamento;
};

}  // namespace execucao_demo
