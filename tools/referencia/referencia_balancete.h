#pragma once
// The balance calculation as first written: one UNION statement per pass,
// a member per level of the chart plus one for the posting accounts, the
// two passes' rows met on (BALCO, UG, ISF) by the engine. Kept to check the
// calculation's single statement against it, on the tests' fixtures and in
// the benchmark. It only reads: the rows it would write are returned.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "app/rotinas.h"
#include "platform/database.h"

namespace referencia {

struct Linha {
    std::string balco;
    int64_t ug = 0;
    std::string isf;
    plat::Money saldoInicial, credito, debito, saldoFinal;
    friend bool operator==(const Linha&, const Linha&) = default;
};

struct Parametros {
    int mes = 1;
    std::string entidade;     // TABEMPRESA.EMPRESA as text
    bool agrupado = false;    // every entity of `codrezere`, stored under `empresaCliente`
    int codrezere = 0;
    std::string empresaCliente;
    std::string ano;          // CADCLI.MEXER
    int niveis = 6;
};

inline std::string dataSql(int mes, int dia, const std::string& ano) {
    char b[16];
    std::snprintf(b, sizeof b, "%02d/%02d/", mes, dia);
    return b + ano;
}

inline std::string dataSql(const plat::Date& d) {
    return dataSql(d.month, d.day, std::to_string(d.year));
}

// The two statements of a period (opening balances, then movement); nothing
// when the closing periods find no final-closing entry.
struct Passos {
    std::string abertura, movimento;
};

inline std::optional<Passos> passos(plat::Database& db, const Parametros& p) {
    const std::string cod = std::to_string(p.codrezere);
    const std::string S = p.agrupado ? " EXISTS (SELECT TABEMPRESA.EMPRESA FROM TABEMPRESA WHERE TABEMPRESA.EMPRESA = "
                                       "B.UG AND TABEMPRESA.CODREZERE = '" + cod + "') AND "
                                     : "B.UG= " + p.entidade + " AND ";
    const std::string U = p.agrupado ? "," + p.empresaCliente + " UG " : ",UG ";
    const std::string T = p.agrupado ? "" : ",UG ";
    const std::string isf1 = "case when C.tipo = 'S' then '-' ";
    const std::string isf2 = "else COALESCE(B.ISF,A.IDENTIFICADOR_SUP_FINAN) end";

    std::string inicio, fim, F;
    if (p.mes <= 12) {
        const int ano = std::stoi(p.ano);
        inicio = dataSql(p.mes, p.mes == 1 ? 2 : 1, p.ano);
        fim = dataSql(p.mes, ULTIMO_DIA_MES(p.mes, ano), p.ano);
        F = " AND IE<32 ";
    } else {
        plat::Value d = db.scalar("SELECT FIRST 1 DATAE FROM CONDIA_TCE WHERE IE=34");
        if (d.isNull()) return std::nullopt;
        inicio = dataSql(d.asDate().addDays(1));
        F = p.mes == 13 ? " AND IE<32 " : " AND IE<=33  ";
    }

    Passos r;
    // Pass 1: balances before the period.
    std::string& sql = r.abertura;
    sql = "SELECT A.N1 BALCO" + U + ", " + isf1 + isf2 + " AS ISF, " +
          "SUM(B.CREDI)CREDI,SUM(B.DEBIT)DEBIT,SUM(B.DEBIT)-SUM(B.CREDI)SALDO " + "FROM CONDIA_TCE B " +
          "LEFT JOIN CONPLA_TCE A ON B.BALCO=A.BALCO " + "LEFT JOIN CONPLA_TCE C ON C.BALCO=A.N1 " + "WHERE " + S +
          "B.DATAE<'" + inicio + "' AND A.N1 IS NOT NULL " + F + "GROUP BY A.N1, " + isf1 + isf2 + " " + T;
    for (int k = 2; k <= p.niveis; ++k) {
        const std::string n = "A.N" + std::to_string(k);
        sql += "\nUNION SELECT " + n + U + "," + isf1 + isf2 + " AS ISF, " +
               "SUM(B.CREDI)CREDI,SUM(B.DEBIT)DEBIT,SUM(B.DEBIT)-SUM(B.CREDI)SALDO " + "FROM CONDIA_TCE B " +
               "LEFT JOIN CONPLA_TCE A ON B.BALCO=A.BALCO " + "LEFT JOIN CONPLA_TCE C ON C.BALCO= " + n + " " +
               "WHERE " + S + "B.DATAE<'" + inicio + "' AND " + n + " IS NOT NULL  " + F + "GROUP BY " + isf1 +
               isf2 + "," + n + T;
    }
    sql += "\nUNION SELECT B.BALCO" + U + "," + isf1 + isf2 + " AS ISF, " +
           "SUM(B.CREDI),SUM(B.DEBIT),SUM(B.DEBIT)-SUM(B.CREDI) " + "FROM CONDIA_TCE B " +
           "LEFT JOIN CONPLA_TCE A ON B.BALCO=A.BALCO " + "LEFT JOIN CONPLA_TCE C ON C.BALCO=B.BALCO " + "WHERE " +
           S + "B.DATAE<'" + inicio + "' " + F + "GROUP BY " + isf1 + isf2 + ",B.BALCO " + T;

    // Pass 2: the period's movement.
    if (p.mes > 12) {
        plat::Value d = db.scalar("SELECT DATAE FROM CONDIA_TCE WHERE IE=34");
        inicio = fim = dataSql(d.asDate());
        F = p.mes == 13 ? " AND (IE>=32 and IE<=33) " : " AND (IE=34) ";
    }
    std::string& mv = r.movimento;
    mv = "SELECT A.N1 BALCO" + U + "," + isf1 + isf2 + " AS ISF, " + "SUM(B.CREDI)CREDI,SUM(B.DEBIT)DEBIT " +
         "FROM CONDIA_TCE B " + "LEFT JOIN CONPLA_TCE A ON B.BALCO=A.BALCO " +
         "LEFT JOIN CONPLA_TCE C ON C.BALCO=A.N1 " + "WHERE " + S + "B.DATAE>='" + inicio + "' " +
         "AND B.DATAE<='" + fim + "' " + F + "GROUP BY " + isf1 + isf2 + ",A.N1" + T;
    for (int k = 2; k <= p.niveis; ++k) {
        const std::string n = "A.N" + std::to_string(k);
        mv += "\nUNION SELECT " + n + U + "," + isf1 + isf2 + " AS ISF, " + "SUM(B.CREDI),SUM(B.DEBIT) " +
              "FROM CONDIA_TCE B " + "LEFT JOIN CONPLA_TCE A ON B.BALCO=A.BALCO " +
              "LEFT JOIN CONPLA_TCE C ON C.BALCO= " + n + " " + "WHERE " + S + "B.DATAE>='" + inicio +
              "' AND B.DATAE<='" + fim + "' AND " + n + " IS NOT NULL " + F + "GROUP BY " + isf1 + isf2 + "," +
              n + T;
    }
    mv += "\nUNION SELECT B.BALCO" + U + "," + isf1 + isf2 + " AS ISF, " + "SUM(B.CREDI),SUM(B.DEBIT) FROM CONDIA_TCE B " +
          "LEFT JOIN CONPLA_TCE A ON B.BALCO=A.BALCO " + "LEFT JOIN CONPLA_TCE C ON C.BALCO=B.BALCO " + "WHERE " +
          S + "B.DATAE>='" + inicio + "' AND B.DATAE<='" + fim + "' " + F + "GROUP BY " + isf1 + isf2 +
          ",B.BALCO " + T;
    return r;
}

// The rows the two statements make, as one statement: the rows of each
// pass keyed by (BALCO, UG, ISF), a blank or missing indicator read as
// "-" and an empty code dropped, and the opening of a key met by its
// movement, all as the engine groups them. Columns: BALCO, UG, ISF,
// SALDO_INICIAL, CREDI, DEBIT, VEZES (the most rows of one pass that share
// the row's key: above 1, the pass left the key's values to the order of
// its rows, and the period has no single answer).
inline std::string sqlLinhas(const Passos& ps) {
    const std::string isf = "COALESCE(NULLIF(Q.ISF, ''), '-')";
    return "SELECT V.BALCO, V.UG, V.ISF, COALESCE(SUM(V.SALDO), 0), COALESCE(SUM(V.CREDI), 0), "
           "COALESCE(SUM(V.DEBIT), 0), MAXVALUE(SUM(V.P1), SUM(V.P2)) FROM (SELECT Q.BALCO, Q.UG, " +
           isf + " AS ISF, Q.SALDO, CAST(NULL AS NUMERIC(18,2)) AS CREDI, CAST(NULL AS NUMERIC(18,2)) AS DEBIT, 1 AS "
           "P1, 0 AS P2 FROM (" + ps.abertura + ") Q WHERE CHAR_LENGTH(Q.BALCO) > 0 UNION ALL SELECT Q.BALCO, Q.UG, " +
           isf + ", NULL, Q.CREDI, Q.DEBIT, 0, 1 FROM (" + ps.movimento +
           ") Q WHERE CHAR_LENGTH(Q.BALCO) > 0) V GROUP BY V.BALCO, V.UG, V.ISF";
}

// Rows of the period, sorted by (BALCO, UG, ISF); nothing when the closing
// periods find no final-closing entry. Throws when a pass gives one key
// twice (see sqlLinhas).
inline std::optional<std::vector<Linha>> calcula(plat::Database& db, const Parametros& p) {
    const std::optional<Passos> ps = passos(db, p);
    if (!ps) return std::nullopt;
    std::vector<Linha> out;
    for (const auto& r : db.select(sqlLinhas(*ps)).rows) {
        if (r[6].asInt() > 1)
            throw std::logic_error("referencia: the key of " + r[0].asString() + " comes twice from one pass");
        Linha l{r[0].asString(), r[1].asInt(), r[2].asString(), r[3].asMoney(), r[4].asMoney(), r[5].asMoney(), {}};
        l.saldoFinal = l.saldoInicial + l.debito - l.credito;
        out.push_back(std::move(l));
    }
    std::sort(out.begin(), out.end(), [](const Linha& a, const Linha& b) {
        return std::tie(a.balco, a.ug, a.isf) < std::tie(b.balco, b.ug, b.isf);
    });
    return out;
}

// The rows stored for the period under `ug` against the rows of the two
// statements, matched by the engine on (BALCO, UG, ISF): one text per row
// that is missing on either side, comes twice or differs in an amount.
// Empty when they agree. Throws as `calcula` does; nothing when the closing
// periods find no final-closing entry.
inline std::optional<std::vector<std::string>> diferencas(plat::Database& db, const Parametros& p, int64_t ug) {
    const std::optional<Passos> ps = passos(db, p);
    if (!ps) return std::nullopt;
    // Per key: how many rows each side has, and their amounts.
    const std::string sql =
        "SELECT T.BALCO, T.ISF, SUM(T.NR), SUM(T.NW), MAX(T.VEZES), SUM(T.SIR), SUM(T.CR), SUM(T.DR), SUM(T.SIW), "
        "SUM(T.CW), SUM(T.DW), SUM(T.SFW) FROM (SELECT R.BALCO, R.ISF, 1 AS NR, 0 AS NW, R.VEZES, R.SALDO_INICIAL "
        "AS SIR, R.CREDI AS CR, R.DEBIT AS DR, CAST(NULL AS NUMERIC(18,2)) AS SIW, CAST(NULL AS NUMERIC(18,2)) AS "
        "CW, CAST(NULL AS NUMERIC(18,2)) AS DW, CAST(NULL AS NUMERIC(18,2)) AS SFW FROM (" +
        sqlLinhas(*ps) +
        ") R (BALCO, UG, ISF, SALDO_INICIAL, CREDI, DEBIT, VEZES) WHERE R.UG = ? UNION ALL SELECT W.BALCO, W.ISF, 0, "
        "1, 0, NULL, NULL, NULL, W.SALDO_INICIAL, W.CREDI, W.DEBIT, W.SALDO_FINAL FROM CONPLA_TCE_MES W WHERE W.MES = "
        "? AND W.UG = ?) T GROUP BY T.BALCO, T.ISF ORDER BY 1, 2";
    std::vector<std::string> out;
    for (const auto& r : db.select(sql, {ug, p.mes, ug}).rows) {
        if (r[4].asInt() > 1)
            throw std::logic_error("referencia: the key of " + r[0].asString() + " comes twice from one pass");
        const std::string quem = "'" + r[0].asString() + "'/" + (r[1].isNull() ? "<null>" : r[1].asString());
        if (r[2].asInt() != 1 || r[3].asInt() != 1) {
            out.push_back(quem + ": " + std::to_string(r[2].asInt()) + " rows in the reference, " +
                          std::to_string(r[3].asInt()) + " written");
            continue;
        }
        const plat::Money si = r[5].asMoney(), c = r[6].asMoney(), d = r[7].asMoney();
        if (si != r[8].asMoney() || c != r[9].asMoney() || d != r[10].asMoney() || si + d - c != r[11].asMoney())
            out.push_back(quem + ": reference SI " + si.toString(2) + " C " + c.toString(2) + " D " + d.toString(2) +
                          ", written SI " + r[8].asMoney().toString(2) + " C " + r[9].asMoney().toString(2) + " D " +
                          r[10].asMoney().toString(2) + " SF " + r[11].asMoney().toString(2));
    }
    return out;
}

// The rows stored in CONPLA_TCE_MES for a period (and one entity, when
// given), in a fixed order, as the calculation wrote them.
inline std::vector<Linha> linhasGravadas(plat::Database& db, int mes, std::optional<int64_t> ug = std::nullopt) {
    std::vector<Linha> out;
    plat::Params params{mes};
    std::string sql = "SELECT BALCO, UG, ISF, SALDO_INICIAL, CREDI, DEBIT, SALDO_FINAL FROM CONPLA_TCE_MES WHERE MES = ?";
    if (ug) {
        sql += " AND UG = ?";
        params.push_back(*ug);
    }
    for (auto& r : db.select(sql, params).rows) {
        std::string isf = r[2].asString();
        while (!isf.empty() && isf.back() == ' ') isf.pop_back();
        out.push_back({r[0].asString(), r[1].asInt(), isf, r[3].asMoney(), r[4].asMoney(), r[5].asMoney(),
                       r[6].asMoney()});
    }
    std::sort(out.begin(), out.end(), [](const Linha& a, const Linha& b) {
        return std::tie(a.balco, a.ug, a.isf) < std::tie(b.balco, b.ug, b.isf);
    });
    return out;
}

}  // namespace referencia
