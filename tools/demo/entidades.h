#pragma once
// The files the municipality's other entities send, as the demo keeps them:
//
// - the institute (an entity that does not generate here) writes its
//   registers, trial-balance and conta-corrente files of each month with the
//   program's own monthly writers, run on a copy of the demo's database that
//   stands for the institute's own installation, into <dir>/ENTIDADES/; each
//   file is then loaded into the demo's database through the loader, in place
//   of the rows the demo put there for the institute's months;
// - the prefecture's final closing (month 14) conta-corrente file of the
//   previous exercise, written the same way, month after month, from a
//   database of that year made by the same generator, in
//   <dir>/ENTIDADES/<year - 1>/, for the loader's previous-exercise mode;
// - the collector completed with the schemas the loader and the viewer name
//   but the monthly files do not use: the planning documents' and the
//   previous exercise's closing bases.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace demo {

struct InstalacaoDemo {
    std::filesystem::path raiz;       // ZORV.INI, REZERE.INI and ZORV_8/ below it
    std::filesystem::path base;       // the exercise's database
    std::filesystem::path basePcasp;  // the court's chart-of-accounts database
    std::filesystem::path coletor;    // the collector's folder
    std::filesystem::path testes;     // the project's tests/ folder (schemas)
    std::filesystem::path scripts;    // db/ (for the previous year's database)
    int ano = 2013;
    int64_t linhasDiario = 20000;
    uint64_t semente = 2013;
};

struct ArquivosEntidades {
    std::vector<std::filesystem::path> arquivos;  // the institute's files, in load order
    std::filesystem::path anterior;               // the previous exercise's final closing file
    std::vector<std::filesystem::path> schemas;   // the schemas added to the collector
    std::map<std::string, int64_t> linhas;        // rows loaded per kind
};

// Months whose files the institute sends: every one, or December alone for a
// journal larger than the default.
std::vector<int> mesesDasEntidades(int64_t linhasDiario);

ArquivosEntidades arquivosDasEntidades(const InstalacaoDemo& demo, std::ostream& log);

}  // namespace demo
