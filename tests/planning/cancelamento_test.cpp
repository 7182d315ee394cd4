// A cancel pressed while the updated PPA, LDO and LOA are written: these
// writers do not stop for it, so each of their files is written whole, and
// the run ends with the cancel's message instead of the success one.

#include <gtest/gtest.h>

#include "fixture_planejamento.h"
#include "support/xsd.h"

namespace plano_teste {
namespace {

using Linhas = std::vector<std::string>;

// The user presses "Cancela&r" as soon as the run reports its first step.
struct CancelaNoInicio : testsupport::ScriptedProgress {
    bool pedido = false;
    void beginStep(const std::string& text) override {
        ScriptedProgress::beginStep(text);
        pedido = true;
    }
    void setText(const std::string& text) override {
        ScriptedProgress::setText(text);
        pedido = true;
    }
    bool cancelRequested() override {
        ScriptedProgress::cancelRequested();
        return pedido;
    }
    void clearCancel() override {
        ScriptedProgress::clearCancel();
        pedido = false;
    }
};

TEST(Cancelamento, UpdatedPpaLdoAndLoaRunToTheirEnd) {
    Ambiente amb;
    orcamento(amb.db());
    CancelaNoInicio progresso;
    TGeracaoPlanejamento g(amb.dm(), nullptr, &amb.prompts, &progresso);
    g.COMBOTIPO = 1;
    g.RzMes = 1;
    g.RzCheckList1 = {false, true, true, true, false};
    g.btngerarClick();
    EXPECT_EQ(amb.prompts.texts(), Linhas{TGeracaoPlanejamento::MSG_CANCELADA});
    const std::pair<const char*, const char*> arquivos[] = {
        {"REZERE_PPA_ATUALIZADO_2013_02QUAD_A.XML", "ppa_atualizado.xsd"},
        {"REZERE_LDO_ATUALIZADO_2013_02QUAD_A.XML", "ldo_atualizada.xsd"},
        {"REZERE_LOA_ATUALIZADO_2013_02QUAD_A.XML", "loa_atualizada.xsd"}};
    for (const auto& [nome, xsd] : arquivos) {
        const fs::path f = amb.saida / nome;
        ASSERT_TRUE(fs::exists(f)) << nome;
        EXPECT_EQ(testsupport::xsdProblemsOfFile(f, testsupport::testSchema(std::string("model/planning/xsd/") + xsd)),
                  "")
            << nome;
    }
    EXPECT_GT(progresso.polls, 0);
}

}  // namespace
}  // namespace plano_teste
