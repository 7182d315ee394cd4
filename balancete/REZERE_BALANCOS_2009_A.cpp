/*
 * Reaches the unprefixed statement values of a balance statement and starts a new Balancos
 * document. GetValue and both SetValue overloads go through valueNode, which looks up the child by
 * tag and, when the document allows auto-creation, appends it with no namespace, so even reading a
 * missing value creates the element.
 */
#include "balancete/REZERE_BALANCOS_2009_A.h"

namespace REZERE_BALANCOS_2009_A {

namespace {

TXMLNode* valueNode(TXMLNode& statement, std::string_view tag) {
    using xmlbinding::Error;
    plat::XmlElement e = statement.DOMNode();
    plat::XmlElement c = e.findChild(tag, {});
    if (!c) {
        // Without doNodeAutoCreate a missing value is an error, for reads and writes alike.
        if (!(statement.OwnerDocument().Options() & xmlbinding::doNodeAutoCreate))
            throw Error(Error::Kind::NodeNotFound, "Node \"" + std::string(tag) + "\" not found");
        // What the layer's own creation does, less the statement's prefix:
        // the statements register no classes and keep no lists to tell.
        c = e.insertChild(tag, {});
    }
    return statement.OwnerDocument().NodeFor(c);
}

}  // namespace

std::string GetValue(TXMLNode& statement, std::string_view tag) { return valueNode(statement, tag)->Text(); }

void SetValue(TXMLNode& statement, std::string_view tag, std::string_view text) {
    valueNode(statement, tag)->SetText(text);
}

// The amount becomes text through AmountText, then the text overload writes it.
void SetValue(TXMLNode& statement, std::string_view tag, plat::Money amount) {
    SetValue(statement, tag, xmlbinding::AmountText(amount));
}

TXMLBalancosType* NewBalancos(TXMLDocument& doc, std::string_view schemaBaseName) {
    using namespace xmlbinding;
    const std::string balancos = NamespaceURI(paths::Balancos);
    return NewRezereDocument<TXMLBalancosType>(
        doc, kRootTag,
        {{"", balancos + " "}, {"gen", NamespaceURI(paths::Generico)}, {"bal", balancos}, {"xs", std::string(kXsNamespace)}},
        balancos, "balancos", schemaBaseName);
}

}  // namespace REZERE_BALANCOS_2009_A
