#pragma once
// The text of a file the program saved, for comparing with a golden file or
// counting its records.

#include <cstddef>
#include <filesystem>
#include <string>

#include "platform/value.h"
#include "platform/win1252.h"
#include "support/testdb.h"
#include "support/xsd.h"

namespace testsupport {

// In UTF-8 with plain line ends.
inline std::string textoDoArquivo(const std::filesystem::path& arquivo) {
    std::string t = plat::win1252::toUtf8(readFile(arquivo));
    for (size_t at; (at = t.find("\r\n")) != std::string::npos;) t.replace(at, 2, "\n");
    return t;
}

// The same with what changes from run to run or build to build marked:
// today's date, the program's version, and the court's namespaces under the
// default host (a build may name another).
inline std::string textoSalvo(const std::filesystem::path& arquivo) {
    std::string t = textoDoArquivo(arquivo);
    const std::string hoje = plat::Date::today().toIso();
    for (size_t at; (at = t.find(hoje)) != std::string::npos;) t.replace(at, hoje.size(), "AAAA-MM-DD");
    const std::string padrao = "http://www.rezere.example/rezere/";
    const std::string host = withBuildHost(padrao);
    for (size_t at = 0; host != padrao && (at = t.find(host, at)) != std::string::npos; at += padrao.size())
        t.replace(at, host.size(), padrao);
    const size_t v = t.find("VERSAO(");
    if (v != std::string::npos) t.replace(v + 7, t.find(')', v) - v - 7, "V");
    return t;
}

// How many times `trecho` stands in `texto`, not overlapping.
inline size_t ocorrencias(const std::string& texto, const std::string& trecho) {
    size_t n = 0;
    for (size_t p = 0; (p = texto.find(trecho, p)) != std::string::npos; p += trecho.size()) ++n;
    return n;
}

}  // namespace testsupport
