/*
 * Tests the monthly bank reconciliation step of TGeracaoMensal, both through Conciliacao and
 * through the run's button, against a test database. Each fixture adds accounts to DESCON and
 * chooses them for a month in DESCON_CONCILIA. It then either lets the database's own CONCILIA and
 * CONCILIA_REZERE procedures read ORDCAI and ORDCAIBANCO, or replaces those procedures with
 * selectable ones that return fixed rows. A run is judged on the saved XML, read back as UTF-8 and
 * checked against the reconciliations schema, and on the rows left in ADP_CONCILIA and
 * ADP_CONCILIAMOV. It is also judged on the SIT marks, the TRAVA_CONCILIA locks, the error memo
 * and whether any transaction stays open. The failure fixtures first seed an earlier run's rows
 * and file, so that what a failed or cancelled run leaves behind can be compared with that known
 * state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/dm.h"
#include "monthly/UGeracaoMensal.h"
#include "platform/silentabort.h"
#include "platform/win1252.h"
#include "support/geracao_mensal.h"
#include "support/instalacao.h"
#include "support/pasta_imutavel.h"
#include "support/scripted_progress.h"
#include "support/scripted_prompts.h"
#include "support/xsd.h"
#include "support/fins_de_valor.h"

namespace conciliacao_teste {
namespace {

namespace fs = std::filesystem;
using plat::Date;
using plat::Money;
using testsupport::ScriptedProgress;
using testsupport::ScriptedPrompts;

// Every saved file in these tests is checked against this schema; the tests expect
// xsdProblemsOfFile to return an empty string for a file that passes.
fs::path esquema() {
    return testsupport::testSchema("model/monthly/xsd/conciliacoes.xsd");
}

// Reads a saved file as Windows-1252 and converts it to UTF-8, so expectations with accents such
// as "Conciliações" compare as written in this source. Turning CRLF into LF lets the checks ignore
// line endings.
std::string textoSalvo(const fs::path& arquivo) {
    std::string t = plat::win1252::toUtf8(testsupport::readFile(arquivo));
    // Each pass searches again from the start. This also catches a pair that a replacement forms:
    // "\r\r\n" becomes "\r\n" on the first pass and "\n" on the next.
    for (size_t at; (at = t.find("\r\n")) != std::string::npos;) t.replace(at, 2, "\n");
    return t;
}

// The text between the first <tag> at or after `de` and its closing tag.
std::string entre(const std::string& t, const std::string& tag, size_t de = 0) {
    // A missing opening tag yields the marker "<ausente>" instead of throwing, so a failed
    // EXPECT_EQ shows the marker next to the expected text.
    const size_t a = t.find("<" + tag + ">", de);
    if (a == std::string::npos) return "<ausente>";
    // Skips the "<", the tag and the ">". For tag "Valor", which has five characters, the content
    // starts at a + 7.
    const size_t ini = a + tag.size() + 2;
    // When the closing tag is absent, find gives npos, and npos - ini is large enough for substr
    // to return everything up to the end of the text.
    return t.substr(ini, t.find("</" + tag + ">", ini) - ini);
}

// Counts occurrences that do not overlap, because each match moves the search past itself. For
// example, "aa" in "aaa" counts once.
size_t conta(const std::string& t, const std::string& s) {
    size_t n = 0;
    for (size_t at = 0; (at = t.find(s, at)) != std::string::npos; at += s.size()) ++n;
    return n;
}

// A row of the fixture CONCILIA.
struct Saldo {
    // In these tests group 0 carries the bank balance and group 5 the book balance: the sums of
    // the rows in each group come out as SaldoBanco and SaldoContabil. The saldo text is pasted
    // unquoted into the procedure body as a numeric literal.
    const char* conta;
    int grupo;
    const char* saldo;
};
// A row of the fixture CONCILIA_REZERE.
struct Item {
    // Groups 1 to 4 are the pending items. The credi and debit texts go into the procedure body
    // unquoted. ordpg and ntransf default to 0, which names no payment order and no transfer.
    const char* conta;
    int grupo;
    Date data;
    const char* cheqn;
    const char* nome;
    const char* credi;
    const char* debit;
    int ordpg = 0;
    int ntransf = 0;
};

// Produces an SQL string literal with each quote doubled, so "D'OESTE" becomes 'D''OESTE'. A null
// pointer becomes the keyword NULL, which lets cheqn or nome be null in the procedure's rows.
std::string literal(const char* s) {
    if (!s) return "NULL";
    std::string r = "'";
    for (const char* c = s; *c; ++c) r += *c == '\'' ? std::string("''") : std::string(1, *c);
    return r + "'";
}

// Base fixture: year 2013, a fresh TRANSACAO, the payment tables, and entities 1 and 2 with codes
// 10 and 20. The first test finds entity 1's code 10 in gen:Entidade.
struct EscritorConciliacao : testsupport::GeracaoMensalTeste {
    void SetUp() override {
        GeracaoMensalTeste::SetUp();
        g->Ano = "2013";
        // A new plat::Transaction is assigned both here and in TearDown, so each test starts with
        // an inactive TRANSACAO. Its later active() checks then tell whether the writer left one
        // open.
        TRANSACAO = plat::Transaction();
        tabelasDoPagamento();
        empresa(1, 10);
        empresa(2, 20);
    }
    void TearDown() override {
        TRANSACAO = plat::Transaction();
        GeracaoMensalTeste::TearDown();
    }

    // The payment orders and transfers the items' descriptions name.
    void tabelasDoPagamento() {
        // Looks the table up in RDB$RELATIONS and creates ORDPAG and TRANSFERENCIA only when they
        // are absent, so SetUp does not fail on a database that already has them.
        auto existe = [&](const char* t) {
            return !db().select("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?", {t}).empty();
        };
        if (!existe("ORDPAG"))
            db().execute("CREATE TABLE ORDPAG (ORDPG INTEGER NOT NULL, CODIF INTEGER, ORDPGSEQ VARCHAR(10))");
        if (!existe("TRANSFERENCIA"))
            db().execute("CREATE TABLE TRANSFERENCIA (NTRANSF INTEGER NOT NULL, CONTAORIGEM VARCHAR(12), "
                         "CONTADESTINO VARCHAR(12))");
    }

    // Each entity is added with GERA_REZERE 'S' and TIPO 0. Its code is the one that gen:Entidade
    // and the group scope test work with.
    void empresa(int n, int codrezere) {
        db().execute("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODREZERE, TIPO, GERA_REZERE) VALUES (?, ?, ?, 0, 'S')",
                     {n, "ENTIDADE " + std::to_string(n), codrezere});
    }
    // Describes one DESCON account, written with designated initializers. Fields left null become
    // SQL NULL. When contaXml, dvConta, agenciaXml or dvAgencia are null, the writer derives the
    // bank identification from conta and agencia, as the ConciliacaoDesdobro table shows.
    struct Banco {
        const char* conta;
        int empresa = 1;
        const char* banco = "001";
        const char* agencia = "0270";
        const char* contaXml = nullptr;
        const char* dvConta = nullptr;
        const char* agenciaXml = nullptr;
        const char* dvAgencia = nullptr;
        const char* balco = "111110201";
        const char* saldoInicial = "0";
        const char* saldoBanco = "0";
    };
    // The balco value goes into both BALCO and BALCO_TCE. Every account opens on 2013-01-01, and
    // its balances are parsed by Money::parse.
    void bancaria(const Banco& b) {
        auto v = [](const char* s) { return s ? plat::Value(s) : plat::Value(); };
        db().execute("INSERT INTO DESCON (CONTA, EMPRESA, NOME, NOME_COMPLETO, BALCO, BALCO_TCE, BANCO, AGENCIA, "
                     "CONTA_XML, DV_CONTA_XML, AGENCIA_XML, DVAGENCIA_XML, DTLAN, SALDOINICIAL, SALDOBANCO) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                     {b.conta, b.empresa, std::string("CONTA ") + b.conta, std::string("CONTA ") + b.conta, b.balco,
                      b.balco, v(b.banco), v(b.agencia), v(b.contaXml), v(b.dvConta), v(b.agenciaXml),
                      v(b.dvAgencia), Date{2013, 1, 1}, Money::parse(b.saldoInicial), Money::parse(b.saldoBanco)});
    }
    // Chooses an account for a month, by default March with SIT 'S'. A run that reconciles turns
    // 'S' into 'E' and sets the lock; a pre-set 'E' stands for an account already sent that month.
    void escolhe(const char* conta, const char* mes = "03", const char* sit = "S") {
        db().execute("INSERT INTO DESCON_CONCILIA (CONTA, MES, SIT) VALUES (?, ?, ?)", {conta, mes, sit});
    }
    // Replaces CONCILIA with a procedure that suspends each given row. For example, {"A1", 0,
    // "100"} becomes "CONTA = 'A1'; GRUPO = 0; SALDO = 100; SUSPEND;". The DATA parameter is not
    // read, so every date gets the same rows.
    void concilia(const std::vector<Saldo>& linhas) {
        std::string corpo;
        for (const Saldo& s : linhas)
            corpo += "CONTA = " + literal(s.conta) + "; GRUPO = " + std::to_string(s.grupo) + "; SALDO = " + s.saldo +
                     "; SUSPEND;\n";
        // A procedure without SUSPEND is not selectable.
        db().execute("CREATE OR ALTER PROCEDURE CONCILIA (DATA DATE) RETURNS (CONTA VARCHAR(12), GRUPO INTEGER, "
                     "SALDO NUMERIC(18,2)) AS BEGIN\n" + corpo + "IF (1 = 0) THEN SUSPEND;\nEND");
    }
    // Does the same for CONCILIA_REZERE. NOMEGRUPO is always 'GRUPO n' after the item's group, and
    // the date goes in as an ISO literal. The writer merges items that share the grouping columns,
    // so equal rows collapse into one item.
    void conciliaRezere(const std::vector<Item>& linhas) {
        std::string corpo;
        for (const Item& i : linhas)
            corpo += "CONTA = " + literal(i.conta) + "; GRUPO = " + std::to_string(i.grupo) + "; DTLAN = '" +
                     i.data.toIso() + "'; CHEQN = " + literal(i.cheqn) + "; NOME = " + literal(i.nome) +
                     "; NOMEGRUPO = 'GRUPO " + std::to_string(i.grupo) + "'; NTRANSF = " + std::to_string(i.ntransf) +
                     "; ORDPG = " + std::to_string(i.ordpg) + "; CREDI = " + i.credi + "; DEBIT = " + i.debit +
                     "; SUSPEND;\n";
        db().execute("CREATE OR ALTER PROCEDURE CONCILIA_REZERE (DATA DATE) RETURNS (CONTA VARCHAR(12), GRUPO "
                     "INTEGER, DTLAN DATE, CHEQN VARCHAR(20), NOME VARCHAR(100), NOMEGRUPO VARCHAR(60), NTRANSF "
                     "INTEGER, ORDPG INTEGER, CREDI NUMERIC(15,2), DEBIT NUMERIC(15,2)) AS BEGIN\n" + corpo +
                     "IF (1 = 0) THEN SUSPEND;\nEND");
    }
    // Book entries and bank lines for the database's own procedures.
    void lancamento(int reg, const char* conta, Date d, const char* credi, const char* debit, const char* nome,
                    const char* cheqn = nullptr, int ordpg = 0, int ntransf = 0) {
        // A book entry in ORDCAI. A null cheqn stores NULL; such an entry shows as "DOC N.º
        // 000000" in its description.
        db().execute("INSERT INTO ORDCAI (REG, CONTA, DTLAN, CREDI, DEBIT, NOME, CHEQN, ORDPG, NTRANSF) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                     {reg, conta, d, Money::parse(credi), Money::parse(debit), nome,
                      cheqn ? plat::Value(cheqn) : plat::Value(), ordpg, ntransf});
    }
    // A bank statement line in ORDCAIBANCO, with the document "B" followed by its code. reg ties
    // the line to a book entry, and contabilizado marks it as booked; either one stays NULL when
    // not given.
    void linhaBanco(int codigo, const char* conta, Date d, const char* credi, const char* debit, const char* historico,
                    std::optional<int> reg = std::nullopt, std::optional<Date> contabilizado = std::nullopt) {
        db().execute("INSERT INTO ORDCAIBANCO (CODIGO, CONTA, DTCONCILIA, DTCONTABILIZADO, REG, DOCUMENTO, "
                     "HISTORICO, CREDI, DEBIT) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                     {codigo, conta, d, contabilizado ? plat::Value(*contabilizado) : plat::Value(),
                      reg ? plat::Value(*reg) : plat::Value(), "B" + std::to_string(codigo), historico,
                      Money::parse(credi), Money::parse(debit)});
    }

    // The default name is the regular file for March 2013 and entity 1. Other names, such as the
    // complement file, are passed in.
    fs::path arquivo(const std::string& nome = "REZERE_CONCILIACAO_2013_03_ENT_1.XML") const { return saida / nome; }
    // Runs the step for the last day of March, given as a dd.mm.yyyy text, and returns the
    // writer's own result.
    bool gera() { return g->Conciliacao("31.03.2013"); }

    // Returns "" when the account has no choice row for that month, which keeps "no row" apart
    // from both 'S' and 'E'.
    std::string sit(const char* c, const char* mes = "03") {
        const plat::Value v = db().scalar("SELECT SIT FROM DESCON_CONCILIA WHERE CONTA = ? AND MES = ?", {c, mes});
        return v.isNull() ? "" : v.asString();
    }
    plat::Value trava(const char* c) { return db().scalar("SELECT TRAVA_CONCILIA FROM DESCON WHERE CONTA = ?", {c}); }
    // The table name is pasted into the statement, so it must be a table that exists.
    int64_t linhas(const char* tabela) {
        return db().scalar(std::string("SELECT COUNT(*) FROM ") + tabela).asInt();
    }
    // Each item reads as "TIPO_TAG VALOR HISTORICO", with the value at two decimals and in CODMOV
    // order. For example: "1 10.10 DOC N.º 000000 - REPASSE".
    std::vector<std::string> itens(const char* c) {
        std::vector<std::string> r;
        for (const auto& row : db().select("SELECT TIPO_TAG, VALOR, HISTORICO FROM ADP_CONCILIAMOV WHERE "
                                           "CONTA_ZORV = ? ORDER BY CODMOV",
                                           {c})
                                   .rows)
            r.push_back(row[0].asString() + " " + row[1].asMoney().toString(2) + " " + row[2].asString());
        return r;
    }
    // The lines of the writer's error memo; an empty list means no error was logged.
    std::vector<std::string> erros() const { return g->Memo1.Lines(); }
};

// ---- the database's own procedures, end to end ------------------------------------------

TEST_F(EscritorConciliacao, ContasQueFechamSaoMarcadasEOArquivoValida) {
    // Only 1001-5 is chosen. Its bank and book balances both open at 1000, and it has its own XML
    // account and agency numbers.
    bancaria({.conta = "1001-5", .contaXml = "55001", .dvConta = "7", .agenciaXml = "0270", .dvAgencia = "1",
              .saldoInicial = "1000", .saldoBanco = "1000"});
    escolhe("1001-5");
    escolhe("1001-5", "04");  // another month's choice is not this run's
    // Payment order 88 belongs to supplier 7 and has sequence 000041. Entry 2's description takes
    // the supplier's INSMF and this sequence from these rows.
    db().execute("INSERT INTO DESFOR (CODIF, NOME, INSMF) VALUES (7, 'PAPELARIA D''OESTE', '12345678000190')");
    db().execute("INSERT INTO ORDPAG (ORDPG, CODIF, ORDPGSEQ) VALUES (88, 7, '000041')");
    // Account 2002-3 is never chosen. It is only the transfer's destination, and its CONTA_XML,
    // 66002, appears in entry 3's description.
    bancaria({.conta = "2002-3", .contaXml = "66002", .dvConta = "1"});
    db().execute("INSERT INTO TRANSFERENCIA (NTRANSF, CONTAORIGEM, CONTADESTINO) VALUES (5, '1001-5', '2002-3')");
    // Matched both ways.
    lancamento(1, "1001-5", Date{2013, 3, 4}, "500", "0", "RECEITA DE IPTU");
    // A line linked to entry 1 and booked on the 4th cancels that entry, so neither becomes an
    // item.
    linhaBanco(1, "1001-5", Date{2013, 3, 5}, "500", "0", "DEPOSITO", 1, Date{2013, 3, 4});
    // Booked, not yet in the bank: money out by a payment order and a transfer, money in.
    lancamento(2, "1001-5", Date{2013, 3, 28}, "0", "120.40", "PAGAMENTO", "000123", 88);
    lancamento(3, "1001-5", Date{2013, 3, 29}, "0", "30", "TRANSFERENCIA", "77", 0, 5);
    // An entry without a cheque number goes out as "DOC N.º 000000", and its quote shows that the
    // apostrophe reaches the document unchanged.
    lancamento(4, "1001-5", Date{2013, 3, 30}, "10.10", "0", "D'ÁVILA REPASSE");
    // On the statement, not yet booked: a fee and interest; a line of April.
    linhaBanco(2, "1001-5", Date{2013, 3, 31}, "0", "2.50", "TARIFA");
    linhaBanco(3, "1001-5", Date{2013, 3, 31}, "3.25", "0", "RENDIMENTO");
    // This line is dated April, so it does not count in March. SaldoBanco leaves out its 120.40,
    // and entry 2 still shows as booked but not in the bank.
    linhaBanco(4, "1001-5", Date{2013, 4, 2}, "0", "120.40", "CHEQUE", 2, Date{2013, 3, 28});

    ASSERT_TRUE(gera());
    EXPECT_TRUE(erros().empty()) << ::testing::PrintToString(erros());
    ASSERT_TRUE(fs::exists(arquivo()));
    EXPECT_EQ(testsupport::xsdProblemsOfFile(arquivo(), esquema()), "");
    const std::string t = textoSalvo(arquivo());
    EXPECT_EQ(entre(t, "gen:TipoDocumento"), "Conciliações Bancárias Mensais");
    EXPECT_EQ(entre(t, "gen:MesExercicio"), "3");
    EXPECT_EQ(entre(t, "gen:Entidade"), "10");
    EXPECT_EQ(entre(t, "gen:ContaCorrente"), "55001");
    EXPECT_EQ(entre(t, "gen:DVAgencia"), "1");
    // 1000 + 500 - 2.50 + 3.25 on the statement; 1000 + 500 - 120.40 - 30 + 10.10 in the books.
    EXPECT_EQ(entre(t, "SaldoBanco"), "1500.75");
    EXPECT_EQ(entre(t, "SaldoContabil"), "1359.70");
    // Historico and Valor are searched from the first ValoresCredContabNaoBanco element on, so
    // entre reads that item and not an earlier one.
    const size_t cred = t.find("<ValoresCredContabNaoBanco>");
    EXPECT_EQ(entre(t, "Historico", cred), "DOC N.º 000000 - D'ÁVILA REPASSE");
    EXPECT_EQ(entre(t, "Valor", cred), "10.10");
    // The payment and the transfer are the two book debits missing from the bank: 120.40 and 30.
    EXPECT_EQ(conta(t, "<ValoresDebContabNaoBanco>"), 2u);
    EXPECT_NE(t.find("<Historico>DOC.FINANC. 000123 - PAGAMENTO - DOC.FORNECEDOR 12345678000190 - ORDEM PAG. "
                     "000041</Historico>"),
              std::string::npos)
        << t;
    EXPECT_NE(t.find("<Historico>DOC N.º 77 - TRANSFERENCIA - TRANSF DA CONTA 55001 PARA 66002</Historico>"),
              std::string::npos)
        << t;
    EXPECT_EQ(entre(t, "Valor", t.find("<ValoresCredBancoNaoContab>")), "3.25");
    EXPECT_EQ(entre(t, "Valor", t.find("<ValoresDebBancoNaoContab>")), "2.50");
    // Kinds in order 1, 2, 3, 4.
    EXPECT_LT(t.find("<ValoresCredContabNaoBanco>"), t.find("<ValoresDebContabNaoBanco>"));
    EXPECT_LT(t.find("<ValoresDebContabNaoBanco>"), t.find("<ValoresCredBancoNaoContab>"));
    EXPECT_LT(t.find("<ValoresCredBancoNaoContab>"), t.find("<ValoresDebBancoNaoContab>"));

    // Only the March choice turns 'E'. The April one stays 'S', and the lock takes the run's date,
    // 2013-03-31.
    EXPECT_EQ(sit("1001-5"), "E");
    EXPECT_EQ(sit("1001-5", "04"), "S");
    EXPECT_EQ(trava("1001-5"), plat::Value(Date{2013, 3, 31}));
    EXPECT_EQ(linhas("ADP_CONCILIA"), 1);
    EXPECT_EQ(linhas("ADP_CONCILIAMOV"), 5);
    // After a successful run, neither the writer's transaction object nor the connection it writes
    // through stays open.
    EXPECT_FALSE(TRANSACAO.active());
    EXPECT_FALSE(inst.dm().Conexao.database().inTransaction());
    // The run lists two entries. The second, DomicilioBancario, ends in ESTADO_GERADO; the failure
    // tests check that it ends in ESTADO_DADOS_INCORRETOS instead.
    ASSERT_EQ(g->lstArqs().size(), 2u);
    EXPECT_EQ(g->lstArqs()[1].descricao, "DomicilioBancario");
    EXPECT_EQ(g->lstArqs()[1].estado, ESTADO_GERADO);
}

TEST_F(EscritorConciliacao, UmaLinhaMarcadaContabilizadaSemLancamentoNaoFechaENadaEMarcado) {
    // Both accounts open balanced. Only 1002-3 gets the fee line marked as booked with no entry
    // linked to it.
    bancaria({.conta = "1001-5", .contaXml = "55001", .dvConta = "7", .saldoInicial = "100", .saldoBanco = "100"});
    bancaria({.conta = "1002-3", .contaXml = "55002", .dvConta = "2", .saldoInicial = "50", .saldoBanco = "50"});
    escolhe("1001-5");
    escolhe("1002-3");
    lancamento(1, "1001-5", Date{2013, 3, 4}, "500", "0", "RECEITA");
    linhaBanco(1, "1001-5", Date{2013, 3, 4}, "500", "0", "DEPOSITO", 1, Date{2013, 3, 4});
    // A fee ticked as booked although nobody entered it.
    linhaBanco(2, "1002-3", Date{2013, 3, 10}, "0", "12.5", "TARIFA", std::nullopt, Date{2013, 3, 10});

    ASSERT_TRUE(gera());
    // The difference is printed without padding to two decimals: "-12.5", not "-12.50".
    EXPECT_EQ(erros(), std::vector<std::string>{
                           "Erro: Existe uma diferença de -12.5 na Conciliação Bancária da Conta: 1002-3."});
    // The rows of the run stand, the marks of none.
    EXPECT_EQ(linhas("ADP_CONCILIA"), 2);
    // Account 1001-5 reconciles, yet it stays 'S' and unlocked: one difference in the run keeps
    // every account of that run unmarked.
    EXPECT_EQ(sit("1001-5"), "S");
    EXPECT_EQ(sit("1002-3"), "S");
    EXPECT_TRUE(trava("1001-5").isNull());
    // The file is written all the same. The run's listed entry ends in ESTADO_DADOS_INCORRETOS
    // instead of ESTADO_GERADO.
    EXPECT_TRUE(fs::exists(arquivo()));
    EXPECT_EQ(g->lstArqs()[1].estado, ESTADO_DADOS_INCORRETOS);
    EXPECT_FALSE(TRANSACAO.active());
}

// ---- fixed rows -----------------------------------------------------------------------------

TEST_F(EscritorConciliacao, SemContaEscolhidaDeclaracaoNegativaETabelasIntactas) {
    // The account exists and has balances, but it is never chosen, so March has nothing to report.
    bancaria({.conta = "1001-5", .contaXml = "55001"});
    concilia({{"1001-5", 0, "10"}, {"1001-5", 5, "10"}});
    conciliaRezere({});
    // Rows of another month stay.
    db().execute("INSERT INTO ADP_CONCILIA (CONTA_ZORV, EXERC, MES, BANCO) VALUES ('1001-5', '2013', '02', '001')");

    ASSERT_TRUE(gera());
    const std::string t = textoSalvo(arquivo());
    EXPECT_EQ(entre(t, "DeclaracaoNegativa"), "Nenhum dado a declarar");
    EXPECT_EQ(t.find("<Conciliacao>"), std::string::npos);
    EXPECT_EQ(testsupport::xsdProblemsOfFile(arquivo(), esquema()), "");
    // The count stays at 1: the run added no March row and kept the February one.
    EXPECT_EQ(linhas("ADP_CONCILIA"), 1);
    EXPECT_TRUE(erros().empty());
    EXPECT_FALSE(TRANSACAO.active());
}

// A1 and A2 share CONTA_XML 70001 and the same agency, so they go out as one Conciliacao. Its
// balances are sums: 100 + 50.5 for the bank and 90 + 70.5 for the books.
TEST_F(EscritorConciliacao, DuasContasLocaisDeUmaContaBancariaSomam) {
    bancaria({.conta = "A1", .contaXml = "70001", .dvConta = "5", .agenciaXml = "0270", .dvAgencia = "1"});
    bancaria({.conta = "A2", .empresa = 1, .contaXml = "70001", .dvConta = "5", .agenciaXml = "0270",
              .dvAgencia = "1"});
    escolhe("A1");
    escolhe("A2");
    concilia({{"A1", 0, "100"}, {"A1", 5, "90"}, {"A2", 0, "50.5"}, {"A2", 5, "70.5"}, {"A2", 1, "0"}});
    // Bank 150.50 + 0 - 10 (book debits) ; book 160.50 + 5 - 25 ... made to balance:
    // X = 150.50 + 4.00 - 14.00 = 140.50; Y = 160.50 + 5.00 - 25.00 = 140.50.
    conciliaRezere({{"A1", 1, Date{2013, 3, 30}, "1", "DEPOSITO", "4", "0"},
                    {"A1", 2, Date{2013, 3, 30}, "2", "CHEQUE", "0", "7"},
                    {"A2", 2, Date{2013, 3, 30}, "2", "CHEQUE", "0", "7"},
                    {"A2", 4, Date{2013, 3, 31}, "3", "JUROS", "5", "0"},
                    {"A1", 3, Date{2013, 3, 31}, "4", "TARIFA", "0", "25"}});

    ASSERT_TRUE(gera());
    EXPECT_TRUE(erros().empty()) << ::testing::PrintToString(erros());
    const std::string t = textoSalvo(arquivo());
    // Two local accounts with one bank identification give one Conciliacao element.
    EXPECT_EQ(conta(t, "<Conciliacao>"), 1u);
    EXPECT_EQ(entre(t, "SaldoBanco"), "150.50");
    EXPECT_EQ(entre(t, "SaldoContabil"), "160.50");
    // The two cheques of one date and description are one item.
    EXPECT_EQ(conta(t, "<ValoresDebContabNaoBanco>"), 1u);
    // The two CHEQUE rows share their group, date, name and cheque number, so they merge into one
    // item of 7 + 7 = 14.00.
    EXPECT_EQ(entre(t, "Valor", t.find("<ValoresDebContabNaoBanco>")), "14.00");
    EXPECT_EQ(testsupport::xsdProblemsOfFile(arquivo(), esquema()), "");
    EXPECT_EQ(sit("A1"), "E");
    EXPECT_EQ(sit("A2"), "E");
}

// A1 has only a bank balance of 100 and A2 only a book balance of 97. The shared identification
// differs by 100 - 97 = 3, and each local account gets its own error line with that same 3.
TEST_F(EscritorConciliacao, DuasContasLocaisQueNaoFechamSaoNomeadasCadaUma) {
    bancaria({.conta = "A1", .contaXml = "70001"});
    bancaria({.conta = "A2", .contaXml = "70001"});
    escolhe("A1");
    escolhe("A2");
    concilia({{"A1", 0, "100"}, {"A2", 5, "97"}});
    conciliaRezere({});

    ASSERT_TRUE(gera());
    EXPECT_EQ(erros(), (std::vector<std::string>{
                           "Erro: Existe uma diferença de 3 na Conciliação Bancária da Conta: A1.",
                           "Erro: Existe uma diferença de 3 na Conciliação Bancária da Conta: A2."}));
    // Neither local account of the unbalanced identification is marked.
    EXPECT_EQ(sit("A1"), "S");
}

// A description that ends in a blank, a tab, a carriage return or a NUL
// goes out trimmed all the same.
struct ConciliacaoFimDoHistorico : EscritorConciliacao, ::testing::WithParamInterface<testsupport::FimDeValor> {};

// Runs once for each value ending that testsupport::finsDeValor provides.
TEST_P(ConciliacaoFimDoHistorico, HistoricoAparado) {
    bancaria({.conta = "1001-5", .contaXml = "55001", .saldoInicial = "100", .saldoBanco = "100"});
    escolhe("1001-5");
    // The entry goes in through SQL directly. A std::string parameter keeps an embedded NUL
    // ending, which the const char* nome of lancamento would cut off.
    db().execute("INSERT INTO ORDCAI (REG, CONTA, DTLAN, CREDI, DEBIT, NOME) VALUES (1, '1001-5', ?, 10.10, 0, ?)",
                 {Date{2013, 3, 30}, "REPASSE" + GetParam().fim});
    ASSERT_TRUE(gera());
    EXPECT_TRUE(erros().empty()) << ::testing::PrintToString(erros());
    // The engine keeps what it was given; the document does not.
    EXPECT_EQ(itens("1001-5"), std::vector<std::string>{"1 10.10 DOC N.º 000000 - REPASSE" + GetParam().fim});
    const std::string t = textoSalvo(arquivo());
    EXPECT_EQ(entre(t, "Historico", t.find("<ValoresCredContabNaoBanco>")), "DOC N.º 000000 - REPASSE");
    EXPECT_EQ(testsupport::xsdProblemsOfFile(arquivo(), esquema()), "");
}

// Each instance is named by nomeDoFim, so a failure shows which ending was used.
INSTANTIATE_TEST_SUITE_P(Tabela, ConciliacaoFimDoHistorico,
                         testsupport::finsDeValor(), testsupport::nomeDoFim);

// A one-cent difference either way and the text of a difference.
struct CasoDiferenca {
    // texto is the expected difference text; an empty text means the account balances.
    const char* nome;
    const char* banco;
    const char* livro;
    const char* texto;  // empty: balances
};
// Prints only the case name, so gtest shows "UmCentavoAMais" instead of the raw fields.
void PrintTo(const CasoDiferenca& c, std::ostream* os) { *os << c.nome; }
struct ConciliacaoDiferenca : EscritorConciliacao, ::testing::WithParamInterface<CasoDiferenca> {};

// With no items, the difference is bank minus books. The test 1 numbers show the general rule:
// bank + book credits not in the bank - book debits not in the bank, minus books + bank credits
// not booked - bank debits not booked, gives 1360.45 - 1360.45 = 0.
TEST_P(ConciliacaoDiferenca, MarcaOuLinhaDaDiferenca) {
    const CasoDiferenca& c = GetParam();
    bancaria({.conta = "1001-5", .contaXml = "55001"});
    escolhe("1001-5");
    concilia({{"1001-5", 0, c.banco}, {"1001-5", 5, c.livro}});
    conciliaRezere({});
    ASSERT_TRUE(gera());
    // A non-empty text expects exactly one error line, and the account left 'S' and unlocked. An
    // empty text expects the 'E' mark and the lock at 2013-03-31.
    if (*c.texto) {
        EXPECT_EQ(erros(), std::vector<std::string>{"Erro: Existe uma diferença de " + std::string(c.texto) +
                                                    " na Conciliação Bancária da Conta: 1001-5."});
        EXPECT_EQ(sit("1001-5"), "S");
        EXPECT_TRUE(trava("1001-5").isNull());
    } else {
        EXPECT_TRUE(erros().empty());
        EXPECT_EQ(sit("1001-5"), "E");
        EXPECT_EQ(trava("1001-5"), plat::Value(Date{2013, 3, 31}));
    }
}

// "1234.5" against "1234.50" shows that the balances are compared as amounts, not as texts. The
// other rows show unpadded results such as "0.01", "-12.5" and "3".
INSTANTIATE_TEST_SUITE_P(Tabela, ConciliacaoDiferenca,
                         ::testing::Values(CasoDiferenca{"Fecha", "1234.5", "1234.50", ""},
                                           CasoDiferenca{"UmCentavoAMais", "100.01", "100", "0.01"},
                                           CasoDiferenca{"UmCentavoAMenos", "100", "100.01", "-0.01"},
                                           CasoDiferenca{"DozeEMeio", "0", "12.5", "-12.5"},
                                           CasoDiferenca{"Inteira", "-7", "-10", "3"}),
                         [](const auto& info) { return std::string(info.param.nome); });

// A negative amount moves the item to the other kind of its pair.
struct CasoNegativo {
    // The case name, which gtest shows through the PrintTo below.
    const char* nome;
    // The group the procedure returns for the single item; 1 to 4 are the kinds of pending item.
    int grupo;  // of the procedure
    const char* credi;
    const char* debit;
    // The TIPO_TAG and two-decimal VALOR that itens() shows for the stored row, joined by a blank.
    const char* guardado;  // TIPO_TAG and VALOR stored
    // The XML element the item is expected to appear under.
    const char* elemento;
};
void PrintTo(const CasoNegativo& c, std::ostream* os) { *os << c.nome; }
struct ConciliacaoNegativo : EscritorConciliacao, ::testing::WithParamInterface<CasoNegativo> {};

TEST_P(ConciliacaoNegativo, ItemVaiParaOPar) {
    const CasoNegativo& c = GetParam();
    bancaria({.conta = "1001-5", .contaXml = "55001"});
    escolhe("1001-5");
    // Zero balances on both sides leave the single item as the only thing the run handles.
    concilia({{"1001-5", 0, "0"}, {"1001-5", 5, "0"}});
    conciliaRezere({{"1001-5", c.grupo, Date{2013, 3, 20}, "9", "ITEM", c.credi, c.debit}});
    ASSERT_TRUE(gera());
    // The item's description is "DOC N.º 9 - ITEM" from its cheque number and name; the expected
    // string is guardado followed by that description.
    EXPECT_EQ(itens("1001-5"), std::vector<std::string>{std::string(c.guardado) + " DOC N.º 9 - ITEM"});
    const std::string t = textoSalvo(arquivo());
    EXPECT_NE(t.find(std::string("<") + c.elemento + ">"), std::string::npos) << t;
    EXPECT_EQ(testsupport::xsdProblemsOfFile(arquivo(), esquema()), "");
}

// Groups 1, 2, 3 and 4 become kinds 1, 2, 4 and 3. When credit minus debit runs against the
// group's sign, the item moves to the other kind of its pair, {1, 2} or {3, 4}, and keeps a
// positive value. For example, group 1 with debit 10 is stored as "2 10.00". A zero amount stays
// in its group's kind.
INSTANTIATE_TEST_SUITE_P(
    Tabela, ConciliacaoNegativo,
    ::testing::Values(CasoNegativo{"CreditoContabil", 1, "10", "0", "1 10.00", "ValoresCredContabNaoBanco"},
                      CasoNegativo{"CreditoContabilNegativo", 1, "0", "10", "2 10.00", "ValoresDebContabNaoBanco"},
                      CasoNegativo{"DebitoContabil", 2, "0", "4.5", "2 4.50", "ValoresDebContabNaoBanco"},
                      CasoNegativo{"DebitoContabilNegativo", 2, "4.5", "0", "1 4.50", "ValoresCredContabNaoBanco"},
                      CasoNegativo{"DebitoBanco", 3, "0", "2", "4 2.00", "ValoresDebBancoNaoContab"},
                      CasoNegativo{"DebitoBancoNegativo", 3, "2", "0", "3 2.00", "ValoresCredBancoNaoContab"},
                      CasoNegativo{"CreditoBanco", 4, "1", "0", "3 1.00", "ValoresCredBancoNaoContab"},
                      CasoNegativo{"CreditoBancoNegativo", 4, "0", "1", "4 1.00", "ValoresDebBancoNaoContab"},
                      CasoNegativo{"Zero", 1, "0", "0", "1 0.00", "ValoresCredContabNaoBanco"}),
    [](const auto& info) { return std::string(info.param.nome); });

// The bank identification taken from the account's codes.
struct CasoDesdobro {
    // The case name, which gtest shows through the PrintTo below.
    const char* nome;
    // The DESCON account to insert; the cases leave fields null so that the writer fills them from
    // conta and agencia.
    EscritorConciliacao::Banco banco;
    // Stored columns joined by "/", with "-" for a NULL column.
    const char* guardado;  // BANCO/CONTA_XML/DV/AGENCIA_XML/DV
    // The single expected error line; an empty text expects none.
    const char* erro;      // empty: none
};
void PrintTo(const CasoDesdobro& c, std::ostream* os) { *os << c.nome; }
struct ConciliacaoDesdobro : EscritorConciliacao, ::testing::WithParamInterface<CasoDesdobro> {};

TEST_P(ConciliacaoDesdobro, ContaEAgencia) {
    const CasoDesdobro& c = GetParam();
    bancaria(c.banco);
    escolhe(c.banco.conta);
    concilia({{c.banco.conta, 0, "0"}, {c.banco.conta, 5, "0"}});
    conciliaRezere({});
    ASSERT_TRUE(gera());
    const auto r = db().select("SELECT BANCO, CONTA_XML, DV_CONTA_XML, AGENCIA_XML, DV_AGENCIA_XML FROM ADP_CONCILIA");
    // Exactly one ADP_CONCILIA row is expected, since each case inserts and chooses a single
    // account.
    ASSERT_EQ(r.rows.size(), 1u);
    std::string s;
    // Joins the stored columns with "/" and shows a NULL column as "-", in the order of guardado.
    for (const auto& v : r.rows[0]) s += (s.empty() ? "" : "/") + (v.isNull() ? std::string("-") : v.asString());
    EXPECT_EQ(s, c.guardado);
    if (*c.erro) EXPECT_EQ(erros(), std::vector<std::string>{c.erro});
    else EXPECT_TRUE(erros().empty()) << ::testing::PrintToString(erros());
    EXPECT_EQ(testsupport::xsdProblemsOfFile(arquivo(), esquema()), "");
}

// A null BANCO is stored as "001". Bank "999" is kept as given but logs the error line. When
// contaXml and agenciaXml are given, they pass through unchanged, and a missing check digit stays
// NULL.
INSTANTIATE_TEST_SUITE_P(
    Tabela, ConciliacaoDesdobro,
    ::testing::Values(
        CasoDesdobro{"ContaComDigito", {.conta = "12345-6", .agencia = "12345"}, "001/12345/6/01234/0", ""},
        CasoDesdobro{"ContaTerminadaEmLetra", {.conta = "5678x", .agencia = "123456"}, "001/5678/X/01234/6", ""},
        CasoDesdobro{"ContaXmlSemDigito", {.conta = "9", .contaXml = "44001", .agenciaXml = "0311", .dvAgencia = "0"},
                     "001/44001/-/0311/0", ""},
        CasoDesdobro{"AgenciaXmlSemDigito", {.conta = "9", .contaXml = "44001", .dvConta = "3", .agenciaXml = "0311"},
                     "001/44001/3/0311/-", ""},
        CasoDesdobro{"BancoVazio", {.conta = "77-1", .banco = nullptr, .agencia = "0270-1"}, "001/77/1/00270/0", ""},
        CasoDesdobro{"BancoRecusado", {.conta = "77-1", .banco = "999", .agencia = "0270"}, "999/77/1/00270/0",
                     "ERRO: MÓDULO CONTAS - CONTA CORRENTE - 77-1 BANCO INVÁLIDO->999"}),
    [](const auto& info) { return std::string(info.param.nome); });

// A refused bank keeps the account 'S' and ends the run's entry in ESTADO_DADOS_INCORRETOS, while
// the month's ADP_CONCILIA row remains.
TEST_F(EscritorConciliacao, BancoRecusadoNaoMarca) {
    bancaria({.conta = "77-1", .banco = "999"});
    escolhe("77-1");
    concilia({{"77-1", 0, "0"}, {"77-1", 5, "0"}});
    conciliaRezere({});
    ASSERT_TRUE(gera());
    EXPECT_EQ(sit("77-1"), "S");
    EXPECT_EQ(g->lstArqs()[1].estado, ESTADO_DADOS_INCORRETOS);
    // The rows of the run stand.
    EXPECT_EQ(linhas("ADP_CONCILIA"), 1);
}

// A March account already 'E' turns the run into a complement. The COMPLEMENTO file is written
// instead of the regular one, and it holds only the accounts still 'S'.
TEST_F(EscritorConciliacao, ComplementoRelataSoAsEscolhidas) {
    bancaria({.conta = "1001-5", .contaXml = "55001"});
    bancaria({.conta = "1002-3", .contaXml = "55002"});
    escolhe("1001-5", "03", "E");
    escolhe("1002-3");
    concilia({{"1001-5", 0, "1"}, {"1001-5", 5, "1"}, {"1002-3", 0, "2"}, {"1002-3", 5, "2"}});
    conciliaRezere({});
    ASSERT_TRUE(gera());
    const fs::path f = arquivo("REZERE_CONCILIACAO_COMPLEMENTO_2013_03_ENT_1.XML");
    ASSERT_TRUE(fs::exists(f));
    EXPECT_FALSE(fs::exists(arquivo()));
    const std::string t = textoSalvo(f);
    EXPECT_EQ(entre(t, "gen:TipoDocumento"), "Complemento de Conciliações Bancárias");
    EXPECT_EQ(conta(t, "<Conciliacao>"), 1u);
    EXPECT_EQ(entre(t, "gen:ContaCorrente"), "55002");
    EXPECT_EQ(g->lstArqs()[0].nome, "Complemento de Conciliação Bancária");
    EXPECT_EQ(sit("1002-3"), "E");
}

// An 'E' choice of entity 2 does not make entity 1's run a complement, so the regular file is
// written.
TEST_F(EscritorConciliacao, EnviadaDeOutraEntidadeNaoFazComplemento) {
    bancaria({.conta = "1001-5", .contaXml = "55001"});
    bancaria({.conta = "2001-1", .empresa = 2, .contaXml = "56001"});
    escolhe("2001-1", "03", "E");
    escolhe("1001-5");
    concilia({{"1001-5", 0, "1"}, {"1001-5", 5, "1"}, {"2001-1", 0, "1"}, {"2001-1", 5, "1"}});
    conciliaRezere({});
    ASSERT_TRUE(gera());
    EXPECT_TRUE(fs::exists(arquivo()));
}

// With ADP_TIPOBALANC 'G' and every entity set to code 10, the run for code 10 covers entities 1
// and 2. Entity 3, added later with code 30, stays out of the file and keeps its 'S'.
TEST_F(EscritorConciliacao, EscopoDeGrupoJuntaAsEntidadesDoCodigo) {
    db().execute("UPDATE CADCLI SET ADP_TIPOBALANC = 'G'");
    db().execute("UPDATE TABEMPRESA SET CODREZERE = 10");
    empresa(3, 30);
    bancaria({.conta = "1001-5", .contaXml = "55001"});
    bancaria({.conta = "2001-1", .empresa = 2, .contaXml = "56001"});
    bancaria({.conta = "3001-1", .empresa = 3, .contaXml = "57001"});
    for (const char* c : {"1001-5", "2001-1", "3001-1"}) escolhe(c);
    concilia({{"1001-5", 0, "1"}, {"1001-5", 5, "1"}, {"2001-1", 0, "2"}, {"2001-1", 5, "2"}, {"3001-1", 0, "3"},
              {"3001-1", 5, "3"}});
    conciliaRezere({});
    ASSERT_TRUE(gera());
    const std::string t = textoSalvo(arquivo());
    EXPECT_EQ(conta(t, "<Conciliacao>"), 2u);
    EXPECT_EQ(t.find("57001"), std::string::npos);
    EXPECT_EQ(sit("2001-1"), "E");
    EXPECT_EQ(sit("3001-1"), "S");
}

// The item's date, 2014-01-02, falls after the 2013 exercise. The error names the account as
// CONTA_XML-DV, "55001-7". The item is still written with its date, and the account is not marked.
TEST_F(EscritorConciliacao, ItemDepoisDoExercicioEGravadoComErro) {
    bancaria({.conta = "1001-5", .contaXml = "55001", .dvConta = "7"});
    escolhe("1001-5");
    concilia({{"1001-5", 0, "0"}, {"1001-5", 5, "10"}});
    conciliaRezere({{"1001-5", 1, Date{2014, 1, 2}, "1", "DEPOSITO", "10", "0"}});
    ASSERT_TRUE(gera());
    EXPECT_EQ(erros(), std::vector<std::string>{"Erro: A data de lançamento não pode ser superior ao exercício "
                                                "(Conta: 55001-7)"});
    EXPECT_NE(textoSalvo(arquivo()).find("<Data>2014-01-02</Data>"), std::string::npos);
    EXPECT_EQ(sit("1001-5"), "S");
}

// CONCILIA returns nothing for the chosen account, so the March row already stored with balances
// of 5 is what the file reports, instead of a negative declaration.
TEST_F(EscritorConciliacao, ContaQueOProcedimentoNaoConheceMostraLinhasAnteriores) {
    bancaria({.conta = "1001-5", .contaXml = "55001"});
    escolhe("1001-5");
    concilia({});
    conciliaRezere({});
    db().execute("INSERT INTO ADP_CONCILIA (CONTA_ZORV, EXERC, MES, BANCO, CONTA_XML, AGENCIA_XML, SALDO_BANCO, "
                 "SALDO_CONTABIL) VALUES ('1001-5', '2013', '03', '001', '55001', '00270', 5, 5)");
    ASSERT_TRUE(gera());
    const std::string t = textoSalvo(arquivo());
    EXPECT_EQ(entre(t, "SaldoBanco"), "5.00");
    EXPECT_EQ(t.find("DeclaracaoNegativa"), std::string::npos);
    EXPECT_EQ(testsupport::xsdProblemsOfFile(arquivo(), esquema()), "");
}

// ---- failures ---------------------------------------------------------------------------------

struct ConciliacaoFalhas : EscritorConciliacao {
    // The account balances: 10 + 4 - 4 = 10 against a book balance of 10. It has two items, one
    // book credit and one book debit of 4.
    void SetUp() override {
        EscritorConciliacao::SetUp();
        bancaria({.conta = "1001-5", .contaXml = "55001"});
        escolhe("1001-5");
        concilia({{"1001-5", 0, "10"}, {"1001-5", 5, "10"}});
        conciliaRezere({{"1001-5", 1, Date{2013, 3, 30}, "1", "DEPOSITO", "4", "0"},
                        {"1001-5", 2, Date{2013, 3, 30}, "2", "CHEQUE", "0", "4"}});
        // An earlier run's rows and file.
        db().execute("INSERT INTO ADP_CONCILIA (CONTA_ZORV, EXERC, MES, BANCO) VALUES ('1001-5', '2013', '03', '001')");
        // The earlier run left one type 1 item of 99 with no description, and the file holds the
        // text "anterior". A failed run is judged against both.
        db().execute("INSERT INTO ADP_CONCILIAMOV (CODMOV, CONTA_ZORV, EXERC, MES, TIPO_TAG, VALOR) "
                     "VALUES (0, '1001-5', '2013', '03', 1, 99)");
        testsupport::writeFile(arquivo(), "anterior");
    }
    // `novas`: the month's rows were replaced whole before the stop.
    void intacto(bool novas = false) {
        // Whatever happens, the previous file keeps its content, the account stays 'S' and
        // unlocked, and neither the transaction object nor the connection stays open.
        EXPECT_EQ(testsupport::readFile(arquivo()), "anterior");
        // novas means the failure came after the month's rows were committed, so the run's two new
        // items replace the old item of 99.
        if (novas)
            EXPECT_EQ(itens("1001-5"),
                      (std::vector<std::string>{"1 4.00 DOC N.º 1 - DEPOSITO", "2 4.00 DOC N.º 2 - CHEQUE"}));
        else
            EXPECT_EQ(itens("1001-5"), std::vector<std::string>{"1 99.00 "});
        EXPECT_EQ(sit("1001-5"), "S");
        EXPECT_TRUE(trava("1001-5").isNull());
        EXPECT_FALSE(TRANSACAO.active());
        EXPECT_FALSE(inst.dm().Conexao.database().inTransaction());
    }
};

// The trigger refuses the type 2 item in the middle of the inserts. The month's rows roll back,
// leaving the old 99 item, the file is not written, and gera returns false with the generic
// message in both the memo and the prompt.
TEST_F(ConciliacaoFalhas, ErroAoGravarAsLinhasDesfazTudoESemArquivo) {
    db().execute("CREATE EXCEPTION E_RECUSA 'recusada'");
    db().execute("CREATE TRIGGER RECUSA FOR ADP_CONCILIAMOV BEFORE INSERT AS BEGIN IF (NEW.TIPO_TAG = 2) THEN "
                 "EXCEPTION E_RECUSA; END");
    EXPECT_FALSE(gera());
    intacto();
    EXPECT_EQ(erros(), std::vector<std::string>{"Erro ao Gerar o XML!!!!"});
    EXPECT_EQ(prompts.last().text, "Erro ao Gerar o XML!!!!");
}

// Without CONCILIA, the database's own message reaches the memo as one line starting "ERRO: " and
// naming the procedure, and gera returns false.
TEST_F(ConciliacaoFalhas, SemOsProcedimentosAMensagemDaBaseESemArquivo) {
    db().execute("DROP PROCEDURE CONCILIA");
    EXPECT_FALSE(gera());
    intacto();
    ASSERT_EQ(erros().size(), 1u);
    EXPECT_EQ(erros()[0].rfind("ERRO: ", 0), 0u);
    EXPECT_NE(erros()[0].find("CONCILIA"), std::string::npos) << erros()[0];
}

// What the output folder holds, hidden names included.
std::vector<std::string> conteudo(const fs::path& pasta) {
    // directory_iterator lists every entry except "." and "..", so a leftover temporary file with
    // a hidden name would also show up in the comparison.
    std::vector<std::string> r;
    for (const auto& e : fs::directory_iterator(pasta)) r.push_back(e.path().filename().string());
    std::sort(r.begin(), r.end());
    return r;
}

// The file and the marks stand or fall together: a file that cannot be
// saved or put in place leaves the accounts chosen and unlocked (the month's
// rows, committed before, stand), and the previous file as it was.
TEST_F(ConciliacaoFalhas, ArquivoQueNaoSeGravaNaoMarcaAsContas) {
    {
        SCOPED_TRACE("the file's name held by a folder");
        // A folder holding a file now takes the file's name. The writer throws filesystem_error
        // and shows MSG_COLETOR, and the folder and its content stay as they were.
        fs::remove(arquivo());
        fs::create_directory(arquivo());
        testsupport::writeFile(arquivo() / "dentro", "x");
        EXPECT_THROW(gera(), std::filesystem::filesystem_error);
        EXPECT_EQ(prompts.last().text, TGeracaoMensal::MSG_COLETOR);
        EXPECT_EQ(testsupport::readFile(arquivo() / "dentro"), "x");
        EXPECT_EQ(sit("1001-5"), "S");
        EXPECT_TRUE(trava("1001-5").isNull());
        EXPECT_FALSE(TRANSACAO.active());
        EXPECT_FALSE(inst.dm().Conexao.database().inTransaction());
        // The output folder holds only that name, so no temporary file is left beside it.
        EXPECT_EQ(conteudo(saida.path()), std::vector<std::string>{arquivo().filename().string()});
        // Puts the previous file back so that the second case starts from the seeded state.
        fs::remove_all(arquivo());
        testsupport::writeFile(arquivo(), "anterior");
    }
    {
        SCOPED_TRACE("a folder that takes no file");
        prompts.shown.clear();
        // A folder that refuses new files. Where the file system cannot make one, the case is
        // skipped instead of failing.
        const testsupport::PastaImutavel imutavel(saida.str());
        if (!imutavel) GTEST_SKIP() << "the file system takes no immutable folders";
        EXPECT_THROW(gera(), std::filesystem::filesystem_error);
        EXPECT_EQ(prompts.last().text, TGeracaoMensal::MSG_COLETOR);
        // The rows were committed before the file step, so the new items stand while the file and
        // the marks do not.
        intacto(true);
    }
    EXPECT_EQ(conteudo(saida.path()), std::vector<std::string>{arquivo().filename().string()});
}

// A commit of the marks that fails takes the new file back: the previous one
// returns, or none stays when there was none.
TEST_F(ConciliacaoFalhas, MarcasQueNaoSeGravamDesfazemOArquivo) {
    // On the writer's own connection, which caches its database triggers.
    plat::Database& conexao = inst.dm().Conexao.database();
    // The commit trigger refuses any commit while some choice is 'E', so the run's commit of its
    // marks fails after its file has been written.
    conexao.execute("CREATE EXCEPTION E_SEM_COMMIT 'commit recusado'");
    conexao.execute(
        "CREATE TRIGGER SEM_COMMIT ON TRANSACTION COMMIT AS BEGIN IF (EXISTS (SELECT 1 FROM "
        "DESCON_CONCILIA WHERE SIT = 'E')) THEN EXCEPTION E_SEM_COMMIT; END");
    // First with a previous file present and then with none. Memo and prompts are cleared so that
    // each pass checks only its own messages.
    for (bool anterior : {true, false}) {
        SCOPED_TRACE(anterior ? "with a previous file" : "without one");
        g->Memo1.Clear();
        prompts.shown.clear();
        if (!anterior) fs::remove(arquivo());
        EXPECT_FALSE(gera());
        EXPECT_EQ(erros(), std::vector<std::string>{"Erro ao Gerar o XML!!!!"});
        EXPECT_EQ(prompts.last().text, "Erro ao Gerar o XML!!!!");
        EXPECT_EQ(g->lstArqs().back().estado, ESTADO_DADOS_INCORRETOS);
        if (anterior) {
            intacto(true);
            EXPECT_EQ(conteudo(saida.path()), std::vector<std::string>{arquivo().filename().string()});
        } else {
            // Without a previous file, the folder is empty again: the new file is removed, and not
            // left behind.
            EXPECT_EQ(conteudo(saida.path()), std::vector<std::string>{});
            EXPECT_EQ(sit("1001-5"), "S");
            EXPECT_TRUE(trava("1001-5").isNull());
            EXPECT_FALSE(TRANSACAO.active());
        }
    }

    // Once the commit goes through, the new file replaces the previous one
    // and nothing else is left in the folder.
    testsupport::writeFile(arquivo(), "anterior");
    // Once the trigger is dropped, the same run commits: the account turns 'E', the file replaces
    // "anterior", and only that one name remains in the folder.
    conexao.execute("DROP TRIGGER SEM_COMMIT");
    g->Memo1.Clear();
    ASSERT_TRUE(gera());
    EXPECT_TRUE(erros().empty()) << ::testing::PrintToString(erros());
    EXPECT_EQ(sit("1001-5"), "E");
    EXPECT_NE(testsupport::readFile(arquivo()), "anterior");
    EXPECT_EQ(conteudo(saida.path()), std::vector<std::string>{arquivo().filename().string()});
}

TEST_F(ConciliacaoFalhas, CancelarEmQualquerPontoNaoDeixaTransacaoNemArquivo) {
    // Count the polls of a whole run first.
    int total = 0;
    {
        testsupport::TempDir outra;
        // The counting run writes into another folder, so the "anterior" file stays in place; the
        // directory is set back right after.
        const std::string dir = TGeracaoMensal::DIRETORIO_XML;
        TGeracaoMensal::DIRETORIO_XML = outra.str() + "/";
        ScriptedProgress contagem;
        TGeracaoMensal g2(inst.dm(), nullptr, nullptr, &contagem);
        g2.Mes = 3;
        g2.Ano = "2013";
        // The step must succeed on its own for the poll count to mean a whole run.
        ASSERT_TRUE(g2.Conciliacao("31.03.2013"));
        total = contagem.polls;
        TGeracaoMensal::DIRETORIO_XML = dir;
        // Back to the earlier run's state.
        db().execute("DELETE FROM ADP_CONCILIAMOV");
        db().execute("DELETE FROM ADP_CONCILIA");
        db().execute("INSERT INTO ADP_CONCILIA (CONTA_ZORV, EXERC, MES, BANCO) VALUES ('1001-5', '2013', '03', '001')");
        db().execute("INSERT INTO ADP_CONCILIAMOV (CODMOV, CONTA_ZORV, EXERC, MES, TIPO_TAG, VALOR) "
                     "VALUES (0, '1001-5', '2013', '03', 1, 99)");
        db().execute("UPDATE DESCON_CONCILIA SET SIT = 'S'");
        db().execute("UPDATE DESCON SET TRAVA_CONCILIA = NULL");
    }
    // Polls: before the accounts, per account (2), per item (2) - then the
    // month's rows are committed - before the document's accounts, per bank
    // account and per item (2).
    ASSERT_EQ(total, 9);
    // Cancels at each poll in turn. Each cancel must throw SilentAbort without showing any prompt.
    for (int k = 1; k <= total; ++k) {
        SCOPED_TRACE("cancel at poll " + std::to_string(k));
        ScriptedProgress p;
        p.cancelAt = {k};
        TGeracaoMensal g3(inst.dm(), nullptr, nullptr, &p);
        g3.Mes = 3;
        g3.Ano = "2013";
        EXPECT_THROW(g3.Conciliacao("31.03.2013"), plat::SilentAbort);
        // Polls 1 to 5 come before the month's rows are committed, so only a cancel at poll 6 to 9
        // finds the new items in place.
        intacto(k > 5);
        EXPECT_EQ(prompts.shown.size(), 0u);
    }
}

// ---- through the run ---------------------------------------------------------------------------

struct ExecucaoConciliacao : EscritorConciliacao {
    // Sets up the whole run: the municipal registration, a REZERE.INI whose section carries that
    // name and points DIR2013 at the output folder, a DESDIS row and CONSIDERA_ANOANT 'N'. Only
    // the fourth document, the reconciliation, is ticked.
    void SetUp() override {
        EscritorConciliacao::SetUp();
        CGC_MUNICIPIO = "12.345.678/0001-90";
        testsupport::writeFile(inst.dir() / "REZERE.INI",
                               std::string("[") + CGC_MUNICIPIO + "]\r\nDIR2013=" + saida.str() +
                                   "/\r\nSIAFI_CODIGO=SAO PAULO DO TESTE - SP       7107\r\n");
        db().execute("INSERT INTO DESDIS (FICHA, EMPRESA, DOTAC, EXTRA) VALUES (10, 1, 0, 'N')");
        db().execute("UPDATE CADCLI SET CONSIDERA_ANOANT = 'N'");
        g->Documentos = {false, false, false, true};
        bancaria({.conta = "1001-5", .contaXml = "55001", .saldoInicial = "10", .saldoBanco = "10"});
        escolhe("1001-5");
        lancamento(1, "1001-5", Date{2013, 3, 29}, "5", "0", "DEPOSITO");
    }
    void TearDown() override {
        // The registration is cleared after each test so that it does not carry over into later
        // tests.
        CGC_MUNICIPIO.clear();
        EscritorConciliacao::TearDown();
    }
};

// Through the button, the step shows MSG_SUCESSO, writes the file, marks the account and records
// one DESCRITOR row for March of type CONCILIA.
TEST_F(ExecucaoConciliacao, OPassoDaExecucaoGeraERegistraOMes) {
    g->btngerarClick();
    EXPECT_EQ(prompts.last().text, TGeracaoMensal::MSG_SUCESSO);
    ASSERT_TRUE(fs::exists(arquivo()));
    EXPECT_EQ(sit("1001-5"), "E");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DESCRITOR WHERE MES = '03' AND TIPO = 'CONCILIA'").asInt(), 1);
}

// A cancel asked for once the reconciliation has begun.
struct CancelaNaConciliacao : plat::Progress {
    // comecou turns true once the reconciliation's progress text appears. pedido then latches, so
    // every later poll asks to cancel.
    bool pedido = false, comecou = false;
    void setText(const std::string& t) override {
        if (t == "Conciliações Bancárias Mensais") comecou = true;
    }
    // The assignment returns the latched value, so the first poll after the text appears already
    // cancels.
    bool cancelRequested() override { return pedido = pedido || comecou; }
    // Resets both flags. The test then reads pedido as false to confirm that the run cleared the
    // cancel on its way out.
    void clearCancel() override { pedido = comecou = false; }
};

// A cancel after the reconciliation begins leaves no file, no open transaction, no ADP_CONCILIA
// row, no DESCRITOR row and no mark.
TEST_F(ExecucaoConciliacao, CancelarNoPassoTerminaSemArquivoNemTransacao) {
    CancelaNaConciliacao cancela;
    TGeracaoMensal g2(inst.dm(), nullptr, nullptr, &cancela);
    g2.Mes = 3;
    g2.TipoPacote = 0;
    g2.Documentos = {false, false, false, true};
    // The silent abort leaves the run: the run is back to idle on the way.
    EXPECT_THROW(g2.btngerarClick(), plat::SilentAbort);
    EXPECT_FALSE(fs::exists(arquivo()));
    EXPECT_FALSE(TRANSACAO.active());
    EXPECT_FALSE(inst.dm().Conexao.database().inTransaction());
    EXPECT_FALSE(cancela.pedido);
    EXPECT_EQ(sit("1001-5"), "S");
    EXPECT_EQ(linhas("ADP_CONCILIA"), 0);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DESCRITOR").asInt(), 0);
}


// ---- account codes as the database compares them ------------------------------------------------

// The accounts of the month, their balances, items and marks as the
// writer's own statements give them when run as written, one per account,
// on the same rows; against what the run stored: "CONTA|bank|books|items|SIT".
struct ConciliacaoCodigos : EscritorConciliacao {
    // Quotes without doubling, which is enough for the codes these tests use.
    static std::string lit(const std::string& s) { return "'" + s + "'"; }
    std::vector<std::string> peloMotor() {
        std::vector<std::string> r;
        // The scope is fixed to entity 1, the entity of every account in these tests.
        const std::string escopo = "AND B.EMPRESA = '1' ";
        // Lists the chosen March accounts the way the procedure's codes join DESCON and
        // DESCON_CONCILIA, so a trailing blank or a case-insensitive column decides the match.
        const auto contas = db().select(
            "SELECT DISTINCT A.CONTA FROM CONCILIA('31.03.2013') A INNER JOIN DESCON B ON B.CONTA = A.CONTA "
            "INNER JOIN TABEMPRESA C ON C.EMPRESA = B.EMPRESA INNER JOIN DESCON_CONCILIA D ON D.CONTA = A.CONTA "
            "WHERE B.BALCO NOT LIKE '3111%' " + escopo + "AND D.SIT = 'S' AND D.MES = '03' ORDER BY 1 ");
        // Balances per account and group, cast to two decimals, only for groups 0 and 5.
        const auto saldos = db().select(
            "SELECT DISTINCT A.CONTA, A.GRUPO, cast(SUM(A.SALDO) as numeric(14,2)) AS SALDO FROM "
            "CONCILIA('31.03.2013') A INNER JOIN DESCON B ON B.CONTA = A.CONTA INNER JOIN TABEMPRESA C ON "
            "C.EMPRESA = B.EMPRESA WHERE B.BALCO NOT LIKE '3111%' " + escopo +
            "AND A.grupo IN (0,5) GROUP BY A.CONTA, A.GRUPO ");
        for (const auto& c : contas.rows) {
            const std::string conta = c[0].asString();
            // An account without a group row shows "0.00" on that side.
            std::string banco = "0.00", livro = "0.00";
            for (const auto& s : saldos.rows)
                if (s[0].asString() == conta) (s[1].asInt() == 0 ? banco : livro) = s[2].asMoney().toString(2);
            // Counts the distinct groups of the grouping columns, so rows that would merge into
            // one item count once.
            const int64_t itens =
                db().scalar("SELECT COUNT(*) FROM (SELECT A.CONTA FROM CONCILIA_REZERE('31.03.2013') A INNER JOIN "
                            "DESCON B ON B.CONTA = A.CONTA WHERE B.BALCO NOT LIKE '3111%' AND A.grupo NOT IN (0,5) "
                            "AND A.CONTA = " + lit(conta) + " GROUP BY A.CONTA, A.GRUPO, A.NOME, A.NOMEGRUPO, A.DTLAN, "
                            "a.cheqn, A.ORDPG, A.NTRANSF)")
                    .asInt();
            // MAX folds into one value however many choice rows match the code as the column
            // compares it.
            const plat::Value s = db().scalar("SELECT MAX(SIT) FROM DESCON_CONCILIA WHERE CONTA = " + lit(conta) +
                                              " AND MES = '03'");
            // For example, "123|100.00|100.00|2|S": the code, bank balance, book balance, item
            // count and mark.
            r.push_back(conta + "|" + banco + "|" + livro + "|" + std::to_string(itens) + "|" + s.asString());
        }
        return r;
    }
    std::vector<std::string> guardado() {
        std::vector<std::string> r;
        // Reads the stored side in the same shape: each ADP_CONCILIA row with its item count and
        // its March mark.
        for (const auto& l : db().select("SELECT A.CONTA_ZORV, A.SALDO_BANCO, A.SALDO_CONTABIL, (SELECT COUNT(*) FROM "
                                         "ADP_CONCILIAMOV M WHERE M.CONTA_ZORV = A.CONTA_ZORV), (SELECT MAX(D.SIT) "
                                         "FROM DESCON_CONCILIA D WHERE D.CONTA = A.CONTA_ZORV AND D.MES = '03') FROM "
                                         "ADP_CONCILIA A ORDER BY 1")
                                 .rows)
            r.push_back(l[0].asString() + "|" + l[1].asMoney().toString(2) + "|" + l[2].asMoney().toString(2) + "|" +
                        l[3].asString() + "|" + l[4].asString());
        return r;
    }
    // Two accounts whose codes differ by a leading blank, each balanced.
    void duasContas() {
        // Two accounts whose codes differ only by a leading blank, each with its own XML number,
        // so the file tells them apart.
        bancaria({.conta = "123", .contaXml = "55001", .dvConta = "1"});
        bancaria({.conta = " 123", .contaXml = "55002", .dvConta = "2"});
        // "123" balances as 100 + 3 = 100 + 3, with a book credit and a bank credit of 3. " 123"
        // balances as 40 - 2 = 40 - 2.
        concilia({{"123", 0, "100"}, {"123", 5, "100"}, {" 123", 0, "40"}, {" 123", 5, "40"}});
        conciliaRezere({{"123", 1, Date{2013, 3, 30}, "1", "DEPOSITO", "3", "0"},
                        {"123", 4, Date{2013, 3, 30}, "2", "JUROS", "3", "0"},
                        {" 123", 2, Date{2013, 3, 30}, "3", "CHEQUE", "0", "2"},
                        {" 123", 3, Date{2013, 3, 31}, "4", "TARIFA", "0", "2"}});
    }
};

TEST_F(ConciliacaoCodigos, BrancoNoInicioEOutraContaAmbasEscolhidas) {
    duasContas();
    escolhe("123");
    escolhe(" 123");
    // " 123" sorts first because a blank orders before "1".
    EXPECT_EQ(peloMotor(), (std::vector<std::string>{" 123|40.00|40.00|2|S", "123|100.00|100.00|2|S"}));
    ASSERT_TRUE(gera());
    EXPECT_TRUE(erros().empty()) << ::testing::PrintToString(erros());
    EXPECT_EQ(guardado(), (std::vector<std::string>{" 123|40.00|40.00|2|E", "123|100.00|100.00|2|E"}));
    const std::string t = textoSalvo(arquivo());
    EXPECT_EQ(conta(t, "<Conciliacao>"), 2u);
    EXPECT_NE(t.find("<gen:ContaCorrente>55002</gen:ContaCorrente>"), std::string::npos);
    EXPECT_EQ(entre(t, "SaldoBanco", t.find("55002")), "40.00");
    EXPECT_EQ(entre(t, "SaldoBanco", t.find("55001")), "100.00");
    EXPECT_EQ(testsupport::xsdProblemsOfFile(arquivo(), esquema()), "");
}

// Only " 123" is chosen, so only it is stored, marked and locked, while "123" keeps no lock.
TEST_F(ConciliacaoCodigos, SoAContaComBrancoNoInicioEscolhida) {
    duasContas();
    escolhe(" 123");
    const std::vector<std::string> antes = peloMotor();
    EXPECT_EQ(antes, std::vector<std::string>{" 123|40.00|40.00|2|S"});
    ASSERT_TRUE(gera());
    EXPECT_TRUE(erros().empty()) << ::testing::PrintToString(erros());
    EXPECT_EQ(guardado(), std::vector<std::string>{" 123|40.00|40.00|2|E"});
    EXPECT_EQ(sit(" 123"), "E");
    EXPECT_EQ(trava(" 123"), plat::Value(Date{2013, 3, 31}));
    EXPECT_TRUE(trava("123").isNull());
    const std::string t = textoSalvo(arquivo());
    EXPECT_EQ(conta(t, "<Conciliacao>"), 1u);
    EXPECT_EQ(entre(t, "SaldoBanco"), "40.00");
    EXPECT_EQ(entre(t, "SaldoContabil"), "40.00");
}

// The procedure gives the code with a trailing blank: the same account.
TEST_F(ConciliacaoCodigos, BrancoNoFimEAMesmaConta) {
    // DESCON holds "123" while the procedures return "123 ". The comparison pads trailing blanks,
    // so the rows still join the account.
    bancaria({.conta = "123", .contaXml = "55001", .dvConta = "1"});
    escolhe("123");
    concilia({{"123 ", 0, "70"}, {"123 ", 5, "75"}});
    conciliaRezere({{"123 ", 1, Date{2013, 3, 30}, "1", "DEPOSITO", "5", "0"}});
    const std::vector<std::string> motor = peloMotor();
    ASSERT_EQ(motor, std::vector<std::string>{"123 |70.00|75.00|1|S"});
    ASSERT_TRUE(gera());
    EXPECT_TRUE(erros().empty()) << ::testing::PrintToString(erros());
    // The stored code keeps the procedure's trailing blank, while the mark and the lock land on
    // DESCON's "123".
    EXPECT_EQ(guardado(), std::vector<std::string>{"123 |70.00|75.00|1|E"});
    EXPECT_EQ(sit("123"), "E");
    EXPECT_EQ(trava("123"), plat::Value(Date{2013, 3, 31}));
}

// Account codes kept in columns compared without case or accents: the
// choice is the account's whatever its case.
TEST_F(ConciliacaoCodigos, CodigosSemCaixa) {
    // The domain's WIN_PTBR collation compares the code columns without case or accents.
    db().execute("CREATE DOMAIN D_CONTA_CI AS VARCHAR(12) CHARACTER SET WIN1252 COLLATE WIN_PTBR");
    struct Coluna {
        // When the column is part of the primary key, the key is dropped before the type change
        // and built again after it; a null chave means no key holds the code.
        const char *tabela, *coluna, *chave;  // the primary key's columns, when it holds the code
    };
    for (const Coluna& c : {Coluna{"DESCON", "CONTA", "CONTA"}, Coluna{"DESCON_CONCILIA", "CONTA", "CONTA, MES"},
                            Coluna{"ADP_CONCILIA", "CONTA_ZORV", "CONTA_ZORV, EXERC, MES"},
                            Coluna{"ADP_CONCILIAMOV", "CONTA_ZORV", nullptr}}) {
        const std::string t = c.tabela;
        if (c.chave) db().execute("ALTER TABLE " + t + " DROP CONSTRAINT PK_" + t);
        db().execute("ALTER TABLE " + t + " ALTER " + c.coluna + " TYPE D_CONTA_CI");
        if (c.chave) db().execute("ALTER TABLE " + t + " ADD CONSTRAINT PK_" + t + " PRIMARY KEY (" + c.chave + ")");
    }
    bancaria({.conta = "ab-1", .contaXml = "55001", .dvConta = "1"});
    bancaria({.conta = "cd-2", .contaXml = "55002", .dvConta = "2"});
    // "AB-1" chooses "ab-1". "cd-2" is already 'E', so the run writes the complement file.
    escolhe("AB-1");
    escolhe("cd-2", "03", "E");
    concilia({{"ab-1", 0, "10"}, {"ab-1", 5, "10"}, {"cd-2", 0, "1"}, {"cd-2", 5, "1"}});
    conciliaRezere({});
    const std::vector<std::string> motor = peloMotor();
    // Only "ab-1" is listed, with the procedure's and DESCON's spelling.
    ASSERT_EQ(motor, std::vector<std::string>{"ab-1|10.00|10.00|0|S"});
    ASSERT_TRUE(gera());
    EXPECT_TRUE(erros().empty()) << ::testing::PrintToString(erros());
    EXPECT_EQ(guardado(), std::vector<std::string>{"ab-1|10.00|10.00|0|E"});
    // The 'E' of "cd-2" makes this a complement, and it reports just the one account.
    const fs::path f = arquivo("REZERE_CONCILIACAO_COMPLEMENTO_2013_03_ENT_1.XML");
    ASSERT_TRUE(fs::exists(f));
    EXPECT_EQ(conta(textoSalvo(f), "<Conciliacao>"), 1u) << textoSalvo(f);
}

}  // namespace
}  // namespace conciliacao_teste
