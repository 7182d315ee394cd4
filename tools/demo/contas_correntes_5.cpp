#include "tools/demo/contas_correntes_5.h"

#include <string>

namespace demo {

namespace {

std::string marca(int n) { return "P.ESPECIFIC LIKE '%(" + std::to_string(n) + ")%'"; }

}  // namespace

int64_t contasCorrentes5(plat::Database& db) {
    plat::Transaction tx = db.startTransaction();
    const std::string contas = "C.BALCO IN (SELECT P.BALCO FROM CONPLA_TCE P WHERE ";
    db.execute("UPDATE CONPLA_TCE SET ESPECIFIC = ESPECIFIC || '(18)' WHERE BALCO = '621200100'", {}, &tx);
    db.execute("UPDATE CONPLA_TCE SET ESPECIFIC = ESPECIFIC || '(26)(27)' WHERE BALCO = '622130100'", {}, &tx);
    int64_t n = 0;
    // (18): a collection is credited on the day it is posted.
    n += db.execute("UPDATE CONDIA_TCE C SET C.DATA_XML = C.DATAE WHERE " + contas + marca(18) +
                        ") AND C.DATA_XML IS NULL AND C.IE < 34",
                    {}, &tx);
    // (26): the process number of the commitment's request, and its date.
    n += db.execute("UPDATE CONDIA_TCE C SET C.PROCESSO = 'PA-' || COALESCE(C.NDOC, CAST(C.PKEMP AS VARCHAR(20)), "
                        "CAST(C.SEQUENCIA AS VARCHAR(20))), C.DATA_XML = COALESCE(C.DATA_XML, C.DATAE) WHERE " +
                        contas + marca(26) + ") AND (C.PROCESSO IS NULL OR C.DATA_XML IS NULL) AND C.IE < 34",
                    {}, &tx);
    tx.commit();
    return n;
}

}  // namespace demo
