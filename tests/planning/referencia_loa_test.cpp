// The updated LOA's actions and targets, read once for every program and
// every key, against the statements each program and each action ran: their
// texts kept as they were with the values bound. The same rows on the
// hand-worked budget, with entries of every kind and sign, lines with and
// without appropriation or credit, an entity sharing another's code, plan
// alterations on either side of each closing date, and a program written
// with a blank at the end. And the initial LOA's checks of the budget lines
// against the LDO as their statements.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <ostream>
#include <regex>
#include <utility>

#include "fixture_planejamento.h"
#include "app/rotinas.h"
#include "planning/FuncoesInicial.h"
#include "referencia_planejamento.h"
#include "support/testdb.h"

namespace plano_teste {
namespace {

using Linhas = std::vector<std::string>;
using plat::Money;

// "@D" marks the closing date; "@T" and "?" take `valores` in order of
// appearance.
plat::ResultSet roda(plat::Database& db, const std::string& texto, const plat::Date& data,
                     const plat::Params& valores = {}) {
    std::string sql;
    plat::Params p;
    size_t proximo = 0;
    for (size_t k = 0; k < texto.size(); ++k) {
        if (texto[k] == '@' && k + 1 < texto.size() && (texto[k + 1] == 'D' || texto[k + 1] == 'T')) {
            p.push_back(texto[k + 1] == 'D' ? Value(data) : valores.at(proximo++));
            sql += '?';
            ++k;
        } else {
            if (texto[k] == '?') p.push_back(valores.at(proximo++));
            sql += texto[k];
        }
    }
    return db.select(sql, p);
}

const char* const S7 =
    "SELECT A.PROGRAMA, B.CODREZERE AS UG, C.CODREZERE AS UO, D.CODREZERE AS UE, A.FUNCAO, A.SUBFUNCAO, A.PROJATIV, "
    "SUM(A.DOTAC) + (SELECT COALESCE(SUM(Z.VALOR),0) FROM DESALD Z INNER JOIN DESDIS Y ON Y.FICHA = Z.FICHA INNER "
    "JOIN TABEMPRESA X ON X.EMPRESA = Y.EMPRESA INNER JOIN TABORGAO W ON W.PODER = Y.PODER AND W.ORGAO = Y.ORGAO "
    "INNER JOIN TABUNIDADE T ON T.PODER = Y.PODER AND T.ORGAO = Y.ORGAO AND T.UNIDADE = Y.UNIDADE WHERE Y.EXTRA = "
    "'N' AND X.CODREZERE = B.CODREZERE AND W.codrezere = C.CODREZERE AND T.codrezere = D.CODREZERE AND Y.PROGRAMA = "
    "A.PROGRAMA AND Y.FUNCAO = A.FUNCAO AND Y.SUBFUNCAO = A.SUBFUNCAO AND Y.PROJATIV = A.PROJATIV AND Z.DTLAN <= @D) "
    "AS SALDO FROM DESDIS A INNER JOIN TABEMPRESA B ON B.EMPRESA = A.EMPRESA INNER JOIN TABORGAO C ON C.PODER = "
    "A.PODER AND C.ORGAO = A.ORGAO INNER JOIN TABUNIDADE D ON D.PODER = A.PODER AND D.ORGAO = A.ORGAO AND D.UNIDADE "
    "= A.UNIDADE WHERE A.EXTRA = 'N' AND (A.DOTAC <> 0 OR (A.DOTAC = 0 AND EXISTS(SELECT Z.FICHA FROM DESALD Z WHERE "
    "Z.FICHA = A.FICHA AND Z.DTLAN <= @D))) AND A.PROGRAMA = ? GROUP BY 1,2,3,4,5,6,7 ";

std::string S8(const std::string& meta) {
    return "SELECT CAST(COALESCE(SUM(A." + meta + "),0) AS NUMERIC(14,2)) + (select CAST(COALESCE(SUM(H." + meta +
           "),0) AS NUMERIC(14,2)) FROM PPA_ACAOALT H INNER JOIN PPA_ACOES E ON E.CODACAO = H.CODACAO INNER JOIN "
           "TABEMPRESA TE ON TE.EMPRESA = E.EMPRESA INNER JOIN TABORGAO TOR ON TOR.PODER = E.PODER AND TOR.ORGAO = "
           "E.ORGAO INNER JOIN TABUNIDADE TU ON TU.PODER = E.PODER AND TU.ORGAO = E.ORGAO AND TU.UNIDADE = E.UNIDADE "
           "INNER JOIN PPA_PROGRAMA P ON P.CODPROG = E.CODPROG INNER JOIN PPA_CADASTRO L ON L.CODLEI = H.CODLEI WHERE "
           "TE.CODREZERE = C.CODREZERE AND TOR.CODREZERE = D.CODREZERE AND TU.CODREZERE = F.CODREZERE AND E.FUNCAO = "
           "A.FUNCAO AND E.SUBFUNCAO = A.SUBFUNCAO AND P.PROGRAMA = B.PROGRAMA AND E.PROJATIV = A.PROJATIV AND "
           "L.DTINIALT <= @D) AS SALDOMETA FROM PPA_ACOES A INNER JOIN PPA_PROGRAMA B ON B.CODPROG = A.CODPROG INNER "
           "JOIN TABEMPRESA C ON C.EMPRESA = A.EMPRESA INNER JOIN TABORGAO D ON D.PODER = A.PODER AND D.ORGAO = "
           "A.ORGAO INNER JOIN TABUNIDADE F ON F.PODER = A.PODER AND F.ORGAO = A.ORGAO AND F.UNIDADE = A.UNIDADE "
           "WHERE C.CODREZERE = ? AND D.CODREZERE = ? AND F.CODREZERE = ? AND A.FUNCAO = ? AND A.SUBFUNCAO = ? AND "
           "B.PROGRAMA = ? AND A.PROJATIV = ? AND (A.TIPO_LANC = 'NV' or (A.TIPO_LANC = 'IN' AND EXISTS (select "
           "Z.CODLEI FROM PPA_CADASTRO Z WHERE Z.DTINIALT <= @D AND Z.CODLEI = A.CODLEI))) AND NOT EXISTS (SELECT "
           "Y.CODACAO FROM PPA_ACAOALT Y INNER JOIN PPA_CADASTRO W ON W.CODLEI = Y.CODLEI WHERE W.DTINIALT <= @D AND "
           "Y.situacao = 'EX' AND Y.CODACAO = A.CODACAO) group by C.CODREZERE, D.CODREZERE, F.CODREZERE, a.funcao, "
           "a.subfuncao, b.programa, a.projativ ";
}

std::string t(const Value& v) {
    if (v.isNull()) return "-";
    if (v.isMoney()) return v.asMoney().toString(2);
    return v.asString();
}

// Annex 18 of the updated LOA: every decree with its sums, and the totals.
const char* const S12 =
    "SELECT '06' AS TIPO, A.DECRETO AS NUMERO, EXTRACT(YEAR FROM A.DTLAN) AS ANONUMERO, B.historico AS FINALIDADE,  "
    "((SELECT COALESCE(SUM(Z.VALOR),0) FROM DESALD Z INNER JOIN DESDIS Y ON Y.FICHA = Z.FICHA WHERE Z.IE = 1 AND "
    "(Y.DOTAC <> 0 or Y.credito = 'OR') AND Z.VALOR > 0 AND Z.DECRETO = A.DECRETO) + (SELECT COALESCE(SUM(Z.VALOR),0) "
    "* -1 FROM DESALD Z INNER JOIN DESDIS Y ON Y.FICHA = Z.FICHA WHERE Z.IE in (2,3) AND (Y.DOTAC <> 0 or Y.credito = "
    "'OR')  AND Z.VALOR < 0 AND Z.DECRETO = A.DECRETO))  AS SUPLANULACAO,  (SELECT COALESCE(SUM(Z.VALOR),0) FROM "
    "DESALD Z INNER JOIN DESDIS Y ON Y.FICHA = Z.FICHA WHERE Z.IE = 2 AND (Y.DOTAC <> 0 or Y.credito = 'OR') AND "
    "Z.VALOR > 0 AND Z.DECRETO = A.DECRETO) AS SUPLEXCESSO,  (SELECT COALESCE(SUM(Z.VALOR),0) FROM DESALD Z INNER JOIN "
    "DESDIS Y ON Y.FICHA = Z.FICHA WHERE Z.IE = 3 AND (Y.DOTAC <> 0 or Y.credito = 'OR') AND Z.VALOR > 0 AND "
    "Z.DECRETO = A.DECRETO) AS SUPLSUPERAVIT,  ((SELECT COALESCE(SUM(Z.VALOR),0) FROM DESALD Z INNER JOIN DESDIS Y ON "
    "Y.FICHA = Z.FICHA WHERE Z.IE = 1 AND Y.DOTAC = 0 AND (Y.CREDITO IS NULL or Y.CREDITO = 'ES')  AND Z.VALOR > 0 AND "
    "Z.DECRETO = A.DECRETO) + (SELECT COALESCE(SUM(Z.VALOR),0) * -1 FROM DESALD Z INNER JOIN DESDIS Y ON Y.FICHA = "
    "Z.FICHA WHERE Z.IE in (2,3) AND Y.DOTAC = 0 AND (Y.CREDITO IS NULL or Y.CREDITO = 'ES') AND Z.VALOR < 0 AND "
    "Z.DECRETO = A.DECRETO)) AS ESPANULACAO,  (SELECT COALESCE(SUM(Z.VALOR),0) FROM DESALD Z INNER JOIN DESDIS Y ON "
    "Y.FICHA = Z.FICHA WHERE Z.IE = 2 AND Y.DOTAC = 0 AND (Y.CREDITO IS NULL or Y.CREDITO = 'ES') AND Z.VALOR > 0 AND "
    "Z.DECRETO = A.DECRETO) AS ESPEXCESSO,  (SELECT COALESCE(SUM(Z.VALOR),0) FROM DESALD Z INNER JOIN DESDIS Y ON "
    "Y.FICHA = Z.FICHA WHERE Z.IE = 3 AND Y.DOTAC = 0 AND (Y.CREDITO IS NULL or Y.CREDITO = 'ES') AND Z.VALOR > 0 AND "
    "Z.DECRETO = A.DECRETO) AS ESPSUPERAVIT  FROM DESALD A INNER JOIN CADDECRETO B ON B.DECRETO = A.DECRETO INNER JOIN "
    "DESDIS C ON C.FICHA = A.FICHA WHERE (C.CREDITO <> 'EX' or C.CREDITO IS NULL) AND ((A.IE = 1 AND A.VALOR > 0) or "
    "(A.IE IN (2,3))) AND A.DTLAN <= @D GROUP BY A.DECRETO, EXTRACT(YEAR FROM A.DTLAN), B.historico";

// The programs of one type (@T) with their entity, location and balance.
const char* const S6 =
    "SELECT (SELECT FIRST 1 K.EMPRESA FROM DESDIS K WHERE A.PROGRAMA=K.PROGRAMA) EMPRESA, A.PROGRAMA, P.NOME, P.TIPO, "
    "(SELECT FIRST 1 J.CODLO FROM DESDIS J WHERE J.PROGRAMA=A.PROGRAMA) CODLO, CAST(COALESCE(SUM(A.DOTAC),0) + (SELECT "
    "COALESCE(SUM(Z.VALOR),0) FROM DESALD Z INNER JOIN DESDIS Y ON Y.FICHA = Z.FICHA INNER JOIN TABPROGRAMA W ON "
    "W.PROGRAMA = Y.PROGRAMA WHERE (SELECT FIRST 1 K.EMPRESA FROM DESDIS K WHERE K.PROGRAMA=Y.PROGRAMA) = (SELECT "
    "FIRST 1 K.EMPRESA FROM DESDIS K WHERE K.PROGRAMA=Y.PROGRAMA) and (SELECT FIRST 1 J.CODLO FROM DESDIS J WHERE "
    "J.PROGRAMA=Y.PROGRAMA) = (SELECT FIRST 1 J.CODLO FROM DESDIS J WHERE J.PROGRAMA=A.PROGRAMA) AND Y.PROGRAMA = "
    "A.PROGRAMA AND W.TIPO = P.TIPO AND Y.EXTRA = 'N' AND Z.DTLAN <= @D) AS NUMERIC(14,2)) AS SALDO FROM DESDIS A "
    "INNER JOIN TABPROGRAMA P ON P.PROGRAMA=A.PROGRAMA WHERE A.EXTRA = 'N' AND P.TIPO = @T AND (A.DOTAC <> 0 or "
    "EXISTS (SELECT H.NLANC FROM DESALD H WHERE H.FICHA = A.FICHA                              AND H.DTLAN <= @D)) "
    "GROUP BY 1,2,3,4,5 ORDER BY A.PROGRAMA";

const char* const S13 =
    "SELECT ((SELECT COALESCE(SUM(Z.VALOR),0) FROM DESALD Z INNER JOIN DESDIS Y ON Y.FICHA = Z.FICHA WHERE Z.IE = 1 "
    "AND (Y.DOTAC <> 0 or Y.credito = 'OR') AND Z.VALOR > 0 AND Z.DTLAN <= @D) + (SELECT COALESCE(SUM(Z.VALOR),0) * -1 "
    "FROM DESALD Z INNER JOIN DESDIS Y ON Y.FICHA = Z.FICHA WHERE Z.IE IN (2,3) AND (Y.DOTAC <> 0 or Y.credito = 'OR') "
    "AND Z.VALOR < 0 AND Z.DTLAN <= @D)) AS SUPLANULACAO,  (SELECT COALESCE(SUM(Z.VALOR),0) FROM DESALD Z INNER JOIN "
    "DESDIS Y ON Y.FICHA = Z.FICHA WHERE Z.IE = 2 AND (Y.DOTAC <> 0 or Y.credito = 'OR') AND Z.VALOR > 0 AND Z.DTLAN "
    "<= @D) AS SUPLEXCESSO,  (SELECT COALESCE(SUM(Z.VALOR),0) FROM DESALD Z INNER JOIN DESDIS Y ON Y.FICHA = Z.FICHA "
    "WHERE Z.IE = 3 AND (Y.DOTAC <> 0 or Y.credito = 'OR') AND Z.VALOR > 0 AND Z.DTLAN <= @D) AS SUPLSUPERAVIT,  "
    "((SELECT COALESCE(SUM(Z.VALOR),0) FROM DESALD Z INNER JOIN DESDIS Y ON Y.FICHA = Z.FICHA WHERE Z.IE = 1 AND "
    "Y.DOTAC = 0 AND (Y.CREDITO IS NULL or Y.CREDITO = 'ES') AND Z.VALOR > 0 AND Z.DTLAN <= @D) + (SELECT "
    "COALESCE(SUM(Z.VALOR),0) * -1 FROM DESALD Z INNER JOIN DESDIS Y ON Y.FICHA = Z.FICHA WHERE Z.IE IN (2,3) AND "
    "Y.DOTAC = 0 AND (Y.CREDITO IS NULL or Y.CREDITO = 'ES') AND Z.VALOR < 0 AND Z.DTLAN <= @D)) AS ESPANULACAO,  "
    "(SELECT COALESCE(SUM(Z.VALOR),0) FROM DESALD Z INNER JOIN DESDIS Y ON Y.FICHA = Z.FICHA WHERE Z.IE = 2 AND "
    "Y.DOTAC = 0 AND (Y.CREDITO IS NULL or Y.CREDITO = 'ES') AND Z.VALOR > 0 AND Z.DTLAN <= @D) AS ESPEXCESSO,  "
    "(SELECT COALESCE(SUM(Z.VALOR),0) FROM DESALD Z INNER JOIN DESDIS Y ON Y.FICHA = Z.FICHA WHERE Z.IE = 3 AND "
    "Y.DOTAC = 0 AND (Y.CREDITO IS NULL or Y.CREDITO = 'ES') AND Z.VALOR > 0 AND Z.DTLAN <= @D) AS ESPSUPERAVIT FROM "
    "CADCLI A ";

// The program and action columns compared without regard to case: none,
// the budget lines' program, the lines' and the register's programs, or
// every program and action column of the budget and the plan.
enum class Colacao { Padrao, Linhas, LinhasERegistro, Todas };

struct Caso {
    const char* nome;
    plat::Date fechamento;
    const char* meta;
    Colacao colacao = Colacao::Padrao;
};
void PrintTo(const Caso& c, std::ostream* os) { *os << c.nome; }

struct ReferenciaLoa : ::testing::TestWithParam<Caso> {
    Ambiente amb;
    plat::Database& db = amb.db();
    int nlanc = 0;

    void ficha(int ficha, int empresa, const char* programa, const char* funcao, const char* projativ, Value dotac,
               Value credito, const char* extra = "N") {
        db.execute("INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, CODLO, FUNCAO, SUBFUNCAO, PROGRAMA, "
                   "PROJATIV, DOTAC, EXTRA, CREDITO) VALUES (?, ?, '01', '02', '03', '010203', ?, '122', ?, ?, ?, ?, ?)",
                   {ficha, empresa, funcao, programa, projativ, dotac, extra, credito});
    }
    void lancamento(int ficha, Value decreto, int ie, const char* valor, Value dtlan) {
        db.execute("INSERT INTO DESALD (NLANC, FICHA, DECRETO, IE, VALOR, DTLAN) VALUES (?,?,?,?,?,?)",
                   {++nlanc, ficha, decreto, ie, Value(Money::parse(valor)), dtlan});
    }
    void SetUp() override {
        // A second entity with the first one's code: its lines share the keys.
        db.execute("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODREZERE, TIPO) VALUES (2, 'FUNDO', 77, 2)");
        const Value semCredito;
        ficha(10, 1, "0001", "04", "2001", Value(0), Value("ES"));
        ficha(11, 1, "0001", "04", "2001", Value(1000), Value("OR"));
        ficha(12, 2, "0001", "04", "2001", Value(250), semCredito);
        ficha(13, 1, "0004", "04", "2003", Value(300), semCredito);
        ficha(14, 1, "0001", "04", "2002", Value(0), semCredito);  // only an entry after the closing dates
        ficha(15, 1, "0006", "04", "1003", Value(50), Value("EX"));
        ficha(16, 1, "0006", "04", "1003", Value(), Value("OR"));  // no appropriation at all
        ficha(17, 1, "0001", "04", "2001", Value(70), semCredito, "S");
        ficha(18, 1, "0007", "04", "2001", Value(0), Value("ES"));
        ficha(19, 1, "0009", "04", "2999", Value(40), semCredito);  // a program the register lacks
        // The programs' first lines decide their entity and unit; 0006's
        // first line names no unit, so its alterations are left out.
        db.execute("UPDATE DESDIS SET CODLO = NULL WHERE FICHA = 15");
        db.execute("UPDATE TABPROGRAMA SET TIPO = 'P' WHERE PROGRAMA IN ('0001', '0006', '0007')");
        lancamento(11, Value("1001"), 1, "100", d(2013, 2, 10));
        lancamento(10, Value("1001"), 1, "40", d(2013, 2, 10));
        lancamento(11, Value("1002"), 2, "25.5", d(2013, 3, 15));
        lancamento(10, Value("1002"), 3, "-7", d(2013, 3, 15));
        lancamento(10, Value("1002"), 2, "12", d(2013, 3, 15));
        lancamento(12, Value("1002"), 3, "3", d(2013, 3, 15));
        lancamento(12, Value("2001"), 2, "999", d(2013, 5, 20));
        lancamento(13, Value("2001"), 1, "-30", d(2013, 5, 20));
        lancamento(15, Value("2001"), 2, "80", d(2013, 5, 21));
        lancamento(16, Value("D-7"), 3, "15", d(2013, 9, 10));
        lancamento(16, Value("D-7"), 2, "-4", d(2013, 9, 10));
        lancamento(17, Value("D-7"), 1, "60", d(2013, 9, 10));
        lancamento(18, Value("D-7"), 2, "-9", d(2013, 9, 11));
        lancamento(18, Value(), 1, "5", d(2013, 2, 1));  // an entry of no decree
        lancamento(14, Value("1001"), 1, "8", d(2014, 1, 5));
        lancamento(11, Value("1001"), 4, "1", d(2013, 2, 10));  // a kind the annex ignores
        lancamento(11, Value("9999"), 2, "5", d(2013, 2, 12));  // a decree never registered
        lancamento(13, Value("1001"), 2, "0", d(2013, 2, 10));  // a zero amount
        // The plan: an action of the second entity on 101's key, an
        // alteration of law 12 (second quadrimester) and 13 (third), a
        // removal by law 12, an action of no budget line.
        db.execute("INSERT INTO PPA_ACOES (CODACAO, CODPROG, EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, "
                   "PROJATIV, META1, META2, META3, META4, TIPO_LANC, CODLEI) VALUES (120, 1, 2, '01', '02', '03', "
                   "'04', '122', '2001', 1.5, 2.25, 3.125, 4, 'NV', 1)");
        acaoAlt(db, 104, 4, 13, "AL", 6);
        acaoAlt(db, 106, 6, 12, "EX", 0);
        acao(db, 121, 1, "2999", "NV", 1, 1);
        const Colacao col = GetParam().colacao;
        if (col != Colacao::Padrao) semCaixa(db, "DESDIS", "PROGRAMA", "VARCHAR(4)");
        if (col == Colacao::LinhasERegistro || col == Colacao::Todas)
            semCaixa(db, "TABPROGRAMA", "PROGRAMA", "VARCHAR(4)");
        if (col == Colacao::Todas) {
            semCaixa(db, "PPA_PROGRAMA", "PROGRAMA", "VARCHAR(4)");
            for (const char* t : {"DESDIS", "PPA_ACOES"}) {
                semCaixa(db, t, "FUNCAO", "VARCHAR(2)");
                semCaixa(db, t, "SUBFUNCAO", "VARCHAR(3)");
                semCaixa(db, t, "PROJATIV", "VARCHAR(4)");
            }
        }
    }

    // The updated LOA's programs as their statements give them: each row of
    // the programs' statement of either type ("P" first), in its order, with
    // its type and balance; the indicators the indicator statements give its
    // number with their recent and future index, one blank for none; and the
    // actions the actions' statement gives its number, in that statement's
    // order, each with its codes (0 for none), function, subfunction, action,
    // the target its target statement gives and its balance.
    Linhas esperadoDasConsultas() {
        const Caso& c = GetParam();
        TDM& dm = amb.dm();
        char corte[11];
        std::snprintf(corte, sizeof corte, "%02d.%02d.%04d", c.fechamento.day, c.fechamento.month,
                      c.fechamento.year);
        // The target column of the plan's year the writer takes, and the
        // indicators' names as it writes them.
        const std::string colunaMeta = CAMPO_ANO_LDO(db, "META");
        // The indicator's recent and future index: the columns before and of
        // the plan's year.
        const std::map<std::string, std::pair<const char*, const char*>> indices = {
            {"ANO1", {"INDICER", "ANO1"}}, {"ANO2", {"ANO1", "ANO2"}}, {"ANO3", {"ANO2", "ANO3"}},
            {"ANO4", {"ANO3", "ANO4"}}};
        const auto [recente, futuro] = indices.at(CAMPO_ANO_LDO(db, "CAMPO"));
        auto indice = [&](const char* coluna) {
            const Value v = dm.CdsMetasPPA.fieldByName(coluna).value();
            return v.isNull() ? std::string("0") : v.asString();
        };
        // A null code written as 0, a null text as empty.
        auto unidade = [](const Value& v) { return v.isNull() ? std::string("0") : t(v); };
        auto textoDe = [](const Value& v) { return v.isNull() ? std::string() : t(v); };
        Linhas esperado;
        for (const char* tipo : {"P", "A"})
            for (const auto& r : roda(db, S6, c.fechamento, {Value(tipo)}).rows) {
                const std::string programa = r[1].asString();
                esperado.push_back(programa + "|" + t(r[5]) + "|" + tipo);
                referencia_planejamento::CARREGA_METAS_PROGRAMA(dm, programa, corte);
                plat::ClientDataSet& m = dm.CdsMetasPPA;
                if (m.isEmpty()) esperado.push_back("  |0|0");
                for (m.first(); !m.eof(); m.next())
                    esperado.push_back("  " + TIRA_ACENTOS(t(m.fieldByName("INDICADOR").value())) + "|" +
                                       indice(recente) + "|" + indice(futuro));
                for (const auto& a : roda(db, S7, c.fechamento, {r[1]}).rows) {
                    // The codes as the statement pastes them; a null one matches nothing.
                    auto codigo = [](const Value& v) { return v.isNull() ? Value() : Value(t(v)); };
                    const plat::ResultSet mt =
                        roda(db, S8(colunaMeta), c.fechamento,
                             {codigo(a[1]), codigo(a[2]), codigo(a[3]), a[4], a[5], Value(programa), a[6]});
                    const Money meta = mt.empty() || mt.rows[0][0].isNull() ? Money() : mt.rows[0][0].asMoney();
                    esperado.push_back("    " + unidade(a[1]) + "|" + unidade(a[2]) + "|" + unidade(a[3]) + "|" +
                                       textoDe(a[4]) + "|" + textoDe(a[5]) + "|" + textoDe(a[6]) + "|" +
                                       meta.toString() + "|" +
                                       (a[7].isNull() ? Money() : a[7].asMoney()).toString(2));
                }
            }
        return esperado;
    }

    // The writer run on the updated LOA of the case's quadrimester.
    std::unique_ptr<TGeracaoPlanejamento> geraLoaAtual() {
        auto g = std::make_unique<TGeracaoPlanejamento>(amb.dm(), nullptr, nullptr, &amb.progresso);
        g->COMBOTIPO = 1;
        g->RzMes = GetParam().fechamento.month / 4 - 1;
        g->RzCheckList1 = {false, false, false, true, false};
        g->btngerarClick();
        return g;
    }

    // The updated LOA the writer saves for the case's quadrimester, read back
    // in the form above: continued programs first, then the others.
    Linhas escritoNoArquivo() {
        const Caso& c = GetParam();
        const auto g = geraLoaAtual();
        const fs::path f =
            amb.saida / ("REZERE_LOA_ATUALIZADO_2013_0" + std::to_string(c.fechamento.month / 4) + "QUAD_A.XML");
        EXPECT_TRUE(fs::exists(f)) << ::testing::PrintToString(g->Memo1());
        if (!fs::exists(f)) return {};
        const std::string x = testsupport::readFile(f);
        auto campo = [](const std::string& trecho, const char* tag) {
            std::smatch m;
            const std::regex e(std::string("<") + tag + ">([^<]*)</" + tag + ">|<" + tag + "/>");
            return std::regex_search(trecho, m, e) ? m[1].str() : std::string();
        };
        auto trechos = [](const std::string& texto, const std::string& tag) {
            std::vector<std::string> v;
            const std::string a = "<" + tag + ">", b = "</" + tag + ">";
            for (size_t p = texto.find(a); p != std::string::npos; p = texto.find(a, p + 1))
                v.push_back(texto.substr(p, texto.find(b, p) - p));
            return v;
        };
        Linhas obtido;
        for (const auto& [lista, tipo] : {std::pair{"ProgramaContinuadoAnual", "P"},
                                          std::pair{"ProgramaNaoContinuado", "A"}})
            for (const std::string& p : trechos(x, lista)) {
                obtido.push_back(campo(p, "CodigoPrograma") + "|" + campo(p, "CustoAnualPrograma") + "|" + tipo);
                for (const std::string& i : trechos(p, "IndicadorAnual"))
                    obtido.push_back("  " + campo(i, "NomeIndicador") + "|" + campo(i, "IndiceRecente") + "|" +
                                     campo(i, "IndiceFuturo"));
                for (const std::string& a : trechos(p, "AcaoDoProgramaLOA"))
                    obtido.push_back("    " + campo(a, "gen:Orgao") + "|" + campo(a, "gen:UO") + "|" +
                                     campo(a, "gen:UE") + "|" + campo(a, "FuncaoGoverno") + "|" +
                                     campo(a, "SubfuncaoGoverno") + "|" + campo(a, "CodigoAcao") + "|" +
                                     campo(a, "QuantidadeMetaFisica") + "|" + campo(a, "ValorCustoFinanceiro"));
            }
        return obtido;
    }
};

// The updated LOA's programs of either type as written, each with its
// indicators and its actions with their targets, against the statements
// the writer runs for them: the programs' statement, then for each of its
// rows the indicator statements and the actions' statement of its program
// as written, and the target statement of each action with the action's
// key. Besides the budget of every kind: lines of a program written with a
// blank at the end, keys with a null part, a program written in two cases
// on the lines and in the plan, one written with a blank at the end or at
// the start, an action written in two cases.
TEST_P(ReferenciaLoa, ProgramsIndicatorsAndActionsAsTheirStatements) {
    ficha(40, 1, "0004 ", "04", "2003", Value(11), Value());
    ficha(41, 1, "0004 ", "04", "2004", Value(12), Value());
    lancamento(40, Value("1001"), 1, "3", d(2013, 2, 11));
    lancamento(41, Value("1001"), 1, "3", d(2013, 2, 11));
    ficha(44, 2, "0007", "04", "2001", Value(9), Value("OR"));
    lancamento(44, Value("2001"), 2, "1.5", d(2013, 5, 20));
    // A line and an action without function, and a line and an action of a
    // unit without a code.
    ficha(42, 1, "0004", "04", "2003", Value(5), Value());
    db.execute("UPDATE DESDIS SET FUNCAO = NULL WHERE FICHA = 42");
    lancamento(42, Value("1001"), 1, "4", d(2013, 2, 11));
    db.execute("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME) VALUES ('01','02','07','010207','X')");
    ficha(43, 1, "0004", "04", "2003", Value(6), Value());
    db.execute("UPDATE DESDIS SET UNIDADE = '07' WHERE FICHA = 43");
    lancamento(43, Value("1001"), 1, "2", d(2013, 2, 11));
    acao(db, 130, 4, "2003", "NV", 1, 1);
    db.execute("UPDATE PPA_ACOES SET FUNCAO = NULL WHERE CODACAO = 130");
    acaoAlt(db, 130, 4, 11, "AL", 1);
    acao(db, 131, 4, "2003", "NV", 1, 1);
    db.execute("UPDATE PPA_ACOES SET UNIDADE = '07' WHERE CODACAO = 131");
    acaoAlt(db, 131, 4, 11, "AL", 1);
    // Program 10A: lines written '10a' and '10A', plan programs of both
    // writings with an action each, and an action code written in two
    // cases. A number with letters has no indicators in the plan: the
    // writer refuses one that has, its program key being a whole number.
    tabprograma(db, "10A", "Dez A", "P", "1", "");
    ficha(50, 1, "10a", "04", "2001", Value(100), Value());
    ficha(51, 1, "10A", "04", "2002", Value(200), Value());
    ficha(52, 1, "10A", "04", "A001", Value(30), Value());
    lancamento(50, Value("1001"), 1, "7", d(2013, 2, 11));
    lancamento(51, Value("1001"), 1, "8", d(2013, 2, 11));
    programa(db, 20, "10A", "NV", 1);
    programa(db, 21, "10a", "NV", 1);
    acao(db, 140, 20, "2002", "NV", 1, 1);
    acao(db, 141, 21, "2001", "NV", 1, 1);
    acao(db, 142, 20, "a001", "NV", 1, 1);
    // Program 10B of type A: lines written with a blank at the end, and at
    // the start (another program).
    tabprograma(db, "10B", "Dez B", "A", "1", "");
    ficha(53, 1, "10B ", "04", "2001", Value(40), Value());
    ficha(54, 1, "10B", "04", "2002", Value(50), Value());
    ficha(55, 1, " 10B", "04", "2003", Value(60), Value());
    programa(db, 22, "10B", "NV", 1);
    acao(db, 143, 22, "2001", "NV", 1, 1);

    const Linhas esperado = esperadoDasConsultas();
    EXPECT_GE(esperado.size(), 20u);
    EXPECT_EQ(escritoNoArquivo(), esperado);

    // An indicator of the plan on the lettered number: the writer refuses,
    // naming the number as the programs' statement shows it.
    meta(db, 30, 20, "Meta do 10A", "un", 5, "NV", 1);
    const Linhas log = geraLoaAtual()->Memo1();
    const std::string recusa = " não é um número inteiro válido (o código do programa deve ter só algarismos, "
                               "sem brancos)";
    EXPECT_TRUE(std::find(log.begin(), log.end(), "ERRO: '10A'" + recusa) != log.end() ||
                std::find(log.begin(), log.end(), "ERRO: '10a'" + recusa) != log.end())
        << ::testing::PrintToString(log);
}

// The updated LOA as written: each program of its programs' statement, in
// its order, with that statement's balance and the actions its actions'
// statement gives for the program's number, on the budget of the other
// tests with a program whose lines write its number in two cases, whatever
// the columns' collation.
TEST_P(ReferenciaLoa, WrittenProgramsCarryTheActionsOfTheirStatement) {
    const Caso& c = GetParam();
    tabprograma(db, "10A", "Dez A", "P", "1", "");
    ficha(50, 1, "10a", "04", "2001", Value(100), Value());
    ficha(51, 1, "10A", "04", "2002", Value(200), Value());
    tabprograma(db, "10B", "Dez B", "A", "1", "");
    ficha(53, 1, "10B ", "04", "2001", Value(40), Value());
    ficha(54, 1, "10B", "04", "2002", Value(50), Value());
    Linhas esperado;
    for (const char* tipo : {"P", "A"})
        for (const auto& r : roda(db, S6, c.fechamento, {Value(tipo)}).rows) {
            std::string l = r[1].asString() + "|" + t(r[5]) + "|";
            for (const auto& a : roda(db, S7, c.fechamento, {r[1]}).rows) l += t(a[6]) + ",";
            esperado.push_back(l);
        }
    auto g = std::make_unique<TGeracaoPlanejamento>(amb.dm(), nullptr, nullptr, &amb.progresso);
    g->COMBOTIPO = 1;
    g->RzMes = c.fechamento.month / 4 - 1;
    g->RzCheckList1 = {false, false, false, true, false};
    g->btngerarClick();
    const fs::path f =
        amb.saida / ("REZERE_LOA_ATUALIZADO_2013_0" + std::to_string(c.fechamento.month / 4) + "QUAD_A.XML");
    ASSERT_TRUE(fs::exists(f)) << ::testing::PrintToString(g->Memo1());
    const std::string x = testsupport::readFile(f);
    auto entre = [&](const std::string& tag, size_t de, size_t ate) {
        std::vector<std::string> v;
        const std::string a = "<" + tag + ">";
        for (size_t p = x.find(a, de); p != std::string::npos && p < ate; p = x.find(a, p + 1))
            v.push_back(x.substr(p + a.size(), x.find('<', p + a.size()) - p - a.size()));
        return v;
    };
    Linhas obtido;
    const std::string marca = "<CodigoPrograma>";
    for (size_t p = x.find(marca); p != std::string::npos;) {
        const size_t prox = x.find(marca, p + 1);
        const size_t ate = prox == std::string::npos ? x.size() : prox;
        std::string l = entre("CodigoPrograma", p, p + 1)[0] + "|" + entre("CustoAnualPrograma", p, ate).at(0) + "|";
        for (const std::string& a : entre("CodigoAcao", p, ate)) l += a + ",";
        obtido.push_back(l);
        p = prox;
    }
    EXPECT_GE(esperado.size(), 4u);
    EXPECT_EQ(obtido, esperado);
    if (c.colacao == Colacao::LinhasERegistro || c.colacao == Colacao::Todas) {
        EXPECT_NE(std::find(esperado.begin(), esperado.end(), "10A|300.00|2001,2002,"), esperado.end())
            << ::testing::PrintToString(esperado);
    }
}

// The updated LOA's programs as written, whole, against their statements.
// The register holds the program in two cases ('10a' and '10A', two names),
// the lines write it in both, and the action codes come in two cases
// ('a001', 'A002', 'B001', 'b003'): where the columns ignore case each of the
// two program rows carries all four actions, ordered as the column orders
// them.
TEST_P(ReferenciaLoa, ProgramsInTwoCasesWrittenAsTheirStatements) {
    const Caso& c = GetParam();
    db.execute("ALTER TABLE TABPROGRAMA DROP CONSTRAINT PK_TABPROGRAMA");
    tabprograma(db, "10a", "Dez minusculo", "P", "1", "");
    tabprograma(db, "10A", "Dez A", "P", "1", "");
    ficha(60, 1, "10a", "04", "b003", Value(10), Value());
    ficha(61, 1, "10A", "04", "A002", Value(20), Value());
    ficha(62, 1, "10a", "04", "a001", Value(30), Value());
    ficha(63, 1, "10A", "04", "B001", Value(40), Value());
    lancamento(62, Value("1001"), 1, "7", d(2013, 2, 11));
    programa(db, 20, "10A", "NV", 1);
    programa(db, 21, "10a", "NV", 1);
    acao(db, 140, 20, "A002", "NV", 1, 1);
    acao(db, 141, 21, "a001", "NV", 1, 1);
    acao(db, 142, 20, "B003", "NV", 1, 1);
    // A number with letters has no indicators (their program key is a
    // whole number); a program that has two, entered out of their order.
    meta(db, 36, 1, "Segunda meta", "un", 6, "NV", 1);
    meta(db, 34, 1, "Primeira meta", "un", 5, "NV", 1);

    const Linhas esperado = esperadoDasConsultas();
    const Linhas obtido = escritoNoArquivo();
    EXPECT_GE(esperado.size(), 10u);
    EXPECT_EQ(obtido, esperado);

    // Where every column ignores case, by hand: two rows of the program
    // (its two names), each without indicators and with the four actions in
    // the column's order; the plan's 'B003' is the target of the lines'
    // 'b003'. The code of both rows is the text the statement's group shows.
    if (c.colacao == Colacao::Todas) {
        const Linhas acoes = {"    77|5|9|04|122|a001|4|37.00", "    77|5|9|04|122|A002|4|20.00",
                              "    77|5|9|04|122|B001|0|40.00", "    77|5|9|04|122|b003|4|10.00"};
        size_t comAcoes = 0;
        for (size_t k = 0; k < obtido.size(); ++k) {
            if (obtido[k] != "10A|114.00|P" && obtido[k] != "10a|114.00|P") continue;
            ASSERT_LE(k + 6, obtido.size());
            EXPECT_EQ(obtido[k + 1], "  |0|0");
            EXPECT_EQ(Linhas(obtido.begin() + k + 2, obtido.begin() + k + 6), acoes);
            ++comAcoes;
        }
        EXPECT_EQ(comAcoes, 2u) << ::testing::PrintToString(obtido);
    }
}

// Annex 18 read as two statements: the same decrees in the same order with the
// same sums, and the same totals, as the statements with a subquery per sum.
// Besides the budget of every kind: a decree written with a blank at the end
// in the entries, a decree with entries of two years, an entry on a line
// without appropriation or credit, and a second row of the parameter table.
TEST_P(ReferenciaLoa, AnnexAsItsStatements) {
    const Caso& c = GetParam();
    lancamento(12, Value("1002 "), 2, "6.5", d(2013, 3, 16));
    lancamento(13, Value("2001"), 2, "4", d(2012, 12, 30));
    lancamento(16, Value("2001"), 1, "2", d(2013, 5, 22));
    db.execute("UPDATE DESDIS SET DOTAC = NULL, CREDITO = NULL WHERE FICHA = 14");
    lancamento(14, Value("D-7"), 3, "-1", d(2013, 9, 12));
    FuncoesInicial funcoes(amb.dm());
    auto linhas = [](const plat::ResultSet& rs) {
        Linhas l;
        for (const auto& r : rs.rows) {
            std::string s;
            for (const Value& v : r) s += t(v) + "|";
            l.push_back(s);
        }
        return l;
    };
    const Linhas demonstrativo = linhas(roda(db, S12, c.fechamento));
    EXPECT_FALSE(demonstrativo.empty());
    EXPECT_EQ(linhas(funcoes.DEMONSTRATIVO_ANEXO18(c.fechamento)), demonstrativo);
    EXPECT_EQ(linhas(funcoes.TOTAIS_ANEXO18(c.fechamento)), linhas(roda(db, S13, c.fechamento)));
    db.execute("INSERT INTO CADCLI (MEXER) SELECT MEXER FROM CADCLI");
    const Linhas totais = linhas(roda(db, S13, c.fechamento));
    EXPECT_EQ(totais.size(), 2u);
    EXPECT_EQ(linhas(funcoes.TOTAIS_ANEXO18(c.fechamento)), totais);
}

// The initial LOA's checks of the budget lines against the LDO's actions and
// programs: lines on an LDO action's key, on a key the LDO lacks, on a
// program the LDO leaves out, on one the plan lacks, without a program, on a
// program written with a blank at the end, with an empty part, without a
// sheet, two of one sheet.
TEST(ReferenciaLoaInicial, BudgetLinesOutsideTheLdoAsTheStatement) {
    Ambiente amb;
    plat::Database& db = amb.db();
    orcamento(db);
    auto linha = [&](int codigo, Value ficha, const char* funcao, const char* programa, Value projativ,
                     const char* cfpro) {
        db.execute("INSERT INTO DESORC (CODIGO, FICHA, EMPRESA, PODER, ORGAO, UNIDADE, CODLO, FUNCAO, SUBFUNCAO, "
                   "PROGRAMA, PROJATIV, CFPRO, DOTAC) VALUES (?, ?, 1, '01', '02', '03', '010203', ?, '122', ?, ?, "
                   "?, 10)",
                   {codigo, ficha, funcao, programa, projativ, cfpro});
    };
    linha(10, Value(7), "04", "0001", Value("2002"), "04.122.0001.2002");
    linha(11, Value(7), "04", "0005", Value("1002"), "04.122.0005.1002");  // program 0005 is not the LDO's
    linha(12, Value(), "04", "0001", Value("2001"), "sem ficha");
    linha(13, Value(3), "04", "0001", Value(), "sem ação");
    linha(14, Value(2), "10", "0001", Value("2001"), "outra função");
    linha(15, Value(8), "04", "0009", Value("2001"), "fora do plano");
    linha(16, Value(9), "04", "0001 ", Value("2001"), "branco no fim");
    db.execute(
        "INSERT INTO DESORC (CODIGO, FICHA, EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, DOTAC) VALUES "
        "(17, 4, 1, '01', '02', '03', '04', '122', 5)");
    linha(18, Value(5), "04", "0005", Value("1002"), "de novo");
    // An LDO action's key in another entity.
    linha(19, Value(6), "04", "0001", Value("2001"), "outra entidade");
    db.execute("UPDATE DESORC SET EMPRESA = 2 WHERE CODIGO = 19");
    db.execute("UPDATE DESORC SET FICHA = CODIGO + 20 WHERE FICHA IS NULL AND CODIGO < 10");
    const std::string sql =
        "select A.FICHA, A.EMPRESA, A.CODLO, A.CFPRO, A.CATEC  from desorc a where not exists (select z.codacao "
        "from ppa_acoes z inner join ppa_programa y on y.codprog = z.codprog where z.empresa = a.empresa and "
        "z.poder = a.poder and z.orgao = a.orgao and z.unidade = a.unidade and z.projativ = a.projativ and "
        "y.programa = a.programa and z.funcao = a.funcao and z.subfuncao = a.subfuncao and y.ldo = 'S') ORDER BY "
        "A.FICHA ";
    Linhas esperado, obtido;
    for (const auto& r : db.select(sql).rows)
        esperado.push_back(t(r[0]) + "|" + t(r[1]) + "|" + t(r[2]) + "|" + t(r[3]));
    FuncoesInicial funcoes(amb.dm());
    funcoes.INICIO();
    for (const FuncoesInicial::FichaForaDaLDO& f : funcoes.FICHAS_FORA_DA_LDO())
        obtido.push_back(t(f.ficha) + "|" + t(f.empresa) + "|" + t(f.codlo) + "|" + t(f.cfpro));
    EXPECT_GE(esperado.size(), 4u) << ::testing::PrintToString(esperado);
    EXPECT_EQ(obtido, esperado);

    Linhas programas, foraDaLdo;
    for (const auto& r :
         db.select("SELECT DISTINCT DESORC.PROGRAMA FROM DESORC WHERE  NOT EXISTS (select PPA_PROGRAMA.PROGRAMA "
                   "from ppa_programa where PPA_PROGRAMA.LDO='S' AND PPA_PROGRAMA.PROGRAMA = DESORC.PROGRAMA)")
             .rows)
        programas.push_back(r[0].isNull() ? "<null>" : r[0].asString());
    for (const Value& v : funcoes.PROGRAMAS_FORA_DA_LDO()) foraDaLdo.push_back(v.isNull() ? "<null>" : v.asString());
    EXPECT_EQ(programas, (Linhas{"<null>", "0005", "0009"}));
    EXPECT_EQ(foraDaLdo, programas);

    // With no program in the LDO every line is outside it, more lines than a
    // list of keys holds.
    db.execute("UPDATE PPA_PROGRAMA SET LDO = 'N'");
    for (int codigo = 100; codigo < 320; ++codigo)
        linha(codigo, Value(codigo + 1000), "04", "0001", Value("2001"), "muitas");
    esperado.clear();
    obtido.clear();
    for (const auto& r : db.select(sql).rows)
        esperado.push_back(t(r[0]) + "|" + t(r[1]) + "|" + t(r[2]) + "|" + t(r[3]));
    funcoes.INICIO();
    for (const FuncoesInicial::FichaForaDaLDO& f : funcoes.FICHAS_FORA_DA_LDO())
        obtido.push_back(t(f.ficha) + "|" + t(f.empresa) + "|" + t(f.codlo) + "|" + t(f.cfpro));
    EXPECT_GT(esperado.size(), 200u);
    // Lines of one sheet come in no order the statement fixes (its sort
    // keeps none among them): the same lines, by sheet.
    EXPECT_TRUE(std::is_sorted(obtido.begin(), obtido.end(), [](const std::string& a, const std::string& b) {
        return a[0] == '-' ? b[0] != '-' : b[0] != '-' && std::stoi(a) < std::stoi(b);
    }));
    std::sort(esperado.begin(), esperado.end());
    std::sort(obtido.begin(), obtido.end());
    EXPECT_EQ(obtido, esperado);
}

INSTANTIATE_TEST_SUITE_P(
    Quadrimestres, ReferenciaLoa,
    ::testing::Values(Caso{"FirstQuadrimesterFourthYear", plat::Date{2013, 4, 30}, "META4"},
                      Caso{"SecondQuadrimesterThirdYear", plat::Date{2013, 8, 31}, "META3"},
                      Caso{"YearEndFirstYear", plat::Date{2013, 12, 31}, "META1"},
                      Caso{"LinesProgramWithoutCase", plat::Date{2013, 12, 31}, "META1", Colacao::Linhas},
                      Caso{"LinesAndRegisterWithoutCase", plat::Date{2013, 8, 31}, "META3",
                           Colacao::LinhasERegistro},
                      Caso{"EveryKeyWithoutCase", plat::Date{2013, 12, 31}, "META1", Colacao::Todas}),
    [](const auto& i) { return std::string(i.param.nome); });

}  // namespace
}  // namespace plano_teste
