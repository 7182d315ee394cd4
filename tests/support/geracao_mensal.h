#pragma once
// A monthly generation on a fresh installation, as the monthly writers'
// tests start it: the parameter row, entity 1 selected and described as 10,
// the municipality 3550308, March of an isolated package, the files in a
// folder of the test's own. The globals go back to empty after the test.

#include <gtest/gtest.h>

#include <optional>

#include "monthly/UGeracaoMensal.h"
#include "support/instalacao.h"
#include "support/scripted_progress.h"
#include "support/scripted_prompts.h"

namespace testsupport {

struct GeracaoMensalTeste : ::testing::Test {
    ScriptedPrompts prompts;
    ScriptedProgress progresso;
    Instalacao inst;
    TempDir saida;
    std::optional<TGeracaoMensal> g;

    void SetUp() override {
        inst.cliente();
        DEFINE_NOMES_XSD("2013");
        TGeracaoMensal::LIMPA_GLOBAIS();
        g.emplace(inst.dm(), nullptr, nullptr, &progresso);
        TGeracaoMensal::EMPRESA_SELECIONADA = "1";
        TGeracaoMensal::ENTIDADE_DESCRITOR = "10";
        TGeracaoMensal::CODIGO_MUNICIPIO = "3550308";
        TGeracaoMensal::DIRETORIO_XML = saida.str() + "/";
        g->Mes = 3;
        g->TipoPacote = 0;
    }
    void TearDown() override { TGeracaoMensal::LIMPA_GLOBAIS(); }

    plat::Database& db() { return inst.db(); }
};

}  // namespace testsupport
