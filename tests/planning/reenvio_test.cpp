// The re-send marks of the planning register, the legislation editor's
// checks and save, and the planning lookups, without a screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "fixture_reenvio.h"
#include "planning/CadLegis.h"
#include "planning/CadPlanej.h"
#include "planning/PesquisaPlanejamento.h"
#include "platform/silentabort.h"

namespace reenvio_teste {
namespace {

using Linhas = std::vector<std::string>;

// Walks the dataset from its first row to eof and collects one field as text, so an empty dataset
// gives an empty vector; it leaves the cursor at eof, so any test that needs a current row must
// position it again afterwards.
Linhas coluna(plat::ClientDataSet& ds, const char* campo) {
    Linhas v;
    for (ds.first(); !ds.eof(); ds.next()) v.push_back(ds.fieldByName(campo).asString());
    return v;
}

// Each test gets a fresh Ambiente; amb is declared before cad because cad is built from amb.dm()
// and members are initialised in declaration order.
struct Marcas : ::testing::Test {
    Ambiente amb;
    TCadPlanej cad{amb.dm()};
};

// ---- marking ------------------------------------------------------------------------------

struct CasoTipo {
    const char* nome;
    int tipo;
    const char* tabela;
    const char* pergunta;
    // Each mark reads key:REENVIO:TIPOREENVIO, so an unmarked row is "key::" and a row marked for
    // inclusion is "key:S:I".
    Linhas todos;             // the table after marking all
    Linhas listaTodos;        // the list's key column after marking all
    TCadPlanej::Chave chave;  // the row a picker gives
    Linhas um;                // the table after marking that row
};
// Makes gtest print the case name instead of the struct's bytes in failure messages.
void PrintTo(const CasoTipo& c, std::ostream* os) { *os << c.nome; }

// tipo indexes the array directly, so it must lie in 0..3, in the same order as the register's
// type constants.
const char* campoChave(int tipo) {
    const char* c[] = {"PROGRAMA", "PROJATIV", "LEGISLACAO", "CODMETA"};
    return c[tipo];
}

const CasoTipo kTipos[] = {
    {"Programas", TCadPlanej::PROGRAMAS, "TABPROGRAMA",
     "Deseja adicionar todo o cadastro de Programas com o status INCLUSÃO?",
     // Also the program the list does not show.
     {"0001:S:I", "0002:S:I", "0009:S:I"},
     {"0001", "0002"},
     {Value("0002")},
     {"0001::", "0002:S:I", "0009::"}},
    {"Acoes", TCadPlanej::ACOES, "TABPROJATIV", "Deseja adicionar todo o cadastro de Ações com o status INCLUSÃO?",
     {"1001:S:I", "2001:S:I", "2999:S:I"},
     {"1001", "2001"},
     {Value("2001")},
     {"1001::", "2001:S:I", "2999::"}},
    // Two laws that differ only in type are marked apart.
    {"Legislacao", TCadPlanej::LEGISLACAO, "LEGIS_REZERE",
     "Deseja adicionar todo o cadastro de Legislação com o status INCLUSÃO?",
     {"10/2013/03 - LEI:S:I", "10/2013/06 - DECRETO:S:I", "5/2012/03 - LEI:S:I"},
     {"10", "10", "5"},
     {Value("10"), Value("2013"), Value("06 - DECRETO")},
     {"10/2013/03 - LEI::", "10/2013/06 - DECRETO:S:I", "5/2012/03 - LEI::"}},
    // Indicators carry no status.
    {"Indicadores", TCadPlanej::INDICADORES, "PPA_METAS", "Deseja adicionar todo o cadastro de Indicadores?",
     {"1:S:", "2:S:", "3:S:"},
     {"1", "2", "3"},
     {Value(3)},
     {"1::", "2::", "3:S:"}},
};

struct PorTipo : Marcas, ::testing::WithParamInterface<CasoTipo> {};

// Sets up a type, mark-all mode and a picker that only records whether it was called. With no
// answer queued, the Yes/No question still leads to every row being marked, as the expectations
// below show.
TEST_P(PorTipo, MarkAllAfterTheQuestionMarksEveryRowOfTheTable) {
    const CasoTipo& c = GetParam();
    cad.COMBOTIPOChange(c.tipo);
    EXPECT_EQ(cad.StatusBar1, "Nenhum Registro Selecionado pra Reenvio");
    cad.CkAdiciona = true;
    bool perguntou = false;
    ASSERT_TRUE(cad.Adicionar([&](int) {
        perguntou = true;
        return std::nullopt;
    }));
    EXPECT_FALSE(perguntou);  // no picker when all are added
    ASSERT_EQ(amb.prompts.shown.size(), 1u);
    EXPECT_EQ(amb.prompts.last().caption, "Atenção");
    EXPECT_EQ(amb.prompts.last().text, c.pergunta);
    EXPECT_EQ(amb.prompts.last().buttons, plat::Buttons::YesNo);
    EXPECT_EQ(amb.marcas(c.tabela), c.todos);
    // The list order is not part of the contract, so the keys are sorted before comparing.
    Linhas lista = coluna(cad.cdsQuery, campoChave(c.tipo));
    std::sort(lista.begin(), lista.end());
    EXPECT_EQ(lista, c.listaTodos);
    EXPECT_EQ(cad.StatusBar1, std::to_string(c.listaTodos.size()) + " Registros Selecionados para Reenvio");
}

// A picker of nullptr is enough here, because in mark-all mode the picker is never consulted.
TEST_P(PorTipo, MarkAllAnsweredNoChangesNothing) {
    const CasoTipo& c = GetParam();
    cad.COMBOTIPOChange(c.tipo);
    const Linhas antes = amb.marcas(c.tabela);
    cad.CkAdiciona = true;
    amb.prompts.answers.push_back(plat::Answer::No);
    ASSERT_TRUE(cad.Adicionar(nullptr));
    EXPECT_EQ(amb.marcas(c.tabela), antes);
}

// Without CkAdiciona no question is shown; the picker receives the current type and its key marks
// exactly that row.
TEST_P(PorTipo, MarkOneMarksThePickedRowOnly) {
    const CasoTipo& c = GetParam();
    cad.COMBOTIPOChange(c.tipo);
    int tipoPedido = -1;
    ASSERT_TRUE(cad.Adicionar([&](int tipo) -> std::optional<TCadPlanej::Chave> {
        tipoPedido = tipo;
        return c.chave;
    }));
    EXPECT_EQ(tipoPedido, c.tipo);
    EXPECT_TRUE(amb.prompts.shown.empty());
    EXPECT_EQ(amb.marcas(c.tabela), c.um);
    EXPECT_EQ(cad.StatusBar1, "1 Registro Selecionado para Reenvio");
}

TEST_P(PorTipo, RemoveSelectionThenAll) {
    const CasoTipo& c = GetParam();
    cad.COMBOTIPOChange(c.tipo);
    cad.CkAdiciona = true;
    ASSERT_TRUE(cad.Adicionar(nullptr));
    const int listados = cad.cdsQuery.recordCount();
    // The list's current row is the one taken out.
    cad.cdsQuery.last();
    const std::string atual = cad.cdsQuery.fieldByName(campoChave(c.tipo)).asString();
    amb.prompts.choices.push_back(0);
    ASSERT_TRUE(cad.Remover());
    EXPECT_EQ(cad.cdsQuery.recordCount(), listados - 1);
    Linhas restantes = coluna(cad.cdsQuery, campoChave(c.tipo));
    // Legislation is skipped because its list column holds only the number, and both laws numbered
    // "10" would still leave a "10" behind.
    if (c.tipo != TCadPlanej::LEGISLACAO) {
        EXPECT_EQ(std::count(restantes.begin(), restantes.end(), atual), 0) << atual;
    }

    amb.prompts.choices.push_back(1);
    ASSERT_TRUE(cad.Remover());
    EXPECT_EQ(cad.cdsQuery.recordCount(), 0);
    EXPECT_EQ(cad.StatusBar1, "Nenhum Registro Selecionado pra Reenvio");
    // Program 0009 was marked yet never listed, so this check also shows that remove-all clears
    // table rows beyond the list when the list is not empty.
    for (const std::string& m : amb.marcas(c.tabela)) EXPECT_EQ(m.substr(m.find(':')), "::") << m;
}

INSTANTIATE_TEST_SUITE_P(Tipos, PorTipo, ::testing::ValuesIn(kTipos),
                         [](const auto& i) { return std::string(i.param.nome); });

// The count follows listed rows: one after marking 0001, then two after marking 0002.
TEST_F(Marcas, TheStatusBarCountsTheMarkedRows) {
    cad.COMBOTIPOChange(TCadPlanej::PROGRAMAS);
    EXPECT_EQ(cad.StatusBar1, "Nenhum Registro Selecionado pra Reenvio");
    cad.Adicionar([](int) { return TCadPlanej::Chave{Value("0001")}; });
    // Program 0001 has two PPA rows and is listed once.
    EXPECT_EQ(cad.StatusBar1, "1 Registro Selecionado para Reenvio");
    cad.Adicionar([](int) { return TCadPlanej::Chave{Value("0002")}; });
    EXPECT_EQ(cad.StatusBar1, "2 Registros Selecionados para Reenvio");
}

// A mark set straight in the database is untouched by a cancelled picker, but the reloaded list
// shows its TIPOREENVIO "A" as STATUS.
TEST_F(Marcas, APickerCancelledMarksNothingButRefreshesTheList) {
    cad.COMBOTIPOChange(TCadPlanej::PROGRAMAS);
    amb.db().execute("UPDATE TABPROGRAMA SET REENVIO = 'S', TIPOREENVIO = 'A' WHERE PROGRAMA = '0001'");
    const Linhas antes = amb.marcas("TABPROGRAMA");
    ASSERT_TRUE(cad.Adicionar([](int) { return std::nullopt; }));
    EXPECT_EQ(amb.marcas("TABPROGRAMA"), antes);
    EXPECT_EQ(coluna(cad.cdsQuery, "STATUS"), Linhas{"A"});
}

TEST_F(Marcas, ConfirmingAnEmptyLookupMarksNothing) {
    for (int tipo : {int(TCadPlanej::PROGRAMAS), int(TCadPlanej::LEGISLACAO), int(TCadPlanej::INDICADORES)}) {
        cad.COMBOTIPOChange(tipo);
        // A key of three null values (enough parts for legislation's key) must leave the list
        // empty for each type tried.
        ASSERT_TRUE(cad.Adicionar([](int) { return TCadPlanej::Chave{Value(), Value(), Value()}; }));
        EXPECT_EQ(cad.cdsQuery.recordCount(), 0) << tipo;
    }
}

TEST_F(Marcas, AKeyWithAQuoteIsBound) {
    // The key contains a quote, so marking it only works if the value is bound rather than pasted
    // into the SQL text.
    amb.db().execute("INSERT INTO TABPROGRAMA (PROGRAMA, NOME) VALUES ('0''1', 'ASPAS')");
    cad.COMBOTIPOChange(TCadPlanej::PROGRAMAS);
    cad.Adicionar([](int) { return TCadPlanej::Chave{Value("0'1")}; });
    EXPECT_EQ(amb.marcas("TABPROGRAMA"), (Linhas{"0'1:S:I", "0001::", "0002::", "0009::"}));
}

// With no type chosen, both operations return false and show their own message (the two texts
// differ only in letter case); no choice question is asked and no row changes.
TEST_F(Marcas, NoTypeChosenIsRefused) {
    const Linhas antes = amb.marcas("TABPROGRAMA");
    cad.CkAdiciona = true;
    EXPECT_FALSE(cad.Adicionar(nullptr));
    EXPECT_FALSE(cad.Remover());
    EXPECT_EQ(amb.prompts.texts(), (Linhas{"Selecione um Tipo de Cadastro antes de adicionar um registro!",
                                           "Selecione um Tipo de Cadastro Antes de Adicionar um Registro!"}));
    EXPECT_TRUE(amb.prompts.asked.empty());
    EXPECT_EQ(amb.marcas("TABPROGRAMA"), antes);
}

// With no choice queued the question closes unanswered and Remover still returns true. Buttons 110
// wide start at 14, 130 and 247, so the gaps between them are 116 and 117, and index 2 is the
// cancel button.
TEST_F(Marcas, TheRemoveQuestionNamesItsButtons) {
    cad.COMBOTIPOChange(TCadPlanej::ACOES);
    ASSERT_TRUE(cad.Remover());  // closed without an answer
    ASSERT_EQ(amb.prompts.asked.size(), 1u);
    const auto& q = amb.prompts.asked[0];
    EXPECT_EQ(q.caption, "Varodo 2010");
    EXPECT_EQ(q.text, "Selecione uma das opções..." + std::string(56, ' '));
    EXPECT_EQ(q.buttons.texts, (Linhas{"Remover &Seleção", "Remover &Todos", "&Cancelar"}));
    EXPECT_EQ(q.buttons.cancel(), 2);
    EXPECT_EQ(q.buttons.width, 110);
    EXPECT_EQ(q.buttons.left, (std::vector<int>{14, 130, 247}));
    EXPECT_TRUE(q.buttons.handCursor);
}

// With an empty list, none of the three choices changes anything, so 0009's mark survives even
// remove-all.
TEST_F(Marcas, CancelOrAnEmptyListRemovesNothing) {
    // Marked outside the list (no PPA row): only a statement without a key
    // would clear it.
    amb.db().execute("UPDATE TABPROGRAMA SET REENVIO = 'S', TIPOREENVIO = 'I' WHERE PROGRAMA = '0009'");
    cad.COMBOTIPOChange(TCadPlanej::PROGRAMAS);
    ASSERT_EQ(cad.cdsQuery.recordCount(), 0);
    for (int escolha : {0, 1, 2}) {
        amb.prompts.choices.push_back(escolha);
        ASSERT_TRUE(cad.Remover());
    }
    EXPECT_EQ(amb.marcas("TABPROGRAMA"), (Linhas{"0001::", "0002::", "0009:S:I"}));

    cad.Adicionar([](int) { return TCadPlanej::Chave{Value("0001")}; });
    // Choice 2 is cancel, so the 0001 mark just added survives.
    amb.prompts.choices.push_back(2);
    ASSERT_TRUE(cad.Remover());
    EXPECT_EQ(amb.marcas("TABPROGRAMA"), (Linhas{"0001:S:I", "0002::", "0009:S:I"}));
}

// The trigger makes marking 0002 fail. Because mark-all is one statement, 0009 stays unmarked too,
// while 0001's mark from the earlier call survives. The DbError reaches the caller, yet the list
// and status bar are reloaded and no transaction is left open.
TEST_F(Marcas, ADatabaseErrorLeavesTheMarksAsTheDatabaseHasThem) {
    // A program the database will not mark: the whole statement fails.
    amb.db().execute("CREATE EXCEPTION E_SEM_REENVIO 'Programa bloqueado'");
    amb.db().execute(
        "CREATE TRIGGER T_SEM_REENVIO FOR TABPROGRAMA BEFORE UPDATE AS BEGIN "
        "IF (NEW.PROGRAMA = '0002' AND NEW.REENVIO = 'S') THEN EXCEPTION E_SEM_REENVIO; END");
    cad.COMBOTIPOChange(TCadPlanej::PROGRAMAS);
    cad.Adicionar([](int) { return TCadPlanej::Chave{Value("0001")}; });
    cad.CkAdiciona = true;
    EXPECT_THROW(cad.Adicionar(nullptr), plat::DbError);
    EXPECT_EQ(amb.marcas("TABPROGRAMA"), (Linhas{"0001:S:I", "0002::", "0009::"}));
    EXPECT_EQ(coluna(cad.cdsQuery, "PROGRAMA"), Linhas{"0001"});
    EXPECT_EQ(cad.StatusBar1, "1 Registro Selecionado para Reenvio");
    EXPECT_FALSE(amb.dm().Conexao.inTransaction());
}

// cbTipo 1 marks with status letter "A"; changing the type sets cbTipo back to 0, whose letter is
// "I".
TEST_F(Marcas, ATypeChangeResetsTheStatusToInclusion) {
    cad.COMBOTIPOChange(TCadPlanej::PROGRAMAS);
    cad.cbTipo = 1;
    cad.Adicionar([](int) { return TCadPlanej::Chave{Value("0001")}; });
    EXPECT_EQ(amb.marcas("TABPROGRAMA")[0], "0001:S:A");
    cad.COMBOTIPOChange(TCadPlanej::ACOES);
    EXPECT_EQ(cad.cbTipo, 0);
    EXPECT_EQ(cad.letraStatus(), "I");
}

// ---- the legislation editor ---------------------------------------------------------------

struct Editor : ::testing::Test {
    Ambiente amb;
    TCadLegis ed{amb.dm()};
    // FormShow runs before each test because the tests expect the types and the register already
    // loaded.
    void SetUp() override { ed.FormShow(); }
    // Reads the database directly as NUMERO/ANO/TIPO/DESCRICAO, with a null description shown as
    // empty, so the checks are independent of the editor's dataset.
    Linhas leis() {
        Linhas v;
        for (auto& r : amb.db().select("SELECT NUMERO||'/'||ANO||'/'||TIPO||'/'||COALESCE(DESCRICAO,'') FROM "
                                       "LEGIS_REZERE ORDER BY ANO, NUMERO, TIPO")
                           .rows)
            v.push_back(r[0].asString());
        return v;
    }
    // Fills the first `campos` fields in the fixed order of the array; campos must not exceed 6.
    void preenche(int campos) {
        const std::pair<const char*, Value> valores[] = {
            {"TIPO", Value("03 - LEI")},          {"NUMERO", Value("77")},
            {"ANO", Value("2013")},               {"DTPUBL", Value(Date{2013, 5, 1})},
            {"DTVIGE", Value(Date{2013, 5, 2})}, {"DESCRICAO", Value("Lei nova")}};
        for (int k = 0; k < campos; ++k) ed.cdslegis.fieldByName(valores[k].first) = valores[k].second;
    }
};

TEST_F(Editor, ShowsTheTwoTypesAndTheRegisterByYearAndNumber) {
    EXPECT_EQ(coluna(ed.CdSTipoLei, "TIPO"), (Linhas{"03 - LEI", "06 - DECRETO"}));
    EXPECT_EQ(coluna(ed.cdslegis, "NUMERO"), (Linhas{"5", "10", "10"}));
    // Calling FormShow a second time must not append the two types again.
    ed.FormShow();  // shown again: still two types
    EXPECT_EQ(ed.CdSTipoLei.recordCount(), 2);
}

// The checks run in the order type, number, year present, year length, publication date, validity
// date, description. ThreeDigitYear fills only three fields, yet it reports the year, so the year
// length is checked before the missing publication date.
struct CasoCheck {
    const char* nome;
    int preenchidos;  // fields filled, in the order TIPO NUMERO ANO DTPUBL DTVIGE DESCRICAO
    const char* ano;  // replaces the year when set
    const char* mensagem;
};
void PrintTo(const CasoCheck& c, std::ostream* os) { *os << c.nome; }

const CasoCheck kChecks[] = {
    {"Nothing", 0, nullptr, "Tipo da Legislação deve ser informado!!!"},
    {"TypeOnly", 1, nullptr, "Número da Legislação deve ser informado!!!"},
    {"NoYear", 2, nullptr, "Ano da Legislação deve ser informado!!!"},
    {"BlankYear", 3, "   ", "Ano da Legislação deve ser informado!!!"},
    {"TwoDigitYear", 6, "13", "Ano da Legislação digitado inválido!!!"},
    {"ThreeDigitYear", 3, "201", "Ano da Legislação digitado inválido!!!"},
    {"NoPublication", 3, nullptr, "Data de Publicação deve ser informado!!!"},
    {"NoValidity", 4, nullptr, "Data de Vigência deve ser informado!!!"},
    {"NoDescription", 5, nullptr, "Descrição deve ser informado!!!"},
};

struct Checks : Editor, ::testing::WithParamInterface<CasoCheck> {};

// post raises SilentAbort after a single message, leaves the row in Insert and writes nothing to
// the database.
TEST_P(Checks, AnIncompleteRowIsRefusedInOrderAndStaysInEditing) {
    const CasoCheck& c = GetParam();
    const Linhas antes = leis();
    ed.cdslegis.append();
    preenche(c.preenchidos);
    if (c.ano) ed.cdslegis.fieldByName("ANO") = c.ano;
    EXPECT_THROW(ed.cdslegis.post(), plat::SilentAbort);
    EXPECT_EQ(amb.prompts.texts(), Linhas{c.mensagem});
    EXPECT_EQ(ed.cdslegis.state(), plat::DataSetState::Insert);
    EXPECT_EQ(leis(), antes);
}

INSTANTIATE_TEST_SUITE_P(Editor, Checks, ::testing::ValuesIn(kChecks),
                         [](const auto& i) { return std::string(i.param.nome); });

// A valid post is applied at once: no prompt, no save errors, no open transaction and no pending
// changes.
TEST_F(Editor, ASavedRowIsCommittedAtOnce) {
    ed.cdslegis.append();
    preenche(6);
    ed.cdslegis.post();
    EXPECT_TRUE(amb.prompts.shown.empty());
    EXPECT_EQ(ERROS_GRAVACAO, 0);
    EXPECT_FALSE(amb.dm().Conexao.inTransaction());
    EXPECT_EQ(leis(), (Linhas{"5/2012/03 - LEI/Lei cinco", "10/2013/03 - LEI/Lei dez",
                              "10/2013/06 - DECRETO/Decreto dez", "77/2013/03 - LEI/Lei nova"}));
    EXPECT_EQ(ed.cdslegis.changeCount(), 0);
}

// 5/2012/03 - LEI already exists, so the insert breaks the key and everything is rolled back. The
// refused row stays pending, so the later valid edit is applied together with it and fails too,
// until NUMERO becomes 6.
TEST_F(Editor, ADuplicateKeyIsRolledBackAsAWholeUntilCorrected) {
    const Linhas antes = leis();
    ed.cdslegis.append();
    preenche(6);
    ed.cdslegis.fieldByName("NUMERO") = "5";
    ed.cdslegis.fieldByName("ANO") = "2012";
    ed.cdslegis.post();
    EXPECT_EQ(amb.prompts.texts(), Linhas{"Erro ao Gravar!!!"});
    EXPECT_GT(ERROS_GRAVACAO, 0);
    EXPECT_FALSE(amb.dm().Conexao.inTransaction());
    EXPECT_EQ(leis(), antes);

    // A good change saved beside the refused row is taken back with it.
    ASSERT_TRUE(ed.cdslegis.locate("NUMERO;TIPO", {Value("10"), Value("06 - DECRETO")}));
    ed.cdslegis.edit();
    ed.cdslegis.fieldByName("DESCRICAO") = "Decreto corrigido";
    ed.cdslegis.post();
    EXPECT_EQ(amb.prompts.texts(), (Linhas{"Erro ao Gravar!!!", "Erro ao Gravar!!!"}));
    EXPECT_EQ(leis(), antes);

    // The refused row stays as typed; corrected, both reach the database.
    ASSERT_TRUE(ed.cdslegis.locate("DESCRICAO", {Value("Lei nova")}));
    ed.cdslegis.edit();
    ed.cdslegis.fieldByName("NUMERO") = "6";
    ed.cdslegis.post();
    EXPECT_EQ(ERROS_GRAVACAO, 0);
    EXPECT_EQ(leis(), (Linhas{"5/2012/03 - LEI/Lei cinco", "6/2012/03 - LEI/Lei nova", "10/2013/03 - LEI/Lei dez",
                              "10/2013/06 - DECRETO/Decreto corrigido"}));
}

// FormClose posts a row left in edit before closing, so the change reaches the database.
TEST_F(Editor, ClosingSavesARowBeingEdited) {
    ASSERT_TRUE(ed.cdslegis.locate("NUMERO", {Value("5")}));
    ed.cdslegis.edit();
    ed.cdslegis.fieldByName("DESCRICAO") = "Lei cinco alterada";
    ed.FormClose();
    EXPECT_EQ(ed.cdslegis.state(), plat::DataSetState::Browse);
    EXPECT_EQ(leis()[0], "5/2012/03 - LEI/Lei cinco alterada");
}

// An appended row with nothing typed is dropped silently on close. One with two fields filled
// fails the third check, the year, and aborts the close.
TEST_F(Editor, ClosingRefusesAnIncompleteRowAndDropsABlankOne) {
    const Linhas antes = leis();
    ed.cdslegis.append();
    ed.FormClose();
    EXPECT_EQ(ed.cdslegis.state(), plat::DataSetState::Browse);
    EXPECT_TRUE(amb.prompts.shown.empty());

    ed.cdslegis.append();
    preenche(2);
    EXPECT_THROW(ed.FormClose(), plat::SilentAbort);
    EXPECT_EQ(amb.prompts.texts(), Linhas{"Ano da Legislação deve ser informado!!!"});
    EXPECT_EQ(leis(), antes);
}

// Exclui applies the deletion straight away, leaving no pending changes and no open transaction.
TEST_F(Editor, ADeletionReachesTheDatabase) {
    ASSERT_TRUE(ed.cdslegis.locate("NUMERO;TIPO", {Value("10"), Value("03 - LEI")}));
    EXPECT_TRUE(ed.Exclui());
    EXPECT_EQ(leis(), (Linhas{"5/2012/03 - LEI/Lei cinco", "10/2013/06 - DECRETO/Decreto dez"}));
    EXPECT_EQ(ed.cdslegis.changeCount(), 0);
    EXPECT_FALSE(amb.dm().Conexao.inTransaction());
}

// ---- the lookups --------------------------------------------------------------------------

struct CasoPesquisa {
    const char* nome;
    TPesquisaPlanejamento::Tipo tipo;
    const char* texto;
    bool porCodigo;
    const char* campo;
    Linhas esperado;
};
void PrintTo(const CasoPesquisa& c, std::ostream* os) { *os << c.nome; }

// Blank text returns everything; 0009 has no plan row, so it is not found. A code longer than the
// column matches nothing, text search ignores letter case and binds quotes, and a code searched as
// text finds nothing.
const CasoPesquisa kPesquisas[] = {
    {"ProgramsEmptySearch", TPesquisaPlanejamento::PROGRAMAS, "  ", true, "PROGRAMA", {"0001", "0002"}},
    {"ProgramsByCode", TPesquisaPlanejamento::PROGRAMAS, "0002", true, "PROGRAMA", {"0002"}},
    {"ProgramOutsideThePlan", TPesquisaPlanejamento::PROGRAMAS, "0009", true, "PROGRAMA", {}},
    {"ProgramCodeLongerThanTheColumn", TPesquisaPlanejamento::PROGRAMAS, "000123", true, "PROGRAMA", {}},
    {"ProgramsByLowerCaseText", TPesquisaPlanejamento::PROGRAMAS, "gestão", false, "PROGRAMA", {"0001"}},
    {"ProgramsByTextWithAQuote", TPesquisaPlanejamento::PROGRAMAS, "d'água", false, "PROGRAMA", {"0002"}},
    {"ProgramsCodeTakenAsText", TPesquisaPlanejamento::PROGRAMAS, "0001", false, "PROGRAMA", {}},
    {"ActionsEmptySearch", TPesquisaPlanejamento::ACOES, "", false, "PROJATIV", {"1001", "2001"}},
    {"ActionsByCode", TPesquisaPlanejamento::ACOES, "2001", true, "PROJATIV", {"2001"}},
    {"ActionsByText", TPesquisaPlanejamento::ACOES, "creche", false, "PROJATIV", {"1001"}},
    {"ActionsByQuote", TPesquisaPlanejamento::ACOES, "'", false, "PROJATIV", {}},
    {"IndicatorsEmptySearch", TPesquisaPlanejamento::INDICADORES, "", true, "PROGRAMA", {"0001", "0001", "0002"}},
    {"IndicatorsOfAProgram", TPesquisaPlanejamento::INDICADORES, "0001", true, "CODMETA", {"1", "3"}},
    {"IndicatorsByTextWithAQuote", TPesquisaPlanejamento::INDICADORES, "ligações d'á", false, "CODMETA", {"2"}},
};

struct Pesquisas : ::testing::TestWithParam<CasoPesquisa> {
    Ambiente amb;
};

// The row count after FormShow is the full set, which an all-blank search must return. CODMETA
// results are sorted because their order is not fixed, and an empty result must leave the chosen
// key null.
TEST_P(Pesquisas, SearchesByCodeOrUpperCaseText) {
    const CasoPesquisa& c = GetParam();
    TPesquisaPlanejamento p(amb.dm(), c.tipo);
    p.FormShow();
    const int todos = p.dados.recordCount();
    p.Localiza(c.texto, c.porCodigo);
    Linhas v = coluna(p.dados, c.campo);
    if (std::string(c.campo) == "CODMETA") std::sort(v.begin(), v.end());
    EXPECT_EQ(v, c.esperado);
    if (std::string(c.texto).find_first_not_of(' ') == std::string::npos) {
        EXPECT_EQ(int(v.size()), todos);
    }
    if (c.esperado.empty()) {
        EXPECT_TRUE(p.chave().isNull());
    }
}

INSTANTIATE_TEST_SUITE_P(Planejamento, Pesquisas, ::testing::ValuesIn(kPesquisas),
                         [](const auto& i) { return std::string(i.param.nome); });

// Accented letters and ç are upper-cased, while the apostrophe, ÷ and digits pass through
// unchanged.
TEST(PesquisaPlanejamento, UpperCaseKeepsWhatIsNotALetter) {
    EXPECT_EQ(TPesquisaPlanejamento::MAIUSCULAS("ação d'água ÷ 12ç"), "AÇÃO D'ÁGUA ÷ 12Ç");
}

}  // namespace
}  // namespace reenvio_teste
