#pragma once
// A collector installation as the viewer looks for it: the batch file
// "Coletor.bat" (a placeholder) and, below cfg/Parametros/xsd/, one folder
// per document family holding each schema under the data module's base name
// with the files it imports or includes beside it.
//
// The schemas are the project's own (the test schemas under tests/), written
// with the namespace host of the build. The conta-corrente schemas of the
// closing periods 13 and 14 are derived from the month's by the renaming the
// file writer applies to the document (SALVA_XML): the root suffixed for both,
// ContasCorrentes and the 34 kinds too for period 14.
//
// Header only: the demo generator and the tests' support share it.

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/dm.h"
#include "app/salva_xml.h"

namespace demo {

struct SchemaColetor {
    const char* subpasta;     // below cfg/Parametros/xsd/
    const std::string* base;  // the data module's base name
    const char* origem;       // the project's schema, relative to tests/
    const char* periodo;      // "" or the closing suffix it is derived with
};

// Every schema the project has, in the collector's layout. The base names
// are read when the layout is made: set them first (DEFINE_NOMES_XSD).
inline const std::vector<SchemaColetor>& SCHEMAS_COLETOR() {
    static const std::vector<SchemaColetor> s = {
        {"cadcontabeis", &XSD_CADASTROSCONTABEIS, "model/monthly/xsd/cadastroscontabeis.xsd", ""},
        {"dadoscontabeis", &XSD_CONTASCORRENTES, "model/monthly/xsd/contascorrentes.xsd", ""},
        {"dadoscontabeis", &XSD_CONTASCORRENTES_13, "model/monthly/xsd/contascorrentes.xsd", "_13"},
        {"dadoscontabeis", &XSD_CONTASCORRENTES_14, "model/monthly/xsd/contascorrentes.xsd", "_14"},
        {"dadoscontabeis", &XSD_CONTASCONTABEIS, "model/monthly/xsd/contascontabeis.xsd", ""},
        {"dadoscontabeis", &XSD_CONTASCONTABEIS_13, "model/monthly/xsd/contascontabeis_13.xsd", ""},
        {"dadoscontabeis", &XSD_CONTASCONTABEIS_14, "model/monthly/xsd/contascontabeis_14.xsd", ""},
        {"conciliacoes", &XSD_CONCILIACOESBANCARIASMENSAIS, "model/monthly/xsd/conciliacoes.xsd", ""},
        {"balancos", &XSD_BALANCOS, "balancete/xsd/balancos.xsd", ""},
    };
    return s;
}

namespace coletor_detalhe {

inline std::string le(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + p.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void grava(const std::filesystem::path& p, const std::string& texto) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << texto;
    if (!out) throw std::runtime_error("cannot write " + p.string());
}

inline void trocaTodos(std::string& s, const std::string& de, const std::string& para) {
    for (size_t at = 0; (at = s.find(de, at)) != std::string::npos; at += para.size()) s.replace(at, de.size(), para);
}

// The test schemas name the default host; the files of a build carry its own.
inline std::string comHostDoBuild(std::string texto) {
    trocaTodos(texto, "http://www.rezere.example", URI_REZERE(""));
    return texto;
}

// The files a schema imports or includes, as it names them.
inline std::vector<std::string> referencias(const std::string& texto) {
    static const std::regex r(R"re(<xs:(?:import|include)\b[^>]*\bschemaLocation="([^"]+)")re");
    std::vector<std::string> out;
    for (auto it = std::sregex_iterator(texto.begin(), texto.end(), r); it != std::sregex_iterator(); ++it)
        out.push_back((*it)[1]);
    return out;
}

}  // namespace coletor_detalhe

// The month's conta-corrente schema for a closing period: every element the
// writer renames in the document is declared under the renamed name.
inline std::string RENOMEIA_SCHEMA_PERIODO(std::string texto, const std::string& sufixo) {
    using coletor_detalhe::trocaTodos;
    if (sufixo.empty()) return texto;
    auto declaracao = [](const std::string& nome) { return "<xs:element name=\"" + nome + "\""; };
    trocaTodos(texto, declaracao("DetalheMovimentoMensal"), declaracao("DetalheMovimentoMensal" + sufixo));
    if (sufixo == "_14") {
        trocaTodos(texto, declaracao("ContasCorrentes"), declaracao("ContasCorrentes_14"));
        for (std::string_view tipo : TIPOS_DETALHE_SUFIXO())
            trocaTodos(texto, declaracao(std::string(tipo)), declaracao(std::string(tipo) + "_14"));
    }
    return texto;
}

// The path of a schema in the collector at `pasta`.
inline std::filesystem::path SCHEMA_NO_COLETOR(const std::filesystem::path& pasta, const SchemaColetor& s) {
    return pasta / "cfg" / "Parametros" / "xsd" / s.subpasta / (*s.base + ".XSD");
}

// The project's schema `origem` at `destino`, renamed for a closing period
// (empty for none), with the files it imports or includes, followed
// through, beside it.
inline void GRAVA_SCHEMA(const std::filesystem::path& destino, const std::filesystem::path& origem,
                         const std::string& periodo) {
    using namespace coletor_detalhe;
    grava(destino, comHostDoBuild(RENOMEIA_SCHEMA_PERIODO(le(origem), periodo)));
    std::vector<std::string> pendentes = referencias(le(origem));
    std::set<std::string> feitos;
    while (!pendentes.empty()) {
        const std::string nome = pendentes.back();
        pendentes.pop_back();
        if (!feitos.insert(nome).second) continue;
        const std::string texto = le(origem.parent_path() / nome);
        grava(destino.parent_path() / nome, comHostDoBuild(texto));
        for (const std::string& r : referencias(texto)) pendentes.push_back(r);
    }
}

// Lays the collector out in `pasta` from the schemas under `testes` (the
// project's tests/ folder). Returns the schema files written.
inline std::vector<std::filesystem::path> MONTA_COLETOR(const std::filesystem::path& pasta,
                                                        const std::filesystem::path& testes) {
    namespace fs = std::filesystem;
    using namespace coletor_detalhe;
    fs::create_directories(pasta);
    grava(pasta / "Coletor.bat", "@echo off\r\nrem Coletor do tribunal (marcador da instalacao de demonstracao)\r\n");
    std::vector<fs::path> escritos;
    for (const SchemaColetor& s : SCHEMAS_COLETOR()) {
        if (s.base->empty()) continue;
        const fs::path destino = SCHEMA_NO_COLETOR(pasta, s);
        GRAVA_SCHEMA(destino, testes / s.origem, s.periodo);
        escritos.push_back(destino);
    }
    return escritos;
}

}  // namespace demo
