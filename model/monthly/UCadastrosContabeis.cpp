#include "model/monthly/UCadastrosContabeis.h"

namespace UCadastrosContabeis {

TXMLCadastrosContabeis_t* NewCadastrosContabeis(TXMLDocument& doc, std::string_view schemaBaseName) {
    using namespace xmlbinding;
    TXMLCadastrosContabeis_t* root = NewDocument<TXMLCadastrosContabeis_t>(doc, kRootTag);
    const std::string cadastros = NamespaceURI(paths::CadastrosContabeis);
    root->DeclareNamespace("", cadastros);
    root->DeclareNamespace("aux", NamespaceURI(paths::Auxiliar));
    root->DeclareNamespace("gen", NamespaceURI(paths::Generico));
    root->SetAttributeNS("xsi:schemaLocation", kXsiNamespace,
                         cadastros + " ../cadcontabeis/" + std::string(schemaBaseName) + ".XSD");
    return root;
}

}  // namespace UCadastrosContabeis
