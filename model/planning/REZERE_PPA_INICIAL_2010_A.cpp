/*
 * Defines the one factory of the initial PPA, which hands its root class and tag to the shared
 * planning helper.
 */
#include "model/planning/REZERE_PPA_INICIAL_2010_A.h"

namespace REZERE_PPA_INICIAL_2010_A {

TXMLPPAInicial_t* NewPPAInicial(TXMLDocument& doc, std::string_view schemaBaseName) {
    return planejamento::NovoDocumento<TXMLPPAInicial_t>(doc, kRootTag, schemaBaseName);
}

}  // namespace REZERE_PPA_INICIAL_2010_A
