#pragma once
// The installation folder a bench is given: a copy of a demo made with
// `cp -a` keeps the original's absolute database path in its ZORV.INI, and a
// run would write into the original. Benches that open a folder refuse it
// unless the database lies inside it.

#include <filesystem>
#include <iostream>
#include <string>

#include "platform/inifile.h"

namespace bench {

// The database folder DIR's ZORV.INI names when it lies outside DIR; empty
// when it lies inside (or the database is on a server).
inline std::string baseForaDaPasta(const std::string& dir) {
    namespace fs = std::filesystem;
    plat::IniFile ini((fs::path(dir) / "ZORV.INI").string());
    if (!ini.readString("ZORV", "Servidor").empty()) return "";
    const std::string base = ini.readString("ZORV", "Caminho_Base_Dados");
    const std::string pasta = fs::weakly_canonical(fs::absolute(dir)).string() + "/";
    const std::string caminho = fs::weakly_canonical(fs::absolute(base)).string() + "/";
    return caminho.rfind(pasta, 0) == 0 ? "" : base;
}

// False, with the reason on stderr, when DIR's database lies elsewhere.
inline bool baseNaPasta(const std::string& dir) {
    const std::string fora = baseForaDaPasta(dir);
    if (fora.empty()) return true;
    std::cerr << "DIR/ZORV.INI opens the database in " << fora
              << ", outside DIR: point the copy's Caminho_Base_Dados (and REZERE.INI's folders) at the copy\n";
    return false;
}

}  // namespace bench
