// A load is all or nothing: a database refusal or a cancel at any record
// leaves the tables as they were; a reload leaves one set; the delete mode
// removes one entity's month of one kind; the file rewritten during a load
// never mixes into it.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "carga_fixture.h"

namespace carga {
namespace {

// Builds a contas-correntes document with three DisponibilidadeFinanceira items whose
// FonteRecursos are 1, 2 and 3, each with the same movimentoContabil body, so one load writes
// three rows that fontes() shows as 3031, 3032 and 3033.
std::string tresDisponibilidades() {
    std::string itens;
    for (const char* fonte : {"1", "2", "3"})
        itens += "<DisponibilidadeFinanceira><FonteRecursos>" + std::string(fonte) + "</FonteRecursos>" +
                 movimentoContabil() + "</DisponibilidadeFinanceira>\n";
    return contasCorrentes(itens);
}

// Seeds rows that no load here should touch (entity 4 month 03 as 403C, and entity 3 month 02 as
// 302F), plus an existing set for entity 3 month 03 (a CORRENTE DESCRITOR and row 303V) that a
// successful load must replace.
struct CargaTransacao : CargaFixture {
    void SetUp() override {
        CargaFixture::SetUp();
        // Another entity's and another month's rows, which no load here touches.
        db().execute(
            "INSERT INTO ADP_CCR_DISPONIBILIDADE (CODIGO, ENTIDADE_ZORV, MES, EXERC, FONTERECURSOS) VALUES "
            "(0, 4, '03', '2013', 'C')");
        db().execute(
            "INSERT INTO ADP_CCR_DISPONIBILIDADE (CODIGO, ENTIDADE_ZORV, MES, EXERC, FONTERECURSOS) VALUES "
            "(0, 3, '02', '2013', 'F')");
        db().execute("INSERT INTO DESCRITOR (ENTIDADE_ZORV, MES, EXERC, TIPO) VALUES (3, '03', '2013', 'CORRENTE')");
        db().execute(
            "INSERT INTO ADP_CCR_DISPONIBILIDADE (CODIGO, ENTIDADE_ZORV, MES, EXERC, FONTERECURSOS) VALUES "
            "(0, 3, '03', '2013', 'V')");
    }
    // Joins entity, month and source of each row in sorted order, so entity 3, month '03', source
    // '1' reads "3031" and the seeded table reads "302F,303V,403C".
    std::string fontes() {
        return valor(
            "SELECT LIST(ENTIDADE_ZORV || MES || FONTERECURSOS, ',') FROM (SELECT * FROM "
            "ADP_CCR_DISPONIBILIDADE ORDER BY ENTIDADE_ZORV, MES, FONTERECURSOS)");
    }
};

// Another program replaces the same month meanwhile: its deletion is
// committed while this load waits on the rows. The engine's refusal is told
// in Portuguese, the engine's words after it, and nothing of this load
// stays.
TEST_F(CargaTransacao, OutraCargaDoMesmoMesAoMesmoTempo) {
    const std::string caminho = arquivo(tresDisponibilidades());
    // A second attachment deletes entity 3's month 03 in its own uncommitted transaction, so those
    // rows stay locked while the load starts.
    plat::Database outro = plat::Database::attach(testsupport::paramsFor(inst.bancoExercicio()));
    plat::Transaction tx = outro.startSideTransaction();
    outro.execute("DELETE FROM ADP_CCR_DISPONIBILIDADE WHERE ENTIDADE_ZORV = 3 AND MES = '03'", {}, &tx);
    outro.execute("DELETE FROM DESCRITOR WHERE ENTIDADE_ZORV = 3 AND MES = '03'", {}, &tx);
    // Committed once the load's deletion waits on the rows.
    std::thread confirma([&] {
        plat::Database olho = plat::Database::attach(testsupport::paramsFor(inst.bancoExercicio()));
        for (int i = 0; i < 400; ++i) {
            const int64_t esperando =
                olho.scalar("SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE <> 0 AND MON$SQL_TEXT STARTING WITH "
                            "'DELETE FROM DESCRITOR' AND MON$ATTACHMENT_ID <> CURRENT_CONNECTION")
                    .asInt();
            if (esperando > 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        olho.detach();
        tx.commit();
    });
    // The load blocks on the locked rows until the thread commits.
    const TResultadoCargaXml r = carrega(TTipoArquivoXml::ContasCorrentes, caminho);
    // Joined before outro is detached, because the thread commits through outro's transaction.
    confirma.join();
    outro.detach();
    EXPECT_EQ(r, TResultadoCargaXml::Falhou);
    ASSERT_FALSE(prompts.texts().empty());
    const std::string ultimo = prompts.texts().back();
    EXPECT_EQ(ultimo.rfind("Erro ao Gravar os Registros do XML!!!\rLINHA: ", 0), 0u) << ultimo;
    EXPECT_NE(ultimo.find("\rOs dados que esta operação alteraria foram excluídos ao mesmo tempo por outro usuário ou "
                          "programa"),
              std::string::npos)
        << ultimo;
    EXPECT_NE(ultimo.find("Mensagem do banco de dados (para o suporte):\rcannot update erased record"),
              std::string::npos)
        << ultimo;
    EXPECT_FALSE(TRANSACAO_CARGA.active());
    // 303V is gone because the other program's deletion committed, and none of 3031 to 3033 were
    // kept.
    EXPECT_EQ(fontes(), "302F,403C") << "only the other program's deletion stands";
}

TEST_F(CargaTransacao, CarregaSubstituiOMesDaEntidade) {
    ASSERT_EQ(carrega(TTipoArquivoXml::ContasCorrentes, arquivo(tresDisponibilidades())), TResultadoCargaXml::Gravado);
    // 303V is replaced by the three new rows, while 302F and 403C stay.
    EXPECT_EQ(fontes(), "302F,3031,3032,3033,403C");
    // The seeded CORRENTE descriptor is replaced, not duplicated.
    EXPECT_EQ(conta("DESCRITOR"), 1);
}

// The database refuses the second record: the first, the deletion and
// DESCRITOR are rolled back with it.
TEST_F(CargaTransacao, RecusaDoBancoNoRegistroN) {
    // The trigger refuses only source '2', so source '1' is already inserted inside the load's
    // transaction when the failure comes.
    db().execute("CREATE EXCEPTION CARGA_RECUSADA 'registro recusado pelo teste'");
    db().execute(
        "CREATE TRIGGER CARGA_FALHA FOR ADP_CCR_DISPONIBILIDADE BEFORE INSERT AS BEGIN IF (NEW.FONTERECURSOS = '2') "
        "THEN EXCEPTION CARGA_RECUSADA; END");
    const std::string caminho = arquivo(tresDisponibilidades());
    const std::string antes = retrato();
    EXPECT_EQ(carrega(TTipoArquivoXml::ContasCorrentes, caminho), TResultadoCargaXml::Falhou);
    const std::string texto = testsupport::readFile(caminho);
    // The reported line is 1-based: the newlines before the first "<FonteRecursos>2" plus one,
    // which is the line of the second record.
    const size_t linha = std::count(texto.begin(), texto.begin() + long(texto.find("<FonteRecursos>2")), '\n') + 1;
    const std::string m = prompts.last().text;
    EXPECT_EQ(m.rfind("Erro ao Gravar os Registros do XML!!!\rLINHA: " + std::to_string(linha) + "\r", 0), 0u) << m;
    EXPECT_NE(m.find("registro recusado pelo teste"), std::string::npos) << m;
    EXPECT_EQ(prompts.last().icon, plat::Icon::Error);
    // The snapshot is unchanged: the deletion of 303V and the first insert were rolled back with
    // the refusal.
    EXPECT_EQ(retrato(), antes);
    EXPECT_FALSE(TRANSACAO_CARGA.active());
}

// Cancel polls come once per record in each pass: three in the first pass,
// then the second pass's.
TEST_F(CargaTransacao, CancelarNoRegistroNDeCadaPassagem) {
    const std::string caminho = arquivo(tresDisponibilidades());
    const std::string antes = retrato();
    // Poll 2 is the second record of the first pass, 3+1 the first record of the second pass, and
    // 3+3 the last record of the second pass.
    for (int poll : {2, 3 + 1, 3 + 3}) {
        SCOPED_TRACE(poll);
        // Progress and prompts are reset on each round so each cancel point is checked alone.
        progresso = ScriptedProgress();
        progresso.cancelAt = {poll};
        prompts.shown.clear();
        EXPECT_EQ(carrega(TTipoArquivoXml::ContasCorrentes, caminho), TResultadoCargaXml::Cancelado);
        EXPECT_EQ(prompts.last().text, "Operação Cancelada pelo Usuário!");
        EXPECT_EQ(retrato(), antes);
        EXPECT_FALSE(TRANSACAO_CARGA.active());
        // Depth 0 means every progress level the load opened was closed, even on cancel.
        EXPECT_EQ(progresso.depth, 0);
    }
}

TEST_F(CargaTransacao, RecargaDeixaUmConjuntoEUmDescritor) {
    const std::string cc = arquivo(tresDisponibilidades());
    const std::string cad =
        arquivo(cadastros("<InscricaoGenerica><gen:Numero>1</gen:Numero></InscricaoGenerica>"), "MARCO/cad.xml");
    const std::string bal = arquivo(balancete(movimento("1", "1.00", "D", "0", "0", "1.00", "D")), "MARCO/bal.xml");
    // Each of the three kinds is loaded twice, so the second load of each kind must replace the
    // first's set.
    for (int vez = 0; vez < 2; ++vez) {
        ASSERT_EQ(carrega(TTipoArquivoXml::ContasCorrentes, cc), TResultadoCargaXml::Gravado);
        ASSERT_EQ(carrega(TTipoArquivoXml::CadastrosContabeis, cad), TResultadoCargaXml::Gravado);
        ASSERT_EQ(carrega(TTipoArquivoXml::ContasContabeis, bal), TResultadoCargaXml::Gravado);
    }
    EXPECT_EQ(fontes(), "302F,3031,3032,3033,403C");
    EXPECT_EQ(conta("ADP_CAD_GENERICA"), 1);
    EXPECT_EQ(conta("CONPLA_TCE_MES"), 1);
    // There is one descriptor per kind, and the seeded CORRENTE row was replaced rather than added
    // to.
    EXPECT_EQ(valor("SELECT LIST(TIPO, ',') FROM (SELECT TIPO FROM DESCRITOR ORDER BY TIPO)"),
              "CADASTRO,CONTABIL,CORRENTE");
}

// The bytes checked by the first pass are the ones written, whatever the
// chosen file holds by the second.
TEST_F(CargaTransacao, ArquivoReescritoDuranteACarga) {
    const std::string caminho = arquivo(tresDisponibilidades());
    TParametrosCargaXml p;
    p.tipo = TTipoArquivoXml::ContasCorrentes;
    p.mes = 3;
    p.entidade = "3";
    TCarregaXML motor(inst.dm(), p, progresso);
    // Runs after the first pass and rewrites the file: i + 15 is the character right after the
    // 15-character "<FonteRecursos>", so each source becomes 9.
    motor.aposPrimeiraPassagem([&] {
        std::string outro = tresDisponibilidades();
        // The search resumes at i + 1, so every tag is rewritten once.
        for (size_t i = outro.find("<FonteRecursos>"); i != std::string::npos; i = outro.find("<FonteRecursos>", i + 1))
            outro.replace(i + 15, 1, "9");
        testsupport::writeFile(caminho, declaracao() + outro);
    });
    ASSERT_EQ(motor.INSERE(caminho), TResultadoCargaXml::Gravado);
    // Sources 1, 2 and 3 are still stored, so the second pass read the bytes the first pass
    // checked, not the rewritten file.
    EXPECT_EQ(fontes(), "302F,3031,3032,3033,403C");
    EXPECT_EQ(motor.registrosGravados(), 3);
}

TEST_F(CargaTransacao, ProgressoComLegendasEContagem) {
    ASSERT_EQ(carrega(TTipoArquivoXml::ContasCorrentes, arquivo(tresDisponibilidades())), TResultadoCargaXml::Gravado);
    EXPECT_NE(std::find(progresso.stepTexts.begin(), progresso.stepTexts.end(), "Carregando XML..."),
              progresso.stepTexts.end());
    for (const char* t : {"Verificando Arquivo...", "Verificando Ano Exercício...", "Verificando Entidade...",
                          "Verificando Mês...", "Disponib. Financeira..."})
        EXPECT_NE(std::find(progresso.texts.begin(), progresso.texts.end(), t), progresso.texts.end()) << t;
    ASSERT_FALSE(progresso.steps.empty());
    // The last step reported is (3, 3), matching the file's three records.
    EXPECT_EQ(progresso.steps.back(), std::make_pair(3, 3));
    EXPECT_EQ(progresso.depth, 0);
}

// ---- delete mode ----------------------------------------------------------------------

struct CasoExclusao {
    const char* nome;
    TTipoArquivoXml tipo;
    const char* tabela;  // rows of the month of entity 3 go; the others stay
    const char* restam;  // query after the deletion
    const char* esperado;
};
void PrintTo(const CasoExclusao& c, std::ostream* os) { *os << c.nome; }

// Reuses CargaTransacao's seeds, so the contas-correntes case also meets rows of other entities
// and months.
struct CargaExclusao : CargaTransacao, ::testing::WithParamInterface<CasoExclusao> {};

TEST_P(CargaExclusao, ApagaOMesDaEntidadeDoTipo) {
    const CasoExclusao& c = GetParam();
    // Adds descriptors for the other two kinds, so exactly one of the three descriptors must go.
    db().execute("INSERT INTO DESCRITOR (ENTIDADE_ZORV, MES, EXERC, TIPO) VALUES (3, '03', '2013', 'CADASTRO')");
    db().execute("INSERT INTO DESCRITOR (ENTIDADE_ZORV, MES, EXERC, TIPO) VALUES (3, '03', '2013', 'CONTABIL')");
    db().execute(
        "INSERT INTO ADP_CAD_HISTORICO (CODIGO, ENTIDADE_ZORV, MES, EXERC, NUMERO) VALUES (0, 3, '03', '2013', 'A')");
    // A row of the right entity and month with a null EXERC: the Cadastros case expects it deleted
    // too, since only B remains.
    db().execute(
        "INSERT INTO ADP_CAD_HISTORICO (CODIGO, ENTIDADE_ZORV, MES, EXERC, NUMERO) VALUES (0, 3, '03', NULL, 'N')");
    db().execute(
        "INSERT INTO ADP_CAD_HISTORICO (CODIGO, ENTIDADE_ZORV, MES, EXERC, NUMERO) VALUES (0, 3, '04', '2013', 'B')");
    // UG 3 is entity 3's balance row for month 3, and UG 4 belongs to another entity and must
    // stay.
    db().execute("INSERT INTO CONPLA_TCE_MES (MES, UG, BALCO) VALUES (3, 3, 'A')");
    db().execute("INSERT INTO CONPLA_TCE_MES (MES, UG, BALCO) VALUES (3, 4, 'B')");
    TParametrosCargaXml p;
    p.tipo = c.tipo;
    p.mes = 3;
    p.entidade = "3";
    TCarregaXML m(inst.dm(), p, progresso);
    ASSERT_EQ(m.EXCLUI(), TResultadoCargaXml::Gravado);
    // The confirmation names the kind, month and entity, and defaults to No.
    EXPECT_EQ(prompts.shown.front().text, "Deseja realmente excluir os registros de " +
                                              TIPOS_ARQUIVO_XML()[size_t(c.tipo)] +
                                              " referente ao mês de MARÇO pertencente a entidade INSTITUTO?");
    EXPECT_EQ(prompts.shown.front().defaultAnswer, plat::Answer::No);
    EXPECT_EQ(prompts.last().text, "Registros do Excluídos com Sucesso!!!");
    EXPECT_EQ(valor(c.restam), c.esperado);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM DESCRITOR WHERE TIPO = '" + TIPO_DESCRITOR(c.tipo) + "'"), "0");
    // Three descriptors of entity 3 month 03 were seeded, and only the one of the deleted kind is
    // gone.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM DESCRITOR"), "2");
    // Index 2 is month 03 in StatusXML's 0-based list of months.
    EXPECT_FALSE(m.StatusXML("3")[2]);
}

// Each case's expected value is the rows that survive: another month, another UG, or another
// entity and month.
const CasoExclusao kExclusoes[] = {
    {"Cadastros", TTipoArquivoXml::CadastrosContabeis, "ADP_CAD_HISTORICO",
     "SELECT LIST(NUMERO, ',') FROM ADP_CAD_HISTORICO", "B"},
    {"Balancete", TTipoArquivoXml::ContasContabeis, "CONPLA_TCE_MES", "SELECT LIST(BALCO, ',') FROM CONPLA_TCE_MES",
     "B"},
    {"ContasCorrentes", TTipoArquivoXml::ContasCorrentes, "ADP_CCR_DISPONIBILIDADE",
     "SELECT LIST(ENTIDADE_ZORV || MES || FONTERECURSOS, ',') FROM (SELECT * FROM ADP_CCR_DISPONIBILIDADE ORDER BY "
     "ENTIDADE_ZORV, MES)",
     "302F,403C"},
};
// Names each instance by its nome, so failures read as
// Tipos/CargaExclusao.ApagaOMesDaEntidadeDoTipo/Cadastros.
INSTANTIATE_TEST_SUITE_P(Tipos, CargaExclusao, ::testing::ValuesIn(kExclusoes),
                         [](const auto& i) { return std::string(i.param.nome); });

// A trigger makes every delete from ADP_CCR_BANCARIO fail, so the contas-correntes exclusion must
// fail and roll back whatever it had already removed from the kind's other tables.
TEST_F(CargaTransacao, ExclusaoQueFalhaNaoApagaNada) {
    db().execute("CREATE EXCEPTION CARGA_NAO_APAGA 'nao apaga'");
    db().execute(
        "CREATE TRIGGER CARGA_NAO_APAGA FOR ADP_CCR_BANCARIO BEFORE DELETE AS BEGIN EXCEPTION CARGA_NAO_APAGA; END");
    db().execute("INSERT INTO ADP_CCR_BANCARIO (CODIGO, ENTIDADE_ZORV, MES, EXERC) VALUES (0, 3, '03', '2013')");
    const std::string antes = retrato();
    TParametrosCargaXml p;
    p.tipo = TTipoArquivoXml::ContasCorrentes;
    p.mes = 3;
    p.entidade = "3";
    TCarregaXML m(inst.dm(), p, progresso);
    EXPECT_EQ(m.EXCLUI(), TResultadoCargaXml::Falhou);
    EXPECT_EQ(prompts.last().text, "Erro ao Excluir os Registros!!!");
    EXPECT_EQ(prompts.last().icon, plat::Icon::Error);
    // The snapshot is unchanged, so the seeded 303V row and the descriptor survive the failed
    // exclusion.
    EXPECT_EQ(retrato(), antes);
    EXPECT_FALSE(TRANSACAO_CARGA.active());
}

TEST_F(CargaTransacao, ExclusaoRespondidaNaoNadaMuda) {
    const std::string antes = retrato();
    // Answering No yields Desistiu: only the confirmation is shown and nothing is deleted.
    prompts.answers = {plat::Answer::No};
    TParametrosCargaXml p;
    p.tipo = TTipoArquivoXml::ContasCorrentes;
    p.mes = 3;
    p.entidade = "3";
    TCarregaXML m(inst.dm(), p, progresso);
    EXPECT_EQ(m.EXCLUI(), TResultadoCargaXml::Desistiu);
    EXPECT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(retrato(), antes);
}

TEST_F(CargaTransacao, StatusXMLPorTipoEExercicio) {
    db().execute("INSERT INTO DESCRITOR (ENTIDADE_ZORV, MES, EXERC, TIPO) VALUES (3, '14', '2012', 'CORRENTE')");
    db().execute("INSERT INTO DESCRITOR (ENTIDADE_ZORV, MES, EXERC, TIPO) VALUES (3, '01', '2013', 'CONTABIL')");
    // StatusXML returns one flag per month, 01 to 14; mode 0 reads the current exercise (the
    // fixture's month 03 CORRENTE at index 2), and mode 2 reads the previous one (2012 month 14 at
    // the last index).
    const auto atual = TCarregaXML::StatusXML(inst.dm(), 0, TTipoArquivoXml::ContasCorrentes, "3");
    const auto anterior = TCarregaXML::StatusXML(inst.dm(), 2, TTipoArquivoXml::ContasCorrentes, "3");
    std::string a, b;
    for (bool x : atual) a += x ? '1' : '0';
    for (bool x : anterior) b += x ? '1' : '0';
    // The CONTABIL descriptor of month 01 does not count for ContasCorrentes.
    EXPECT_EQ(a, "00100000000000");
    EXPECT_EQ(b, "00000000000001");
    // An empty entity matches no descriptor, so even month 03 reads false.
    EXPECT_EQ(TCarregaXML::StatusXML(inst.dm(), 0, TTipoArquivoXml::ContasCorrentes, "")[2], false);
}

// The euro sign and curly quotes exist in Windows-1252 but not in ISO-8859-1, and they must be
// stored exactly as written.
TEST_F(CargaFixture, SimbolosWindows1252NumArquivoIso) {
    ASSERT_EQ(cadastro("<InscricaoGenerica><gen:Numero>1</gen:Numero><Nome>€“”</Nome></InscricaoGenerica>"),
              TResultadoCargaXml::Gravado);
    EXPECT_EQ(valor("SELECT NOME FROM ADP_CAD_GENERICA"), "€“”");
}

}  // namespace
}  // namespace carga
