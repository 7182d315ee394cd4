#include "tools/demo/contas_correntes_6.h"

#include <string>

namespace demo {

int64_t contasCorrentes6(plat::Database& db) {
    plat::Transaction tx = db.startTransaction();
    const std::string codigo = "(SELECT CAST(E.CODREZERE AS VARCHAR(10)) FROM TABEMPRESA E WHERE E.EMPRESA = C.UG)";
    auto contas = [](int n) {
        return "C.BALCO IN (SELECT P.BALCO FROM CONPLA_TCE P WHERE P.ESPECIFIC LIKE '%(" + std::to_string(n) + ")%')";
    };
    int64_t n = 0;
    n += db.execute("UPDATE CONDIA_TCE C SET C.ORGAORECEBEDOR = " + codigo + " WHERE " + contas(30) +
                        " AND C.ORGAORECEBEDOR IS NULL",
                    {}, &tx);
    n += db.execute("UPDATE CONDIA_TCE C SET C.ORGAOCONCESSOR = " + codigo + " WHERE " + contas(32) +
                        " AND C.ORGAOCONCESSOR IS NULL",
                    {}, &tx);
    tx.commit();
    return n;
}

}  // namespace demo
