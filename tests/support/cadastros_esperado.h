#pragma once
// The registers document's opening as the serializer writes it, for the
// monthly and the re-send bindings' expected texts: the root with the
// court's namespaces, then the descriptor with the given values.

#include <string>

#include "model/xmlbinding.h"

namespace testsupport {

inline std::string aberturaCadastros(const std::string& entidade, const std::string& municipio,
                                     const std::string& criacao) {
    using xmlbinding::NamespaceURI;
    namespace paths = xmlbinding::paths;
    const std::string cad = NamespaceURI(paths::CadastrosContabeis);
    return "<?xml version=\"1.0\"?>\n"
           "<CadastrosContabeis xmlns=\"" + cad + "\" xmlns:aux=\"" + NamespaceURI(paths::Auxiliar) +
           "\" xmlns:gen=\"" + NamespaceURI(paths::Generico) +
           "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"" + cad +
           " ../cadcontabeis/REZERE_CADASTROSCONTABEIS_2013_A.XSD\">\n"
           "  <Descritor>\n"
           "    <gen:AnoExercicio>2013</gen:AnoExercicio>\n"
           "    <gen:TipoDocumento>CADASTROS-CONTABEIS</gen:TipoDocumento>\n"
           "    <gen:Entidade>" + entidade + "</gen:Entidade>\n"
           "    <gen:Municipio>" + municipio + "</gen:Municipio>\n"
           "    <gen:DataCriacaoXML>" + criacao + "</gen:DataCriacaoXML>\n"
           "  </Descritor>\n";
}

}  // namespace testsupport
