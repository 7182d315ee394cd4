// The conta-corrente document from end to end: names, descriptor, schema,
// the register of the file, the refusals, a cancel, a structure error, a
// failed save and a failed journal repair.

#include <array>
#include <ostream>

#include "platform/silentabort.h"
#include "platform/win1252.h"
#include "support/xsd.h"
#include "tests/monthly/contas_correntes/esquema.h"
#include "tests/monthly/contas_correntes/fixture.h"

namespace cc_teste {
namespace {

using namespace contas_correntes;

// Reads the raw bytes and converts them from Windows-1252 to UTF-8, so that searches with UTF-8
// literals such as "Março" or "Atenção" match the saved document.
std::string lido(const fs::path& f) { return plat::win1252::toUtf8(testsupport::readFile(f)); }

// Adds to Base the helpers that run one whole generation and look at what it leaves: the files in
// the output folder, the register rows for the reference month, and the per-kind status list.
struct CcDocumento : Base {
    // One group of each built kind, all details filled.
    void diario() {
        // Source group '01' is registered first because the entries below carry FONGRUPO '01'.
        db().execute("INSERT INTO FONGRUPO (FONGRUPO, FONGRUPONOME) VALUES ('01', 'TESOURO')");
        // The February debit of 500 on the bank account gives the 500.00 balance that the full run
        // reports as missing from the previous month's document.
        lanca(1, "111110100", Date{2013, 2, 5}, 4, "500", "0",
              {{"FONGRUPO", "01"}, {"VINGRUPO", "110"}, {"VINCODIGO", "000"}, {"BANCO", "001"}, {"AGENCIA", "1234"},
               {"DVAGENCIA", "5"}, {"CONTA_XML", "998877"}, {"DVCONTA_XML", "1"}});
        lanca(1, "111110100", Date{2013, 3, 5}, 4, "0", "200",
              {{"FONGRUPO", "01"}, {"VINGRUPO", "110"}, {"VINCODIGO", "000"}, {"BANCO", "001"}, {"AGENCIA", "1234"},
               {"DVAGENCIA", "5"}, {"CONTA_XML", "998877"}, {"DVCONTA_XML", "1"}});
        // Supplier entry for the creditor kind: FORN_TIPO "1" with a 14-digit identifier, which
        // the document writes as gen:CNPJ Tipo="01".
        lanca(1, "213110100", Date{2013, 3, 6}, 4, "0", "70", {{"FORN_TIPO", "1"}, {"FORN_IDENT", "12345678000190"}});
        // These two commitment entries produce the ReforcoEmpenho and AnulacaoEmpenho items that
        // the Part 2 test looks for.
        empenho(1, "522920101", Date{2013, 3, 7}, "40", "0", "15");
        empenho(1, "522920102", Date{2013, 3, 8}, "0", "10", "15");
    }
    // Counts the PCASP_LOG rows of type XML_CORRENTE for the current reference g->MM(). A
    // successful save adds exactly one, and every refusal or failure below expects zero.
    int64_t registros() {
        return db().scalar("SELECT COUNT(*) FROM PCASP_LOG WHERE TIPO_LANC = 'XML_CORRENTE' AND REF = ?", {g->MM()})
            .asInt();
    }
    // Runs the whole document. It returns false on a refusal, a cancel or an error. The unreadable
    // CONVERSAO_DIARIO case throws instead.
    bool gera() { return GERA_CONTAS_CORRENTES(*g); }
    fs::path arquivo(const std::string& nome) const { return saida / nome; }
    // Counts only regular files, so folders inside the output path are not counted.
    size_t arquivos() const {
        size_t n = 0;
        for (const auto& e : fs::directory_iterator(saida.path())) n += e.is_regular_file();
        return n;
    }
    // Turns each entry of g->lstArqs() into "description:state", in list order, for comparison
    // with lists such as {"Descritor:1", ...}.
    std::vector<std::string> descricoes() const {
        std::vector<std::string> r;
        for (const TLinhaLog& l : g->lstArqs()) r.push_back(l.descricao + ":" + std::to_string(l.estado));
        return r;
    }
};

TEST_F(CcDocumento, ParteDoisNomeDescritorEsquemaERegistro) {
    diario();
    // Seven part flags with only the second one set, so only Part 2 runs and the file name ends in
    // "_Parte2".
    g->Partes = {false, true, false, false, false, false, false};
    // On failure, the first memo line is printed as the reason.
    ASSERT_TRUE(gera()) << (g->Memo1.empty() ? "" : g->Memo1.Lines()[0]);
    EXPECT_TRUE(memo().empty());
    const fs::path f = arquivo("BALANCETE-ISOLADO_2013_03_Março_CONTAS-CORRENTES_A.XML_Parte2");
    ASSERT_TRUE(fs::exists(f));
    // Exactly one file: no other part was written beside Part 2.
    EXPECT_EQ(arquivos(), 1u);
    const std::string t = lido(f);
    for (const char* s : {"<gen:AnoExercicio>2013</gen:AnoExercicio>",
                          "<gen:TipoDocumento>BALANCETE-ISOLADO-CONTA-CORRENTE</gen:TipoDocumento>",
                          "<gen:Entidade>10</gen:Entidade>", "<gen:Municipio>3550308</gen:Municipio>",
                          "<gen:MesExercicio>3</gen:MesExercicio>", "../dadoscontabeis/REZERE_CONTASCORRENTES_2013_A.XSD",
                          "xmlns:gen=", "xmlns:aux=", "xmlns:cadc=", "<ReforcoEmpenho>", "<AnulacaoEmpenho>"})
        EXPECT_NE(t.find(s), std::string::npos) << s;
    EXPECT_EQ(t.find("<DisponibilidadeFinanceira>"), std::string::npos);  // Parte 1 not run
    // An empty string means the schema check found no problems.
    EXPECT_EQ(testsupport::xsdProblemsOfFile(f, esquemaContasCorrentes()), "");
    EXPECT_EQ(registros(), 1);
    // Part 2 covers the descriptor and kinds (9) to (11), each finished with state 1.
    EXPECT_EQ(descricoes(), (std::vector<std::string>{"Descritor:1", "(9)EmissãoEmpenho:1", "(10)ReforçoEmpenho:1",
                                                      "(11)AnulaçãoEmpenho:1"}));
    EXPECT_EQ(XSD_CONTASCORRENTES, "REZERE_CONTASCORRENTES_2013_A");
}

TEST_F(CcDocumento, TodasAsPartesValidasNoEsquemaENomesAntigosApagados) {
    diario();
    // Files under both older naming patterns are seeded with dummy content. A successful run must
    // delete them.
    const fs::path antigo1 = arquivo("BALANCETE-ISOLADO_CONTASCORRENTES_2013_AMarço.XML");
    const fs::path antigo2 = arquivo("BALANCETE-ISOLADO_2013_Março_CONTAS-CORRENTES_A.XML");
    testsupport::writeFile(antigo1, "x");
    testsupport::writeFile(antigo2, "x");
    ASSERT_TRUE(gera());
    // February's balances were never sent: kinds (1) and (2) say so.
    ASSERT_EQ(memo().size(), 2u);
    // rfind(prefix, 0) == 0 checks that the line starts with the prefix. VINCULO 110000 is
    // VINGRUPO "110" followed by VINCODIGO "000".
    EXPECT_EQ(memo()[0].rfind("DISPONIBILIDADE(1): AGRUPAMENTO (UG: 1, CONTA: 111110100, FONTE: 01, VINCULO: 110000) "
                              "COM SALDO: 500.00 E NÃO ENCONTRANDO NO XML ANTERIOR!",
                              0),
              0u);
    EXPECT_EQ(memo()[1].rfind("DOMICILIOBANCARIO(2): DOMICILIO BANCÁRIO >= BANCO: 001, AGENCIA: 1234, ", 0), 0u);
    EXPECT_FALSE(fs::exists(antigo1));
    EXPECT_FALSE(fs::exists(antigo2));
    const fs::path f = arquivo("BALANCETE-ISOLADO_2013_03_Março_CONTAS-CORRENTES_A.XML");
    ASSERT_TRUE(fs::exists(f));
    const std::string t = lido(f);
    // CodigoAplicacao 110000 is built the same way from VINGRUPO and VINCODIGO.
    for (const char* s : {"<DisponibilidadeFinanceira>", "<DomicilioBancario>", "<CredorFornecedor>",
                          "<ReforcoEmpenho>", "<AnulacaoEmpenho>", "<gen:CNPJ Tipo=\"01\">",
                          "<CodigoAplicacao>110000</CodigoAplicacao>"})
        EXPECT_NE(t.find(s), std::string::npos) << s;
    EXPECT_EQ(testsupport::xsdProblemsOfFile(f, esquemaContasCorrentes()), "");
}

TEST_F(CcDocumento, Mes14NomesESufixos) {
    diario();
    // A zero-valued entry of type 34 on 31 December. The refusal table shows that months 13 and 14
    // stop when no finalization entry exists.
    lanca(1, "711110101", Date{2013, 12, 31}, 34, "0", "0");
    g->Mes = 14;
    ASSERT_TRUE(gera()) << (g->Memo1.empty() ? "" : g->Memo1.Lines()[0]);
    // In month 14 the month name in the file name becomes "14º Encerramento Final", and the month
    // number is "14".
    const fs::path f = arquivo("BALANCETE-ISOLADO_2013_14_14º Encerramento Final_CONTAS-CORRENTES_A.XML");
    ASSERT_TRUE(fs::exists(f));
    const std::string t = lido(f);
    // Month 14 adds the "_14" suffix to the root, the list element, the document type and the
    // schema name.
    for (const char* s : {"<DetalheMovimentoMensal_14", "<ContasCorrentes_14>",
                          "BALANCETE-ISOLADO-ENCERRAMENTO-14-CONTA-CORRENTE", "REZERE_CONTASCORRENTES_14_2013_A.XSD",
                          "<gen:MesExercicio>14</gen:MesExercicio>"})
        EXPECT_NE(t.find(s), std::string::npos) << s;
    EXPECT_EQ(registros(), 1);
}

// ---- refusals: the message, no file, no register row ---------------------------------------

struct CasoRecusa {
    const char* nome;
    int mes;
    std::array<bool, 7> partes;
    // When true, CADCLI.TRAVA is set to 30/03/2013. That is short of the month's end, so the run
    // asks for routine posting through 31/03/2013.
    bool rotinaAtrasada;
    const char* mensagem;
    bool reparou;  // the journal repairs already ran
};
// Lets gtest print only the case name in failure messages instead of the struct's bytes.
void PrintTo(const CasoRecusa& c, std::ostream* os) { *os << c.nome; }
struct CcRecusa : CcDocumento, ::testing::WithParamInterface<CasoRecusa> {};

TEST_P(CcRecusa, MensagemSemArquivoSemRegistro) {
    const CasoRecusa& c = GetParam();
    // The journal entry with VINGRUPO "001" and VINCODIGO "001" is the marker for the journal
    // repairs. The repairs rewrite it to "110", which the last assertion reads.
    lanca(1, "111110100", Date{2013, 3, 5}, 4, "1", "0", {{"VINGRUPO", "001"}, {"VINCODIGO", "001"}});
    g->Mes = c.mes;
    g->Partes = c.partes;
    // The value is bound as a parameter, so the date type reaches the database unconverted by
    // text.
    if (c.rotinaAtrasada) db().execute("UPDATE CADCLI SET TRAVA = ?", {Date{2013, 3, 30}});
    EXPECT_FALSE(gera());
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_EQ(prompts.last().text, c.mensagem);
    EXPECT_EQ(prompts.last().caption, "Atenção");
    EXPECT_EQ(arquivos(), 0u);
    EXPECT_EQ(registros(), 0);
    // Tells whether the refusal came before or after the journal repairs. "110" means the repairs
    // ran, "001" means they did not.
    EXPECT_EQ(db().scalar("SELECT VINGRUPO FROM CONDIA_TCE").asString(), c.reparou ? "110" : "001");
}

// Month 0 and the missing finalization for months 13 and 14 refuse before the repairs. Wrong part
// counts and late routine posting refuse after them.
INSTANTIATE_TEST_SUITE_P(
    Tabela, CcRecusa,
    ::testing::Values(
        CasoRecusa{"SemMes", 0, {true, true, true, true, true, true, true}, false, "Informe o mês de referência!", false},
        CasoRecusa{"Mes13SemFinalizacao", 13, {true, true, true, true, true, true, true}, false,
                   "Não foi encontrado nenhum lançamento de finalização! Portanto não será possível calcular o "
                   "balancete!",
                   false},
        CasoRecusa{"Mes14SoParte7SemFinalizacao", 14, {false, false, false, false, false, false, true}, false,
                   "Não foi encontrado nenhum lançamento de finalização! Portanto não será possível calcular o "
                   "balancete!",
                   false},
        CasoRecusa{"DuasPartes", 3, {true, true, false, false, false, false, false}, false,
                   "Marcar apenas 1 parte por vez!", true},
        CasoRecusa{"NenhumaParte", 3, {false, false, false, false, false, false, false}, false,
                   "Marcar apenas 1 parte por vez!", true},
        CasoRecusa{"RotinaNaoLancada", 3, {true, true, true, true, true, true, true}, true,
                   "XML não pode ser Gerado! Efetue o lançamento de Rotina do diário pelo menos até o dia 31/03/2013!",
                   true}),
    [](const auto& i) { return std::string(i.param.nome); });

TEST_F(CcDocumento, CancelamentoDepoisDoSegundoTipo) {
    // No journal: the polls are CORRIGE_CODRE_DIARIO's, then each kind's
    // question and the test after it.
    progresso.cancelAt = {4};
    // One Yes answer is queued for the first question the run asks.
    prompts.answers = {plat::Answer::Yes};
    EXPECT_FALSE(gera());
    EXPECT_EQ(arquivos(), 0u);
    EXPECT_EQ(registros(), 0);
    // Only the descriptor and kind (1) were finished when the cancel came. Nothing was saved and
    // nothing was registered.
    EXPECT_EQ(descricoes(), (std::vector<std::string>{"Descritor:1", "(1)DisponibilidadeFinanceira:1"}));
}

TEST_F(CcDocumento, CampoAusenteEErroDeEstrutura) {
    diario();
    // Dropping a column that the reinforcement table's save needs makes that save fail on the
    // table's structure.
    db().execute("ALTER TABLE ADP_CCR_REFORCOEMPENHO DROP DATAEMISSAOREFORCO");
    EXPECT_FALSE(gera());
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_EQ(prompts.last().caption, "ERRO DE ESTRUTURA");
    // The prompt gives the Portuguese structure message. The memo line at 188 keeps the database's
    // own English text after "ERRO: ".
    EXPECT_EQ(prompts.last().text.rfind(
                  "O Campo 'DATAEMISSAOREFORCO' não foi encontrado na tabela ADP_CCR_REFORCOEMPENHO!! ", 0),
              0u)
        << prompts.last().text;
    EXPECT_EQ(memo().back(), "ERRO: ADP_CCR_REFORCOEMPENHO: Field 'DATAEMISSAOREFORCO' not found");
    EXPECT_EQ(arquivos(), 0u);
    EXPECT_EQ(registros(), 0);
}

TEST_F(CcDocumento, ValorNaoNumericoTerminaSemArquivo) {
    // VINGRUPO "X1" cannot be read as a number, so kind (1) stops with an error that names the
    // value and the column.
    lanca(1, "111110100", Date{2013, 3, 5}, 4, "1", "0", {{"FONGRUPO", "01"}, {"VINGRUPO", "X1"}, {"VINCODIGO", "000"}});
    EXPECT_FALSE(gera());
    ASSERT_FALSE(memo().empty());
    EXPECT_EQ(memo().back().rfind("ERRO: (1)DisponibilidadeFinanceira: o valor 'X1' da coluna VINGRUPO", 0), 0u)
        << memo().back();
    // The prompt repeats the memo line without its six-character "ERRO: " prefix.
    EXPECT_EQ(prompts.last().text, memo().back().substr(6));
    EXPECT_EQ(arquivos(), 0u);
    // Nothing was stored for kind (1), not even the rows before the failing one.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ADP_CCR_DISPONIBILIDADE").asInt(), 0);
}

TEST_F(CcDocumento, PastaQueNaoSeGravaMensagemDoColetorSemRegistro) {
    diario();
    testsupport::writeFile(saida / "arquivo", "x");
    // The output directory is pointed at a regular file followed by "/", so the document cannot be
    // written there.
    TGeracaoMensal::DIRETORIO_XML = (saida / "arquivo").string() + "/";
    EXPECT_FALSE(gera());
    bool coletor = false;
    for (const auto& s : prompts.shown)
        coletor |= s.text == "Verifique se o coletor rezere esteja sendo executado! Feche-o e tente novamente!";
    EXPECT_TRUE(coletor);
    EXPECT_EQ(memo().back().rfind("ERRO: ", 0), 0u);
    EXPECT_EQ(registros(), 0);
    // The blocking file keeps its content: the failed save did not overwrite it.
    EXPECT_EQ(testsupport::readFile(saida / "arquivo"), "x");
}

TEST_F(CcDocumento, ReparoQueFalhaDeixaATravaEODiario) {
    // The journal lock date is set before the run, so the assertions can check that it survives
    // the failed repair.
    db().execute("UPDATE CADCLI SET TRAVADIARIO = ?", {Date{2013, 2, 28}});
    lanca(1, "111110100", Date{2013, 3, 5}, 4, "1", "0", {{"VINGRUPO", "001"}, {"VINCODIGO", "001"}});
    // SET TERM switches the statement terminator to ^, so the semicolons inside the trigger body
    // do not end the CREATE TRIGGER statement. The trigger raises the exception on any update that
    // sets VINGRUPO to '110', which makes the repair fail.
    db().executeScript("CREATE EXCEPTION E_TESTE_REPARO 'reparo recusado';\n"
                       "SET TERM ^ ;\n"
                       "CREATE TRIGGER T_TESTE_REPARO FOR CONDIA_TCE BEFORE UPDATE AS BEGIN "
                       "IF (NEW.VINGRUPO = '110') THEN EXCEPTION E_TESTE_REPARO; END^\n"
                       "SET TERM ; ^\n");
    EXPECT_FALSE(gera());
    // After the failed repair, both the lock date and the journal entry are left as they were.
    EXPECT_EQ(db().scalar("SELECT TRAVADIARIO FROM CADCLI").asDate(), (Date{2013, 2, 28}));
    EXPECT_EQ(db().scalar("SELECT VINGRUPO FROM CONDIA_TCE").asString(), "001");
    EXPECT_EQ(memo().back().rfind("ERRO: ", 0), 0u);
    EXPECT_EQ(arquivos(), 0u);
}

TEST_F(CcDocumento, ReparosDoDiarioComFonteUm) {
    db().execute("INSERT INTO FONGRUPO (FONGRUPO, FONGRUPONOME) VALUES ('01', 'TESOURO')");
    db().execute("UPDATE CADCLI SET TRAVADIARIO = ?", {Date{2013, 2, 28}});
    lanca(1, "111110100", Date{2013, 3, 5}, 4, "1", "0", {{"VINGRUPO", "001"}, {"VINCODIGO", "001"}});
    // A second entry with an unknown source group "99". With source group '01' registered, the
    // repair rewrites it to '01'.
    lanca(1, "111110100", Date{2013, 3, 5}, 4, "1", "0",
          {{"VINGRUPO", "110"}, {"VINCODIGO", "000"}, {"FONGRUPO", "99"}});
    g->Partes = {false, true, false, false, false, false, false};
    EXPECT_TRUE(gera());
    const plat::ResultSet r = db().select("SELECT VINGRUPO, VINCODIGO, FONGRUPO FROM CONDIA_TCE ORDER BY SEQUENCIA");
    ASSERT_EQ(r.rows.size(), 2u);
    // "11000001" is VINGRUPO "110", VINCODIGO "000" and FONGRUPO "01" concatenated: the 001/001
    // pair was rewritten, and the source group was set too.
    EXPECT_EQ(r.rows[0][0].asString() + r.rows[0][1].asString() + r.rows[0][2].asString(), "11000001");
    EXPECT_EQ(r.rows[1][2].asString(), "01");
    // A successful repair also leaves the journal lock date unchanged.
    EXPECT_EQ(db().scalar("SELECT TRAVADIARIO FROM CADCLI").asDate(), (Date{2013, 2, 28}));
}

TEST_F(CcDocumento, SemFonteUmOsReparosDaFonteNaoTocamODiario) {
    // No FONGRUPO row '01' exists here, so the source repair leaves "99" in place.
    lanca(1, "111110100", Date{2013, 3, 5}, 4, "1", "0", {{"FONGRUPO", "99"}});
    g->Partes = {false, true, false, false, false, false, false};
    EXPECT_TRUE(gera());
    EXPECT_EQ(db().scalar("SELECT FONGRUPO FROM CONDIA_TCE").asString(), "99");
}

TEST_F(CcDocumento, SemxmlDoMes10EmDianteEJaneiroSemComparacao) {
    // With SEMXML 'S', January runs with no previous-month comparison and keeps the flag. Month 11
    // turns the comparison on and clears SEMXML to NULL.
    db().execute("UPDATE CADCLI SET SEMXML = 'S'");
    g->Partes = {false, true, false, false, false, false, false};
    g->Mes = 1;
    EXPECT_TRUE(gera());
    EXPECT_FALSE(g->verificasaldo);
    EXPECT_EQ(db().scalar("SELECT SEMXML FROM CADCLI").asString(), "S");
    g->Mes = 11;
    EXPECT_TRUE(gera());
    EXPECT_TRUE(g->verificasaldo);
    EXPECT_TRUE(db().scalar("SELECT SEMXML FROM CADCLI").isNull());
}

}  // namespace
}  // namespace cc_teste

namespace cc_teste {
namespace {

TEST_F(CcDocumento, ConversaoDoDiarioIlegivelCaixaEAbortoSilencioso) {
    // Without the CONVERSAO_DIARIO column the flag cannot be read. The run shows an "Atenção"
    // prompt naming the column and ends by throwing plat::SilentAbort rather than returning false.
    // The flag stays false.
    db().execute("ALTER TABLE CADCLI DROP CONVERSAO_DIARIO");
    g->Partes = {false, true, false, false, false, false, false};
    EXPECT_THROW(gera(), plat::SilentAbort);
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_EQ(prompts.last().caption, "Atenção");
    EXPECT_NE(prompts.last().text.find("CONVERSAO_DIARIO"), std::string::npos) << prompts.last().text;
    EXPECT_FALSE(g->CONVERSAO_DIARIO);
    EXPECT_EQ(arquivos(), 0u);
    EXPECT_EQ(registros(), 0);
}

}  // namespace
}  // namespace cc_teste
