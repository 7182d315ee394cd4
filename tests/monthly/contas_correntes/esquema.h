#pragma once
// The test schema of the conta-corrente document, and the closing months'
// schemas derived from it by the renaming the save applies, so that one
// schema file is kept; and how a test tells a kind's items in a file.

#include <filesystem>
#include <string>
#include <vector>

#include "support/testdb.h"
#include "support/xsd.h"

namespace cc_teste {

inline std::filesystem::path esquemaContasCorrentes() {
    return testsupport::testSchema("model/monthly/xsd/contascorrentes.xsd");
}

// The schema of a month as the save renames the document: the root with the
// month's suffix and, in month 14, the list and every kind too. Months up to
// 12 take the schema as it is.
inline std::filesystem::path esquemaDoMes(const testsupport::TempDir& pasta, int mes) {
    namespace fs = std::filesystem;
    if (mes <= 12) return esquemaContasCorrentes();
    const fs::path origem = esquemaContasCorrentes().parent_path();
    for (const auto& e : fs::directory_iterator(origem))
        fs::copy_file(e.path(), pasta.path() / e.path().filename(), fs::copy_options::overwrite_existing);
    std::string t = testsupport::readFile(origem / "contascorrentes.xsd");
    const std::string s = "_" + std::to_string(mes);
    auto troca = [&](const std::string& de, const std::string& para) {
        for (size_t at = 0; (at = t.find(de, at)) != std::string::npos; at += para.size()) t.replace(at, de.size(), para);
    };
    troca("name=\"DetalheMovimentoMensal\"", "name=\"DetalheMovimentoMensal" + s + "\"");
    if (mes == 14) {
        troca("name=\"ContasCorrentes\"", "name=\"ContasCorrentes_14\"");
        // Every element named as a kind, wherever it stands, as the save's
        // text replacement renames it (the schedules' bodies included).
        std::vector<std::string> tipos;
        for (size_t at = 0; (at = t.find("\" type=\"CC_", at)) != std::string::npos; ++at)
            tipos.push_back(t.substr(t.rfind("name=\"", at) + 6, at - t.rfind("name=\"", at) - 6));
        for (const std::string& tipo : tipos) troca("name=\"" + tipo + "\"", "name=\"" + tipo + "_14\"");
    }
    const fs::path f = pasta.path() / ("contascorrentes" + s + ".xsd");
    testsupport::writeFile(f, t);
    return f;
}

// An item of the kind: its element holds elements (a schedule's body of
// the same name holds a number).
inline bool temItem(const std::string& t, const std::string& item) {
    const std::string abre = "<" + item + ">";
    for (size_t at = t.find(abre); at != std::string::npos; at = t.find(abre, at + 1)) {
        const size_t p = t.find_first_not_of(" \r\n\t", at + abre.size());
        if (p != std::string::npos && t[p] == '<') return true;
    }
    return false;
}

}  // namespace cc_teste
