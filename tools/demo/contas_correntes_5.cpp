#include "tools/demo/contas_correntes_5.h"

#include <algorithm>
#include <string>
#include <vector>

namespace demo {

namespace {

std::string marca(int n) { return "P.ESPECIFIC LIKE '%(" + std::to_string(n) + ")%'"; }

// A control account of the chart with the synthetic accounts above it
// (levels of 1, 1, 1, 2 and 2 digits), each written once.
void contaDeControle(plat::Database& db, plat::Transaction& tx, const std::string& balco, const std::string& titulo,
                     const std::string& especific) {
    const int prefixo[5] = {1, 2, 3, 5, 7};
    const char* titulos[4] = {nullptr, "OUTROS CONTROLES", "CONTROLES DIVERSOS", nullptr};
    std::vector<std::string> caminho;
    for (int k = 0; k < 5; ++k) caminho.push_back(balco.substr(0, size_t(prefixo[k])) + std::string(size_t(9 - prefixo[k]), '0'));
    const std::string natureza = balco[0] == '7' ? "D" : "C";
    for (size_t k = 0; k < caminho.size(); ++k) {
        if (db.scalar("SELECT COUNT(*) FROM CONPLA_TCE WHERE BALCO = ?", {caminho[k]}, &tx).asInt() > 0) continue;
        const bool analitica = k + 1 == caminho.size();
        const std::string t = analitica || !titulos[k] ? titulo : titulos[k];
        plat::Params p{caminho[k], t, natureza, analitica ? "A" : "S", "C",
                       analitica ? plat::Value(especific) : plat::Value(), "Registra " + t + "."};
        for (size_t j = 0; j < 7; ++j) p.push_back(j <= k ? plat::Value(caminho[j]) : plat::Value());
        db.execute("INSERT INTO CONPLA_TCE (BALCO, TITCO, D_C, TIPO, GRUPO, ESPECIFIC, FUNCAO, N1, N2, N3, N4, N5, N6, "
                   "N7) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   p, &tx);
    }
}

}  // namespace

LinhasPorParte contasCorrentes5(plat::Database& db) {
    plat::Transaction tx = db.startTransaction();
    const std::string contas = "C.BALCO IN (SELECT P.BALCO FROM CONPLA_TCE P WHERE ";
    db.execute("UPDATE CONPLA_TCE SET ESPECIFIC = ESPECIFIC || '(18)' WHERE BALCO = '621200100'", {}, &tx);
    db.execute("UPDATE CONPLA_TCE SET ESPECIFIC = ESPECIFIC || '(26)(27)' WHERE BALCO = '622130100'", {}, &tx);
    LinhasPorParte n;
    // (18): a collection is credited on the day it is posted.
    n[parteDo(18)] += db.execute("UPDATE CONDIA_TCE C SET C.DATA_XML = C.DATAE WHERE " + contas + marca(18) +
                                     ") AND C.DATA_XML IS NULL AND C.IE < 34",
                                 {}, &tx);
    // (26): the process number of the commitment's request, and its date.
    n[parteDo(26)] += db.execute(
        "UPDATE CONDIA_TCE C SET C.PROCESSO = 'PA-' || COALESCE(C.NDOC, CAST(C.PKEMP AS VARCHAR(20)), "
        "CAST(C.SEQUENCIA AS VARCHAR(20))), C.DATA_XML = COALESCE(C.DATA_XML, C.DATAE) WHERE " +
            contas + marca(26) + ") AND (C.PROCESSO IS NULL OR C.DATA_XML IS NULL) AND C.IE < 34",
        {}, &tx);

    // (19) to (25): some of the month's commitments bring an advance to a
    // servant (granted, accounted for in part and the rest returned), an
    // agreement (granted, received, settled) or a contract, each posted on
    // a pair of control accounts of its kind on the commitment's day.
    // (35): the prefecture draws a tranche of its revenue-anticipation
    // contract of the year, signed with the bank on 10 January.
    struct Evento {
        int tipo;
        const char* titulo;
        const char* valor;    // of the commitment's amount V
        const char* detalhe;  // the columns after the common ones
        const char* valores;  // their values from the commitment row C
        const char* historico;
        const char* filtro = "";  // more conditions on the commitment row C
    };
    const char* const adiantamento = "NDOC, ANO_DOC, CODLO, FORN_TIPO, FORN_IDENT, AD_PERIODO, DATA_XML";
    const char* const servidor =
        "C.NDOC, C.ANO_DOC, C.CODLO, '2', LPAD(CAST(MOD(C.SEQUENCIA * 7919, 99999999999) AS VARCHAR(11)), 11, '0'), "
        "CAST(EXTRACT(MONTH FROM C.DATAE) AS VARCHAR(10)), C.DATAE";
    const char* const convenio = "NUMCONV, ANO_CONV, FORN_TIPO, FORN_IDENT, DATA_XML";
    const char* const conveniado = "'CV' || C.NDOC, C.ANO_DOC, COALESCE(C.FORN_TIPO, '1'), "
                                   "COALESCE(C.FORN_IDENT, '00000000000191'), C.DATAE";
    const std::vector<Evento> eventos{
        {19, "ADIANTAMENTOS CONCEDIDOS", "V", adiantamento, servidor, "ADIANTAMENTO CONCEDIDO AO SERVIDOR"},
        {20, "ADIANTAMENTOS UTILIZADOS", "CAST(V * 0.8 AS NUMERIC(15,2))", adiantamento, servidor,
         "PRESTAÇÃO DE CONTAS DO ADIANTAMENTO"},
        {21, "ADIANTAMENTOS DEVOLVIDOS", "V - CAST(V * 0.8 AS NUMERIC(15,2))", adiantamento, servidor,
         "DEVOLUÇÃO DO SALDO DO ADIANTAMENTO"},
        {22, "CONVÊNIOS CONCEDIDOS", "V", convenio, conveniado, "CONCESSÃO DO CONVÊNIO"},
        {23, "CONVÊNIOS RECEBIDOS", "V", convenio, conveniado, "RECEBIMENTO DO CONVÊNIO"},
        {24, "CONVÊNIOS QUITADOS", "CAST(V / 2 AS NUMERIC(15,2))", convenio, conveniado, "QUITAÇÃO DO CONVÊNIO"},
        {25, "CONTRATOS", "V", "NUMCONTRATO, ANO_CONTRATO, FORN_TIPO, FORN_IDENT",
         "'CT' || C.NDOC, C.ANO_DOC, COALESCE(C.FORN_TIPO, '1'), COALESCE(C.FORN_IDENT, '00000000000191')",
         "CONTRATO DE FORNECIMENTO D'ÁGUA \"PÚBLICO\""},
        {35, "ANTECIPAÇÃO DA RECEITA ORÇAMENTÁRIA", "CAST(V / 4 AS NUMERIC(15,2))",
         "NUMCONTRATO, ANO_CONTRATO, FORN_TIPO, FORN_IDENT, FONGRUPO, VINGRUPO, VINCODIGO, DATA_XML",
         "'ARO-1', CAST(EXTRACT(YEAR FROM C.DATAE) AS VARCHAR(4)), '1', '00000000000191', '01', '110', '000', "
         "CAST(EXTRACT(YEAR FROM C.DATAE) || '-01-10' AS DATE)",
         "PARCELA DA OPERAÇÃO DE CRÉDITO POR ANTECIPAÇÃO DA RECEITA",
         " AND C.UG = (SELECT FIRST 1 K.EMPRESA FROM CADCLI K)"},
    };
    const int64_t base = db.scalar("SELECT COALESCE(MAX(SEQUENCIA), 0) FROM CONDIA_TCE", {}, &tx).asInt();
    const std::string origem = " FROM CONDIA_TCE C WHERE C.BALCO = '622130100' AND C.IE = 4 AND C.CREDI > 0 AND "
                               "C.NDOC IS NOT NULL AND C.ANO_DOC IS NOT NULL AND C.CODLO IS NOT NULL";
    // A few hundred events of each kind a month, however large the journal.
    const int64_t passo =
        std::max<int64_t>(1, db.scalar("SELECT COUNT(*)" + origem, {}, &tx).asInt() / (12 * 300));
    for (const Evento& e : eventos) {
        const std::string k = std::to_string(e.tipo);
        const std::string debito = "7990" + k + "100", credito = "8990" + k + "100";
        contaDeControle(db, tx, debito, e.titulo, "(" + k + ")");
        contaDeControle(db, tx, credito, std::string(e.titulo) + " - CONTROLE", "(" + k + ")");
        for (const std::string& lado : {debito, credito}) {
            const std::string v = "(C.CREDI)";
            std::string valor = e.valor;
            for (size_t at; (at = valor.find('V')) != std::string::npos;) valor.replace(at, 1, v);
            const bool deb = lado == debito;
            n[parteDo(e.tipo)] += db.execute(
                "INSERT INTO CONDIA_TCE (UG, BALCO, DATAE, IE, DEBIT, CREDI, EVENTO, GRUPO, SEQUENCIA, DISCRI, MES, " +
                    std::string(e.detalhe) + ") SELECT C.UG, ?, C.DATAE, 4, " + (deb ? valor : "0") + ", " +
                    (deb ? "0" : valor) + ", '9.9.9." + k +
                    "', 1, CAST(? AS INTEGER) + C.SEQUENCIA, CAST(? AS VARCHAR(120)) "
                    "|| ' - EMPENHO ' || C.NDOC, C.MES, " +
                    e.valores + origem + e.filtro + " AND MOD(C.SEQUENCIA, CAST(? AS INTEGER)) = 0",
                {lado, base * (e.tipo - 18), std::string(e.historico), passo}, &tx);
        }
    }
    tx.commit();
    return n;
}

}  // namespace demo
