#pragma once
// Texts of bound documents for golden comparisons.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/salva_xml.h"
#include "model/xmlbinding.h"
#include "support/testdb.h"
#include "support/texto_salvo.h"
#include "support/xsd.h"

namespace testsupport {

// The document's lines joined with "\n", as the serializer gives them.
inline std::string textOf(const xmlbinding::TXMLDocument& doc) {
    std::string out;
    for (const std::string& l : doc.XML()) out += l + "\n";
    return out;
}

// The file as SALVA_XML writes it, back in UTF-8 with plain line ends.
inline std::string saved(const xmlbinding::TXMLDocument& doc, const std::filesystem::path& file,
                         const std::string& suffix = "") {
    SALVA_XML(doc.XML(), file.string(), suffix);
    return textoDoArquivo(file);
}

// A descriptor's first five values, in the order the writers set them.
template <class Descritor, class Ano>
void fillDescriptor(Descritor* d, const Ano& ano, const char* tipo, int entidade, const char* municipio,
                    plat::Date criacao) {
    d->Set_AnoExercicio(ano);
    d->Set_TipoDocumento(tipo);
    d->Set_Entidade(entidade);
    d->Set_Municipio(municipio);
    d->Set_DataCriacaoXML(criacao);
}

// A document the schema must refuse: `build` fills a fresh one, and
// `report` is a part of what the validator says.
template <class Doc>
struct RefusedCase {
    const char* name;
    std::function<void(Doc&)> build;
    const char* report;
};

// Each case on a fresh document from `fresh`, checked against `xsd` in
// memory, or through the file SALVA_XML writes when `file` is named.
template <class Doc, size_t N, class Fresh>
void expectRefused(const RefusedCase<Doc> (&cases)[N], const std::filesystem::path& xsd, Fresh fresh,
                   const std::filesystem::path& file = {}) {
    for (const RefusedCase<Doc>& c : cases) {
        Doc d = fresh();
        c.build(d);
        const std::string problems = file.empty() ? xsdProblems(textOf(d.doc), xsd)
                                                  : (saved(d.doc, file), xsdProblemsOfFile(file, xsd));
        EXPECT_NE(problems.find(c.report), std::string::npos) << c.name << "\n" << problems << textOf(d.doc);
    }
}

}  // namespace testsupport
