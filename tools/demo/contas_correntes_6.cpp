#include "tools/demo/contas_correntes_6.h"

#include <string>
#include <utility>

namespace demo {

LinhasPorParte contasCorrentes6(plat::Database& db) {
    plat::Transaction tx = db.startTransaction();
    const std::string codigo = "(SELECT CAST(E.CODREZERE AS VARCHAR(10)) FROM TABEMPRESA E WHERE E.EMPRESA = C.UG)";
    auto contas = [](int n) {
        return "C.BALCO IN (SELECT P.BALCO FROM CONPLA_TCE P WHERE P.ESPECIFIC LIKE '%(" + std::to_string(n) + ")%')";
    };
    LinhasPorParte n;
    n[parteDo(30)] += db.execute("UPDATE CONDIA_TCE C SET C.ORGAORECEBEDOR = " + codigo + " WHERE " + contas(30) +
                                     " AND C.ORGAORECEBEDOR IS NULL",
                                 {}, &tx);
    n[parteDo(32)] += db.execute("UPDATE CONDIA_TCE C SET C.ORGAOCONCESSOR = " + codigo + " WHERE " + contas(32) +
                                     " AND C.ORGAOCONCESSOR IS NULL",
                                 {}, &tx);
    // The commitments issued (28) and liquidated (29) are detailed on the
    // accounts that hold them, whose rows carry the commitment, its year,
    // its unit and the date; the employer's contribution to the institute
    // (31) on its expense account, by classification, source and
    // application code. The accounts keep their balances.
    // The prefecture's monthly share to the chamber and contribution to the
    // institute are also their transfer schedules (33) and (34), month by
    // month: each row carries the receiving body, the grantor's source and
    // application code as its bank row wrote them, and the document's year.
    for (const auto& [balco, marca] : {std::pair<const char*, const char*>{"622130100", "(28)"},
                                       {"622130300", "(29)"},
                                       {"311210100", "(31)"},
                                       {"351120100", "(33)"},
                                       {"351120200", "(34)"}})
        db.execute("UPDATE CONPLA_TCE SET ESPECIFIC = COALESCE(ESPECIFIC, '') || ? WHERE BALCO = ? AND "
                   "COALESCE(ESPECIFIC, '') NOT LIKE ?",
                   {marca, balco, std::string("%") + marca + "%"}, &tx);
    for (const auto& [balco, recebedor] :
         {std::pair<const char*, int>{"351120100", 2}, std::pair<const char*, int>{"351120200", 3}})
        n[parteDo(recebedor == 2 ? 33 : 34)] += db.execute(
            "UPDATE CONDIA_TCE C SET C.ORGAORECEBEDOR = COALESCE(C.ORGAORECEBEDOR, (SELECT CAST(E.CODREZERE AS "
            "VARCHAR(10)) FROM TABEMPRESA E WHERE E.EMPRESA = ?)), C.ANO_DOC = COALESCE(C.ANO_DOC, CAST(EXTRACT(YEAR "
            "FROM C.DATAE) AS VARCHAR(4))), C.FONGRUPO = COALESCE(C.FONGRUPO, (SELECT FIRST 1 B.FONGRUPO FROM "
            "CONDIA_TCE B WHERE B.UG = C.UG AND B.SEQUENCIA = C.SEQUENCIA AND B.DATAE = C.DATAE AND B.BALCO <> "
            "C.BALCO AND B.FONGRUPO IS NOT NULL)), C.VINGRUPO = COALESCE(C.VINGRUPO, (SELECT FIRST 1 B.VINGRUPO FROM "
            "CONDIA_TCE B WHERE B.UG = C.UG AND B.SEQUENCIA = C.SEQUENCIA AND B.DATAE = C.DATAE AND B.BALCO <> "
            "C.BALCO AND B.VINGRUPO IS NOT NULL)), C.VINCODIGO = COALESCE(C.VINCODIGO, (SELECT FIRST 1 B.VINCODIGO "
            "FROM CONDIA_TCE B WHERE B.UG = C.UG AND B.SEQUENCIA = C.SEQUENCIA AND B.DATAE = C.DATAE AND B.BALCO <> "
            "C.BALCO AND B.VINCODIGO IS NOT NULL)) WHERE C.BALCO = ? AND C.IE < 34",
            {recebedor, balco}, &tx);

    // Bank domicile (2): a transfer between the applications of an account
    // the register keeps without its number is posted under the register's
    // account code; the closing's reclassification of the applications
    // moves the balance of the bank account that holds most.
    n[parteDo(2)] += db.execute(
        "UPDATE CONDIA_TCE C SET C.CONTA_XML = (SELECT FIRST 1 D.CONTA FROM DESCON D WHERE D.BALCO = "
        "C.BALCO AND D.EMPRESA = C.UG AND D.CONTA_XML IS NULL) WHERE " +
            contas(2) + " AND C.CONTA_XML IS NULL AND C.BANCO IS NOT NULL",
        {}, &tx);
    const plat::ResultSet fechamentos =
        db.select("SELECT DISTINCT C.UG, C.BALCO FROM CONDIA_TCE C WHERE " + contas(2) +
                      " AND C.IE IN (32, 33) AND C.CONTA_XML IS NULL",
                  {}, &tx);
    for (const auto& l : fechamentos.rows) {
        const plat::ResultSet maior = db.select(
            "SELECT FIRST 1 C.BANCO, C.AGENCIA, C.DVAGENCIA, C.CONTA_XML, C.DVCONTA_XML FROM CONDIA_TCE C WHERE "
            "C.UG = ? AND C.BALCO = ? AND C.IE < 32 AND C.CONTA_XML IS NOT NULL GROUP BY 1, 2, 3, 4, 5 ORDER BY "
            "SUM(C.DEBIT) - SUM(C.CREDI) DESC",
            {l[0], l[1]}, &tx);
        if (maior.empty()) continue;
        const auto& b = maior.rows[0];
        n[parteDo(2)] += db.execute(
            "UPDATE CONDIA_TCE C SET C.BANCO = ?, C.AGENCIA = ?, C.DVAGENCIA = ?, C.CONTA_XML = ?, "
            "C.DVCONTA_XML = ? WHERE C.UG = ? AND C.BALCO = ? AND C.IE IN (32, 33) AND C.CONTA_XML IS NULL",
            {b[0], b[1], b[2], b[3], b[4], l[0], l[1]}, &tx);
    }
    // Creditor (3): the consignments paid over are owed to the creditor the
    // payment withheld them for, written as the payment wrote its number.
    const plat::ResultSet formatados =
        db.select("SELECT DISTINCT C.UG, C.BALCO, C.FORN_IDENT FROM CONDIA_TCE C WHERE " + contas(3) +
                      " AND (C.FORN_IDENT LIKE '%.%' OR C.FORN_IDENT LIKE '%/%' OR C.FORN_IDENT LIKE '%-%')",
                  {}, &tx);
    for (const auto& l : formatados.rows) {
        std::string digitos;
        for (char c : l[2].asString())
            if (c >= '0' && c <= '9') digitos += c;
        n[parteDo(3)] +=
            db.execute("UPDATE CONDIA_TCE C SET C.FORN_IDENT = ? WHERE C.UG = ? AND C.BALCO = ? AND C.FORN_IDENT = ?",
                       {l[2], l[0], l[1], digitos}, &tx);
    }
    tx.commit();
    return n;
}

}  // namespace demo
