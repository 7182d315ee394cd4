#include "tools/demo/contas_correntes_2.h"

#include <string>

namespace demo {

namespace {

std::string marca(int n) { return "P.ESPECIFIC LIKE '%(" + std::to_string(n) + ")%'"; }

}  // namespace

int64_t contasCorrentes2(plat::Database& db, int ano) {
    plat::Transaction tx = db.startTransaction();
    const std::string contas = "C.BALCO IN (SELECT P.BALCO FROM CONPLA_TCE P WHERE ";
    int64_t n = 0;
    // (8): the act of an alteration is published on the day it is posted.
    n += db.execute("UPDATE CONDIA_TCE C SET C.DATA_XML = C.DATAE WHERE " + contas + marca(8) +
                        ") AND C.DATA_XML IS NULL AND C.IE < 34",
                    {}, &tx);
    // (16) and (17): the commitment paid or cancelled, its year and the day.
    n += db.execute("UPDATE CONDIA_TCE C SET C.NDOC = COALESCE(C.NDOC, CAST(C.PKEMP AS VARCHAR(20)), "
                        "CAST(C.SEQUENCIA AS VARCHAR(20))), C.ANO_DOC = COALESCE(C.ANO_DOC, ?), "
                        "C.DATA_XML = COALESCE(C.DATA_XML, C.DATAE) WHERE " + contas + marca(16) + " OR " +
                        marca(17) + ") AND (C.NDOC IS NULL OR C.ANO_DOC IS NULL OR C.DATA_XML IS NULL) AND C.IE < 34",
                    {std::to_string(ano)}, &tx);
    // (12): the appropriation account of current expenses also schedules its
    // disbursement, by expense group (the category's second digit) and month.
    db.execute("UPDATE CONPLA_TCE SET ESPECIFIC = ESPECIFIC || '(12)' WHERE ESPECIFIC = '(7)'", {}, &tx);
    n += db.execute("UPDATE CONDIA_TCE C SET C.GRUPO_DES = COALESCE(C.GRUPO_DES, SUBSTRING(C.CDCATEC FROM 3 FOR 1), "
                        "'3'), C.MES = COALESCE(C.MES, LPAD(EXTRACT(MONTH FROM C.DATAE), 2, '0')) WHERE " + contas +
                        marca(12) + ") AND (C.GRUPO_DES IS NULL OR C.MES IS NULL) AND C.IE < 34",
                    {}, &tx);
    tx.commit();
    return n;
}

}  // namespace demo
