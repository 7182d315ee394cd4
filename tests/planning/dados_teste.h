/*
 * Turns the data module's client data sets into lists of text rows, one per record, with the
 * chosen fields joined by "|". Tests can then compare a whole set with a single expectation.
 * sumario rebuilds the Sumario set with one appended record.
 */
#pragma once
// The planning sets as text, one record a line, for comparing them.

#include <string>
#include <vector>

#include "app/dm.h"

namespace plano_teste {

// A null becomes "-" and money gets two decimals; any other value is taken as its string.
inline std::string campo(plat::ClientDataSet& ds, const char* nome) {
    const plat::Value v = ds.fieldByName(nome).value();
    if (v.isNull()) return "-";
    if (v.isMoney()) return v.asMoney().toString(2);
    return v.asString();
}

inline std::vector<std::string> linhas(plat::ClientDataSet& ds, std::initializer_list<const char*> campos) {
    std::vector<std::string> r;
    // An inactive set gives an empty list instead of being read.
    if (!ds.active()) return r;
    for (ds.first(); !ds.eof(); ds.next()) {
        std::string l;
        // The separator goes only between fields, as in "1|0001|A".
        for (const char* c : campos) l += (l.empty() ? "" : "|") + campo(ds, c);
        r.push_back(l);
    }
    // Rewinds the set, so a caller reading it afterwards starts at the first record.
    ds.first();
    return r;
}

inline std::vector<std::string> programas(TDM& dm) {
    return linhas(dm.CdsPrograma, {"CODPROG", "PROGRAMA", "TIPOPROGRAMA", "OPERACAO", "TOTALPROG", "EMPRESA",
                                   "LOCAL", "NOMEPROGRAMA", "OBJETIVO", "JUSTIFICATIVA"});
}
inline std::vector<std::string> acoes(TDM& dm) {
    return linhas(dm.CdsAcao, {"PROJATIV", "NOME", "TIPOACAO", "INDICADOR", "UNIDADEMEDIDA", "OPERACAO"});
}
inline std::vector<std::string> metas(TDM& dm) {
    return linhas(dm.CdsMetasPPA,
                  {"CODPROG", "INDICADOR", "UNIDADEMEDIDA", "INDICER", "INDICEF", "ANO1", "ANO2", "ANO3", "ANO4"});
}
inline std::vector<std::string> cadastroIndicadores(TDM& dm) {
    std::vector<std::string> r;
    // Parent rows come first, each prefixed "PAI ", followed by the child rows.
    for (const std::string& p : linhas(dm.CdsCadIndicadorPai, {"NumeroPrograma"})) r.push_back("PAI " + p);
    for (const std::string& f : linhas(dm.CdsCadIndicador, {"NumeroPrograma", "NomeIndicador", "UnidadeMedida"}))
        r.push_back(f);
    return r;
}

// A fresh Sumario record, as the writers give the routines.
inline void sumario(TDM& dm) {
    // Closed before it is created again and a record is appended.
    dm.Sumario.close();
    dm.Sumario.createDataSet();
    dm.Sumario.append();
}

}  // namespace plano_teste
