#pragma once
// What the planning binding tests share: the document's text, the start every
// planning document has, its test schema and a table of refused documents.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "model/planning/PlanejamentoGenerico.h"
#include "support/xsd.h"

namespace planejamento_teste {

inline std::string texto(const xmlbinding::TXMLDocument& doc) {
    std::string out;
    for (const std::string& l : doc.XML()) out += l + "\n";
    return out;
}

inline std::filesystem::path esquema(const char* nome) {
    return testsupport::testSchema(std::string("model/planning/xsd/") + nome);
}

// The declaration and the root's start tag, as every planning writer leaves them.
inline std::string inicio(const std::string& raiz, const std::string& base) {
    return testsupport::withBuildHost(
        "<?xml version=\"1.0\"?>\n<" + raiz +
        " xmlns=\"http://www.rezere.example/rezere/xml/planejamento\""
        " xmlns:aux=\"http://www.rezere.example/rezere/xml/auxiliar\""
        " xmlns:gen=\"http://www.rezere.example/rezere/xml/generico\""
        " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
        " xsi:schemaLocation=\"http://www.rezere.example/rezere/xml/planejamento ../pecasplanejamento/" +
        base + ".XSD\">\n");
}

// The five generic descriptor lines, at the descriptor's depth.
inline std::string descritorComum() {
    return "    <gen:AnoExercicio>2013</gen:AnoExercicio>\n"
           "    <gen:TipoDocumento>PLAN-TESTE</gen:TipoDocumento>\n"
           "    <gen:Entidade>7</gen:Entidade>\n"
           "    <gen:Municipio>3550308</gen:Municipio>\n"
           "    <gen:DataCriacaoXML>2013-05-02</gen:DataCriacaoXML>\n";
}

// The writers' five generic setters, in their order.
template <class D>
void preencheDescritor(D* d) {
    d->Set_AnoExercicio(2013);
    d->Set_TipoDocumento("PLAN-TESTE");
    d->Set_Entidade(7);
    d->Set_Municipio("3550308");
    d->Set_DataCriacaoXML(plat::Date{2013, 5, 2});
}

// A valid document changed by one replacement of its text (two lines
// swapped, a word in an integer, a prefix dropped) that the schema refuses.
struct Mutacao {
    const char* nome;
    std::string de;
    std::string para;
};

inline void esperaRecusas(const std::string& valido, const char* xsd, std::initializer_list<Mutacao> casos) {
    ASSERT_EQ(testsupport::xsdProblems(valido, esquema(xsd)), "");
    for (const Mutacao& m : casos) {
        std::string t = valido;
        const size_t at = t.find(m.de);
        ASSERT_NE(at, std::string::npos) << m.nome << ": not in the document: " << m.de;
        t.replace(at, m.de.size(), m.para);
        const std::string problemas = testsupport::xsdProblems(t, esquema(xsd));
        EXPECT_NE(problemas, "") << m.nome << "\n" << t;
        EXPECT_NE(problemas.find("line "), std::string::npos) << m.nome << "\n" << problemas;
    }
}

}  // namespace planejamento_teste
