// Kinds (28) to (35): each kind's rows, lines and items on a small journal,
// their departures (the question at every row, kind (32)'s early question,
// no zero-total check in (34) and (35)), keys that join to one text, and the
// Partes 6 and 7 alone in a file valid against the schema.

#include <QAction>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <ostream>

#include "monthly/ui/Umensais.h"
#include "support/qtapp.h"
#include "support/xsd.h"
#include "tests/monthly/contas_correntes/esquema.h"
#include "tests/monthly/contas_correntes/fixture.h"

namespace cc_teste {
namespace {

using namespace contas_correntes;

// Counts non-overlapping matches by restarting each search just past the previous one, so "aa" in
// "aaaa" gives 2, not 3. The tests use it to count items by their opening tag.
size_t ocorrencias(const std::string& texto, const std::string& parte) {
    size_t n = 0;
    for (size_t at = 0; (at = texto.find(parte, at)) != std::string::npos; at += parte.size()) ++n;
    return n;
}

using Detalhe = std::map<std::string, plat::Value>;

// Fixture for kinds (28) to (35). On top of Base it registers one account per kind, labelled with
// the kind's number, so each test can post to that account with lanca and run the kind with gera.
struct CcPartes67 : Base {
    void SetUp() override {
        Base::SetUp();
        conta("522920128", "(28)");
        conta("522920129", "(29)");
        conta("711110130", "(30)");
        conta("711110131", "(31)");
        conta("711110132", "(32)");
        conta("711110133", "(33)");
        conta("711110134", "(34)");
        conta("111110135", "(35)");
    }
    // Detail of a commitment posting: number, year, date and CODLO. The date defaults to
    // 2013-03-04, in the month the tests prepare with prepara(3). Tests of (29) pass the date
    // explicitly, since each liquidation date gets its own row.
    Detalhe empenhoDe(const char* ndoc, Date data = Date{2013, 3, 4}) {
        return {{"NDOC", ndoc}, {"ANO_DOC", "2013"}, {"DATA_XML", data}, {"CODLO", "010101"}};
    }
    // The document without the blanks between its tags.
    std::string compacto() const {
        // A blank or newline is dropped only while the last bracket seen was '>', which is outside
        // a tag, so attributes keep their spaces. Text values lose theirs too, while tabs and
        // carriage returns stay. Example: "<a>\n  <b Tipo="1">x y</b>" becomes "<a><b
        // Tipo="1">xy</b>".
        std::string r;
        bool entre = false;
        for (char c : xml()) {
            if (c == '>') entre = true;
            else if (c == '<') entre = false;
            else if (entre && (c == ' ' || c == '\n')) continue;
            r += c;
        }
        return r;
    }
    // Detail of a transfer schedule posting: granting and receiving orgão, fund group and schedule
    // month. Tests add VINGRUPO, VINCODIGO, ANO_DOC or CODCONTRIBUICAO to copies of it.
    Detalhe cronograma(const char* concessor, const char* recebedor, const char* fonte, const char* mes) {
        return {{"ORGAOCONCESSOR", concessor}, {"ORGAORECEBEDOR", recebedor}, {"FONGRUPO", fonte}, {"MES", mes}};
    }
};

// ---- (28) and (29) ----------------------------------------------------------------

TEST_F(CcPartes67, EmpenhoEmitidoLinhasItensESemEntidade) {
    // February's debit of 100 gives the March row its opening and March's credit of 40 is its
    // movement. So the expected row reads opening 100 D, credit 40, debit 0 and closing 60 D.
    lanca(1, "522920128", Date{2013, 2, 4}, 4, "100", "0", empenhoDe("7"));
    lanca(1, "522920128", Date{2013, 3, 4}, 4, "0", "40", empenhoDe("7"));
    prepara(3);
    gera(28);
    // The key joins the number with the orgão, and COALESCE turns a null orgão into -1, so a row
    // without one still has a comparable key.
    EXPECT_EQ(linhas("ADP_CCR_EMPENHOEMITIDO", "NUMEROEMPENHO || '/' || COALESCE(ORGAO, -1)"),
              (std::vector<std::string>{"7/10|100.00 D|40.00|0.00|60.00 D"}));
    // No memo lines, because the detail is complete.
    EXPECT_TRUE(memo().empty());
    const std::string x = compacto();
    // The entity is written as EntidadeOrcamentaria with Orgao, UO and UE, ahead of the commitment
    // number and the account.
    EXPECT_NE(x.find("<EmpenhoEmitido><EntidadeOrcamentaria><gen:Orgao>10</gen:Orgao><gen:UO>5</gen:UO><gen:UE>7"
                     "</gen:UE></EntidadeOrcamentaria><NumeroEmpenho><gen:Numero>7</gen:Numero><gen:Ano>2013</gen:Ano>"
                     "</NumeroEmpenho><ContaContabil>522920128</ContaContabil>"),
              std::string::npos)
        << x;
    // Kind (28) never emits the plain Entidade tag that the other kinds write.
    EXPECT_EQ(x.find("<Entidade>"), std::string::npos);
    // The generated-file list names the kind by its number and item name, with no blank between.
    EXPECT_EQ(g->lstArqs().back().descricao, "(28)EmpenhoEmitido");
}

TEST_F(CcPartes67, EmpenhoEmitidoSemNumeroTemDoisBrancos) {
    // No NDOC in the detail. The run still writes the item with an empty Numero and names the
    // field in the memo twice, once in each message format.
    lanca(1, "522920128", Date{2013, 3, 4}, 4, "5", "0", {{"ANO_DOC", "2013"}, {"CODLO", "010101"}});
    prepara(3);
    gera(28);
    EXPECT_TRUE(memoTem("**Campo Número do Empenho (NDOC) não pode ser vazio"));
    EXPECT_TRUE(memoTem("(28)EMPENHOEMITIDO  - ERRO: CAMPO \"NDOC\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"));
    EXPECT_NE(compacto().find("<gen:Numero></gen:Numero>"), std::string::npos);
}

TEST_F(CcPartes67, LiquidacaoUmEmpenhoEmDuasDatas) {
    // One commitment is liquidated on three dates, and each liquidation date is a row of its own.
    lanca(1, "522920129", Date{2013, 2, 4}, 4, "0", "30", empenhoDe("7", Date{2013, 2, 4}));
    lanca(1, "522920129", Date{2013, 3, 4}, 4, "0", "20", empenhoDe("7", Date{2013, 3, 4}));
    lanca(1, "522920129", Date{2013, 3, 5}, 4, "0", "10", empenhoDe("7", Date{2013, 3, 5}));
    // February's stored row holds 30, the same as the diary's February credit, so the balance
    // check has nothing to report.
    guardado("ADP_CCR_LIQUIDACAOEMPENHO", 1, "02", "2013", "522920129", "30",
             {{"ORGAO", 10}, {"UO", 5}, {"UE", 7}, {"NUMEROEMPENHO", "7"}, {"ANOEMPENHO", "2013"},
              {"DATALIQUIDACAO", "2013-02-04"}});
    // With verificasaldo on, each opening is compared with the row stored for the previous month;
    // the next test shows the message for a mismatch.
    g->verificasaldo = true;
    prepara(3);
    gera(29);
    // Each March date opens at zero because nothing was liquidated on it before. Their credits of
    // 20 and 10 close at 20 C and 10 C, and the February date has no March row.
    EXPECT_EQ(linhas("ADP_CCR_LIQUIDACAOEMPENHO", "DATALIQUIDACAO"),
              (std::vector<std::string>{"2013-03-04|0.00 D|20.00|0.00|20.00 C", "2013-03-05|0.00 D|10.00|0.00|10.00 C"}));
    EXPECT_TRUE(memo().empty()) << memo()[0];
    const std::string x = compacto();
    // One item per March row.
    EXPECT_EQ(ocorrencias(x, "<LiquidacaoEmpenho>"), 2u);
    EXPECT_NE(x.find("</NumeroEmpenho><DataLiquidacao>2013-03-04</DataLiquidacao><ContaContabil>"), std::string::npos);
}

TEST_F(CcPartes67, LiquidacaoComparadaComOMesAnterior) {
    lanca(1, "522920129", Date{2013, 2, 4}, 4, "0", "30", empenhoDe("7", Date{2013, 2, 4}));
    // This March posting carries the February liquidation date, so it moves the February-dated
    // row. The diary's balance for that date before March is the 30 credited in February.
    lanca(1, "522920129", Date{2013, 3, 4}, 4, "0", "5", empenhoDe("7", Date{2013, 2, 4}));
    // The stored February row holds 25, not 30, so the check reports both values with the row's
    // full key.
    guardado("ADP_CCR_LIQUIDACAOEMPENHO", 1, "02", "2013", "522920129", "25",
             {{"ORGAO", 10}, {"UO", 5}, {"UE", 7}, {"NUMEROEMPENHO", "7"}, {"ANOEMPENHO", "2013"},
              {"DATALIQUIDACAO", "2013-02-04"}});
    g->verificasaldo = true;
    prepara(3);
    gera(29);
    // The memo holds exactly this one line, with the stored balance as 25.00 and the diary balance
    // as 30.00.
    EXPECT_EQ(memo(), (std::vector<std::string>{
                          "LIQUIDACAOEMPENHO(29): SALDO DO XML ANTERIOR (25.00) DIFERENTE DO SALDO DO DIÁRIO (30.00) "
                          "PARA O EMPENHO >= NUMERO: 7/2013, ORGÃO: 10, UO: 5, UE: 7, DATA LIQUIDAÇÃO: 2013-02-04, "
                          "CONTA CONTABIL: 522920129, ENTIDADE ZORV: 1!"}));
}

TEST_F(CcPartes67, EntidadeSemCadastroListadaPeloEmpenhoIgnoradaPeloOrgao) {
    // A commitment for kind (28) and a receiving orgão for kind (30), both on entity 1.
    lanca(1, "522920128", Date{2013, 3, 4}, 4, "5", "0", empenhoDe("8"));
    lanca(1, "711110130", Date{2013, 3, 4}, 4, "5", "0", {{"ORGAORECEBEDOR", "4"}});
    prepara(3);
    // The entity's registration is removed after prepara and before both runs.
    db().execute("DELETE FROM TABEMPRESA WHERE EMPRESA = 1");
    gera(28);
    const std::vector<std::string> m = memo();
    // The memo opens with a rule of 97 '=' and the kind's header, and the orgão message sits at a
    // fixed offset, the eighth line.
    ASSERT_GE(m.size(), 9u);
    EXPECT_EQ(m[0], std::string(97, '='));
    EXPECT_EQ(m[1], "ERRO TAG: (28)EMPENHOEMITIDO");
    EXPECT_EQ(m[7], "**Campo Orgão (UG) não pode ser vazio");
    EXPECT_TRUE(memoTem("(28)EMPENHOEMITIDO - ERRO: CAMPO \"COD. REZERE\" DA ENTIDADE 1 NÃO INFORMADO NAS "
                        "CLASSIFICAÇÕES INICIAIS!!!"));
    // Kind (28) still stores the row, with the 5 debited and the null orgão shown as -1.
    EXPECT_EQ(linhas("ADP_CCR_EMPENHOEMITIDO", "COALESCE(ORGAO, -1)"),
              (std::vector<std::string>{"-1|0.00 D|0.00|5.00|5.00 D"}));
    // Clears the memo so the checks that follow see only what kind (30) writes.
    g->Memo1.Clear();
    gera(30);
    EXPECT_TRUE(memo().empty());
    // Kind (30) skips the entity with no registration: no message, no row and no item.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ADP_CCR_ORGAORECEBEDOR").asInt(), 0);
    EXPECT_EQ(compacto().find("<OrgaoRecebedor>"), std::string::npos);
}

// ---- (30) and (32) ----------------------------------------------------------------

TEST_F(CcPartes67, OrgaoRecebedorCorpoVazioEEntidadeSemCadastroIgnorada) {
    // Orgão 4 gets 50 credited in February and 25 in March. A March posting without ORGAORECEBEDOR
    // and one on entity 3 add the other cases.
    lanca(1, "711110130", Date{2013, 2, 4}, 4, "0", "50", {{"ORGAORECEBEDOR", "4"}});
    lanca(1, "711110130", Date{2013, 3, 4}, 4, "0", "25", {{"ORGAORECEBEDOR", "4"}});
    lanca(1, "711110130", Date{2013, 3, 4}, 4, "0", "3", {});
    // The test name says this entity-3 posting is ignored, and its credit of 9 never reaches the
    // table.
    lanca(3, "711110130", Date{2013, 3, 4}, 4, "0", "9", {{"ORGAORECEBEDOR", "4"}});
    prepara(3);
    gera(30);
    // The null-orgão row holds the 3. Orgão 4 opens with February's 50 C and closes at 50 + 25 =
    // 75 C.
    EXPECT_EQ(linhas("ADP_CCR_ORGAORECEBEDOR", "ORGAO"),
              (std::vector<std::string>{"<null>|0.00 D|3.00|0.00|3.00 C", "4|50.00 C|25.00|0.00|75.00 C"}));
    EXPECT_TRUE(memoTem("ERRO TAG: (30)ORGAORECEBEDOR"));
    EXPECT_TRUE(memoTem("**Campo Orgão Recebedor (ORGAORECEBEDOR) não pode ser vazio"));
    EXPECT_TRUE(memoTem("(30)ORGÃRECEBEDOR - ERRO: CAMPO \"ORGAORECEBEDOR\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"));
    // MOVIMENTOCREDITO holds the month's credit, and no row carries entity 3's 9.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ADP_CCR_ORGAORECEBEDOR WHERE MOVIMENTOCREDITO = 9").asInt(), 0);
    // The row without an orgão is still written as an item, with Orgao 0.
    EXPECT_NE(compacto().find("<OrgaoRecebedor><Entidade>10</Entidade><Orgao>0</Orgao><ContaContabil>711110130"),
              std::string::npos);
}

TEST_F(CcPartes67, OrgaoConcessorCorpoVazio) {
    // A single blank counts as an empty ORGAOCONCESSOR, and the item is written with Orgao 0.
    lanca(1, "711110132", Date{2013, 3, 4}, 4, "7", "0", {{"ORGAOCONCESSOR", " "}});
    prepara(3);
    gera(32);
    EXPECT_TRUE(memoTem("(32)ORGÃOCONCESSOR - ERRO: CAMPO \"ORGAOCONCESSOR\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"));
    EXPECT_NE(compacto().find("<OrgaoConcessor><Entidade>10</Entidade><Orgao>0</Orgao>"), std::string::npos);
}

TEST_F(CcPartes67, OrgaoConcessorPerguntaLogoAposApagar) {
    // A March row for orgão 9 is already stored, so this run rewrites the month; the checks below
    // show that row untouched.
    guardado("ADP_CCR_ORGAOCONCESSOR", 1, "03", "2013", "711110132", "3", {{"ORGAO", 9}});
    lanca(1, "711110132", Date{2013, 3, 4}, 4, "7", "0", {{"ORGAOCONCESSOR", "2"}});
    prepara(3);
    // A cancel is reported at the first progress check, and the question that follows is answered
    // Yes.
    progresso.cancelAt = {1};
    prompts.answers = {plat::Answer::Yes};
    gera(32);
    // Exactly one question is asked, and the Yes ends the run there.
    EXPECT_EQ(prompts.shown.size(), 1u);
    // Cancelled inside the rewrite: the old rows stay as they were.
    EXPECT_EQ(linhas("ADP_CCR_ORGAOCONCESSOR", "ORGAO"), (std::vector<std::string>{"9|0.00 D|0.00|3.00|3.00 D"}));
    // No item is written for a kind that was stopped.
    EXPECT_EQ(compacto().find("<OrgaoConcessor>"), std::string::npos);
}

TEST_F(CcPartes67, PerguntaEmCadaLinhaNaoNaoSim) {
    // This stored March row is what a completed rewrite would replace with orgãos 1 to 3.
    guardado("ADP_CCR_ORGAORECEBEDOR", 1, "03", "2013", "711110130", "3", {{"ORGAO", 9}});
    for (const char* orgao : {"1", "2", "3"})
        lanca(1, "711110130", Date{2013, 3, 4}, 4, "0", "5", {{"ORGAORECEBEDOR", orgao}});
    prepara(3);
    // After the opening balances (No), at the first row (No), at the second (Yes).
    progresso.cancelAt = {1, 2, 3};
    prompts.answers = {plat::Answer::No, plat::Answer::No, plat::Answer::Yes};
    gera(30);
    // Each reported cancel asks once. A No lets the run go on, and the third answer, Yes, ends it.
    EXPECT_EQ(prompts.shown.size(), 3u);
    // One unit of work: the month stored before is still there, and only it.
    EXPECT_EQ(linhas("ADP_CCR_ORGAORECEBEDOR", "ORGAO"), (std::vector<std::string>{"9|0.00 D|0.00|3.00|3.00 D"}));
    EXPECT_EQ(compacto().find("<OrgaoRecebedor>"), std::string::npos);
}

TEST_F(CcPartes67, ProgressoPorLinhaDoMesEPorItem) {
    // Three receiving orgãos, each with one row and one item.
    for (const char* orgao : {"1", "2", "3"})
        lanca(1, "711110130", Date{2013, 3, 4}, 4, "0", "5", {{"ORGAORECEBEDOR", orgao}});
    prepara(3);
    gera(30);
    // ASSERT stops the test here if the items are not all there, before the step log is read.
    ASSERT_EQ(ocorrencias(compacto(), "<OrgaoRecebedor>"), 3u);
    std::vector<std::string> passos;
    // rfind with start 0 matches only at the front, so this keeps the entries that begin with
    // "step:".
    for (const std::string& l : progresso.log)
        if (l.rfind("step:", 0) == 0) passos.push_back(l);
    // One step per movement row, then one per item.
    EXPECT_EQ(passos, (std::vector<std::string>{"step:3/0", "step:3/0", "step:3/1", "step:3/2", "step:3/3", "step:3/1",
                                                "step:3/2", "step:3/3"}));
}

TEST_F(CcPartes67, SemReescritaOLogTemALinhaDoTipoEOsItensGuardados) {
    // The stored row for orgão 9 holds 3, while the diary now has orgão 4 with 5 credited.
    guardado("ADP_CCR_ORGAORECEBEDOR", 1, "03", "2013", "711110130", "3", {{"ORGAO", 9}});
    lanca(1, "711110130", Date{2013, 3, 4}, 4, "0", "5", {{"ORGAORECEBEDOR", "4"}});
    // With gravatabela off, the run leaves the table alone.
    g->gravatabela = false;
    prepara(3);
    gera(30);
    // The stored row is unchanged, since the posting for orgão 4 did not replace it.
    EXPECT_EQ(linhas("ADP_CCR_ORGAORECEBEDOR", "ORGAO"), (std::vector<std::string>{"9|0.00 D|0.00|3.00|3.00 D"}));
    ASSERT_FALSE(g->lstArqs().empty());
    // The kind still appears in the file list, in the generated state.
    EXPECT_EQ(g->lstArqs().back().descricao, "(30)OrgaoRecebedor");
    EXPECT_EQ(g->lstArqs().back().estado, ESTADO_GERADO);
    // The item comes from the stored row (Orgao 9), not from the diary's orgão 4.
    EXPECT_NE(compacto().find("<OrgaoRecebedor><Entidade>10</Entidade><Orgao>9</Orgao>"), std::string::npos)
        << compacto();
}

// ---- (31) ----------------------------------------------------------------------------

TEST_F(CcPartes67, TransferenciaPrevidenciariaCodigoDeAplicacaoEFontes) {
    // Fund groups that the postings below refer to.
    db().execute("INSERT INTO FONGRUPO (FONGRUPO, FONGRUPONOME) VALUES ('5', 'CINCO')");
    db().execute("INSERT INTO FONGRUPO (FONGRUPO, FONGRUPONOME) VALUES ('123', 'CENTO')");
    // Classification shared by the three postings; only the fund group and the link codes differ.
    const Detalhe classe{{"CDFUNCAO", "09"}, {"CDSUBFUNCAO", "272"}, {"CDPROGRAMA", "0001"}, {"CDPROJATIV", "2001"}};
    Detalhe a = classe, b = classe, c = classe;
    // a and b have a group and a code; c has neither, which the memo reports.
    a.insert({{"FONGRUPO", "5"}, {"VINGRUPO", "001"}, {"VINCODIGO", "999"}});
    b.insert({{"FONGRUPO", "123"}, {"VINGRUPO", "110"}, {"VINCODIGO", "000"}});
    c.insert({{"FONGRUPO", "5"}});
    lanca(1, "711110131", Date{2013, 3, 4}, 4, "1", "0", a);
    lanca(1, "711110131", Date{2013, 3, 4}, 4, "2", "0", b);
    lanca(1, "711110131", Date{2013, 3, 4}, 4, "3", "0", c);
    prepara(3);
    gera(31);
    // Fund source '5' is written as 05 and '123' as it is. a's codes give application code 11000
    // and b's give 110000, while c stores null, shown as '-'. Rows are keyed by both fields, so
    // the two '05' rows stay apart.
    EXPECT_EQ(linhas("ADP_CCR_TRANSFPREVIDENC", "FONTERECURSOS || '/' || COALESCE(CODIGOAPLICACAO, '-')"),
              (std::vector<std::string>{"05/-|0.00 D|0.00|3.00|3.00 D", "05/11000|0.00 D|0.00|1.00|1.00 D",
                                        "123/110000|0.00 D|0.00|2.00|2.00 D"}));
    // The memo has the combined message for VINGRUPO and/or VINCODIGO, plus the field line naming
    // VINGRUPO.
    EXPECT_TRUE(memoTem("(31)TRANSFERENCIAPREVIDENCIARIA - ERRO: CAMPO \"VINGRUPO\" E/OU \"VINCODIGO\" DO DIÁRIO "
                        "RAZÃO NÃO PODE SER VAZIO"));
    EXPECT_TRUE(memoTem("**Campo Desdobro do Código de Aplicação (VINGRUPO) não pode ser vazio"));
    const std::string x = compacto();
    // a's item, with its debit of 1: classification, fund source 05, application code 11000, then
    // the account.
    EXPECT_NE(x.find("<TransferenciaPrevidenciaria><Entidade>10</Entidade><Funcao>09</Funcao><SubFuncao>272</SubFuncao>"
                     "<Programa>0001</Programa><Acao>2001</Acao><FonteRecursos>05</FonteRecursos><CodigoAplicacao>11000"
                     "</CodigoAplicacao><ContaContabil>711110131</ContaContabil>"),
              std::string::npos)
        << x;
    // Only two of the three items carry CodigoAplicacao; c's item leaves the tag out.
    EXPECT_EQ(ocorrencias(x, "<CodigoAplicacao>"), 2u);
}

TEST_F(CcPartes67, TransferenciaPrevidenciariaGrupoVazioComDesdobroParaAGeracao) {
    // A VINGRUPO made only of blanks next to a VINCODIGO, unlike a missing pair, stops generation
    // with ErroConversao instead of a memo line.
    lanca(1, "711110131", Date{2013, 3, 4}, 4, "1", "0",
          {{"CDFUNCAO", "09"}, {"CDSUBFUNCAO", "272"}, {"CDPROGRAMA", "0001"}, {"CDPROJATIV", "2001"},
           {"FONGRUPO", "5"}, {"VINGRUPO", "   "}, {"VINCODIGO", "000"}});
    // A stored March row that the failed run must leave as it is.
    guardado("ADP_CCR_TRANSFPREVIDENC", 1, "03", "2013", "711110131", "4", {{"FUNCAO", "01"}});
    prepara(3);
    try {
        gera(31);
        // FAIL fires only if gera returns normally.
        FAIL() << "no conversion error";
    } catch (const ErroConversao& e) {
        // The error text names both the kind and the field.
        EXPECT_NE(std::string(e.what()).find("(31)TransferenciaPrevidenciaria"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("VINGRUPO"), std::string::npos) << e.what();
    }
    // The stored row, FUNCAO 01 with 4, is still the only one.
    EXPECT_EQ(linhas("ADP_CCR_TRANSFPREVIDENC", "FUNCAO"), (std::vector<std::string>{"01|0.00 D|0.00|4.00|4.00 D"}));
}

// ---- (33) ----------------------------------------------------------------------------

TEST_F(CcPartes67, CronogramaFinanceiroCodigosIsentosEMesVazio) {
    // Four schedules with the same orgãos and different months, two of them with fund group 5.
    Detalhe a = cronograma("1", "2", "5", "3"), b = cronograma("1", "2", "123", "4"), c = cronograma("1", "2", "5", "5"),
            d = cronograma("1", "2", "5", "6");
    // b's 999 and 999 store no application code, while c's 110 and 000 store 110000.
    b.insert({{"VINGRUPO", "999"}, {"VINCODIGO", "999"}});
    c.insert({{"VINGRUPO", "110"}, {"VINCODIGO", "000"}});
    // d loses its month, which is stored as null and shown as -1 by COALESCE.
    d.erase("MES");
    lanca(1, "711110133", Date{2013, 3, 4}, 4, "1", "0", a);
    lanca(1, "711110133", Date{2013, 3, 4}, 4, "2", "0", b);
    lanca(1, "711110133", Date{2013, 3, 4}, 4, "3", "0", c);
    lanca(1, "711110133", Date{2013, 3, 4}, 4, "4", "0", d);
    prepara(3);
    gera(33);
    // d's row reads 05/-/-1 with its 4, b's 123/-/4 with 2, c's 05/110000/5 with 3, and a's 05/-/3
    // with 1.
    EXPECT_EQ(linhas("ADP_CCR_CROTRANFIN",
                     "FONTERECURSOS || '/' || COALESCE(CODIGOAPLICACAO, '-') || '/' || COALESCE(MESCROTRANFIN, -1)"),
              (std::vector<std::string>{"05/-/-1|0.00 D|0.00|4.00|4.00 D", "05/-/3|0.00 D|0.00|1.00|1.00 D",
                                        "05/110000/5|0.00 D|0.00|3.00|3.00 D", "123/-/4|0.00 D|0.00|2.00|2.00 D"}));
    // The block header names the kind, and both the field line and the kind message name MES.
    EXPECT_TRUE(memoTem("ERRO TAG: (33)CRONOGRAMATRANSFERENCIASFINANCEIRAS"));
    EXPECT_TRUE(memoTem("**Campo Mês de Referência (MES) não pode ser vazio"));
    EXPECT_TRUE(memoTem("(33)CRONOGRAMATRANSFERENCIAFINANCEIRAS - ERRO: CAMPO \"MES\" DO DIÁRIO RAZÃO NÃO PODE SER "
                        "VAZIO"));
    // Only the row without its month is listed, with its empty application code.
    EXPECT_TRUE(memoTem("**Campo Grupo do Código de Aplicação (VINGRUPO) não pode ser vazio"));
    // All four rows are written as items, d's included.
    EXPECT_EQ(ocorrencias(compacto(), "<CronogramaTransferenciasFinanceiras>"), 4u);
    // a's item carries the orgãos, fund source 05 and month 3, with no CodigoAplicacao between the
    // fund and the month.
    EXPECT_NE(compacto().find("<OrgaoConcessor>1</OrgaoConcessor><OrgaoRecebedor>2</OrgaoRecebedor><FonteRecursos>05"
                         "</FonteRecursos><Mes>3</Mes>"),
              std::string::npos);
}

TEST_F(CcPartes67, CronogramaFinanceiroChavesQueSeJuntamNoMesmoTexto) {
    // Granting orgão 1 with receiving 23, and 12 with 3, both join to the text "123".
    lanca(1, "711110133", Date{2013, 2, 4}, 4, "10", "0", cronograma("1", "23", "5", "3"));
    lanca(1, "711110133", Date{2013, 2, 4}, 4, "20", "0", cronograma("12", "3", "5", "3"));
    lanca(1, "711110133", Date{2013, 3, 4}, 4, "1", "0", cronograma("1", "23", "5", "3"));
    lanca(1, "711110133", Date{2013, 3, 4}, 4, "2", "0", cronograma("12", "3", "5", "3"));
    prepara(3);
    gera(33);
    // The two keys stay separate rows: 10 + 1 = 11 D and 20 + 2 = 22 D, each opening from its own
    // February debit.
    EXPECT_EQ(linhas("ADP_CCR_CROTRANFIN", "ORGAOCONCESSOR || '+' || ORGAORECEBEDOR"),
              (std::vector<std::string>{"1+23|10.00 D|0.00|1.00|11.00 D", "12+3|20.00 D|0.00|2.00|22.00 D"}));
}

// ---- (34) ----------------------------------------------------------------------------

TEST_F(CcPartes67, CronogramaPrevidenciarioSemVinculoCompetenciaEContribuicao) {
    // a has document year 2013 and contribution 02, b and c have the earlier years 2012 and 2011,
    // and d has no ANO_DOC.
    Detalhe a = cronograma("1", "2", "5", "3"), b = a, c = a, d = a;
    a.insert({{"ANO_DOC", "2013"}, {"CODCONTRIBUICAO", "02"}});
    b.insert({{"ANO_DOC", "2012"}});
    c.insert({{"ANO_DOC", "2011"}});
    // The February debits of 100 and 50 on the earlier years give the competence-01 row its
    // opening of 150.
    lanca(1, "711110134", Date{2013, 2, 4}, 4, "100", "0", b);
    lanca(1, "711110134", Date{2013, 2, 4}, 4, "50", "0", c);
    lanca(1, "711110134", Date{2013, 3, 4}, 4, "1", "0", a);
    lanca(1, "711110134", Date{2013, 3, 4}, 4, "2", "0", b);
    lanca(1, "711110134", Date{2013, 3, 4}, 4, "3", "0", c);
    // d, posted on the 5th, has no document year; its row is competence 00 with contribution 04,
    // and the memo names ANO_DOC.
    lanca(1, "711110134", Date{2013, 3, 5}, 4, "4", "0", d);
    // Detail checking is on, yet kind (34) writes no zero-total note.
    g->VERIFICA_DETALHAMENTO = true;
    prepara(3);
    // With no link codes, neither the VINGRUPO check nor the CodigoAplicacao tag appears.
    ctx.USA_VINCULO = false;
    gera(34);
    // Two earlier document years behind one competence: one row, its opening summing both.
    EXPECT_EQ(linhas("ADP_CCR_CROTRANPREV", "CODIGOCONTRIBUICAO || '/' || EXERCICIOCOMPETENCIA"),
              (std::vector<std::string>{"02/00|0.00 D|0.00|1.00|1.00 D", "04/00|0.00 D|0.00|4.00|4.00 D",
                                        "04/01|150.00 D|0.00|5.00|155.00 D"}));
    // The expected rows are a at 02/00 with 1, d at 04/00 with 4, and b and c together at 04/01
    // with 150 + 2 + 3 = 155 D. Postings without CODCONTRIBUICAO carry 04.
    EXPECT_TRUE(memoTem("ERRO TAG: (34)CRONOGRAMATRANSFERENCIAPREVIDENCIARIA"));
    EXPECT_TRUE(memoTem("**Campo Ano de Referência (ANO_DOC) não pode ser vazio"));
    EXPECT_FALSE(memoTem("(VINGRUPO) não pode ser vazio"));
    EXPECT_FALSE(memoTem("OBS: OS DETALHAMENTOS"));
    const std::string x = compacto();
    EXPECT_EQ(x.find("<CodigoAplicacao>"), std::string::npos);
    // The item writes contribution 04 as 4, the competence as 01 and the month as 3.
    EXPECT_NE(x.find("<FonteRecursos>05</FonteRecursos><CodigoContribuicao>4</CodigoContribuicao>"
                     "<ExercicioCompetencia>01</ExercicioCompetencia><Mes>3</Mes>"),
              std::string::npos)
        << x;
}

TEST_F(CcPartes67, CronogramaPrevidenciarioComVinculo) {
    // With links on, a has 110 and 000, b has none, and c has 999 and 999.
    Detalhe a = cronograma("1", "2", "5", "3"), b = a, c = a;
    a.insert({{"ANO_DOC", "2013"}, {"VINGRUPO", "110"}, {"VINCODIGO", "000"}});
    b.insert({{"ANO_DOC", "2013"}});
    c.insert({{"ANO_DOC", "2013"}, {"VINGRUPO", "999"}, {"VINCODIGO", "999"}});
    lanca(1, "711110134", Date{2013, 3, 4}, 4, "1", "0", a);
    lanca(1, "711110134", Date{2013, 3, 4}, 4, "2", "0", b);
    lanca(1, "711110134", Date{2013, 3, 4}, 4, "3", "0", c);
    // The stored February row has code 110000 and holds 8. The diary has nothing in February under
    // that key, so its balance is 0.
    guardado("ADP_CCR_CROTRANPREV", 1, "02", "2013", "711110134", "8",
             {{"ORGAOCONCESSOR", 1}, {"ORGAORECEBEDOR", 2}, {"FONTERECURSOS", "05"}, {"CODIGOAPLICACAO", "110000"},
              {"CODIGOCONTRIBUICAO", "04"}, {"EXERCICIOCOMPETENCIA", "00"}, {"MESCROTRANPREV", 3}});
    g->verificasaldo = true;
    prepara(3);
    ctx.USA_VINCULO = true;
    gera(34);
    // b and c both store a null code yet stay two rows, holding 2 and 3; a stores 110000 with 1.
    EXPECT_EQ(linhas("ADP_CCR_CROTRANPREV", "COALESCE(CODIGOAPLICACAO, '-')"),
              (std::vector<std::string>{"-|0.00 D|0.00|2.00|2.00 D", "110000|0.00 D|0.00|1.00|1.00 D",
                                        "-|0.00 D|0.00|3.00|3.00 D"}));
    // Exactly one memo line, comparing the stored 8 with the diary's 0 for the February key.
    EXPECT_EQ(memo(), (std::vector<std::string>{
                          "CRONOGRAMATRANSFERENCIASPREVIDENCIARIAS(34): SALDO DO XML ANTERIOR (8.00) DIFERENTE DO SALDO "
                          "DO DIÁRIO (0.00) PARA O CRONOGRAMA TRANSF. PREV. >= ORGÃO CONCESSOR: 1, ORGÃO RECEBEDOR: 2, "
                          "CÓDIGO DE APLICAÇÃO: 110000, FONTE DE RECURSO: 05, MÊS REF.: 3, EXERCICIO COMPETENCIA : 00, "
                          "CONTA CONTABIL: 711110134, ENTIDADE ZORV: 1!"}));
    // Only a's item has an application code.
    EXPECT_EQ(ocorrencias(compacto(), "<CodigoAplicacao>"), 1u);
}

TEST_F(CcPartes67, CronogramaPrevidenciarioCamposVaziosComOPrefixoDeDoisBrancos) {
    // A blank receiving orgão and a blank contribution.
    Detalhe a = cronograma("1", " ", "5", "3");
    a.insert({{"ANO_DOC", "2013"}, {"CODCONTRIBUICAO", " "}});
    lanca(1, "711110134", Date{2013, 3, 4}, 4, "1", "0", a);
    prepara(3);
    ctx.USA_VINCULO = false;
    gera(34);
    // The memo has just these two lines, each with two blanks before the dash and no block header
    // above them.
    EXPECT_EQ(memo(), (std::vector<std::string>{
                          "(34)CRONOGRAMATRANSFPREV  - ERRO: CAMPO \"ORGAORECEBEDOR\" DO DIÁRIO RAZÃO NÃO PODE SER "
                          "VAZIO!!!",
                          "(34)CRONOGRAMATRANSFPREV  - ERRO: CAMPO \"CODCONTRIBUICAO\" DO DIÁRIO RAZÃO NÃO PODE SER "
                          "VAZIO!!!"}));
    // The row is still stored, with both fields null.
    EXPECT_EQ(linhas("ADP_CCR_CROTRANPREV", "COALESCE(ORGAORECEBEDOR, -1) || '/' || COALESCE(CODIGOCONTRIBUICAO, '-')"),
              (std::vector<std::string>{"-1/-|0.00 D|0.00|1.00|1.00 D"}));
    // The file entry is marked as having incorrect data.
    EXPECT_EQ(g->lstArqs().back().estado, ESTADO_DADOS_INCORRETOS);
}

TEST_F(CcPartes67, CronogramaPrevidenciarioContribuicaoQueNaoENumero) {
    Detalhe a = cronograma("1", "2", "5", "3");
    // A contribution that is not a number stops generation with ErroConversao.
    a.insert({{"ANO_DOC", "2013"}, {"CODCONTRIBUICAO", "X1"}});
    lanca(1, "711110134", Date{2013, 3, 4}, 4, "1", "0", a);
    prepara(3);
    EXPECT_THROW(gera(34), ErroConversao);
}

// ---- (35) ----------------------------------------------------------------------------

TEST_F(CcPartes67, AntecipacaoReceitaCredoresDataESemVerificacaoDeDetalhe) {
    // Supplier types 1 to 4 and a blank, each with its own FORN_IDENT (ID0 to ID4) and 1 debited.
    const char* tipos[] = {"1", "2", "3", "4", " "};
    for (int k = 0; k < 5; ++k)
        lanca(1, "111110135", Date{2013, 3, 4}, 4, "1", "0",
              {{"FORN_TIPO", tipos[k]}, {"FORN_IDENT", "ID" + std::to_string(k)}, {"FONGRUPO", "1"},
               {"VINGRUPO", "110"}, {"VINCODIGO", "000"}, {"NUMCONTRATO", "55"}, {"ANO_CONTRATO", "2013"},
               {"DATA_XML", Date{2013, 1, 15}}});
    // A credit of 5 for ID0 without VINGRUPO or VINCODIGO. It is not merged into ID0's first row,
    // so it becomes a sixth item.
    lanca(1, "111110135", Date{2013, 3, 6}, 4, "0", "5",
          {{"FORN_TIPO", "1"}, {"FORN_IDENT", "ID0"}, {"FONGRUPO", "1"}, {"NUMCONTRATO", "55"},
           {"ANO_CONTRATO", "2013"}, {"DATA_XML", Date{2013, 1, 15}}});
    // Detail checking is on, but (35) writes no zero-total note either.
    g->VERIFICA_DETALHAMENTO = true;
    prepara(3);
    gera(35);
    // One message names the blank FORN_TIPO, and another names the missing link codes.
    EXPECT_TRUE(memoTem("(35)ANTECRECEITAOR - ERRO: CAMPO \"FORN_TIPO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"));
    EXPECT_TRUE(memoTem("(35)ANTECRECEITAORC - ERRO: CAMPO \"VINGRUPO\" E/OU \"VINCODIGO\" DO DIÁRIO RAZÃO NÃO PODE "
                        "SER VAZIO"));
    EXPECT_FALSE(memoTem("OBS: OS DETALHAMENTOS"));
    const std::string x = compacto();
    // Type 1 gives CNPJ with Tipo 01, 2 gives CPF, 3 gives IdentificacaoEspecial, 4 gives
    // InscricaoGenerica, and a blank gives InscricaoGenerica with an empty Tipo. The Data is the
    // detail's 2013-01-15, not the posting date.
    for (const char* s : {"<gen:CNPJ Tipo=\"01\"><gen:Numero>ID0</gen:Numero></gen:CNPJ>",
                          "<gen:CPF Tipo=\"02\">", "<gen:IdentificacaoEspecial Tipo=\"03\">",
                          "<gen:InscricaoGenerica Tipo=\"04\">", "<gen:InscricaoGenerica Tipo=\"\">",
                          "<NumeroContrato><gen:Numero>55</gen:Numero><gen:Ano>2013</gen:Ano></NumeroContrato>"
                          "<Data>2013-01-15</Data><ContaContabil>111110135</ContaContabil>"})
        EXPECT_NE(x.find(s), std::string::npos) << s << "\n" << x;
    // Five debits plus the credit row make six items.
    EXPECT_EQ(ocorrencias(x, "<AntecipacaoReceitaOrcamentaria>"), 6u);
    // The file list uses the accented name.
    EXPECT_EQ(g->lstArqs().back().descricao, "(35)AntecipaçãoReceitaOrçamentária");
}

// ---- Partes 6 and 7 alone, in the file -------------------------------------------------

TEST_F(CcPartes67, ParteSeteSozinhaValidaNoEsquema) {
    // Fund group '01', used below by (31), (33), (34) and (35).
    db().execute("INSERT INTO FONGRUPO (FONGRUPO, FONGRUPONOME) VALUES ('01', 'TESOURO')");
    // One posting for each kind from (28) to (35), 5 each.
    lanca(1, "522920128", Date{2013, 3, 4}, 4, "5", "0", empenhoDe("7"));
    lanca(1, "522920129", Date{2013, 3, 4}, 4, "0", "5", empenhoDe("7"));
    lanca(1, "711110130", Date{2013, 3, 4}, 4, "0", "5", {{"ORGAORECEBEDOR", "4"}});
    lanca(1, "711110131", Date{2013, 3, 4}, 4, "5", "0",
          {{"CDFUNCAO", "09"}, {"CDSUBFUNCAO", "272"}, {"CDPROGRAMA", "0001"}, {"CDPROJATIV", "2001"},
           {"FONGRUPO", "01"}, {"VINGRUPO", "110"}, {"VINCODIGO", "000"}});
    lanca(1, "711110132", Date{2013, 3, 4}, 4, "5", "0", {{"ORGAOCONCESSOR", "2"}});
    Detalhe c = cronograma("1", "2", "01", "3");
    lanca(1, "711110133", Date{2013, 3, 4}, 4, "5", "0", c);
    // c was already posted to (33); the copy for (34) adds the document year 2012.
    c.insert({{"ANO_DOC", "2012"}});
    lanca(1, "711110134", Date{2013, 3, 4}, 4, "5", "0", c);
    lanca(1, "111110135", Date{2013, 3, 4}, 4, "5", "0",
          {{"FORN_TIPO", "1"}, {"FORN_IDENT", "12345678000190"}, {"FONGRUPO", "01"}, {"VINGRUPO", "110"},
           {"VINCODIGO", "000"}, {"NUMCONTRATO", "55"}, {"ANO_CONTRATO", "2013"}, {"DATA_XML", Date{2013, 1, 15}}});
    // Seven flags, one per Parte; only the seventh is on.
    g->Partes = {false, false, false, false, false, false, true};
    // On failure, the message shows the first memo line if there is one.
    ASSERT_TRUE(GERA_CONTAS_CORRENTES(*g)) << (g->Memo1.empty() ? "" : g->Memo1.Lines()[0]);
    const fs::path f = saida / "BALANCETE-ISOLADO_2013_03_Março_CONTAS-CORRENTES_A.XML_Parte7";
    ASSERT_TRUE(fs::exists(f));
    const std::string t = testsupport::readFile(f);
    // (28) is not in Parte 7's file.
    EXPECT_EQ(t.find("<EmpenhoEmitido>"), std::string::npos);
    // Each tag must come after the previous one, and the strictly increasing positions prove the
    // kinds' order.
    size_t antes = 0;
    for (const char* s : {"<LiquidacaoEmpenho>", "<OrgaoRecebedor>", "<TransferenciaPrevidenciaria>",
                          "<OrgaoConcessor>", "<CronogramaTransferenciasFinanceiras>",
                          "<CronogramaTransferenciasPrevidenciarias>", "<AntecipacaoReceitaOrcamentaria>"}) {
        const size_t at = t.find(s);
        ASSERT_NE(at, std::string::npos) << s;
        EXPECT_GT(at, antes) << s;
        antes = at;
    }
    EXPECT_EQ(testsupport::xsdProblemsOfFile(f, esquemaContasCorrentes()), "");

    // Now only Parte 6 is generated, into its own file, which holds (28).
    g->Partes = {false, false, false, false, false, true, false};
    ASSERT_TRUE(GERA_CONTAS_CORRENTES(*g));
    const fs::path f6 = saida / "BALANCETE-ISOLADO_2013_03_Março_CONTAS-CORRENTES_A.XML_Parte6";
    ASSERT_TRUE(fs::exists(f6));
    EXPECT_NE(testsupport::readFile(f6).find("<EmpenhoEmitido>"), std::string::npos);
    EXPECT_EQ(testsupport::xsdProblemsOfFile(f6, esquemaContasCorrentes()), "");

    // All Partes: the kinds in the document's order, Parte 6 before Parte 7.
    g->Partes = {true, true, true, true, true, true, true};
    ASSERT_TRUE(GERA_CONTAS_CORRENTES(*g)) << (g->Memo1.empty() ? "" : g->Memo1.Lines()[0]);
    // With every Parte on, the file name has no suffix.
    const fs::path todas = saida / "BALANCETE-ISOLADO_2013_03_Março_CONTAS-CORRENTES_A.XML";
    ASSERT_TRUE(fs::exists(todas));
    const std::string tt = testsupport::readFile(todas);
    size_t depois = 0;
    for (const char* s : {"<EmpenhoEmitido>", "<LiquidacaoEmpenho>", "<OrgaoRecebedor>", "<TransferenciaPrevidenciaria>",
                          "<OrgaoConcessor>", "<CronogramaTransferenciasFinanceiras>",
                          "<CronogramaTransferenciasPrevidenciarias>", "<AntecipacaoReceitaOrcamentaria>"}) {
        const size_t at = tt.find(s);
        ASSERT_NE(at, std::string::npos) << s;
        EXPECT_GT(at, depois) << s;
        depois = at;
    }
    EXPECT_EQ(testsupport::xsdProblemsOfFile(todas, esquemaContasCorrentes()), "");
}

}  // namespace
}  // namespace cc_teste

namespace cc_teste {
namespace {

// ---- faults on a Parte 7 kind: the kind's month as it was -------------------------------

TEST_F(CcPartes67, GatilhoQueRecusaUmaLinhaDoCronogramaPrevidenciario) {
    // A trigger rejects any insert whose month is 9 by raising E_TESTE_RECUSA.
    db().execute("CREATE EXCEPTION E_TESTE_RECUSA 'recusada'");
    db().execute("CREATE TRIGGER T_TESTE_RECUSA FOR ADP_CCR_CROTRANPREV BEFORE INSERT AS BEGIN "
                 "IF (NEW.MESCROTRANPREV = 9) THEN EXCEPTION E_TESTE_RECUSA; END");
    // A stored March row with month 1 and 999, which must survive.
    guardado("ADP_CCR_CROTRANPREV", 1, "03", "2013", "711110134", "999", {{"MESCROTRANPREV", 1}});
    // a (month 3) inserts without trouble, while b (month 9) hits the trigger.
    Detalhe a = cronograma("1", "2", "5", "3"), b = cronograma("1", "2", "5", "9");
    a.insert({{"ANO_DOC", "2013"}});
    b.insert({{"ANO_DOC", "2013"}});
    lanca(1, "711110134", Date{2013, 3, 4}, 4, "1", "0", a);
    lanca(1, "711110134", Date{2013, 3, 4}, 4, "1", "0", b);
    prepara(3);
    gera(34);
    // One memo line names the table. No row of the new month remains, a's included, and the stored
    // row is back.
    EXPECT_EQ(memo(), (std::vector<std::string>{"CRONOGRAMATRANSFERENCIASPREVIDENCIARIAS(34): ERRO AO GRAVAR A TABELA "
                                                "DE CRONOGRAMA DE TRANSF. PREVID.(ADP_CCR_CROTRANPREV)!"}));
    EXPECT_EQ(linhas("ADP_CCR_CROTRANPREV", "MESCROTRANPREV"),
              (std::vector<std::string>{"1|0.00 D|0.00|999.00|999.00 D"}));
    EXPECT_EQ(g->lstArqs().back().estado, ESTADO_DADOS_INCORRETOS);
    EXPECT_EQ(compacto().find("<CronogramaTransferenciasPrevidenciarias>"), std::string::npos);
}

TEST_F(CcPartes67, FonteOuMesDeBrancosNoCronogramaFinanceiroParaAGeracao) {
    // The same check runs twice, first blanking FONGRUPO, then MES.
    for (const char* coluna : {"FONGRUPO", "MES"}) {
        SCOPED_TRACE(coluna);
        // Both tables are emptied so the second pass doesn't see the first pass's rows.
        db().execute("DELETE FROM CONDIA_TCE");
        db().execute("DELETE FROM ADP_CCR_CROTRANFIN");
        guardado("ADP_CCR_CROTRANFIN", 1, "03", "2013", "711110133", "999", {{"MESCROTRANFIN", 1}});
        Detalhe a = cronograma("1", "2", "5", "3");
        // Two blanks replace the field's value.
        a[coluna] = "  ";
        lanca(1, "711110133", Date{2013, 3, 4}, 4, "1", "0", a);
        prepara(3);
        try {
            gera(33);
            // ADD_FAILURE, unlike FAIL, doesn't return, so the stored-row check and the loop still
            // run.
            ADD_FAILURE() << "no conversion error";
        } catch (const ErroConversao& e) {
            EXPECT_NE(std::string(e.what()).find("(33)CronogramaTransferenciasFinanceiras"), std::string::npos);
            EXPECT_NE(std::string(e.what()).find(coluna), std::string::npos) << e.what();
        }
        // After each failure, the stored row (month 1 with 999) is the only one.
        EXPECT_EQ(linhas("ADP_CCR_CROTRANFIN", "MESCROTRANFIN"),
                  (std::vector<std::string>{"1|0.00 D|0.00|999.00|999.00 D"}));
    }
}

TEST_F(CcPartes67, ColunaAusenteNumaBaseAntigaErroDeEstrutura) {
    lanca(1, "711110132", Date{2013, 3, 4}, 4, "5", "0", {{"ORGAOCONCESSOR", "2"}});
    // Drops a column of ADP_CCR_ANTECRECEITA before a Parte 7 run.
    db().execute("ALTER TABLE ADP_CCR_ANTECRECEITA DROP DATA");
    g->Partes = {false, false, false, false, false, false, true};
    // Generation returns false and shows an "ERRO DE ESTRUTURA" prompt that names the column.
    EXPECT_FALSE(GERA_CONTAS_CORRENTES(*g));
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_EQ(prompts.last().caption, "ERRO DE ESTRUTURA");
    EXPECT_NE(prompts.last().text.find("'DATA'"), std::string::npos) << prompts.last().text;
    size_t n = 0;
    // Counts only regular files, each bool adding 1 or 0; none may be left in the output folder.
    for (const auto& e : fs::directory_iterator(saida.path())) n += e.is_regular_file();
    EXPECT_EQ(n, 0u);
}

// ---- the closing months ---------------------------------------------------------------------

struct CcEncerramento : CcPartes67 {
    // On top of CcPartes67's accounts, adds the postings that months 13 and 14 draw on.
    void SetUp() override {
        CcPartes67::SetUp();
        // The final closing entry the closing months need.
        lanca(1, "711110101", Date{2013, 12, 31}, 34, "0", "0");
        db().execute("INSERT INTO FONGRUPO (FONGRUPO, FONGRUPONOME) VALUES ('01', 'TESOURO')");
        // Schedule 1->2 closed to zero in the year; 1->3 keeps a balance in month 3's detail.
        lanca(1, "711110133", Date{2013, 6, 4}, 4, "100", "0", cronograma("1", "2", "01", "6"));
        lanca(1, "711110133", Date{2013, 6, 5}, 4, "0", "40", cronograma("1", "3", "01", "6"));
        lanca(1, "711110133", Date{2013, 6, 6}, 4, "0", "60", cronograma("1", "3", "01", "7"));
        lanca(1, "711110133", Date{2013, 12, 31}, 32, "0", "60", cronograma("1", "2", "01", "6"));
        lanca(1, "711110133", Date{2013, 12, 31}, 32, "60", "0", cronograma("1", "3", "01", "7"));
        Detalhe p = cronograma("1", "2", "01", "6");
        p.insert({{"ANO_DOC", "2013"}});
        // (34) has 10 debited in June and credited back by the 34-type entry on 31 December.
        lanca(1, "711110134", Date{2013, 6, 4}, 4, "10", "0", p);
        lanca(1, "711110134", Date{2013, 12, 31}, 34, "0", "10", p);
    }
};

TEST_F(CcEncerramento, Mes13DetalheEComparacaoComDezembro) {
    // Stored December row for 1->2 month 6 with 99. The diary's balance there is the June 100, so
    // the check reports 99 against 100.
    guardado("ADP_CCR_CROTRANFIN", 1, "12", "2013", "711110133", "99",
             {{"ORGAOCONCESSOR", 1}, {"ORGAORECEBEDOR", 2}, {"FONTERECURSOS", "01"}, {"MESCROTRANFIN", 6}});
    // A closing entry without its schedule month: listed with its label.
    Detalhe semMes = cronograma("1", "4", "01", "6");
    // A closing entry for 1->4 with no month and no amounts.
    semMes.erase("MES");
    lanca(1, "711110133", Date{2013, 12, 31}, 32, "0", "0", semMes);
    g->VERIFICA_DETALHAMENTO = true;
    g->verificasaldo = true;
    prepara(13);
    gera(33);
    const std::vector<std::string> m = memo();
    const std::string CR = "\r";
    // Looks for an exact line anywhere in the memo.
    auto tem = [&](const std::string& l) { return std::find(m.begin(), m.end(), l) != m.end(); };
    EXPECT_EQ(m.at(0), std::string(97, '='));
    EXPECT_EQ(m.at(1), "ERRO TAG: (33)CRONOGRAMATRANSFERENCIASFINANCEIRAS");
    // The no-month entry's block shows its posting type, labelled as independent of execution
    // (13º).
    EXPECT_EQ(m.at(4).rfind("TIPO DE LANÇAMENTO: INDEPENDENTE DA EXECUÇÃO (13º) -- EVENTO: ", 0), 0u) << m.at(4);
    EXPECT_EQ(m.at(9), "**Campo Mês de Referência (MES) não pode ser vazio");
    // The zero-total check has its own header with a trailing blank. It lists 1->3 month 6 at -40,
    // then the fix text, whose parts are joined by carriage returns.
    EXPECT_TRUE(tem("ERRO TAG: (33)CRONOGRAMATRANSFERENCIASFINANCEIRAS "));
    EXPECT_TRUE(tem("CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 711110133; ORGÃO CONCESSOR: 1; ORGÃO RECEBEDOR: 3; MÊS: 6; "
                    "FONTE: 01; VINCULO: 000.000 == SALDO: -40.00"));
    EXPECT_TRUE(tem("SOLUÇÃO: ENTRE NO MÓDULO DIÁRIO REZERE, CLIQUE NO MENU \"LANÇAMENTO FINAL\", " + CR +
                    "EM SEGUIDA NA OPÇÃO \"AJUSTE DE DETALHAMENTO NO 13º <TODOS>\" " + CR + "E EFETUE OS ACERTOS"));
    EXPECT_TRUE(tem("CRONOGRAMATRANSFERENCIASFINANCEIRAS(33): SALDO DO XML ANTERIOR (99.00) DIFERENTE DO SALDO DO "
                    "DIÁRIO (100.00) PARA O CRONOGRAMA TRANSF. FINANC. >= ORGÃO CONCESSOR: 1, ORGÃO RECEBEDOR: 2, "
                    "CÓDIGO DE APLICAÇÃO: , FONTE DE RECURSO: 01, MÊS REF.: 6, CONTA CONTABIL: 711110133, ENTIDADE "
                    "ZORV: 1!"))
        << (m.empty() ? "" : m.back());
    // Month 13's rows: 2/6 opens at 100 D, takes a 60 credit and closes at 40 D; 3/7 opens at 60
    // C, takes a 60 debit and closes at 0.
    EXPECT_EQ(linhas("ADP_CCR_CROTRANFIN", "ORGAORECEBEDOR || '/' || MESCROTRANFIN", "13"),
              (std::vector<std::string>{"2/6|100.00 D|60.00|0.00|40.00 D", "3/7|60.00 C|0.00|60.00|0.00 D"}));
    // No zero-total check in (34), even in the closing months.
    g->Memo1.Clear();
    gera(34);
    EXPECT_FALSE(memoTem("OBS: OS DETALHAMENTOS"));
}

TEST_F(CcEncerramento, Mes14ComparaComO13) {
    // Stored month-13 row for the schedule with 10. The diary's month-13 balance is also 10 D, so
    // no message appears.
    guardado("ADP_CCR_CROTRANPREV", 1, "13", "2013", "711110134", "10",
             {{"ORGAOCONCESSOR", 1}, {"ORGAORECEBEDOR", 2}, {"FONTERECURSOS", "01"}, {"CODIGOCONTRIBUICAO", "04"},
              {"EXERCICIOCOMPETENCIA", "00"}, {"MESCROTRANPREV", 6}});
    g->verificasaldo = true;
    prepara(14);
    ctx.USA_VINCULO = false;
    gera(34);
    EXPECT_TRUE(memo().empty()) << memo()[0];
    // Month 14 opens at 10 D, and the 34-type credit of 10 closes it.
    EXPECT_EQ(linhas("ADP_CCR_CROTRANPREV", "MESCROTRANPREV", "14"),
              (std::vector<std::string>{"6|10.00 D|10.00|0.00|0.00 D"}));
}

TEST_F(CcEncerramento, ArquivosDos13E14ValidosNosEsquemasDerivados) {
    // Each month makes a Parte 7 file whose name carries _13_ or _14_.
    for (int mes : {13, 14}) {
        SCOPED_TRACE(mes);
        g->Mes = mes;
        g->Partes = {false, false, false, false, false, false, true};
        ASSERT_TRUE(GERA_CONTAS_CORRENTES(*g))
            << (g->Memo1.empty() ? "" : g->Memo1.Lines()[0]) << (prompts.shown.empty() ? "" : prompts.last().text);
        fs::path f;
        for (const auto& e : fs::directory_iterator(saida.path()))
            if (e.path().filename().string().find("_" + std::to_string(mes) + "_") != std::string::npos) f = e.path();
        ASSERT_FALSE(f.empty());
        const std::string t = testsupport::readFile(f);
        const std::string s = "_" + std::to_string(mes);
        // The root, the closing label and the schema name all carry the month.
        EXPECT_NE(t.find("<DetalheMovimentoMensal" + s), std::string::npos);
        EXPECT_NE(t.find("ENCERRAMENTO-" + std::to_string(mes) + "-CONTA-CORRENTE"), std::string::npos);
        EXPECT_NE(t.find("REZERE_CONTASCORRENTES" + s + "_2013_A.XSD"), std::string::npos);
        // Month 14's (34) item is suffixed, while month 13 keeps the plain (33) item name.
        if (mes == 14) EXPECT_NE(t.find("<CronogramaTransferenciasPrevidenciarias_14>"), std::string::npos);
        else EXPECT_NE(t.find("<CronogramaTransferenciasFinanceiras>"), std::string::npos);
        testsupport::TempDir pasta;
        // Each month is checked against its own schema, written to a temporary folder.
        EXPECT_EQ(testsupport::xsdProblemsOfFile(f, esquemaDoMes(pasta, mes)), "");
    }
}

}  // namespace
}  // namespace cc_teste

namespace cc_teste {
namespace {

// The monthly window offscreen: only Parte 7 of the final closing.
TEST_F(CcEncerramento, JanelaParteSeteDoEncerramentoFinal) {
    // A Qt application must exist before any window is built.
    testsupport::qtApp();
    const std::string cnpj = "12.345.678/0001-90";
    CGC_MUNICIPIO = cnpj;
    const fs::path pasta = inst.dir() / "saida";
    fs::create_directories(pasta);
    // The INI section under the CNPJ also stored in CGC_MUNICIPIO points the 2013 output at the
    // folder created above.
    testsupport::writeFile(inst.dir() / "REZERE.INI", "[" + cnpj + "]\r\nDIR2013=" + pasta.string() +
                                                          "/\r\nSIAFI_CODIGO=SAO PAULO DO TESTE - SP       7107\r\n");
    // The previous exercise's final closing, which the step looks for.
    db().execute("INSERT INTO DESCRITOR (ENTIDADE_ZORV, MES, EXERC, TIPO) VALUES (1, '14', '2012', 'CORRENTE')");
    db().execute("UPDATE TABEMPRESA SET GERA_REZERE = 'N'");
    // A detail of every kind of Partes 6 and 7 in May, closed on 31 December.
    const std::vector<std::pair<std::string, Detalhe>> detalhes{
        {"522920128", empenhoDe("7")},
        {"522920129", empenhoDe("7")},
        {"711110130", {{"ORGAORECEBEDOR", "4"}}},
        {"711110131",
         {{"CDFUNCAO", "09"}, {"CDSUBFUNCAO", "272"}, {"CDPROGRAMA", "0001"}, {"CDPROJATIV", "2001"},
          {"FONGRUPO", "01"}, {"VINGRUPO", "110"}, {"VINCODIGO", "000"}}},
        {"711110132", {{"ORGAOCONCESSOR", "2"}}},
        {"111110135",
         {{"FORN_TIPO", "1"}, {"FORN_IDENT", "12345678000190"}, {"FONGRUPO", "01"}, {"VINGRUPO", "110"},
          {"VINCODIGO", "000"}, {"NUMCONTRATO", "55"}, {"ANO_CONTRATO", "2013"}, {"DATA_XML", Date{2013, 1, 15}}}}};
    // Each listed kind gets 5 debited in May and credited back by a 34-type entry on 31 December.
    for (const auto& [balco, d] : detalhes) {
        lanca(1, balco, Date{2013, 5, 4}, 4, "5", "0", d);
        lanca(1, balco, Date{2013, 12, 31}, 34, "0", "5", d);
    }
    // Clears the window's globals and registers the generator the window calls; it is unregistered
    // at the end.
    TGeracaoMensal::LIMPA_GLOBAIS();
    TGeracaoMensal::REGISTRA_CONTAS_CORRENTES(GERA_CONTAS_CORRENTES);
    {
        // The window lives in its own block, so it is destroyed before the generator is
        // unregistered.
        Tfrmmensais w;
        w.show();
        w.COMBOTIPO->setCurrentIndex(0);
        // Index 13 of the month list is the final closing, month 14.
        w.RzMes->setCurrentIndex(13);
        ASSERT_EQ(w.RzMes->currentText().toStdString(), "14º Encerramento Final");
        w.RzCheckList1->item(2)->setCheckState(Qt::Checked);
        // Partial generation shows the Parte boxes; the first six are then unchecked, leaving only
        // Parte 7.
        w.Criarxmlparcialmente1->trigger();
        for (int k = 0; k < 6; ++k) w.Partes[size_t(k)]->setChecked(false);
        w.btngerar->click();
        fs::path f;
        for (const auto& e : fs::directory_iterator(pasta))
            if (e.path().filename().string().ends_with("_CONTAS-CORRENTES_A.XML_Parte7")) f = e.path();
        ASSERT_FALSE(f.empty()) << w.Memo1->toPlainText().toStdString();
        // The file name carries month 14.
        EXPECT_NE(f.filename().string().find("_14_"), std::string::npos) << f;
        const std::string t = testsupport::readFile(f);
        // Every kind of Parte 7 has its items, each named for the month, but
        // (29), whose 5.2.2 account the final closing leaves out; no other
        // kind is in the file.
        for (const TTipoContaCorrente& k : TIPOS()) {
            SCOPED_TRACE(k.item);
            // No kind is written under its plain item name.
            EXPECT_EQ(t.find("<" + k.item + ">"), std::string::npos);
            EXPECT_EQ(temItem(t, k.item + "_14"), k.parte == 7 && k.numero != 29);
        }
        testsupport::TempDir esquemas;
        EXPECT_EQ(testsupport::xsdProblemsOfFile(f, esquemaDoMes(esquemas, 14)), "");
    }
    // Unregisters the generator and clears the CNPJ so later tests don't inherit them.
    TGeracaoMensal::REGISTRA_CONTAS_CORRENTES(nullptr);
    CGC_MUNICIPIO.clear();
}

}  // namespace
}  // namespace cc_teste
