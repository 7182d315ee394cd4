#include "tools/demo/contas_correntes_2.h"

#include <string>

namespace demo {

namespace {

std::string marca(int n) { return "P.ESPECIFIC LIKE '%(" + std::to_string(n) + ")%'"; }

}  // namespace

LinhasPorParte contasCorrentes2(plat::Database& db, int ano) {
    plat::Transaction tx = db.startTransaction();
    const std::string contas = "C.BALCO IN (SELECT P.BALCO FROM CONPLA_TCE P WHERE ";
    LinhasPorParte n;
    // (8): the act of an alteration is published on the day it is posted.
    n[parteDo(8)] += db.execute("UPDATE CONDIA_TCE C SET C.DATA_XML = C.DATAE WHERE " + contas + marca(8) +
                                    ") AND C.DATA_XML IS NULL AND C.IE < 34",
                                {}, &tx);
    // (16) and (17): the commitment paid or cancelled, its year and the day.
    n[parteDo(16)] += db.execute(
        "UPDATE CONDIA_TCE C SET C.NDOC = COALESCE(C.NDOC, CAST(C.PKEMP AS VARCHAR(20)), "
        "CAST(C.SEQUENCIA AS VARCHAR(20))), C.ANO_DOC = COALESCE(C.ANO_DOC, ?), "
        "C.DATA_XML = COALESCE(C.DATA_XML, C.DATAE) WHERE " +
            contas + marca(16) + " OR " + marca(17) +
            ") AND (C.NDOC IS NULL OR C.ANO_DOC IS NULL OR C.DATA_XML IS NULL) AND C.IE < 34",
        {std::to_string(ano)}, &tx);
    // (12): the appropriation account of current expenses also schedules its
    // disbursement, by expense group (the category's second digit) and month;
    // so does the available credit, which every month's commitments draw on.
    db.execute("UPDATE CONPLA_TCE SET ESPECIFIC = ESPECIFIC || '(12)' WHERE ESPECIFIC = '(7)' OR BALCO = "
               "'622110100'",
               {}, &tx);
    // (11) and (15): the credit committed and not yet liquidated is what an
    // annulment reverses and what the year's end inscribes as unprocessed
    // remainders, so its commitments, which carry number, year, date and
    // budget unit, are detailed by both every month.
    db.execute("UPDATE CONPLA_TCE SET ESPECIFIC = ESPECIFIC || '(11)(15)' WHERE BALCO = '622130100' AND ESPECIFIC "
               "NOT LIKE '%(11)%'",
               {}, &tx);
    n[parteDo(12)] += db.execute(
        "UPDATE CONDIA_TCE C SET C.GRUPO_DES = COALESCE(C.GRUPO_DES, SUBSTRING(C.CDCATEC FROM 3 FOR 1), "
        "'3'), C.MES = COALESCE(C.MES, LPAD(EXTRACT(MONTH FROM C.DATAE), 2, '0')) WHERE " +
            contas + marca(12) + ") AND (C.GRUPO_DES IS NULL OR C.MES IS NULL) AND C.IE < 34",
        {}, &tx);
    // (9): the commitments issued, on the issue account, with their number,
    // year and day, their type, bidding and expense regime: some bid, with
    // or without a number, some exempt.
    n[parteDo(9)] += db.execute(
        "UPDATE CONDIA_TCE C SET C.NDOC = COALESCE(C.NDOC, CAST(C.PKEMP AS VARCHAR(20))), C.ANO_DOC = "
        "COALESCE(C.ANO_DOC, ?), C.DATA_XML = COALESCE(C.DATA_XML, C.DATAE), "
        "C.TPEM_NDOC = COALESCE(C.TPEM_NDOC, CASE (SELECT D.TPEM FROM DESPES D "
        "WHERE D.PKEMP = C.PKEMP) WHEN 'ES' THEN '2' WHEN 'GL' THEN '3' ELSE '1' END), "
        "C.LICIT = COALESCE(C.LICIT, CASE MOD(C.PKEMP, 4) WHEN 0 THEN '5' WHEN 1 THEN '6' WHEN 2 "
        "THEN '9' ELSE '2' END), C.NUMLIC = COALESCE(C.NUMLIC, CASE MOD(C.PKEMP, 4) WHEN 3 THEN "
        "(MOD(C.PKEMP, 40) + 1) || '/' || CAST(? AS VARCHAR(4)) WHEN 2 THEN 'DL-' || C.PKEMP END), "
        "C.REGIMEDESPESA = COALESCE(C.REGIMEDESPESA, '1') WHERE " +
            contas + marca(9) + ") AND C.PKEMP IS NOT NULL AND C.IE < 34",
        {std::to_string(ano), std::to_string(ano)}, &tx);
    // A commitment of a supplier registered without a document names its
    // creditor by a generic registration made of the supplier's code, on
    // the issue account and on the credit it commits.
    n[parteDo(9)] += db.execute(
        "UPDATE CONDIA_TCE C SET C.FORN_TIPO = '4', C.FORN_IDENT = LPAD(CAST(C.CODIF AS VARCHAR(14)), 14, '0') "
        "WHERE (" + contas + marca(9) + ") OR C.BALCO = '622130100') AND C.CODIF IS NOT NULL AND "
        "(C.FORN_IDENT IS NULL OR TRIM(C.FORN_IDENT) = '') AND C.IE < 34",
        {}, &tx);
    tx.commit();
    return n;
}

}  // namespace demo
