#include "model/monthly/REZERE_CADASTROSCONTABEIS_2010_A.h"

namespace REZERE_CADASTROSCONTABEIS_2010_A {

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

}  // namespace REZERE_CADASTROSCONTABEIS_2010_A
