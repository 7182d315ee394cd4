/*
 * Checks how the program turns failures into the boxes a user reads. TRATA_ERRO works from an
 * engine error text. TRATA_EXCECAO takes data-set, engine and other exceptions. MOTIVO_ERRO_BANCO,
 * MENSAGEM_ERRO_BANCO and TEXTO_DO_ERRO build the Portuguese reason and the full text.
 * ScriptedPrompts records each box and each termination request, and expectBoxes compares the
 * recorded boxes with the expected ones in order. The fixtures set the global program folder with
 * DEFINE_DIRETORIO_PROGRAMA, either to an empty folder or to one whose ZORV.INI names a freshly
 * made database, and reset it in their destructors. The real-engine tests provoke genuine error
 * texts and feed them to the translators.
 */
#include "app/erro_banco.h"
#include "app/dm.h"
#include "app/trata_erro.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "app/configuracao.h"
#include "app/rotinas.h"
#include "platform/clientdataset.h"
#include "platform/database.h"
#include "support/scripted_prompts.h"
#include "support/testdb.h"

using testsupport::ScriptedPrompts;
using testsupport::TempDir;
namespace fs = std::filesystem;

namespace {

// A double quote, used to build expected messages that wrap names in quotes.
const std::string Q = "\"";

struct Box {
    std::string caption;
    std::string text;
};

// Keeps only the caption and text of each captured box; TrataErroTexts checks the icons
// separately.
std::vector<Box> boxes(const ScriptedPrompts& p) {
    std::vector<Box> out;
    for (auto& s : p.shown) out.push_back({s.caption, s.text});
    return out;
}

// The size ASSERT returns before any index can run past either vector. Box i is compared with
// expected box i, so the order in which the code under test raises boxes matters.
void expectBoxes(const ScriptedPrompts& p, const std::vector<Box>& expected) {
    auto got = boxes(p);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].caption, expected[i].caption) << "box " << i;
        EXPECT_EQ(got[i].text, expected[i].text) << "box " << i;
    }
}

// The program folder points at an empty folder, so the blocked-database
// check finds no database there.
struct SemConfiguracao : ::testing::Test {
    TempDir programa;
    // The program folder is global state. The destructor resets it to "" so later tests do not
    // look in this temporary folder after it is removed.
    SemConfiguracao() { DEFINE_DIRETORIO_PROGRAMA(programa.str()); }
    ~SemConfiguracao() override { DEFINE_DIRETORIO_PROGRAMA(""); }
};

// Expected fragments of the boxes, where "\r" is the line break. kDeadlockIntro opens the box that
// ends the program. kRecusa and kConflito are reasons that end with kParaSuporte, after which the
// engine's own text follows.
const std::string kDeadlockIntro =
    "Ocorreram Problemas e o sistema será finalizado!\r\rTente novamente! Se persistir o problema entre em contato "
    "com seu representante ou suporte técnico, informando o problema abaixo.\r\rDescrição do problema: \r";
const std::string kFk =
    "Atenção!!! \r\rExistem Registros que dependem do Registro que você está tentando alterar ou excluir...\rA "
    "Operação será cancelada.\r\r Erro de chave estrangeira:";
const std::string kPk = "Atenção!!! \r\rViolação de Chave Primária! Registro já Existe...\r\rA Operação será cancelada.\r";
const std::string kCheck =
    "Atenção!!! \r\rErro de checagem! Com essa alteração o valor poderá ficar negativo devido já existir uma "
    "anulação! \rA Operação será cancelada.\r\r Checagem:";
const std::string kObrigatorio = "Atenção!!! \r\rCampo de Preencimento Obrigatório!!!\r\rFavor Informar um Valor";
const std::string kColuna =
    "Atenção!!! \r\rCampo não encontrado na Tabela do Banco de Dados...\rEfetuar Atualização do TABDEF...\r\rPode "
    "ser Necessário Atualizar o Banco do Exercicio Anterior\r\rErro Campo Não Encontrado:";
const std::string kGenerico = "Ocorreram Problemas...\r";
const std::string kParaSuporte = "\r\rMensagem do banco de dados (para o suporte):\r";
const std::string kRecusa =
    "O banco de dados recusou a operação. Repita-a e, se o problema persistir, chame o suporte." + kParaSuporte;
const std::string kConflito =
    "Outro usuário ou programa está alterando os mesmos dados neste momento. Aguarde que ele termine e repita a "
    "operação." + kParaSuporte;

// EXTRAI_RESTRICAO returns a newline followed by the text from the given position up to and
// including the next double quote. In the first string, starting at "fk_", that gives
// "\nfk_emp_1\"". With no quote the copy runs to the end, and a position at the end yields only
// the newline.
TEST(ExtraiRestricao, UpToAndIncludingTheNextQuote) {
    const std::string t = "violation of FOREIGN KEY constraint \"fk_emp_1\" on table \"X\"";
    EXPECT_EQ(EXTRAI_RESTRICAO(t, t.find("fk_")), "\nfk_emp_1\"");
    EXPECT_EQ(EXTRAI_RESTRICAO("sem aspas FK_X fim", 10), "\nFK_X fim");
    EXPECT_EQ(EXTRAI_RESTRICAO("abc", 3), "\n");
}

// ends marks texts that must throw ProgramTerminated instead of returning true.
struct TrataErroCase {
    const char* name;
    std::string text;
    std::vector<Box> expected;
    bool ends = false;
};

// One call may raise several boxes, in a fixed order: the deadlock box before the foreign-key box,
// and the foreign-key box before the primary-key box when the text also holds "PK_". The
// primary-key and column boxes quote the text in upper case.
TEST_F(SemConfiguracao, TrataErroTexts) {
    const std::string fk = "violation of FOREIGN KEY constraint \"FK_EMP_1\" on table \"DESORC\"";
    const std::string deadlockFk = "deadlock\n" + fk;
    const std::string pkFk = "violation of FOREIGN KEY constraint \"FK_A\" on table \"B\"\nindex PK_B";
    const std::string uniq = "attempt to store duplicate value (visible to active transactions) in unique index \"IX\"";
    const std::string check = "Operation violates CHECK constraint valor_menor_anulado on view or table \"X\"";
    const std::string bloq = "exception 3\nOperação não permitida, banco de dados bloqueado!";
    const std::string bloqFk = fk + "\nFalha catastrófica";
    const std::string catastroficaMaiuscula = "FALHA CATASTRÓFICA";
    // The check case shows the constraint cut as EXTRAI_RESTRICAO cuts it: from the name up to the
    // next quote, giving "\nvalor_menor_anulado on view or table \"". Because the blocked-database
    // check cannot connect here, blocked texts fall to the generic refusal box, even after an
    // earlier foreign-key match. An empty text still gets kGenerico.
    const std::vector<TrataErroCase> cases = {
        {"deadlock", "Deadlock\nupdate conflicts", {{"Atenção", kDeadlockIntro + kConflito + "Deadlock\nupdate conflicts"}}, true},
        {"deadlock and foreign key", deadlockFk,
         {{"Atenção", kDeadlockIntro + kConflito + deadlockFk}, {"Erro", kFk + "\nFK_EMP_1\""}}, true},
        {"foreign key", fk, {{"Erro", kFk + "\nFK_EMP_1\""}}},
        {"primary and foreign key", pkFk,
         {{"Erro", kFk + "\nFK_A\""}, {"Erro", kPk + "VIOLATION OF FOREIGN KEY CONSTRAINT \"FK_A\" ON TABLE \"B\"\nINDEX PK_B"}}},
        {"unique index", uniq,
         {{"Erro", kPk + "ATTEMPT TO STORE DUPLICATE VALUE (VISIBLE TO ACTIVE TRANSACTIONS) IN UNIQUE INDEX \"IX\""}}},
        {"check, from the text as passed", check, {{"Erro", kCheck + "\nvalor_menor_anulado on view or table \""}}},
        {"required", "Field 'NOME' must have a value", {{"Erro", kObrigatorio}}},
        {"column unknown", "Column unknown\nNOPE", {{"Erro", kColuna + "COLUMN UNKNOWN\nNOPE"}}},
        {"blocked, check cannot connect", bloq, {{"Erro", kGenerico + kRecusa + bloq}}},
        {"blocked after a match, check cannot connect", bloqFk,
         {{"Erro", kFk + "\nFK_EMP_1\""}, {"Erro", kGenerico + kRecusa + bloqFk}}},
        {"accented capitals do not match", catastroficaMaiuscula, {{"Erro", kGenerico + kRecusa + catastroficaMaiuscula}}},
        {"anything else", "arithmetic exception", {{"Erro", kGenerico + kRecusa + "arithmetic exception"}}},
        {"a failure staff can act on gets its reason first", "I/O error",
         {{"Erro", kGenerico + "O arquivo do banco de dados está danificado ou incompleto e não pôde ser lido. "
                               "Restaure a última cópia de segurança do banco de dados e chame o suporte.\r\r"
                               "Mensagem do banco de dados (para o suporte):\rI/O error"}}},
        {"empty", "", {{"Erro", kGenerico}}},
    };
    // A fresh ScriptedPrompts for each case keeps one case's boxes out of the next. A box's icon
    // must be Warning exactly when its caption is Atenção, and Error otherwise.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompts p;
        // Deadlock texts must throw and record exactly one termination. Every other text returns
        // true with none.
        if (c.ends) {
            EXPECT_THROW(TRATA_ERRO(c.text), plat::ProgramTerminated);
            EXPECT_EQ(p.terminations.size(), 1u);
        } else {
            EXPECT_TRUE(TRATA_ERRO(c.text));
            EXPECT_TRUE(p.terminations.empty());
        }
        expectBoxes(p, c.expected);
        for (auto& s : p.shown)
            EXPECT_EQ(s.icon, s.caption == "Atenção" ? plat::Icon::Warning : plat::Icon::Error);
    }
}

// Builders shared by the table and column structure expectations. mensagemTabela ends with a
// trailing space and mensagemColuna does not, and the exact comparisons depend on that difference.
std::string como() {
    return "Como: " + Q + "Módulo Principal" + Q + "- Menu " + Q + "Utilitarios" + Q + "-" + Q +
           "Atualização da Base de Dados" + Q + " !!!";
}
std::string downloads() { return Q + ENDERECO_SITE + Q + " - " + Q + "Downloads" + Q + "."; }
std::string mensagemTabela(const std::string& nome) {
    return "A Tabela " + Q + nome + Q + " não foi encontrada no banco de dados !! \rAtualize a estrutura dos "
           "arquivos!!!\r" + como() + "\r\rCaso a atualização não resolver o problema, atualize a " + Q +
           "Definição das tabelas" + Q + "-" + Q + "TABDEF" + Q +
           " pelo atualizador automático ou pela internet no site " + downloads() + " ";
}
std::string mensagemColuna(const std::string& nome) {
    return "O Campo " + Q + nome + Q + " não foi encontrado na tabela !! \rAtualize a estrutura dos arquivos!!!\r" +
           como() + "\r\rCaso a atualização não resolver o problema, atualize a " + Q + "Definição das tabelas" + Q +
           "-" + Q + "TABDEF" + Q + " através do módulo " + Q + "atualizador automático via internet" + Q +
           " ou pelo site " + downloads();
}

struct ExcecaoCase {
    std::string text;
    std::vector<Box> expected;
};

// Each data-set text maps to at most one box, and "Column Unknown\nCOLX" and the empty text map to
// none. In the range case, 150 with limits 0 to 100 becomes <150%>, <0> and <100%>, PercPerda is
// shown as Percentual da Perda, and Outro stays as written.
TEST(TrataExcecao, DataSetTexts) {
    const std::string info = CAPTION_INFORMACAO;
    const std::string simples = TITULO_APLICACAO;
    const std::string estrutura = CAPTION_ESTRUTURA;
    const std::string naoEncontrado =
        "O Campo " + Q + "XYZ" + Q + " não foi encontrado na tabela QrCliente!! \rAtualize a estrutura dos "
        "arquivos!!!\r" + como() + "\r\rCaso a atualização não resolver o problema, atualize a " + Q +
        "Definição das tabelas" + Q + "-" + Q + "TABDEF" + Q + " pelo " + Q + "ATUALIZADOR AUTOMÁTICO" + Q +
        " ou pela internet no site " + downloads();
    const std::string tipo =
        "O Tipo do Campo " + Q + "VALOR" + Q + " foi modificado !!  \rAtualize a estrutura dos arquivos!!!\rEntre no " +
        Q + "Módulo Principal" + Q + "- Menu " + Q + "Utilitarios" + Q + "-" + Q + "Correção da Base de Dados" + Q +
        " - " + Q + "Correção da Estrutura" + Q + "!!!\r\rCaso a atualização não resolver o problema, atualize a " +
        Q + "Definição das tabelas" + Q + " pela internet no site " + downloads();
    const std::vector<ExcecaoCase> cases = {
        {"QrCliente: Field 'XYZ' not found", {{estrutura, naoEncontrado}}},
        {"CdsTabela: Field 'VALOR' is not of the expected type", {{estrutura, tipo}}},
        {"Key violation", {{info, "Não foi possível inserir este Registro. Violação de Chave!!"}}},
        {"Master has detail records. Cannot delete or modify.",
         {{info, "Não é possivel deletar este registro.\rEstá sendo utilizado em outro(s) cadastro(s).\r\r"
                 "Verifique e tente novamente..."}}},
        {"'31/02/2013' is not a valid date", {{info, "Data inválida, favor redigitá-la."}}},
        {"Field 'NOME' must have a value", {{info, "O Campo 'NOME' deve ser preenchido!!"}}},
        {"Record locked by another user. Table: X",
         {{info, "Acesso ao registro foi negado.\r\rO mesmo esta em uso por outro usuário.\r\rVerifique, ou tente "
                 "mais tarde."}}},
        {"Record/Key deleted", {{info, "Este registro foi excluído por outro usuário!!"}}},
        {"Field value required. Table: CADCLI Field: EMPRESA", {{info, "O Campo EMPRESA deve ser preenchido!!"}}},
        {"Cannot perform this operation on a closed dataset",
         {{info, "Um Arquivo utilizado por esta janela não está Aberto!!"}}},
        {"There is no default printer currently selected",
         {{info, "ATENÇÃO! Não existe impressora instala ou definida como padrão."}}},
        {"Table does not exist. File: C:\\X.DB", {{info, "O Arquivo não existe. -> C:\\X.DB"}}},
        {"CdsAux: Dataset not in edit or insert mode", {{info, "O Arquivo não está em modo edição ou inserção!!"}}},
        {"Cannot focus a disabled or invisible window",
         {{info, "Não é possível focar uma janela invisível ou inexistente!!"}}},
        {"CdsAux: Cannot perform this operation on an empty dataset", {{info, "Operação inválida em uma tabela vazia!!"}}},
        {"Circular datalinks are not allowed", {{info, "Ocorreu um Circular Datalink!!"}}},
        {"'1,2,3' is not a valid floating point value", {{info, "Número inválido favor redigitá-lo!"}}},
        {"CdsX: Key violation.",
         {{info, "Violação de chave primária! Código já existe! Verifique! \rCdsX: Key violation."}}},
        {"Invalid input value.  Use escape key to abandon changes",
         {{info, "Conteúdo do campo informado Inválido!! Após [Ok], Pressione [Esc] para retornar o conteúdo "
                 "anterior"}}},
        {"150 is not a valid value for field 'PercPerda'. The allowed range is 0 to 100",
         {{info, "O Valor Informado de: <150%> é Inválido!!  O Valor do Campo  <Percentual da Perda>  deve estar "
                 "entre  <0>  e  <100%>"}}},
        {"-1 is not a valid value for field 'Outro'. The allowed range is 1 to 9",
         {{info, "O Valor Informado de: <-1%> é Inválido!!  O Valor do Campo  <Outro>  deve estar entre  <1>  e  "
                 "<9%>"}}},
        {"Table unknown\nTABX\nAt line 1", {{estrutura, mensagemTabela("TABX")}}},
        {"Column Unknown\nCOLX", {}},
        {"Unable to complete network request to host \"srv\"",
         {{simples, "FALHA DE CONEXÃO. TENTE NOVAMENTE!!Unable to complete network request to host \"srv\""}}},
        {"Qualquer outra coisa", {{info, "Qualquer outra coisa"}}},
        {"", {}},
    };
    // The reopen callback must run exactly once for texts starting with "Unable", the
    // lost-connection case, and never for any other text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ScriptedPrompts p;
        int reaberturas = 0;
        TRATA_EXCECAO(plat::DataSetError(c.text), [&] { ++reaberturas; });
        expectBoxes(p, c.expected);
        EXPECT_EQ(reaberturas, c.text.rfind("Unable", 0) == 0 ? 1 : 0);
    }
}

// An invalid_argument gets the invalid-data box. A runtime_error holding "column unknown" gets the
// column box, with the name taken from the following line. Any other runtime_error gets the plain
// error box. A thrown non-exception such as 42 gets the same box with nothing after "Erro:".
TEST(TrataExcecao, OtherExceptions) {
    const std::string simples = TITULO_APLICACAO;
    const std::string estrutura = CAPTION_ESTRUTURA;
    struct Case {
        std::exception_ptr e;
        std::vector<Box> expected;
    } cases[] = {
        {std::make_exception_ptr(std::invalid_argument("'abc' is not a valid integer value")),
         {{simples, "Data ou Número Inválido.\r Verifique se os dados digitados estão dentro da faixa permitida! O "
                    "seguinte Erro Ocorreu:'abc' is not a valid integer value"}}},
        {std::make_exception_ptr(std::runtime_error("Dynamic SQL Error\nSQL error code = -206\ncolumn unknown\nCOLX\nAt line 1")),
         {{estrutura, mensagemColuna("COLX")}}},
        {std::make_exception_ptr(std::runtime_error("Não é possível criar o diretório: C:\\X\\")),
         {{simples, "O seguinte erro ocorreu.\rErro:Não é possível criar o diretório: C:\\X\\"}}},
        {std::make_exception_ptr(42), {{simples, "O seguinte erro ocorreu.\rErro:"}}},
    };
    for (auto& c : cases) {
        ScriptedPrompts p;
        TRATA_EXCECAO(c.e);
        expectBoxes(p, c.expected);
    }
    // ProgramTerminated, passed as an exception_ptr or as an object, must propagate unchanged and
    // must not show a box.
    ScriptedPrompts p;
    EXPECT_THROW(TRATA_EXCECAO(std::make_exception_ptr(plat::ProgramTerminated(3))), plat::ProgramTerminated);
    EXPECT_THROW(TRATA_EXCECAO(plat::ProgramTerminated(3)), plat::ProgramTerminated);
    EXPECT_TRUE(p.shown.empty());
}

// A real database of the exercise, found through the configuration file.
struct BancoReal : ::testing::Test {
    // db stays attached for the whole test. The destructor detaches it before resetting the
    // program folder.
    TempDir programa, dados;
    plat::Database db;
    BancoReal() {
        DEFINE_DIRETORIO_PROGRAMA(programa.str());
        // The database goes to ARQ2013/ZORV2013.FDB under Caminho_Base_Dados with Ano=2013. This
        // is the file the blocked-database check finds through ZORV.INI.
        testsupport::writeFile(programa / "ZORV.INI",
                               "[ZORV]\r\nAno=2013\r\nCaminho_Base_Dados=" + dados.str() + "/\r\n");
        fs::create_directory(dados / "ARQ2013");
        std::string file =
            testsupport::freshDatabaseFile(dados / "ARQ2013", testsupport::Schema::Empty, "ZORV2013.FDB");
        db = plat::Database::attach(testsupport::paramsFor(file));
    }
    ~BancoReal() override {
        db.detach();
        DEFINE_DIRETORIO_PROGRAMA("");
    }

    // Runs a statement that must fail and returns the engine's message. If the statement succeeds,
    // the test is marked failed and an empty string comes back, so the later checks on it fail as
    // well.
    std::string erroDe(const std::string& sql) {
        try {
            db.execute(sql);
        } catch (const plat::DbError& e) {
            return e.what();
        }
        ADD_FAILURE() << "no error from " << sql;
        return {};
    }
};

// A duplicate primary key must give a box that starts with kPk and names "PK_EMP". An orphan
// foreign key must give exactly kFk followed by the constraint cut by EXTRAI_RESTRICAO.
TEST_F(BancoReal, ServerErrorsOfRealStatements) {
    db.execute("CREATE TABLE EMP (ID INTEGER NOT NULL, CONSTRAINT PK_EMP PRIMARY KEY (ID))");
    db.execute("CREATE TABLE DEP (ID INTEGER, EMP INTEGER, CONSTRAINT FK_EMP_1 FOREIGN KEY (EMP) REFERENCES EMP (ID))");
    db.execute("INSERT INTO EMP VALUES (1)");

    {
        ScriptedPrompts p;
        std::string pk = erroDe("INSERT INTO EMP VALUES (1)");
        TRATA_ERRO(pk);
        ASSERT_EQ(p.shown.size(), 1u);
        EXPECT_EQ(p.last().caption, "Erro");
        EXPECT_EQ(p.last().text.rfind(kPk, 0), 0u) << p.last().text;
        EXPECT_NE(p.last().text.find("\"PK_EMP\""), std::string::npos);
    }
    {
        ScriptedPrompts p;
        TRATA_ERRO(erroDe("INSERT INTO DEP VALUES (1, 99)"));
        ASSERT_EQ(p.shown.size(), 1u);
        EXPECT_EQ(p.last().text, kFk + "\nFK_EMP_1\"");
    }
    {
        ScriptedPrompts p;
        // The same unknown-table error reaches TRATA_EXCECAO twice: once as a DbError built here,
        // once caught from select as a std::exception. Both must give the same table box.
        TRATA_EXCECAO(plat::DbError(erroDe("SELECT * FROM NOPE"), {}, 0, ""));
        try {
            db.select("SELECT * FROM NOPE");
        } catch (const std::exception& e) {
            TRATA_EXCECAO(e);
        }
        expectBoxes(p, {{CAPTION_ESTRUTURA, mensagemTabela("NOPE")}, {CAPTION_ESTRUTURA, mensagemTabela("NOPE")}});
    }
    {
        ScriptedPrompts p;
        std::string col = erroDe("SELECT NOPECOL FROM EMP");
        // The same unknown-column text gives two different boxes: mensagemColuna from
        // TRATA_EXCECAO, and a box starting with kColuna from TRATA_ERRO.
        TRATA_EXCECAO(std::runtime_error(col));
        TRATA_ERRO(col);
        ASSERT_EQ(p.shown.size(), 2u);
        EXPECT_EQ(p.shown[0].text, mensagemColuna("NOPECOL"));
        EXPECT_EQ(p.shown[1].text.rfind(kColuna, 0), 0u);
    }
}

// A second connection changes the row this one waits on and commits: the
// engine's deadlock is the translator's deadlock box, and the program ends.
TEST_F(BancoReal, AConcurrentUpdateIsTheDeadlockBoxAndEndsTheProgram) {
    // Two attachments update one row. The side transaction changes it first and commits after 300
    // ms, while this connection's update waits and then fails with an update conflict.
    db.execute("CREATE TABLE PARAMETRO (ID INTEGER, TRAVA DATE)");
    db.execute("INSERT INTO PARAMETRO VALUES (1, NULL)");
    plat::Database outro = plat::Database::attach(testsupport::paramsFor((dados / "ARQ2013" / "ZORV2013.FDB").string()));
    plat::Transaction tx = outro.startSideTransaction();
    outro.execute("UPDATE PARAMETRO SET TRAVA = '2013-03-31'", {}, &tx);
    // The commit runs on its own thread because erroDe blocks while the other transaction holds
    // the row. join comes before detach, so the transaction has ended before its attachment goes.
    std::thread confirma([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        tx.commit();
    });
    const std::string erro = erroDe("UPDATE PARAMETRO SET TRAVA = '2013-04-30'");
    confirma.join();
    outro.detach();
    // MAIUSCULAS makes the match independent of the letter case of the engine's text.
    ASSERT_NE(MAIUSCULAS(erro).find("UPDATE CONFLICTS WITH CONCURRENT UPDATE"), std::string::npos) << erro;

    ScriptedPrompts p;
    // The first box must be the deadlock box, captioned Atenção, carrying the engine's full text
    // after kConflito, and the call must end the program.
    EXPECT_THROW(TRATA_EXCECAO(plat::DbError(erro, {}, 0, "")), plat::ProgramTerminated);
    ASSERT_GE(p.shown.size(), 1u);
    EXPECT_EQ(p.shown[0].caption, "Atenção");
    EXPECT_EQ(p.shown[0].text, kDeadlockIntro + kConflito + erro);
}

// A database set read-only by its keeper: a write is refused, and the
// refusal is told in Portuguese with the engine's words after it.
TEST_F(BancoReal, AReadOnlyDatabaseRefusalIsToldInPortuguese) {
    // The table is created while the database is still writable; the insert below is the write
    // that must be refused.
    db.execute("CREATE TABLE PARAMETRO (ID INTEGER)");
    const std::string arquivo = (dados / "ARQ2013" / "ZORV2013.FDB").string();
    db.detach();
    if (std::system(("gfix -user SYSDBA -mode read_only '" + arquivo + "' >/dev/null 2>&1").c_str()) != 0)
        GTEST_SKIP() << "no gfix here";
    db = plat::Database::attach(testsupport::paramsFor(arquivo));
    const std::string erro = erroDe("INSERT INTO PARAMETRO VALUES (1)");
    ASSERT_NE(erro.find("attempted update on read-only database"), std::string::npos) << erro;
    const std::string motivo =
        "O banco de dados está em modo somente leitura e nada pôde ser gravado. Peça ao responsável pelo banco de "
        "dados que o coloque em modo de leitura e gravação.\r\rMensagem do banco de dados (para o suporte):\r" +
        erro;
    ScriptedPrompts p;
    TRATA_EXCECAO(plat::DbError(erro, {}, 0, ""));
    TRATA_ERRO(erro);
    // Both translators put the same read-only reason before the engine's words. TRATA_EXCECAO
    // shows it under the program title after "O seguinte erro ocorreu", and TRATA_ERRO shows it
    // after kGenerico.
    expectBoxes(p, {{TITULO_APLICACAO, "O seguinte erro ocorreu.\rErro:" + motivo}, {"Erro", kGenerico + motivo}});
}

// The engine's other failures staff meet, each with what to do.
TEST(MotivoErroBanco, EachFailureSaysWhatToDo) {
    const struct {
        std::string texto;
        std::string comeco;  // of the reason; empty: none
    } casos[] = {
        {"internal Firebird consistency check (cannot update erased record (186), file: vio.cpp line: 1234)",
         "Os dados que esta operação alteraria foram excluídos ao mesmo tempo por outro usuário ou programa"},
        {"deadlock\nupdate conflicts with concurrent update\nconcurrent transaction number is 99",
         "Outro usuário ou programa está alterando os mesmos dados neste momento."},
        {"attempted update on read-only database", "O banco de dados está em modo somente leitura"},
        {"database /dados/ZORV2013.FDB shutdown", "O banco de dados está desligado para manutenção (shutdown)."},
        {"I/O error during \"read\" operation for file \"/dados/ZORV2013.FDB\"\nFile size is less than expected",
         "O arquivo do banco de dados está danificado ou incompleto"},
        {"Unable to complete network request to host \"srv\".\nError writing data to the connection.",
         "A conexão com o servidor de banco de dados foi perdida."},
        {"connection shutdown", "A conexão com o servidor de banco de dados foi perdida."},
        {"arithmetic exception, numeric overflow, or string truncation", ""},
    };
    // The reason must start with comeco and be empty exactly when comeco is. The full message must
    // always end with the engine's text, and when there is no reason it must start with the
    // generic refusal.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        const std::string motivo = MOTIVO_ERRO_BANCO(c.texto);
        EXPECT_EQ(motivo.substr(0, c.comeco.size()), c.comeco);
        EXPECT_EQ(motivo.empty(), c.comeco.empty());
        const std::string mensagem = MENSAGEM_ERRO_BANCO(c.texto);
        EXPECT_EQ(mensagem.substr(mensagem.size() - c.texto.size()), c.texto) << "the engine's words close it";
        if (c.comeco.empty())
            EXPECT_EQ(mensagem.rfind("O banco de dados recusou a operação.", 0), 0u) << mensagem;
    }
}

// The one text a user reads for a caught exception.
TEST(TextoDoErro, EngineErrorsGetTheirReasonAndTheProgramsOwnPassUnchanged) {
    const std::string somenteLeitura = "attempted update on read-only database";
    // Engine errors get their reason, or the generic refusal, then kParaSuporte and the engine's
    // text. A runtime_error passes unchanged. bad_alloc and a non-exception get fixed sentences. A
    // null pointer gives "".
    const struct {
        const char* nome;
        std::exception_ptr erro;
        std::string texto;
    } casos[] = {
        {"engine, known reason", std::make_exception_ptr(plat::DbError(somenteLeitura, {}, 0, "")),
         "O banco de dados está em modo somente leitura e nada pôde ser gravado. Peça ao responsável pelo banco de "
         "dados que o coloque em modo de leitura e gravação." + kParaSuporte + somenteLeitura},
        {"engine, any other refusal", std::make_exception_ptr(plat::DbError("arithmetic exception", {}, 0, "")),
         kRecusa + "arithmetic exception"},
        {"the program's own message", std::make_exception_ptr(std::runtime_error("Período inválido")),
         "Período inválido"},
        {"no memory", std::make_exception_ptr(std::bad_alloc()),
         "Não há memória suficiente para concluir a operação. Feche outros programas e repita-a."},
        {"not an exception", std::make_exception_ptr(42),
         "Ocorreu um erro não identificado. Repita a operação e, se o problema persistir, chame o suporte."},
        {"none", nullptr, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(TEXTO_DO_ERRO(c.erro), c.texto);
    }
}

// A local file's attachment is shut down only by its keeper: maintenance, not the network.
TEST(MotivoErroBanco, ConnectionShutdownOfALocalFileIsMaintenance) {
    const std::string manutencao = "O banco de dados está desligado para manutenção (shutdown).";
    const std::string rede = "A conexão com o servidor de banco de dados foi perdida.";
    TDM dm;
    for (const auto& [banco, comeco] : {std::pair<std::string, std::string>{"/dados/ZORV2013.FDB", manutencao},
                                        {"srv:/dados/ZORV2013.FDB", rede},
                                        {"127.0.0.1/3050:/dados/ZORV2013.FDB", rede}}) {
        SCOPED_TRACE(banco);
        dm.Conexao.params.database = banco;
        EXPECT_EQ(MOTIVO_ERRO_BANCO("connection shutdown").substr(0, comeco.size()), comeco);
        EXPECT_EQ(MOTIVO_ERRO_BANCO("Error reading data from the connection.").substr(0, rede.size()), rede);
    }
}

// The trigger raises E_BLOQUEADO on every insert, so the engine's text carries the blocked message
// that TRATA_ERRO looks for.
TEST_F(BancoReal, BlockedDatabaseCheckReadsTheParameterRow) {
    // The columns the check reads; the rest of the parameter row does not matter here.
    db.execute("CREATE TABLE CADCLI (BLOQBANCO CHAR(1), BLOQNOME VARCHAR(30), BLOQMSG VARCHAR(100))");
    db.execute("INSERT INTO CADCLI VALUES ('S', 'MARIA', 'Fechamento do mês')");
    db.execute("CREATE EXCEPTION E_BLOQUEADO 'Operação não permitida, banco de dados bloqueado!'");
    db.execute("CREATE TABLE MOV (ID INTEGER)");
    db.executeScript("SET TERM ^ ;\nCREATE TRIGGER MOV_BI FOR MOV BEFORE INSERT AS BEGIN EXCEPTION E_BLOQUEADO; END^\n"
                     "SET TERM ; ^\n");
    const std::string erro = erroDe("INSERT INTO MOV VALUES (1)");
    ASSERT_NE(erro.find("Operação não permitida"), std::string::npos) << erro;

    {
        ScriptedPrompts p;
        // With BLOQBANCO 'S', the box names the user and the user's message, then appends the
        // engine's text after "Erro:".
        EXPECT_TRUE(TRATA_ERRO(erro));
        expectBoxes(p, {{"Erro",
                         "Atenção!!! \r\rOperação não permitida, banco de dados bloqueado para manutenção!\r\r"
                         "A Operação será cancelada.\r\rUsuário responsável pelo bloqueio: MARIA\r"
                         "Mensagem do usuário: Fechamento do mês\r\rErro:" + erro}});
    }
    // With BLOQBANCO 'N', both texts must be shown verbatim, with no prefix and no reason.
    db.execute("UPDATE CADCLI SET BLOQBANCO = 'N'");
    for (const std::string& texto : {erro, std::string("Falha catastrófica")}) {
        ScriptedPrompts p;
        TRATA_ERRO(texto);
        expectBoxes(p, {{"Erro", texto}});
    }
    // Without the parameter table the check fails: the generic box, even after another match.
    db.execute("DROP TABLE CADCLI");
    {
        ScriptedPrompts p;
        // The leading "FK_X\"" still matches the foreign-key box. The blocked text that follows
        // falls to the generic refusal because the check finds no CADCLI table.
        const std::string texto = "FK_X\" " + erro;
        TRATA_ERRO(texto);
        expectBoxes(p, {{"Erro", kFk + "\nFK_X\""}, {"Erro", kGenerico + kRecusa + texto}});
    }
}

}  // namespace
