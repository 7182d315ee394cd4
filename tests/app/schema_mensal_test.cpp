// The monthly package's tables in db/zorv.sql: the conta-corrente tables with
// their numbering and the filters the generators run on them, the re-send
// marks of the registers, the journal's event code and the contract codes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/database.h"
#include "support/testdb.h"

using namespace plat;
using testsupport::FreshDb;

namespace {

// The 34 conta-corrente kinds, (1) to (35) without (13).
const char* const kTabelasCcr[] = {
    "ADP_CCR_DISPONIBILIDADE",   "ADP_CCR_BANCARIO",         "ADP_CCR_FORNECEDOR",
    "ADP_CCR_IDENTRECEITA",      "ADP_CCR_ARRECRECEITA",     "ADP_CCR_PREVRECORC",
    "ADP_CCR_DOTACAOORC",        "ADP_CCR_ALTERACAODOTACAO", "ADP_CCR_EMISSAOEMPENHO",
    "ADP_CCR_REFORCOEMPENHO",    "ADP_CCR_ANULACAOEMPENHO",  "ADP_CCR_CRODES",
    "ADP_CCR_VENCIMENTOEMPENHO", "ADP_CCR_RPNPROCESSADO",    "ADP_CCR_PAGEMPENHO",
    "ADP_CCR_CANCELRP",          "ADP_CCR_ARRECADACAODIARIA", "ADP_CCR_CONCADIANTAMENTO",
    "ADP_CCR_UTILADIANTAMENTO",  "ADP_CCR_DEVOLADIANTAMENTO", "ADP_CCR_CONCESSAOCONVENIO",
    "ADP_CCR_RECEBCONVENIO",     "ADP_CCR_QUITACAOCONVENIO", "ADP_CCR_CONTRATOS",
    "ADP_CCR_PREEMPENHO",        "ADP_CCR_DOTACAOUTILIZADA", "ADP_CCR_EMPENHOEMITIDO",
    "ADP_CCR_LIQUIDACAOEMPENHO", "ADP_CCR_ORGAORECEBEDOR",   "ADP_CCR_TRANSFPREVIDENC",
    "ADP_CCR_ORGAOCONCESSOR",    "ADP_CCR_CROTRANFIN",       "ADP_CCR_CROTRANPREV",
    "ADP_CCR_ANTECRECEITA",
};

const std::string kComuns =
    "CODIGO, ENTIDADE_ZORV, ENTIDADE_REZERE, MES, EXERC, CONTACONTABIL, SALDOINICIAL, NATINICIAL, "
    "MOVIMENTOCREDITO, MOVIMENTODEBITO, SALDOFINAL, NATFINAL";

Money m(const char* texto) { return Money::parse(texto); }

// A row of the common columns, CODIGO left to the trigger (0, as the
// generators append).
void insere(Database& db, const std::string& tabela, int entidade, const char* mes, const char* exerc,
            const char* conta, Money si, Money cr, Money db_, Money sf, Transaction* tx = nullptr) {
    db.execute("INSERT INTO " + tabela + " (" + kComuns + ") VALUES (0, ?, ?, ?, ?, ?, ?, 'D', ?, ?, ?, 'D')",
               {entidade, entidade * 100, mes, exerc, conta, si, cr, db_, sf}, tx);
}

TEST(SchemaMensalTest, TheThirtyFourContaCorrenteTablesHaveTheCommonColumnsAndTheirIndex) {
    FreshDb fx;
    EXPECT_EQ(fx.db.scalar("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME STARTING WITH 'ADP_CCR_'")
                  .asInt(),
              34);
    for (const char* tabela : kTabelasCcr) {
        SCOPED_TRACE(tabela);
        Statement st = fx.db.prepare("SELECT " + kComuns + " FROM " + tabela);
        const std::vector<Column>& c = st.columns();
        ASSERT_EQ(c.size(), 12u);
        EXPECT_EQ(c[0].type, FieldType::Integer);   // CODIGO
        EXPECT_FALSE(c[0].nullable);
        EXPECT_EQ(c[1].type, FieldType::Integer);   // ENTIDADE_ZORV
        EXPECT_EQ(c[2].type, FieldType::Integer);   // ENTIDADE_REZERE
        EXPECT_EQ(c[3].type, FieldType::Char);      // MES "01".."14"
        EXPECT_EQ(c[3].length, 2);
        EXPECT_EQ(c[4].type, FieldType::Char);      // EXERC
        EXPECT_EQ(c[4].length, 4);
        EXPECT_EQ(c[5].type, FieldType::VarChar);   // CONTACONTABIL
        for (size_t i : {6u, 8u, 9u, 10u}) {
            EXPECT_EQ(c[i].type, FieldType::Numeric) << c[i].name;
            EXPECT_EQ(c[i].scale, 2) << c[i].name;
        }
        EXPECT_EQ(c[7].length, 1);   // NATINICIAL
        EXPECT_EQ(c[11].length, 1);  // NATFINAL

        // The generators' DELETE and S7 filter on entity, exercise and month.
        ResultSet idx = fx.db.select(
            "SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$INDICES I "
            "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
            "WHERE I.RDB$RELATION_NAME = ? AND I.RDB$INDEX_NAME NOT STARTING WITH 'RDB$' "
            "AND I.RDB$UNIQUE_FLAG IS DISTINCT FROM 1 ORDER BY S.RDB$FIELD_POSITION",
            {tabela});
        ASSERT_EQ(idx.rows.size(), 3u);
        EXPECT_EQ(idx.rows[0][0].asString(), "ENTIDADE_ZORV");
        EXPECT_EQ(idx.rows[1][0].asString(), "EXERC");
        EXPECT_EQ(idx.rows[2][0].asString(), "MES");
    }
}

// S7 reads the rows back ORDER BY CODIGO and relies on that being the order
// in which S4 appended them, across transactions too; each kind has its own
// trigger, so every table is tried.
TEST(SchemaMensalTest, RowsAppendedWithCodigoZeroAreNumberedInInsertionOrder) {
    FreshDb fx;
    for (const char* tabela : kTabelasCcr) {
        SCOPED_TRACE(tabela);
        Transaction tx = fx.db.startTransaction();
        insere(fx.db, tabela, 3, "05", "2013", "900000000", m("0"), m("0"), m("0"), m("0"), &tx);
        insere(fx.db, tabela, 1, "05", "2013", "100000000", m("0"), m("0"), m("0"), m("0"), &tx);
        tx.commit();
        // No CODIGO at all: the loader's rows are numbered the same way.
        fx.db.execute(std::string("INSERT INTO ") + tabela + " (ENTIDADE_ZORV, MES, EXERC) VALUES (2, '05', '2013')");

        ResultSet rs = fx.db.select(std::string("SELECT CODIGO, ENTIDADE_ZORV FROM ") + tabela + " ORDER BY CODIGO");
        ASSERT_EQ(rs.rows.size(), 3u);
        EXPECT_EQ(rs.rows[0][1].asInt(), 3);
        EXPECT_EQ(rs.rows[1][1].asInt(), 1);
        EXPECT_EQ(rs.rows[2][1].asInt(), 2);
        EXPECT_GT(rs.rows[0][0].asInt(), 0);
        EXPECT_GT(rs.rows[1][0].asInt(), rs.rows[0][0].asInt());
        EXPECT_GT(rs.rows[2][0].asInt(), rs.rows[1][0].asInt());
    }
}

// The statements of the generators and of the trial balance compare the
// text month with numbers, test the balances against zero and build the
// reference date of a month from MES and EXERC; amounts go in and out exact.
TEST(SchemaMensalTest, MonthAndBalanceFiltersWorkOnTextMonthsAndExactAmounts) {
    FreshDb fx;
    const std::string t = "ADP_CCR_REFORCOEMPENHO";
    insere(fx.db, t, 1, "14", "2012", "522920101", m("10.00"), m("0"), m("0"), m("10.00"));
    insere(fx.db, t, 1, "12", "2013", "522920101", m("1234.50"), m("-0.01"), m("0.01"), m("1234.52"));
    insere(fx.db, t, 1, "13", "2013", "522920101", m("1234.52"), m("0"), m("0"), m("1234.52"));
    insere(fx.db, t, 1, "13", "2013", "522920102", m("0"), m("0"), m("0"), m("0"));
    insere(fx.db, t, 1, "14", "2013", "522920101", m("9999999999999.99"), m("0"), m("0"), m("0.01"));

    EXPECT_EQ(fx.db.scalar("SELECT COUNT(*) FROM " + t + " WHERE MES = 13").asInt(), 2);
    EXPECT_EQ(fx.db.scalar("SELECT COUNT(*) FROM " + t + " WHERE MES = '13' AND EXERC = '2013'").asInt(), 2);
    EXPECT_EQ(fx.db.scalar("SELECT COUNT(*) FROM " + t + " WHERE MES = 13 AND SALDOFINAL <> 0").asInt(), 1);
    EXPECT_EQ(fx.db.scalar("SELECT COUNT(*) FROM " + t + " WHERE SALDOFINAL = ?", {m("1234.52")}).asInt(), 2);

    // Exact in both directions: a cent and the widest amount survive.
    ResultSet rs = fx.db.select("SELECT SALDOINICIAL, MOVIMENTOCREDITO, MOVIMENTODEBITO, SALDOFINAL FROM " + t +
                                " WHERE MES = ? AND EXERC = ? ORDER BY CODIGO",
                                {"12", "2013"});
    ASSERT_EQ(rs.rows.size(), 1u);
    EXPECT_EQ(rs.rows[0][0].asMoney(), m("1234.5"));
    EXPECT_EQ(rs.rows[0][0].asMoney().toString(2), "1234.50");
    EXPECT_EQ(rs.rows[0][1].asMoney(), m("-0.01"));
    EXPECT_EQ(rs.rows[0][2].asMoney(), m("0.01"));
    EXPECT_EQ(fx.db.scalar("SELECT SALDOINICIAL FROM " + t + " WHERE MES = 14 AND EXERC = 2013").asMoney(),
              m("9999999999999.99"));

    // The reference date of S3 and S5: months 13 and 14 fall on 31
    // December, so January finds the previous exercise's month 14 first.
    const std::string ref =
        "CAST((CASE WHEN MES >= 13 THEN '31.' ELSE '01.' END)||(CASE WHEN MES >= 13 THEN '12' ELSE MES END)"
        "||'.'||EXERC AS DATE)";
    ResultSet ant = fx.db.select("SELECT DISTINCT ENTIDADE_ZORV, MES, EXERC, " + ref + " AS DATA_REF FROM " + t +
                                 " WHERE " + ref + " < ? AND ENTIDADE_ZORV = ? ORDER BY ENTIDADE_ZORV ASC, EXERC DESC,"
                                 " MES DESC",
                                 {Date{2013, 1, 1}, 1});
    ASSERT_EQ(ant.rows.size(), 1u);
    EXPECT_EQ(ant.rows[0][1].asString(), "14");
    EXPECT_EQ(ant.rows[0][3].asDate(), (Date{2012, 12, 31}));

    // S6b: only the all-zero row goes.
    EXPECT_EQ(fx.db.execute("DELETE FROM " + t + " WHERE ENTIDADE_ZORV = ? AND EXERC = ? AND MES = ? "
                            "AND SALDOINICIAL = 0 AND MOVIMENTOCREDITO = 0 AND MOVIMENTODEBITO = 0 AND SALDOFINAL = 0",
                            {1, "2013", "13"}),
              1);
    EXPECT_EQ(fx.db.scalar("SELECT COUNT(*) FROM " + t).asInt(), 4);
}

// The re-send window writes the month as a whole number and the status as
// "INCLUSAO" or "ALTERACAO"; the monthly driver compares REENVIO with the
// month as an unpadded quoted text, the window with a two-digit number.
TEST(SchemaMensalTest, ResendMarksHoldTheMonthAndTheLongerStatus) {
    FreshDb fx;
    fx.db.execute("INSERT INTO DESFOR (CODIF) VALUES (7)");
    fx.db.execute("INSERT INTO DESCON (CONTA, EMPRESA) VALUES ('1001', 1)");
    fx.db.execute("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO) VALUES ('110', '000')");
    fx.db.execute("INSERT INTO DESPES (PKEMP) VALUES (55)");
    fx.db.execute("INSERT INTO CONTRATOS (CODIGO) VALUES (?)", {"0001/13"});
    fx.db.execute("INSERT INTO CADCONV (CONVENIO) VALUES (4)");
    fx.db.execute("INSERT INTO CONTRATOSADITAMENTO (CONTRATO, DTLAN) VALUES (?, ?)", {"0001/13", Date{2013, 3, 4}});
    fx.db.execute("INSERT INTO CADCONVADITAMENTO (CONVENIO, DTLAN) VALUES (?, ?)", {4, Date{2013, 3, 4}});

    struct Caso {
        int mes;
        const char* status;
        const char* aspas;  // the driver's literal
        const char* numero;  // the window's literal
    };
    const Caso casos[] = {{12, "INCLUSAO", "'12'", "12"}, {3, "ALTERACAO", "'3'", "03"}};
    for (const char* tabela : {"DESFOR", "DESCON", "VINCODIGO", "DESPES", "CONTRATOS", "CADCONV",
                               "CONTRATOSADITAMENTO", "CADCONVADITAMENTO"}) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(tabela) + " " + c.status);
            EXPECT_EQ(fx.db.execute(std::string("UPDATE ") + tabela + " SET REENVIO = ?, TIPOREENVIO = ?",
                                    {c.mes, c.status}),
                      1);
            ResultSet rs = fx.db.select(std::string("SELECT REENVIO, TIPOREENVIO FROM ") + tabela +
                                        " WHERE REENVIO = " + c.aspas);
            ASSERT_EQ(rs.rows.size(), 1u);
            EXPECT_EQ(rs.rows[0][0].asInt(), c.mes);
            EXPECT_EQ(rs.rows[0][1].asString(), c.status);
            EXPECT_EQ(fx.db.scalar(std::string("SELECT COUNT(*) FROM ") + tabela + " WHERE REENVIO = " + c.numero)
                          .asInt(),
                      1);
        }
        fx.db.execute(std::string("UPDATE ") + tabela + " SET REENVIO = NULL, TIPOREENVIO = NULL");
        EXPECT_EQ(fx.db.scalar(std::string("SELECT COUNT(*) FROM ") + tabela + " WHERE REENVIO = '3'").asInt(), 0);
    }
}

// Event codes are dotted text: the trial balance refuses a month-13 or -14
// file while a final closing carries the event "4.0.0.2".
TEST(SchemaMensalTest, EventCodesAreDottedTextThatTheClosingCheckCounts) {
    FreshDb fx;
    const char* ins = "INSERT INTO CONDIA_TCE (UG, BALCO, DATAE, IE, DEBIT, CREDI, EVENTO, SEQUENCIA) "
                      "VALUES (1, '621200000', ?, ?, ?, 0, ?, ?)";
    fx.db.execute(ins, {Date{2013, 12, 31}, 34, m("10.00"), "4.0.0.2", 1});
    fx.db.execute(ins, {Date{2013, 12, 31}, 34, m("10.00"), "9.2.0.1", 2});
    fx.db.execute(ins, {Date{2013, 6, 3}, 4, m("10.00"), "4.0.0.2", 3});

    EXPECT_EQ(fx.db.scalar("SELECT EVENTO FROM CONDIA_TCE WHERE SEQUENCIA = 1").asString(), "4.0.0.2");
    EXPECT_EQ(fx.db.scalar("SELECT COUNT(SEQUENCIA) QUANTOS FROM CONDIA_TCE A WHERE A.IE=34 AND A.EVENTO='4.0.0.2' ")
                  .asInt(),
              1);
}

// A contract is named by number and two-digit year; commitments and journal
// rows name it the same way, so the registers' joins compare text with text.
TEST(SchemaMensalTest, ContractCodesAreNumberAndYearAcrossTheTablesThatNameThem) {
    FreshDb fx;
    fx.db.execute("INSERT INTO CONTRATOS (CODIGO) VALUES (?)", {"0001/13"});
    fx.db.execute("INSERT INTO CONTRATOS (CODIGO) VALUES (?)", {"0002/13"});
    fx.db.execute("INSERT INTO DESPES (PKEMP, CONTRATO) VALUES (1, ?)", {"0002/13"});
    fx.db.execute("INSERT INTO CONDIA_TCE (UG, BALCO, DATAE, IE, CONTRATO) VALUES (1, '1', ?, 4, ?)",
                  {Date{2013, 2, 1}, "0002/13"});

    EXPECT_EQ(fx.db.scalar("SELECT SUBSTRING(CONTRATOS.CODIGO FROM 1 FOR 4) FROM DESPES "
                           "LEFT JOIN CONTRATOS ON CONTRATOS.CODIGO = DESPES.CONTRATO")
                  .asString(),
              "0002");
    EXPECT_EQ(fx.db.scalar("SELECT COUNT(*) FROM CONTRATOS A WHERE EXISTS (SELECT CONDIA_TCE.CONTRATO FROM CONDIA_TCE "
                           "WHERE CONDIA_TCE.CONTRATO = A.CODIGO)")
                  .asInt(),
              1);
    // One amendment per contract and date.
    fx.db.execute("INSERT INTO CONTRATOSADITAMENTO (CONTRATO, DTLAN) VALUES (?, ?)", {"0001/13", Date{2013, 3, 4}});
    EXPECT_THROW(fx.db.execute("INSERT INTO CONTRATOSADITAMENTO (CONTRATO, DTLAN) VALUES (?, ?)",
                               {"0001/13", Date{2013, 3, 4}}),
                 DbError);
}

}  // namespace
