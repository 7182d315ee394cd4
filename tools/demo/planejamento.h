#pragma once
// The demo municipality's plan, consistent with its budget: the PPA 2010-2013
// with its amending laws, the LDO and the LOA laws, the plan's programs,
// actions, indicators and revenue estimates, the decrees that changed the
// budget in every quadrimester, the contingency reserve, the revenue
// deductions' inputs, the LDO's fiscal-target files and the re-send marks,
// so that every planning document of both package types can be written.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "platform/database.h"

namespace demo {

struct OpcoesPlanejamento {
    int ano = 2013;
    // The large demo: about 200 programs, 5,000 actions, 1,500 indicators,
    // 10,000 budget lines and 400 decrees with 20,000 budget changes.
    bool grande = false;
    std::filesystem::path pastaPrograma;  // beside the program: the planning module's executable
    std::filesystem::path pastaArquivos;  // the exercise's files folder: the LDO's target files
    uint64_t semente = 2013;
};

// Writes the plan into the entity database whose budget is already written,
// in one transaction, and the files beside it. Returns the rows per table.
std::map<std::string, int64_t> geraPlanejamento(plat::Database& db, const OpcoesPlanejamento& op);

}  // namespace demo
