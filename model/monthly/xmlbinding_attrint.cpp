/*
 * Converts an integer attribute both ways: Get parses the attribute's whole text as a decimal int
 * and throws the layer's conversion error otherwise, while Set writes the value back with
 * std::to_string.
 */
#include "model/monthly/xmlbinding_attrint.h"

#include <charconv>
#include <limits>

namespace xmlbinding_attrint {

int Get(xmlbinding::TXMLNode& node, std::string_view name) {
    using xmlbinding::Error;
    const std::string text = node.AttributeNodes(name);
    if (text.empty())
        throw Error(Error::Kind::Conversion, "Could not convert variant of type (Null) into type (Integer)");
    const char* first = text.data();
    const char* last = first + text.size();
    if (*first == '+') ++first;
    long long v = 0;
    auto [ptr, ec] = std::from_chars(first, last, v);
    // Examples: "+7" gives 7, "+" leaves an empty range, "12a" stops before the end, and
    // "3000000000" parses as long long but exceeds int.
    if (ec != std::errc() || ptr != last || first == last || v < std::numeric_limits<int>::min() ||
        v > std::numeric_limits<int>::max())
        throw Error(Error::Kind::Conversion, "Could not convert variant of type (UnicodeString) into type (Integer)");
    return int(v);
}

void Set(xmlbinding::TXMLNode& node, std::string_view name, int value) {
    node.SetAttribute(name, std::to_string(value));
}

}  // namespace xmlbinding_attrint
