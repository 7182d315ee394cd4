#include "tools/demo/contas_correntes_6.h"

#include <string>
#include <utility>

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
    // The commitments issued (28) and liquidated (29) are detailed on the
    // accounts that hold them, whose rows carry the commitment, its year,
    // its unit and the date; the employer's contribution to the institute
    // (31) on its expense account, by classification, source and
    // application code. The accounts keep their balances.
    for (const auto& [balco, marca] : {std::pair<const char*, const char*>{"622130100", "(28)"},
                                       {"622130300", "(29)"},
                                       {"311210100", "(31)"}})
        db.execute("UPDATE CONPLA_TCE SET ESPECIFIC = COALESCE(ESPECIFIC, '') || ? WHERE BALCO = ? AND "
                   "COALESCE(ESPECIFIC, '') NOT LIKE ?",
                   {marca, balco, std::string("%") + marca + "%"}, &tx);
    tx.commit();
    return n;
}

}  // namespace demo
