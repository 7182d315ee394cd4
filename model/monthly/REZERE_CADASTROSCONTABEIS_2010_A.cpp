/*
 * Starts a registers document whose root is kRootTag, with the registers URI as both the default
 * namespace and the root's namespace, aux and gen declared beside it, and "cadcontabeis" as the
 * schema subfolder.
 */
#include "model/monthly/REZERE_CADASTROSCONTABEIS_2010_A.h"

namespace REZERE_CADASTROSCONTABEIS_2010_A {

TXMLCadastrosContabeis_t* NewCadastrosContabeis(TXMLDocument& doc, std::string_view schemaBaseName) {
    using namespace xmlbinding;
    const std::string cadastros = NamespaceURI(paths::CadastrosContabeis);
    return NewRezereDocument<TXMLCadastrosContabeis_t>(
        doc, kRootTag,
        {{"", cadastros}, {"aux", NamespaceURI(paths::Auxiliar)}, {"gen", NamespaceURI(paths::Generico)}},
        cadastros, "cadcontabeis", schemaBaseName);
}

}  // namespace REZERE_CADASTROSCONTABEIS_2010_A
