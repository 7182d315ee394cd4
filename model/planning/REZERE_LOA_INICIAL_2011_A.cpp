/*
 * Defines the one factory of the initial LOA, which hands its root class and tag to the shared
 * planning helper.
 */
#include "model/planning/REZERE_LOA_INICIAL_2011_A.h"

namespace REZERE_LOA_INICIAL_2011_A {

TXMLLOAInicial_t* NewLOAInicial(TXMLDocument& doc, std::string_view schemaBaseName) {
    return planejamento::NovoDocumento<TXMLLOAInicial_t>(doc, kRootTag, schemaBaseName);
}

}  // namespace REZERE_LOA_INICIAL_2011_A
