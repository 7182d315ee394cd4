#pragma once
// Builds a demo installation of the module: a municipality (prefecture,
// chamber and social-security institute) with a year of accounting in the
// entity database, the court's chart-of-accounts database and the
// configuration files, laid out as the program finds them in local mode:
//
//   <dir>/ZORV.INI, <dir>/REZERE.INI          beside the program
//   <dir>/ZORV_8/DADOS/ARQ<ano>/ZORV<ano>.FDB  Caminho_Base_Dados + "ARQ" + year
//   <dir>/ZORV_8/TABDEF/TCE_PCASP.FDB          cut of Caminho_Base_Dados + "TABDEF"
//   <dir>/XML/<ano>/                            output folder of the XML files,
//                                                with January's trial balance,
//                                                conta-corrente detail and registers
//   <dir>/Rezere/Coletor/                       the court's collector as the viewer
//                                                finds it (a placeholder Coletor.bat
//                                                and the schemas under cfg/Parametros/xsd/)
//
// The same seed gives the same data.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "platform/money.h"

namespace demo {

struct Opcoes {
    std::filesystem::path dir = "demo";
    int64_t linhasDiario = 20000;  // journal rows, about (closings come on top)
    uint64_t semente = 2013;
    int ano = 2013;
    std::filesystem::path scripts;  // folder of zorv.sql and tce_pcasp.sql
    std::filesystem::path schemas;  // the project's tests/ folder, whose schemas the collector gets
};

struct Resumo {
    std::filesystem::path raiz;        // absolute demo folder
    std::filesystem::path base;        // ZORV<ano>.FDB
    std::filesystem::path basePcasp;   // TCE_PCASP.FDB
    std::filesystem::path zorvIni, rezereIni, pastaXml;
    std::filesystem::path coletor;                 // the collector's folder
    std::vector<std::filesystem::path> arquivosXml;  // January's files, in the recent list
    std::map<std::string, int64_t> linhas;  // rows per table
    std::map<int, int64_t> linhasPorIe;     // journal rows per entry type
    plat::Money totalDebito, totalCredito;
    double segundos = 0;
};

Resumo gerar(const Opcoes& opcoes, std::ostream& log);

}  // namespace demo
