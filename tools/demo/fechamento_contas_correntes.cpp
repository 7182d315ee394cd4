/*
 * Splits the final closing of some accounts into one row per conta-corrente detail group, so that
 * each group closes its own balance. fechaGruposContasCorrentes reads, in one transaction, the
 * final-closing rows (IE 34) of accounts whose chart entry has a "(" in ESPECIFIC. It regroups
 * each account's earlier rows by the 43 detail columns. When the groups add up to what the single
 * closing row cancels, it replaces that row with one row per group. All work is committed at the
 * end.
 */
#include "tools/demo/fechamento_contas_correntes.h"

#include <string>

#include "platform/money.h"

namespace demo {

namespace {

// Every column a detail kind groups by.
const char* const kDetalhes =
    "CDPODER, CDORGAO, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDCATEC, GRUPO_DES, FONGRUPO, "
    "VINGRUPO, VINCODIGO, CODRE, MES, PKEMP, CODIF, CONTA, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML, "
    "FORN_TIPO, FORN_IDENT, NDOC, ANO_DOC, TPEM_NDOC, LICIT, NUMLIC, REGIMEDESPESA, DATA_XML, AD_PERIODO, CONTRATO, "
    "NUMCONTRATO, ANO_CONTRATO, NUMCONV, ANO_CONV, PROCESSO, ORGAOCONCESSOR, ORGAORECEBEDOR, CODCONTRIBUICAO";
// Must equal the number of columns in kDetalhes: the insert's placeholders and the copy of each
// group's details both use this count.
constexpr int kNumDetalhes = 43;

}  // namespace

int64_t fechaGruposContasCorrentes(plat::Database& db) {
    plat::Transaction tx = db.startTransaction();
    // The closing entries of the marked accounts that close the whole
    // balance with one row.
    const plat::ResultSet fechamentos = db.select(
        "SELECT C.UG, C.BALCO, MIN(C.DATAE), MIN(C.EVENTO), MIN(C.GRUPO), MIN(C.SEQUENCIA), MIN(C.DISCRI), "
        "MIN(C.ISF), SUM(C.DEBIT) - SUM(C.CREDI), COUNT(*) FROM CONDIA_TCE C WHERE C.IE = 34 AND C.BALCO IN (SELECT "
        "P.BALCO FROM CONPLA_TCE P WHERE P.ESPECIFIC LIKE '%(%') GROUP BY C.UG, C.BALCO",
        {}, &tx);
    plat::Statement insere = db.prepare(std::string("INSERT INTO CONDIA_TCE (UG, BALCO, DATAE, IE, DEBIT, CREDI, "
                                                    "EVENTO, GRUPO, SEQUENCIA, DISCRI, ISF, ") +
                                        kDetalhes + ") VALUES (?, ?, ?, 34, ?, ?, ?, ?, ?, ?, ?" +
                                        [] {
                                            // Builds one ", ?" per detail column, after the ten
                                            // fixed values.
                                            std::string m;
                                            for (int k = 0; k < kNumDetalhes; ++k) m += ", ?";
                                            return m;
                                        }() + ")");
    int64_t escritas = 0;
    for (const auto& f : fechamentos.rows) {
        // Only accounts closed by exactly one row are split; any other count leaves the account as
        // it is.
        if (f[9].asInt() != 1) continue;
        const plat::Value ug = f[0], balco = f[1];
        // Net balance of every distinct detail combination, counting only the rows before the
        // final closing (IE below 34).
        const plat::ResultSet grupos = db.select(std::string("SELECT ") + kDetalhes +
                                                     ", SUM(C.DEBIT) - SUM(C.CREDI) FROM CONDIA_TCE C WHERE C.UG = ? "
                                                     "AND C.BALCO = ? AND C.IE < 34 GROUP BY " + kDetalhes,
                                                 {ug, balco}, &tx);
        plat::Money total;
        for (const auto& g : grupos.rows)
            if (!g[kNumDetalhes].isNull()) total += g[kNumDetalhes].asMoney();
        const plat::Money fecha = f[8].isNull() ? plat::Money() : f[8].asMoney();
        // The split goes ahead only if the groups' total plus the closing's net is zero, so the
        // closing really zeroes the account, and only with two or more groups. Example: groups
        // +300 and -100 with a closing of -200 give 200 - 200 = 0, so the account is split.
        if (!(total + fecha).isZero() || grupos.rows.size() < 2) continue;
        // The single closing row is removed before its replacements are written, so the account's
        // closing total is not counted twice.
        db.execute("DELETE FROM CONDIA_TCE WHERE UG = ? AND BALCO = ? AND IE = 34", {ug, balco}, &tx);
        for (const auto& g : grupos.rows) {
            // Each group gets the opposite of its balance. In the example, +300 becomes a credit
            // of 300 and -100 a debit of 100: net -200, the same as the removed row. A zero or
            // NULL balance needs no row.
            const plat::Money s = g[kNumDetalhes].isNull() ? plat::Money() : g[kNumDetalhes].asMoney();
            if (s.isZero()) continue;
            plat::Params p{ug,   balco, f[2], s.isNegative() ? plat::Money() - s : plat::Money(),
                           s.isNegative() ? plat::Money() : s,
                           f[3], f[4],  f[5], f[6], f[7]};
            // The group's 43 detail values follow the ten fixed ones, in the order of kDetalhes.
            p.insert(p.end(), g.begin(), g.begin() + kNumDetalhes);
            insere.execute(p, &tx);
            ++escritas;
        }
    }
    tx.commit();
    return escritas;
}

}  // namespace demo
