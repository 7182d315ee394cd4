/*
 * Tests the screen that picks bank accounts for a month's reconciliation, driving
 * TContaConciliacao through its handlers against a scripted installation database. The fixture
 * adds three entities, builds the form for entity "1" and month "03", and offers helpers that
 * insert accounts, book entries, statement lines and prior choices, then read back SIT and
 * TRAVA_CONCILIA. Each test seeds rows, loads the form with ckmovimentoClick and FormShow, clicks
 * buttons, then checks both datasets (CdsConta for available accounts, CdsSit for chosen ones),
 * the stored rows, and the recorded prompts and progress steps.
 */
#include "monthly/ContaConciliacao.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "app/dm.h"
#include "app/versao.h"
#include "support/instalacao.h"
#include "support/scripted_progress.h"
#include "support/scripted_prompts.h"

namespace conta_conciliacao_teste {
namespace {

using plat::Date;
using plat::Money;
using testsupport::ScriptedProgress;
using testsupport::ScriptedPrompts;

// Defaults give an entity-1 account opened on 2013-01-01, never closed, with zero balances and a
// BALCO that gets listed; each test overrides fields with designated initializers.
struct Conta {
    const char* conta;
    int empresa = 1;
    const char* nome = nullptr;
    const char* balco = "111110201";
    Date dtlan{2013, 1, 1};
    // When empty, conta() writes SQL NULL into DATA_ENCERRA.
    std::optional<Date> encerra = std::nullopt;
    const char* saldoInicial = "0";
    const char* saldoBanco = "0";
};

struct EscolhaDeContas : ::testing::Test {
    ScriptedPrompts prompts;
    ScriptedProgress aguarde;
    testsupport::Instalacao inst;
    // Held in an optional and emplaced in SetUp, once the installation and entity rows exist.
    std::optional<TContaConciliacao> j;

    void SetUp() override {
        inst.cliente();
        // Entities 1 and 2 share CODREZERE 10, entity 3 has 30, and only entity 2 has GERA_REZERE
        // 'N'; the group-scope test relies on this split.
        empresa(1, 10, "S");
        empresa(2, 10, "N");
        empresa(3, 30, "S");
        j.emplace(inst.dm(), nullptr, &aguarde);
        j->ENTIDADE = "1";
        j->MES = "03";
    }
    plat::Database& db() { return inst.db(); }
    void empresa(int n, int codigo, const char* gera) {
        db().execute("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODREZERE, TIPO, GERA_REZERE) VALUES (?, ?, ?, 0, ?)",
                     {n, "ENTIDADE " + std::to_string(n), codigo, gera});
    }
    void conta(const Conta& c) {
        // Bank and agency are fixed; the name defaults to "CONTA " plus the code, e.g. "CONTA C1".
        db().execute("INSERT INTO DESCON (CONTA, EMPRESA, NOME_COMPLETO, BALCO, BANCO, AGENCIA, DTLAN, DATA_ENCERRA, "
                     "SALDOINICIAL, SALDOBANCO) VALUES (?, ?, ?, ?, '001', '0270', ?, ?, ?, ?)",
                     {c.conta, c.empresa, c.nome ? std::string(c.nome) : std::string("CONTA ") + c.conta, c.balco,
                      c.dtlan, c.encerra ? plat::Value(*c.encerra) : plat::Value(), Money::parse(c.saldoInicial),
                      Money::parse(c.saldoBanco)});
    }
    // A book entry that moves the account in a month.
    void movimento(const char* c, Date d, const char* valor = "10") {
        // The counter is static, so REG keeps growing across every call in the run and keys never
        // repeat; the value goes into CREDI with DEBIT 0.
        static int reg = 0;
        db().execute("INSERT INTO ORDCAI (REG, CONTA, DTLAN, CREDI, DEBIT) VALUES (?, ?, ?, ?, 0)",
                     {++reg, c, d, Money::parse(valor)});
    }
    void linhaBanco(const char* c, Date d) {
        // Same static counter scheme as movimento; every statement line is a credit of 1.
        static int codigo = 0;
        db().execute("INSERT INTO ORDCAIBANCO (CODIGO, CONTA, DTCONCILIA, CREDI, DEBIT) VALUES (?, ?, ?, 1, 0)",
                     {++codigo, c, d});
    }
    void escolha(const char* c, const char* mes, const char* sit) {
        db().execute("INSERT INTO DESCON_CONCILIA (CONTA, MES, SIT) VALUES (?, ?, ?)", {c, mes, sit});
    }
    std::string sit(const char* c, const char* mes = "03") {
        const plat::Value v = db().scalar("SELECT SIT FROM DESCON_CONCILIA WHERE CONTA = ? AND MES = ?", {c, mes});
        // A missing row comes back as "-", so tests can tell "never chosen" apart from "S" or "E".
        return v.isNull() ? "-" : v.asString();
    }
    plat::Value trava(const char* c) { return db().scalar("SELECT TRAVA_CONCILIA FROM DESCON WHERE CONTA = ?", {c}); }
    // Walks the whole dataset, which leaves its cursor at the end, and sorts the codes so
    // comparisons ignore dataset order; an inactive dataset yields an empty list.
    static std::vector<std::string> contas(plat::ClientDataSet& ds) {
        std::vector<std::string> r;
        if (!ds.active()) return r;
        for (ds.first(); !ds.eof(); ds.next()) r.push_back(ds.fieldByName("CONTA").asString());
        std::sort(r.begin(), r.end());
        return r;
    }
    std::vector<std::string> disponiveis() { return contas(j->CdsConta); }
    std::vector<std::string> escolhidas() { return contas(j->CdsSit); }
    // Positions the cursor so the next button acts on that account; a failed locate names the
    // account in the message.
    void seleciona(plat::ClientDataSet& ds, const char* c) { ASSERT_TRUE(ds.locate("CONTA", {c})) << c; }
    using V = std::vector<std::string>;
};

TEST_F(EscolhaDeContas, TitulosEDatas) {
    EXPECT_EQ(TContaConciliacao::CAPTION(), "Gerador XML Rezere (Versão " + VERSAO_EXE() + ")");
    const char* meses[] = {"JANEIRO", "FEVEREIRO", "MARÇO",    "ABRIL",   "MAIO",     "JUNHO",
                           "JULHO",   "AGOSTO",    "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};
    for (int m = 1; m <= 12; ++m) {
        // Builds the two-digit month, e.g. m = 3 gives "03".
        const std::string mm = (m < 10 ? "0" : "") + std::to_string(m);
        EXPECT_EQ(TContaConciliacao::ROTULO_MES(mm), std::string("Mês de Referência: ") + meses[m - 1]);
    }
    j->MES = "02";
    j->FormShow();
    // February 2013 has 28 days; dates are formatted dd.mm.yyyy.
    EXPECT_EQ(j->DTFIM, "28.02.2013");
    EXPECT_EQ(j->DTINICIO, "01.02.2013");
}

TEST_F(EscolhaDeContas, ListasPorEscopoAberturaEMovimento) {
    conta({.conta = "C1"});  // moved in the month
    conta({.conta = "C2"});  // no movement
    conta({.conta = "C3", .balco = "311110000"});  // never listed
    conta({.conta = "C4", .encerra = Date{2013, 3, 15}});  // closed in the month
    conta({.conta = "C5", .dtlan = Date{2013, 4, 1}});  // opened after the month
    conta({.conta = "C6", .empresa = 2});  // another entity
    conta({.conta = "C7"});  // moved on the statement only
    conta({.conta = "C8"});  // moved after the month only
    for (const char* c : {"C1", "C3", "C4", "C5", "C6"}) movimento(c, Date{2013, 3, 10});
    movimento("C8", Date{2013, 4, 10});
    linhaBanco("C7", Date{2013, 2, 10});
    escolha("C4", "03", "S");  // chosen before it closed: still in the chosen list

    j->FormShow();
    // With the movement filter on, only C1 (entry on 03-10) and C7 show; C7's statement line is
    // dated February yet still counts, and C4 is missing because it is already chosen.
    EXPECT_EQ(disponiveis(), (V{"C1", "C7"}));
    EXPECT_EQ(escolhidas(), (V{"C4"}));
    // Unticking reloads without FormShow, adding the unmoved C2 and C8 (moved only in April),
    // while C3, C5 and C6 stay out.
    j->ckmovimentoClick(false);
    EXPECT_EQ(disponiveis(), (V{"C1", "C2", "C7", "C8"}));
}

TEST_F(EscolhaDeContas, EscopoDeGrupoEGeraRezere) {
    db().execute("UPDATE CADCLI SET ADP_TIPOBALANC = 'G'");
    conta({.conta = "P1"});
    conta({.conta = "K2", .empresa = 2});  // same code, does not generate REZERE
    conta({.conta = "I3", .empresa = 3});  // another code
    for (const char* c : {"P1", "K2", "I3"}) movimento(c, Date{2013, 1, 10});
    j->FormShow();
    // With movement ticked, K2 from entity 2, which shares code 10, is listed; I3 with code 30 is
    // not.
    EXPECT_EQ(disponiveis(), (V{"K2", "P1"}));  // ticked: GERA_REZERE does not apply
    j->ckmovimentoClick(false);
    // Unticked, entity 2 drops out because its GERA_REZERE is 'N'.
    EXPECT_EQ(disponiveis(), (V{"P1"}));
    // Only for the parameter row's entity.
    j->ENTIDADE = "2";
    j->ckmovimentoClick(true);
    // With entity 2 as the parameter and movement ticked, nothing is listed.
    EXPECT_TRUE(disponiveis().empty());
}

// ---- the previous-month rule ---------------------------------------------------------------

struct CasoMesAnterior {
    const char* nome;
    const char* mes;
    Conta conta;
    const char* antes;  // SIT of the previous month, "" for none
    bool movimentoAntes;
    bool aceita;
};
// Makes gtest print the case name rather than the struct bytes.
void PrintTo(const CasoMesAnterior& c, std::ostream* os) { *os << c.nome; }
struct MesAnterior : EscolhaDeContas, ::testing::WithParamInterface<CasoMesAnterior> {};

TEST_P(MesAnterior, AceitaOuRecusa) {
    const CasoMesAnterior& c = GetParam();
    j->MES = c.mes;
    conta(c.conta);
    // An empty antes means no February row is written.
    if (*c.antes) escolha(c.conta.conta, "02", c.antes);
    if (c.movimentoAntes) movimento(c.conta.conta, Date{2013, 2, 5});
    // The filter is unticked before FormShow so accounts without March movement still show up.
    j->ckmovimentoClick(false);
    j->FormShow();
    ASSERT_EQ(disponiveis(), V{c.conta.conta});
    // Adds the current available record, here the only account.
    j->SpeedButton4Click();
    if (c.aceita) {
        EXPECT_EQ(sit(c.conta.conta, c.mes), "S");
        EXPECT_TRUE(prompts.shown.empty());
        EXPECT_TRUE(disponiveis().empty());
        // disponiveis() walked CdsConta only, so CdsSit's cursor still sits on the account just
        // added.
        EXPECT_EQ(j->CdsSit.fieldByName("CONTA").asString(), c.conta.conta);
    } else {
        EXPECT_EQ(sit(c.conta.conta, c.mes), "-");
        ASSERT_EQ(prompts.shown.size(), 1u);
        // A refusal shows one prompt naming the account and writes no DESCON_CONCILIA row.
        EXPECT_EQ(prompts.last().text,
                  std::string("Não foi enviada Conciliação da Conta ") + c.conta.conta + " no mês anterior!!!");
        EXPECT_EQ(disponiveis(), V{c.conta.conta});
    }
}

// Accepted: January, a February sent as "E", an account opened in March, and an account with zero
// balances and no earlier entries. Refused: February only chosen as "S", any opening balance (even
// 0.01), a nonzero bank balance such as -3, or a February entry with no February send.
INSTANTIATE_TEST_SUITE_P(
    Tabela, MesAnterior,
    ::testing::Values(
        CasoMesAnterior{"JaneiroSemprePassa", "01", {.conta = "X1", .saldoInicial = "5"}, "", false, true},
        CasoMesAnterior{"AnteriorEnviado", "03", {.conta = "X1", .saldoInicial = "5"}, "E", true, true},
        CasoMesAnterior{"AbertaNoMes", "03", {.conta = "X1", .dtlan = Date{2013, 3, 1}, .saldoInicial = "5"}, "", false,
                        true},
        CasoMesAnterior{"SemSaldoNemMovimento", "03", {.conta = "X1"}, "", false, true},
        CasoMesAnterior{"AnteriorSoEscolhido", "03", {.conta = "X1", .saldoInicial = "5"}, "S", false, false},
        CasoMesAnterior{"SaldoInicial", "03", {.conta = "X1", .saldoInicial = "0.01"}, "", false, false},
        CasoMesAnterior{"SaldoBanco", "03", {.conta = "X1", .saldoBanco = "-3"}, "", false, false},
        CasoMesAnterior{"MovimentoAntes", "03", {.conta = "X1"}, "", true, false}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(EscolhaDeContas, AdicionarTodasRecusaUmaEAceitaAsOutras) {
    conta({.conta = "A1"});
    conta({.conta = "A2", .saldoInicial = "100"});
    conta({.conta = "A3"});
    j->ckmovimentoClick(false);
    j->FormShow();
    // Adding all checks each account on its own: A2 has an opening balance, so it is refused with
    // one prompt while A1 and A3 are still added.
    j->SpeedButton1Click();
    EXPECT_EQ(prompts.texts(), V{"Não foi enviada Conciliação da Conta A2 no mês anterior!!!"});
    EXPECT_EQ(sit("A1"), "S");
    EXPECT_EQ(sit("A2"), "-");
    EXPECT_EQ(sit("A3"), "S");
    EXPECT_EQ(disponiveis(), V{"A2"});
    EXPECT_EQ(escolhidas(), (V{"A1", "A3"}));
    // One "Aguarde..." step is shown and depth returns to 0, so every progress start is matched by
    // an end.
    EXPECT_EQ(aguarde.stepTexts, V{"Aguarde..."});
    EXPECT_EQ(aguarde.depth, 0);
}

TEST_F(EscolhaDeContas, ListasVaziasAvisam) {
    j->FormShow();
    j->SpeedButton4Click();
    j->SpeedButton1Click();
    j->SpeedButton5Click();
    j->SpeedButton6Click();
    // Add-one and add-all warn that there is nothing to select; remove-one and remove-all warn
    // that nothing is selected.
    EXPECT_EQ(prompts.texts(), (V{"Não há registros para selecionar!!!", "Não há registros para selecionar!!!",
                                  "Não há registros selecionados!!!", "Não há registros selecionados!!!"}));
}

// ---- removing -----------------------------------------------------------------------------------

TEST_F(EscolhaDeContas, RetirarEnviadaRecusadoEEscolhidaVolta) {
    conta({.conta = "E1"});
    conta({.conta = "S1"});
    escolha("E1", "03", "E");
    escolha("S1", "03", "S");
    j->ckmovimentoClick(false);
    j->FormShow();
    seleciona(j->CdsSit, "E1");
    // E1 is sent, so removal is refused and its row keeps "E".
    j->SpeedButton5Click();
    EXPECT_EQ(prompts.texts(), V{"Registro já enviado ao Rezere!!!"});
    EXPECT_EQ(sit("E1"), "E");
    seleciona(j->CdsSit, "S1");
    // Removing a chosen, unsent account deletes its row and returns it to the available list.
    j->SpeedButton5Click();
    EXPECT_EQ(sit("S1"), "-");
    EXPECT_EQ(escolhidas(), V{"E1"});
    // The available list is positioned on the account removed.
    EXPECT_EQ(j->CdsConta.fieldByName("CONTA").asString(), "S1");
}

TEST_F(EscolhaDeContas, RetirarTodasGuardaEnviadasEOutrasEntidades) {
    conta({.conta = "S1"});
    conta({.conta = "S2"});
    conta({.conta = "E1"});
    conta({.conta = "I3", .empresa = 3});
    escolha("S1", "03", "S");
    escolha("S2", "03", "S");
    escolha("E1", "03", "E");
    escolha("I3", "03", "S");  // another entity's choice
    escolha("S1", "04", "S");  // another month
    j->ckmovimentoClick(false);
    j->FormShow();
    // Removes only rows with SIT "S" for the current entity and month; E1, entity 3's I3 and S1's
    // April row are kept.
    j->SpeedButton6Click();
    EXPECT_EQ(sit("S1"), "-");
    EXPECT_EQ(sit("S2"), "-");
    EXPECT_EQ(sit("E1"), "E");
    EXPECT_EQ(sit("I3"), "S");
    EXPECT_EQ(sit("S1", "04"), "S");
    EXPECT_EQ(escolhidas(), V{"E1"});
    EXPECT_EQ(disponiveis(), (V{"S1", "S2"}));
}

// ---- unlocking ----------------------------------------------------------------------------------

TEST_F(EscolhaDeContas, DesbloquearVoltaATravaAoMesAnterior) {
    conta({.conta = "E1"});
    escolha("E1", "03", "E");
    db().execute("UPDATE DESCON SET TRAVA_CONCILIA = '2013-03-31'");
    j->ckmovimentoClick(false);
    j->FormShow();
    // Unlocking turns "E" back into "S" and moves the lock from 2013-03-31 to the end of the
    // previous month, 2013-02-28.
    j->DesbloquearConta1Click();
    EXPECT_EQ(sit("E1"), "S");
    EXPECT_EQ(trava("E1"), plat::Value(Date{2013, 2, 28}));
    EXPECT_EQ(j->CdsSit.fieldByName("SITUACAO").asString(), "SELECIONADO");
    EXPECT_EQ(aguarde.stepTexts, V{"Aguarde..."});
    // A chosen, unsent account moves its lock back too.
    db().execute("UPDATE DESCON SET TRAVA_CONCILIA = '2013-03-31'");
    // Called directly with month and account, it returns true and again sets the lock to
    // 2013-02-28.
    EXPECT_TRUE(j->DESBLOQUEIA_CONTA("03", "E1"));
    EXPECT_EQ(trava("E1"), plat::Value(Date{2013, 2, 28}));
}

TEST_F(EscolhaDeContas, DesbloquearEmJaneiroLimpaATrava) {
    conta({.conta = "E1"});
    escolha("E1", "01", "E");
    db().execute("UPDATE DESCON SET TRAVA_CONCILIA = '2013-01-31'");
    // January has no previous month here, so the lock is cleared to NULL instead of moved back.
    EXPECT_TRUE(j->DESBLOQUEIA_CONTA("01", "E1"));
    EXPECT_TRUE(trava("E1").isNull());
    EXPECT_EQ(sit("E1", "01"), "S");
}

TEST_F(EscolhaDeContas, DesbloquearTodasRecusaAsEnviadasDepois) {
    conta({.conta = "E1"});
    conta({.conta = "E2"});
    conta({.conta = "E3"});
    for (const char* c : {"E1", "E2", "E3"}) escolha(c, "03", "E");
    escolha("E2", "04", "E");  // sent for a later month
    escolha("E3", "04", "S");  // only chosen later: no refusal
    db().execute("UPDATE DESCON SET TRAVA_CONCILIA = '2013-04-30'");
    j->ckmovimentoClick(false);
    j->FormShow();
    // E2 was sent for April, after March, so it is refused with a prompt and keeps "E" and its
    // 2013-04-30 lock; E3, only chosen in April, is still unlocked.
    j->DesbloquearTodos1Click();
    EXPECT_EQ(prompts.texts(), V{"A Conta Bancária \"E2\" não pode ser desbloqueada pois já foi efetuada a "
                                 "conciliação em mês posterior!!!"});
    EXPECT_EQ(sit("E1"), "S");
    EXPECT_EQ(sit("E2"), "E");
    EXPECT_EQ(sit("E3"), "S");
    EXPECT_EQ(trava("E1"), plat::Value(Date{2013, 2, 28}));
    EXPECT_EQ(trava("E2"), plat::Value(Date{2013, 4, 30}));
}

// ---- filters ---------------------------------------------------------------------------------------

TEST_F(EscolhaDeContas, FiltrosPorPrefixoESubtextoFicamNaRecarga) {
    conta({.conta = "1001", .nome = "BANCO DO BRASIL - MOVIMENTO"});
    conta({.conta = "1002", .nome = "BANCO DO BRASIL - FUNDEB"});
    conta({.conta = "2001", .nome = "CAIXA - FUNDEB D'OESTE"});
    conta({.conta = "3001", .nome = "CAIXA - SAÚDE"});
    escolha("3001", "03", "S");
    j->ckmovimentoClick(false);
    j->FormShow();
    // The first argument filters by account prefix, the second by a substring of the name; both
    // apply together.
    j->EdContaChange("10", "");
    EXPECT_EQ(disponiveis(), (V{"1001", "1002"}));
    j->EdContaChange("", "FUNDEB");
    EXPECT_EQ(disponiveis(), (V{"1002", "2001"}));
    j->EdContaChange("1", "FUNDEB");
    EXPECT_EQ(disponiveis(), V{"1002"});
    // A name with an apostrophe filters like any other text.
    j->EdContaChange("", "D'OESTE");
    EXPECT_EQ(disponiveis(), V{"2001"});
    j->EdContaChange("", "fundeb");  // as typed
    // Matching is case-sensitive, so lowercase "fundeb" finds nothing.
    EXPECT_TRUE(disponiveis().empty());
    j->EdContaChange(" ", "  ");  // blank shows all
    // Blank text disables both filters; three remain because 3001 is in the chosen list.
    EXPECT_EQ(disponiveis().size(), 3u);
    // Typed filters stay on through reloads and changes.
    j->EdContaChange("100", "");
    j->edcontasitChange("", "SAÚDE");
    // abre_cds reloads both lists, yet the typed filters still hold on the available and chosen
    // sides.
    j->abre_cds();
    EXPECT_EQ(disponiveis(), (V{"1001", "1002"}));
    EXPECT_EQ(escolhidas(), V{"3001"});
    j->edcontasitChange("", "BRASIL");
    EXPECT_TRUE(escolhidas().empty());
    seleciona(j->CdsConta, "1002");
    // After an add, both lists reload under their filters: the "100" prefix leaves 1001 available
    // and the BRASIL filter shows 1002 as chosen.
    j->SpeedButton4Click();
    EXPECT_EQ(disponiveis(), V{"1001"});
    EXPECT_EQ(escolhidas(), V{"1002"});
}

}  // namespace
}  // namespace conta_conciliacao_teste
