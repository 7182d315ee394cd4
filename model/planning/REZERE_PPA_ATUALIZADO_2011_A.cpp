/*
 * Defines the one factory of the updated PPA, which hands its root class and tag to the shared
 * planning helper.
 */
#include "model/planning/REZERE_PPA_ATUALIZADO_2011_A.h"

namespace REZERE_PPA_ATUALIZADO_2011_A {

TXMLPPAAtualizado_t* NewPPAAtualizado(TXMLDocument& doc, std::string_view schemaBaseName) {
    return planejamento::NovoDocumento<TXMLPPAAtualizado_t>(doc, kRootTag, schemaBaseName);
}

}  // namespace REZERE_PPA_ATUALIZADO_2011_A
