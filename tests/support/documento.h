#pragma once
// Texts of bound documents for golden comparisons.

#include <filesystem>
#include <string>

#include "app/salva_xml.h"
#include "model/xmlbinding.h"
#include "support/testdb.h"
#include "support/texto_salvo.h"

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

}  // namespace testsupport
