#pragma once
// One more row kind for the element tables: an attribute that holds an
// integer (the "Tipo" of Legislacao in the registers documents).
//
//   F(ATTR_INT, Tipo, "Tipo")      int Get_Tipo(); void Set_Tipo(int)
//
// Read like an integer element (an empty or non-numeric value fails with the
// layer's conversion error; a missing attribute is created empty first) and
// written in decimal; the class's table lists it as an attribute.

#include <string>
#include <string_view>

#include "model/xmlbinding.h"

namespace xmlbinding_attrint {

int Get(xmlbinding::TXMLNode& node, std::string_view name);
void Set(xmlbinding::TXMLNode& node, std::string_view name, int value);

}  // namespace xmlbinding_attrint

#define XB_API_ATTR_INT(Name, Lit)                                                \
    int Get_##Name() { return ::xmlbinding_attrint::Get(*this, Lit); }            \
    void Set_##Name(int value) { ::xmlbinding_attrint::Set(*this, Lit, value); }
#define XB_DESC_ATTR_INT(Name, Lit) XB_DESC_SIMPLE_(Lit, Attribute)
#define XB_HOOK_ATTR_INT XB_NONE_
#define XB_FIELD_ATTR_INT XB_NONE_
