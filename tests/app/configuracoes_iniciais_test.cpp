// The REZERE codes typed into the settings window's grids, the entities'
// GERA_REZERE switch, and the parameters of CADCLI, without a screen.

#include "app/configuracoes_iniciais.h"

#include <gtest/gtest.h>

#include "app/dm.h"
#include "app/parametros_rezere.h"
#include "support/instalacao.h"
#include "support/scripted_prompts.h"

using testsupport::Instalacao;
using testsupport::ScriptedPrompts;

namespace {

// CNPJ and year that tela() passes to TRezereIni; no test here checks them.
const std::string kCnpj = "12.345.678/0001-90";

// Four entities (1 the principal one), two organs and their units, each with
// a budget row so that the data module lists them.
void cadastros(plat::Database& db) {
    // GERA_REZERE starts null, 'S', null and 'N' for entities 1 to 4. The pop-up test relies on
    // this: entity 2 switches to 'N', while entities 3 (null) and 4 ('N') both switch to 'S'.
    db.execute("INSERT INTO TABEMPRESA (EMPRESA, NOME, GERA_REZERE) VALUES (1, 'PREFEITURA', NULL)");
    db.execute("INSERT INTO TABEMPRESA (EMPRESA, NOME, GERA_REZERE) VALUES (2, 'CAMARA', 'S')");
    db.execute("INSERT INTO TABEMPRESA (EMPRESA, NOME, GERA_REZERE) VALUES (3, 'INSTITUTO', NULL)");
    db.execute("INSERT INTO TABEMPRESA (EMPRESA, NOME, GERA_REZERE) VALUES (4, 'AUTARQUIA', 'N')");
    // Organ 01 has no CODREZERE and organ 05 has 6. The refusal test expects that 6 to survive
    // every refused write.
    db.execute("INSERT INTO TABORGAO (PODER, ORGAO, NOME) VALUES ('02', '01', 'GABINETE')");
    db.execute("INSERT INTO TABORGAO (PODER, ORGAO, NOME, CODREZERE) VALUES ('02', '05', 'SAUDE', 6)");
    // Each row is {organ, unit, name}. CODLO is "02"+organ+unit, so {"05", "01"} gives "020501",
    // the unit the reopen test updates.
    const char* unidades[][3] = {{"01", "00", "GABINETE"}, {"01", "01", "GABINETE DO PREFEITO"},
                                 {"05", "00", "SAUDE"},    {"05", "01", "FUNDO DE SAUDE"}};
    // DESORC key, incremented before each insert, so the rows get codes 1 to 16.
    int codigo = 0;
    for (auto& u : unidades)
        db.execute("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME) VALUES ('02', ?, ?, ?, ?)",
                   {u[0], u[1], std::string("02") + u[0] + u[1], u[2]});
    // Four entities times four units give sixteen DESORC rows.
    for (int e = 1; e <= 4; ++e)
        for (auto& u : unidades)
            db.execute("INSERT INTO DESORC (CODIGO, EMPRESA, PODER, ORGAO, UNIDADE) VALUES (?, ?, '02', ?, ?)",
                       {++codigo, e, u[0], u[1]});
}

// prompts records every box shown (shown, last()). It is declared before inst, so it is
// constructed first and destroyed last.
struct GradesTest : ::testing::Test {
    ScriptedPrompts prompts;
    Instalacao inst;
    void SetUp() override {
        // inst.dm() is first reached only after cadastros has inserted the rows.
        inst.cliente();
        cadastros(inst.db());
        inst.dm();
    }
    // Each call builds a new screen object over the one shared data module. For two of the tabs,
    // DATASET returns that module's own datasets.
    TConfiguracoesIniciais tela() { return TConfiguracoesIniciais(inst.dm(), TRezereIni(kCnpj, "2013")); }
    // Reads straight from the database, bypassing the client datasets, so checks see what was
    // stored rather than what a grid shows.
    plat::Value codigo(const std::string& sql) { return inst.db().scalar(sql); }
    // Trigger refusing updates of a table whose CODREZERE (or flag) gets `valor`.
    void recusa(const std::string& tabela, const std::string& condicao) {
        // SET TERM switches the terminator so the semicolons inside the trigger body do not end
        // the CREATE TRIGGER statement. The exception and trigger names are fixed, so a test can
        // call recusa at most once.
        inst.db().executeScript("CREATE EXCEPTION E_RECUSA 'Registro recusado pela regra do teste';\n"
                                "SET TERM ^ ;\n"
                                "CREATE TRIGGER RECUSA_T FOR " + tabela + " BEFORE UPDATE AS BEGIN IF (" +
                                condicao + ") THEN EXCEPTION E_RECUSA; END^\n"
                                "SET TERM ; ^\n");
    }
};

// All cases write entity 2 in order, so each refused case expects the value left by the last
// accepted one: "2147483647" from "largest integer". " 0077 " is expected to be stored as 77, and
// "" as null, which asString reads as "".
TEST_F(GradesTest, CodesAreDigitsOrEmptyAndAreSavedAsTheEditorCommits) {
    TConfiguracoesIniciais t = tela();
    t.CARREGA();
    plat::ClientDataSet& ent = inst.dm().CdsEntidade;
    ASSERT_EQ(ent.recordCount(), 4);
    struct Caso {
        const char* nome;
        const char* texto;
        bool grava;
        const char* banco;  // CODREZERE of entity 2 afterwards; "" null
    } casos[] = {
        {"digits", "45102", true, "45102"},
        {"leading zeros and blanks", " 0077 ", true, "77"},
        {"largest integer", "2147483647", true, "2147483647"},
        {"one past the largest", "2147483648", false, "2147483647"},
        {"letters", "12A", false, "2147483647"},
        {"sign", "-5", false, "2147483647"},
        {"empty is null", "", true, ""},
    };
    // The prompts are cleared per case, so the count covers only this call: one box on refusal,
    // none on success. Either way the dataset must end in Browse with no pending change.
    for (const Caso& k : casos) {
        prompts.shown.clear();
        EXPECT_EQ(t.GRAVA_CODIGO(ent, 2, k.texto), k.grava) << k.nome;
        EXPECT_EQ(codigo("SELECT CODREZERE FROM TABEMPRESA WHERE EMPRESA = 2").asString(), k.banco) << k.nome;
        EXPECT_EQ(prompts.shown.size(), k.grava ? 0u : 1u) << k.nome;
        EXPECT_EQ(ent.changeCount(), 0) << k.nome;
        EXPECT_EQ(ent.state(), plat::DataSetState::Browse) << k.nome;
    }
    EXPECT_EQ(ent.recordCount(), 4) << "no row is ever added";
}

TEST_F(GradesTest, AnOrganCodeSetAndClearedGivesItsUnitZeroZeroZeroAndNull) {
    TConfiguracoesIniciais t = tela();
    t.CARREGA();
    plat::ClientDataSet& uo = inst.dm().CDS_UO;
    // One row per organ, even though each organ has two units.
    ASSERT_EQ(uo.recordCount(), 2);
    ASSERT_EQ(uo.fieldByName("UO").asString(), "0201");
    // Row 1 is organ 01, which starts without a code. Saving "2" is expected to give unit 00 the
    // code 0; clearing it is expected to null unit 00, while unit 01 stays null throughout.
    ASSERT_TRUE(t.GRAVA_CODIGO(uo, 1, "2"));
    EXPECT_EQ(codigo("SELECT CODREZERE FROM TABORGAO WHERE ORGAO = '01'").asString(), "2");
    EXPECT_EQ(codigo("SELECT CODREZERE FROM TABUNIDADE WHERE ORGAO = '01' AND UNIDADE = '00'").asString(), "0");
    ASSERT_TRUE(t.GRAVA_CODIGO(uo, 1, ""));
    EXPECT_TRUE(codigo("SELECT CODREZERE FROM TABORGAO WHERE ORGAO = '01'").isNull());
    EXPECT_TRUE(codigo("SELECT CODREZERE FROM TABUNIDADE WHERE ORGAO = '01' AND UNIDADE = '00'").isNull());
    EXPECT_TRUE(codigo("SELECT CODREZERE FROM TABUNIDADE WHERE ORGAO = '01' AND UNIDADE = '01'").isNull());
}

TEST_F(GradesTest, ARefusedOrganLeavesTheOrganAndItsUnitUnchanged) {
    // Unit 00 of organ 05 starts at 0, the value a saved organ code would give it, so the test can
    // show that a refusal leaves it unchanged.
    inst.db().execute("UPDATE TABUNIDADE SET CODREZERE = 0 WHERE ORGAO = '05' AND UNIDADE = '00'");
    // Refuses both clearing and 99, the two texts the loop tries.
    recusa("TABORGAO", "NEW.CODREZERE IS NULL OR NEW.CODREZERE = 99");
    TConfiguracoesIniciais t = tela();
    t.CARREGA();
    plat::ClientDataSet& uo = inst.dm().CDS_UO;
    ASSERT_TRUE(uo.locate("ORGAO", {"05"}));
    for (const char* texto : {"", "99"}) {
        prompts.shown.clear();
        // recNo() passes the row that locate found. Each refusal is expected to show one box with
        // the error header and "Operação Cancelada !!!", to keep 6 and 0 in the database, and to
        // put 6 back in the grid.
        EXPECT_FALSE(t.GRAVA_CODIGO(uo, uo.recNo(), texto)) << texto;
        ASSERT_EQ(prompts.shown.size(), 1u) << texto;
        EXPECT_EQ(prompts.last().text.rfind("Atenção: O seguinte erro ocorreu: ", 0), 0u) << prompts.last().text;
        EXPECT_NE(prompts.last().text.find("Operação Cancelada !!!"), std::string::npos);
        EXPECT_EQ(codigo("SELECT CODREZERE FROM TABORGAO WHERE ORGAO = '05'").asString(), "6") << texto;
        EXPECT_EQ(codigo("SELECT CODREZERE FROM TABUNIDADE WHERE ORGAO = '05' AND UNIDADE = '00'").asString(), "0")
            << texto;
        EXPECT_EQ(uo.fieldByName("CODREZERE").asString(), "6") << "the grid shows the stored code again";
        EXPECT_EQ(uo.changeCount(), 0);
    }
    // The next organ's code is not held back by the refused one.
    ASSERT_TRUE(uo.locate("ORGAO", {"01"}));
    // After two refusals, a different organ is still accepted.
    EXPECT_TRUE(t.GRAVA_CODIGO(uo, uo.recNo(), "3"));
    EXPECT_EQ(codigo("SELECT CODREZERE FROM TABORGAO WHERE ORGAO = '01'").asString(), "3");
}

TEST_F(GradesTest, TabChangeReopensItsDatasetWithCurrentData) {
    TConfiguracoesIniciais t = tela();
    t.CARREGA();
    // Changed behind the already loaded screen, so the dataset still holds null until REABRE.
    inst.db().execute("UPDATE TABUNIDADE SET CODREZERE = 501 WHERE CODLO = '020501'");
    plat::ClientDataSet& ue = t.DATASET(TConfiguracoesIniciais::UNIDADE_EXECUTORA);
    ASSERT_TRUE(ue.locate("CODLO", {"020501"}));
    EXPECT_TRUE(ue.fieldByName("CODREZERE").isNull());
    t.REABRE(TConfiguracoesIniciais::UNIDADE_EXECUTORA);
    // The row is located again after REABRE before it is read.
    ASSERT_TRUE(ue.locate("CODLO", {"020501"}));
    EXPECT_EQ(ue.fieldByName("CODREZERE").asString(), "501");
    // Compared by address, so these must be the very datasets of the data module.
    EXPECT_EQ(&t.DATASET(TConfiguracoesIniciais::ENTIDADE), &inst.dm().CdsEntidade);
    EXPECT_EQ(&t.DATASET(TConfiguracoesIniciais::UNIDADE_ORCAMENTARIA), &inst.dm().CDS_UO);
}

// Entity 1 is the principal one here, so it gets no caption (nullopt). A null GERA_REZERE is
// offered PERMITIR, just like 'N'.
TEST_F(GradesTest, PopUpOffersTheSwitchForEveryEntityButThePrincipalOne) {
    TConfiguracoesIniciais t = tela();
    t.CARREGA();
    plat::ClientDataSet& ent = inst.dm().CdsEntidade;
    struct Caso {
        int empresa;
        std::optional<std::string> caption;
        const char* depois;  // GERA_REZERE after the item
    } casos[] = {
        {1, std::nullopt, nullptr},
        {2, TConfiguracoesIniciais::NAO_PERMITIR, "N"},
        {3, TConfiguracoesIniciais::PERMITIR, "S"},
        {4, TConfiguracoesIniciais::PERMITIR, "S"},
    };
    for (const Caso& k : casos) {
        ASSERT_TRUE(ent.locate("EMPRESA", {k.empresa}));
        EXPECT_EQ(t.CAPTION_POPACAO(), k.caption) << k.empresa;
        // The principal entity has no item, so there is nothing to switch.
        if (!k.depois) continue;
        t.ALTERNA_GERA_REZERE();
        EXPECT_EQ(codigo("SELECT GERA_REZERE FROM TABEMPRESA WHERE EMPRESA = " + std::to_string(k.empresa))
                      .asString(),
                  k.depois);
        // After the switch, the dataset must still sit on the entity it switched and show the new
        // flag.
        EXPECT_EQ(ent.fieldByName("EMPRESA").asInteger(), k.empresa) << "refreshed on the same row";
        EXPECT_EQ(ent.fieldByName("GERA_REZERE").asString(), k.depois);
    }
    // The principal entity is read afresh from CADCLI each time.
    inst.db().execute("UPDATE CADCLI SET EMPRESA = 2");
    ASSERT_TRUE(ent.locate("EMPRESA", {2}));
    EXPECT_EQ(t.CAPTION_POPACAO(), std::nullopt);
    ASSERT_TRUE(ent.locate("EMPRESA", {1}));
    EXPECT_EQ(t.CAPTION_POPACAO(), std::optional<std::string>(TConfiguracoesIniciais::PERMITIR));
}

// The trigger refuses 'N', so switching entity 2 (currently 'S') must throw. The database and the
// dataset keep 'S', the cursor stays on 2, and qrAtualiza is left with no parameters.
TEST_F(GradesTest, AFailingSwitchThrowsAndLeavesTheRowAsItWas) {
    recusa("TABEMPRESA", "NEW.GERA_REZERE = 'N'");
    TConfiguracoesIniciais t = tela();
    t.CARREGA();
    plat::ClientDataSet& ent = inst.dm().CdsEntidade;
    ASSERT_TRUE(ent.locate("EMPRESA", {2}));
    EXPECT_THROW(t.ALTERNA_GERA_REZERE(), plat::DbError);
    EXPECT_EQ(codigo("SELECT GERA_REZERE FROM TABEMPRESA WHERE EMPRESA = 2").asString(), "S");
    EXPECT_EQ(ent.fieldByName("GERA_REZERE").asString(), "S");
    EXPECT_EQ(ent.fieldByName("EMPRESA").asInteger(), 2);
    EXPECT_TRUE(inst.dm().qrAtualiza.params.empty());
}

// ---------------------------------------------------------------------------
// Parameters

struct ParametrosTest : ::testing::Test {
    ScriptedPrompts prompts;
    Instalacao inst;
    void SetUp() override {
        inst.cliente();
        // Stored letters for the tests: VINC 'S' reads as choice 0 and PREVRECORC 'N' as choice 1.
        // CRODES 'X' matches no choice. ADP 'I' is choice 0 and 'G' choice 1, and INDICADOR is
        // null.
        inst.db().execute("UPDATE CADCLI SET PREF_REZERE = 1, VINC_REZERE = 'S', VINC_PREVRECORC_REZERE = 'N', "
                          "VINC_CRODES_REZERE = 'X', ADP_TIPOBALANC = 'I', INDICADOR_REZERE = NULL");
        inst.dm();
    }
    // Joins the single CADCLI row in the SELECT's column order, writing null as "-". The SetUp row
    // gives "1|S|X|N|I|-|"; note that CRODES comes before PREVRECORC.
    std::string cadcli() {
        plat::ResultSet r = inst.db().select(
            "SELECT PREF_REZERE, VINC_REZERE, VINC_CRODES_REZERE, VINC_PREVRECORC_REZERE, ADP_TIPOBALANC, "
            "INDICADOR_REZERE FROM CADCLI");
        std::string s;
        for (const plat::Value& v : r.rows.at(0)) s += (v.isNull() ? std::string("-") : v.asString()) + "|";
        return s;
    }
    // Throws with the column name when no group matches, so a misspelt name fails the test instead
    // of picking another group.
    const TParametrosRezere::Grupo& grupo(const char* campo) {
        for (const auto& g : TParametrosRezere::GRUPOS())
            if (std::string(g.campo) == campo) return g;
        throw std::logic_error(campo);
    }
};

TEST_F(ParametrosTest, StoredLettersSelectTheirChoiceAndUnknownOnesNothing) {
    TParametrosRezere p(inst.dm());
    p.ABRE();
    EXPECT_EQ(p.estado(), TParametrosRezere::Estado::Leitura);
    EXPECT_EQ(p.PREF(), "1");
    EXPECT_EQ(p.ESCOLHA(grupo("VINC_REZERE")), 0);
    EXPECT_EQ(p.ESCOLHA(grupo("VINC_PREVRECORC_REZERE")), 1);
    EXPECT_EQ(p.ESCOLHA(grupo("VINC_CRODES_REZERE")), -1) << "'X' is no choice";
    EXPECT_EQ(p.ESCOLHA(grupo("ADP_TIPOBALANC")), 0);
    EXPECT_EQ(p.ESCOLHA(grupo("INDICADOR_REZERE")), -1) << "null is no choice";
}

TEST_F(ParametrosTest, ConfirmWritesTheSixColumnsInOneTransaction) {
    TParametrosRezere p(inst.dm());
    p.ABRE();
    p.ALTERA();
    EXPECT_EQ(p.estado(), TParametrosRezere::Estado::Edicao);
    // "123" and "1a" are refused without replacing "12", which is what gets stored.
    EXPECT_TRUE(p.DEFINE_PREF("12"));
    EXPECT_FALSE(p.DEFINE_PREF("123"));
    EXPECT_FALSE(p.DEFINE_PREF("1a"));
    p.ESCOLHE(grupo("VINC_REZERE"), 1);
    p.ESCOLHE(grupo("VINC_CRODES_REZERE"), 0);
    p.ESCOLHE(grupo("VINC_PREVRECORC_REZERE"), 0);
    p.ESCOLHE(grupo("ADP_TIPOBALANC"), 1);
    p.ESCOLHE(grupo("INDICADOR_REZERE"), 1);
    EXPECT_EQ(cadcli(), "1|S|X|N|I|-|") << "nothing written before Confirmar";
    EXPECT_TRUE(p.CONFIRMA());
    // Choice 1 of VINC is 'N'. Choice 0 of CRODES and of PREVRECORC is 'S'. Choice 1 of ADP is 'G'
    // and of INDICADOR is 'S'.
    EXPECT_EQ(cadcli(), "12|N|S|S|G|S|");
    EXPECT_EQ(p.estado(), TParametrosRezere::Estado::Leitura);
    // After a confirmed write, neither TRANSACAO nor the connection may be left inside a
    // transaction.
    EXPECT_FALSE(TRANSACAO.active());
    EXPECT_FALSE(inst.dm().Conexao.inTransaction());
    EXPECT_TRUE(prompts.shown.empty());

    // An empty prefecture code is null; Confirmar with nothing changed commits nothing.
    p.ALTERA();
    EXPECT_TRUE(p.DEFINE_PREF(""));
    EXPECT_TRUE(p.CONFIRMA());
    EXPECT_EQ(cadcli(), "-|N|S|S|G|S|");
    // Confirming with nothing changed still returns true and goes back to Leitura.
    p.ALTERA();
    EXPECT_TRUE(p.CONFIRMA());
    EXPECT_EQ(p.estado(), TParametrosRezere::Estado::Leitura);
}

TEST_F(ParametrosTest, CancelKeepsTheEditsUnsavedAndAClosedWindowDropsThem) {
    TParametrosRezere p(inst.dm());
    p.ABRE();
    // In Leitura, CANCELA returns true, meaning the window may close. In Edicao it returns false
    // and only leaves editing.
    EXPECT_TRUE(p.CANCELA()) << "read-only: the window closes";
    p.ALTERA();
    p.ESCOLHE(grupo("ADP_TIPOBALANC"), 1);
    EXPECT_FALSE(p.CANCELA());
    EXPECT_EQ(p.estado(), TParametrosRezere::Estado::Leitura);
    EXPECT_EQ(p.ESCOLHA(grupo("ADP_TIPOBALANC")), 1) << "still shown";
    EXPECT_EQ(cadcli(), "1|S|X|N|I|-|");
    // A later Alterar and Confirmar stores them.
    p.ALTERA();
    EXPECT_TRUE(p.CONFIRMA());
    EXPECT_EQ(cadcli(), "1|S|X|N|G|-|");

    p.ALTERA();
    p.ESCOLHE(grupo("ADP_TIPOBALANC"), 0);
    EXPECT_FALSE(p.CANCELA());
    // The first CANCELA leaves Edicao; the second, now in Leitura, allows closing. FECHA then
    // discards the unsaved choice 0 ('I').
    EXPECT_TRUE(p.CANCELA());
    p.FECHA();
    EXPECT_EQ(cadcli(), "1|S|X|N|G|-|") << "closing drops them";
    EXPECT_EQ(inst.dm().QrCliente.fieldByName("ADP_TIPOBALANC").asString(), "G") << "QrCliente read again";
}

// The trigger refuses only PREF 99, so the VINC change made in the same CONFIRMA must not be
// stored either.
TEST_F(ParametrosTest, ARefusingTriggerLeavesCadcliUnchangedAndTheEditStateWithTheValues) {
    inst.db().executeScript("CREATE EXCEPTION E_PARAM 'Parametro recusado';\n"
                            "SET TERM ^ ;\n"
                            "CREATE TRIGGER CADCLI_RECUSA FOR CADCLI BEFORE UPDATE AS BEGIN "
                            "IF (NEW.PREF_REZERE = 99) THEN EXCEPTION E_PARAM; END^\n"
                            "SET TERM ; ^\n");
    TParametrosRezere p(inst.dm());
    p.ABRE();
    p.ALTERA();
    p.ESCOLHE(grupo("VINC_REZERE"), 1);
    p.DEFINE_PREF("99");
    EXPECT_FALSE(p.CONFIRMA());
    EXPECT_EQ(prompts.shown.size(), 1u) << "told through TRATA_ERRO";
    EXPECT_EQ(cadcli(), "1|S|X|N|I|-|");
    EXPECT_EQ(p.estado(), TParametrosRezere::Estado::Edicao);
    EXPECT_FALSE(TRANSACAO.active());
    EXPECT_FALSE(inst.dm().Conexao.inTransaction());
    EXPECT_EQ(p.PREF(), "99");
    EXPECT_EQ(p.ESCOLHA(grupo("VINC_REZERE")), 1);
    // Corrected and confirmed again.
    p.DEFINE_PREF("9");
    EXPECT_TRUE(p.CONFIRMA());
    // The retry stores both the corrected PREF and the VINC choice kept from the failed attempt.
    EXPECT_EQ(cadcli(), "9|N|X|N|I|-|");
}

}  // namespace
