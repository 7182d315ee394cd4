/*
 * Creates the planning register document by handing its root tag and schema name to the shared
 * planning document start.
 */
#include "model/planning/REZERE_CADASTRO_PLANEJAMENTO_2012_A.h"

namespace REZERE_CADASTRO_PLANEJAMENTO_2012_A {

TXMLCadastroPlanejamento* NewCadastroPlanejamento(TXMLDocument& doc, std::string_view schemaBaseName) {
    return planejamento::NovoDocumento<TXMLCadastroPlanejamento>(doc, kRootTag, schemaBaseName);
}

}  // namespace REZERE_CADASTRO_PLANEJAMENTO_2012_A
