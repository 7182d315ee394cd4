#pragma once
// The balance calculation as first written: one UNION statement per pass,
// a member per level of the chart plus one for the posting accounts, merged
// row by row into (BALCO, UG, ISF). Kept to check the engine's single
// aggregation against it, on the tests' fixtures and in the benchmark. It
// only reads: the rows it would write are returned.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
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

// Rows of the period, sorted by (BALCO, UG, ISF); nothing when the closing
// periods find no final-closing entry.
inline std::optional<std::vector<Linha>> calcula(plat::Database& db, const Parametros& p) {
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

    // Pass 1: balances before the period.
    std::string sql = "SELECT A.N1 BALCO" + U + ", " + isf1 + isf2 + " AS ISF, " +
                      "SUM(B.CREDI)CREDI,SUM(B.DEBIT)DEBIT,SUM(B.DEBIT)-SUM(B.CREDI)SALDO " +
                      "FROM CONDIA_TCE B " + "LEFT JOIN CONPLA_TCE A ON B.BALCO=A.BALCO " +
                      "LEFT JOIN CONPLA_TCE C ON C.BALCO=A.N1 " + "WHERE " + S + "B.DATAE<'" + inicio +
                      "' AND A.N1 IS NOT NULL " + F + "GROUP BY A.N1, " + isf1 + isf2 + " " + T;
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

    using Chave = std::tuple<std::string, int64_t, std::string>;
    std::map<Chave, Linha> linhas;
    auto chave = [](const std::vector<plat::Value>& r, Linha& l) {
        l.balco = r[0].asString();
        l.ug = r[1].asInt();
        std::string isf = r[2].asString();
        while (!isf.empty() && isf.back() == ' ') isf.pop_back();
        while (!isf.empty() && isf.front() == ' ') isf.erase(isf.begin());
        l.isf = isf.empty() ? "-" : isf;
        return Chave{l.balco, l.ug, l.isf};
    };
    for (const auto& r : db.select(sql).rows) {
        Linha l;
        Chave k = chave(r, l);
        if (l.balco.empty()) continue;
        l.saldoInicial = r[5].asMoney();
        l.saldoFinal = l.saldoInicial;
        linhas[k] = l;
    }

    // Pass 2: the period's movement.
    if (p.mes > 12) {
        plat::Value d = db.scalar("SELECT DATAE FROM CONDIA_TCE WHERE IE=34");
        inicio = fim = dataSql(d.asDate());
        F = p.mes == 13 ? " AND (IE>=32 and IE<=33) " : " AND (IE=34) ";
    }
    sql = "SELECT A.N1 BALCO" + U + "," + isf1 + isf2 + " AS ISF, " + "SUM(B.CREDI)CREDI,SUM(B.DEBIT)DEBIT " +
          "FROM CONDIA_TCE B " + "LEFT JOIN CONPLA_TCE A ON B.BALCO=A.BALCO " +
          "LEFT JOIN CONPLA_TCE C ON C.BALCO=A.N1 " + "WHERE " + S + "B.DATAE>='" + inicio + "' " +
          "AND B.DATAE<='" + fim + "' " + F + "GROUP BY " + isf1 + isf2 + ",A.N1" + T;
    for (int k = 2; k <= p.niveis; ++k) {
        const std::string n = "A.N" + std::to_string(k);
        sql += "\nUNION SELECT " + n + U + "," + isf1 + isf2 + " AS ISF, " + "SUM(B.CREDI),SUM(B.DEBIT) " +
               "FROM CONDIA_TCE B " + "LEFT JOIN CONPLA_TCE A ON B.BALCO=A.BALCO " +
               "LEFT JOIN CONPLA_TCE C ON C.BALCO= " + n + " " + "WHERE " + S + "B.DATAE>='" + inicio +
               "' AND B.DATAE<='" + fim + "' AND " + n + " IS NOT NULL " + F + "GROUP BY " + isf1 + isf2 + "," +
               n + T;
    }
    sql += "\nUNION SELECT B.BALCO" + U + "," + isf1 + isf2 + " AS ISF, " + "SUM(B.CREDI),SUM(B.DEBIT) FROM CONDIA_TCE B " +
           "LEFT JOIN CONPLA_TCE A ON B.BALCO=A.BALCO " + "LEFT JOIN CONPLA_TCE C ON C.BALCO=B.BALCO " + "WHERE " +
           S + "B.DATAE>='" + inicio + "' AND B.DATAE<='" + fim + "' " + F + "GROUP BY " + isf1 + isf2 +
           ",B.BALCO " + T;
    for (const auto& r : db.select(sql).rows) {
        Linha l;
        Chave k = chave(r, l);
        if (l.balco.empty()) continue;
        auto it = linhas.find(k);
        if (it == linhas.end()) it = linhas.emplace(k, l).first;
        Linha& x = it->second;
        x.credito = r[3].asMoney();
        x.debito = r[4].asMoney();
        x.saldoFinal = x.saldoInicial + x.debito - x.credito;
    }

    std::vector<Linha> out;
    for (auto& [k, l] : linhas) out.push_back(l);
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
