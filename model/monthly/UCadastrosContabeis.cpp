/*
 * Starts a registers document through the shared NewRezereDocument builder, unlike the
 * reconciliation document declaring aux and gen but no cb or xs prefix.
 */
#include "model/monthly/UCadastrosContabeis.h"

namespace UCadastrosContabeis {

TXMLCadastrosContabeis_t* NewCadastrosContabeis(TXMLDocument& doc, std::string_view schemaBaseName) {
    using namespace xmlbinding;
    // Reused both as the default namespace and as the document namespace argument.
    const std::string cadastros = NamespaceURI(paths::CadastrosContabeis);
    return NewRezereDocument<TXMLCadastrosContabeis_t>(
        doc, kRootTag,
        {{"", cadastros}, {"aux", NamespaceURI(paths::Auxiliar)}, {"gen", NamespaceURI(paths::Generico)}},
        cadastros, "cadcontabeis", schemaBaseName);
}

}  // namespace UCadastrosContabeis
