#pragma once
// The registers document's opening as the serializer writes it, for the
// monthly and the re-send bindings' expected texts: the root with the
// court's namespaces, then the descriptor with the given values.

#include <string>

#include "support/xsd.h"

namespace testsupport {

inline std::string aberturaCadastros(const std::string& entidade, const std::string& municipio,
                                     const std::string& criacao) {
    return withBuildHost(
               "<?xml version=\"1.0\"?>\n"
               "<CadastrosContabeis xmlns=\"http://www.rezere.example/rezere/xml/cadastroscontabeis\""
               " xmlns:aux=\"http://www.rezere.example/rezere/xml/auxiliar\""
               " xmlns:gen=\"http://www.rezere.example/rezere/xml/generico\""
               " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
               " xsi:schemaLocation=\"http://www.rezere.example/rezere/xml/cadastroscontabeis"
               " ../cadcontabeis/REZERE_CADASTROSCONTABEIS_2013_A.XSD\">\n") +
           "  <Descritor>\n"
           "    <gen:AnoExercicio>2013</gen:AnoExercicio>\n"
           "    <gen:TipoDocumento>CADASTROS-CONTABEIS</gen:TipoDocumento>\n"
           "    <gen:Entidade>" + entidade + "</gen:Entidade>\n"
           "    <gen:Municipio>" + municipio + "</gen:Municipio>\n"
           "    <gen:DataCriacaoXML>" + criacao + "</gen:DataCriacaoXML>\n"
           "  </Descritor>\n";
}

}  // namespace testsupport
