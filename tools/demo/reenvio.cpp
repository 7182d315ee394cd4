#include "tools/demo/reenvio.h"

#include <stdexcept>

#include "app/configuracao.h"
#include "platform/database.h"

namespace demo {

std::map<std::string, int64_t> marcasReenvioMarco(const std::filesystem::path& base) {
    plat::ConnectParams cp;
    cp.user = USUARIO_PRODUTO;
    cp.password = SENHA_PRODUTO;
    cp.database = base.string();
    plat::Database db = plat::Database::attach(cp);
    std::map<std::string, int64_t> linhas;
    plat::Transaction tx = db.startTransaction();

    // Suppliers the prefecture's journal uses, with a name, a state and a
    // document the registers file accepts, and no mark of their own yet.
    const plat::ResultSet fornecedores = db.select(
        "SELECT FIRST 2 F.CODIF FROM DESFOR F WHERE F.REENVIO IS NULL AND F.NOME > '' AND F.UF = 'SP' AND "
        "CHAR_LENGTH(F.INSMF) IN (11, 14) AND EXISTS (SELECT 1 FROM CONDIA_TCE C WHERE C.CODIF = F.CODIF AND "
        "C.UG = (SELECT EMPRESA FROM CADCLI)) ORDER BY F.CODIF",
        {}, &tx);
    for (const auto& f : fornecedores.rows)
        linhas["DESFOR"] +=
            db.execute("UPDATE DESFOR SET REENVIO = 3, TIPOREENVIO = 'INCLUSAO' WHERE CODIF = ?", {f[0]}, &tx);

    // A commitment the registers writer re-sends: budgetary, with a value,
    // not a reinforcement.
    const plat::Value empenho = db.scalar(
        "SELECT FIRST 1 D.PKEMP FROM DESPES D JOIN DESDIS F ON F.FICHA = D.FICHA WHERE F.EMPRESA = "
        "(SELECT EMPRESA FROM CADCLI) AND F.EXTRA = 'N' AND D.TPEM <> 'RD' AND D.VADEM > 0 AND D.REENVIO IS NULL "
        "ORDER BY D.PKEMP",
        {}, &tx);
    if (!empenho.isNull())
        linhas["DESPES"] +=
            db.execute("UPDATE DESPES SET REENVIO = 3, TIPOREENVIO = 'INCLUSAO' WHERE PKEMP = ?", {empenho}, &tx);

    // The institute: an entity of the municipality that does not generate
    // its own files here. Its first row of three kinds whose every value the
    // re-send file takes as it is.
    const plat::Value instituto = db.scalar(
        "SELECT FIRST 1 EMPRESA FROM TABEMPRESA WHERE EMPRESA NOT IN (SELECT EMPRESA FROM CADCLI) AND "
        "(GERA_REZERE IS NULL OR GERA_REZERE <> 'S') ORDER BY EMPRESA",
        {}, &tx);
    if (instituto.isNull()) throw std::runtime_error("the demo has no entity whose files are loaded");
    int64_t marcadas = 0;
    for (const char* tabela :
         {"ADP_CAD_FORNECEDOR", "ADP_CAD_HISTORICO", "ADP_CAD_APLICACAO", "ADP_CAD_BANCARIO", "ADP_CAD_GENERICA"}) {
        if (marcadas == 3) break;
        const plat::Value codigo = db.scalar(std::string("SELECT MIN(CODIGO) FROM ") + tabela +
                                                 " WHERE ENTIDADE_ZORV = ? AND REENVIO IS NULL",
                                             {instituto}, &tx);
        if (codigo.isNull()) continue;
        const int64_t n =
            db.execute(std::string("UPDATE ") + tabela + " SET REENVIO = '03' WHERE CODIGO = ?", {codigo}, &tx);
        linhas[tabela] += n;
        marcadas += n;
    }
    tx.commit();
    db.detach();
    return linhas;
}

}  // namespace demo
