#pragma once
// Windows-1252, the code page of the entity's data and of every REZERE file.
// Text inside the program is UTF-8; it is converted at the database and file
// boundaries with this table of our own.

#include <string>
#include <string_view>

namespace plat::win1252 {

// Bytes in Windows-1252 to UTF-8. The five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same
// value, as Windows does, so every byte string survives a round trip.
std::string toUtf8(std::string_view bytes);

// UTF-8 to Windows-1252 bytes; a character the code page lacks becomes
// `replacement`. Malformed UTF-8 sequences count as one unknown character each.
std::string fromUtf8(std::string_view utf8, char replacement = '?');

// The Windows-1252 byte of one code point, or -1 when the code page lacks it.
int byteOf(char32_t codePoint);
// The code point of one Windows-1252 byte.
char32_t codePointOf(unsigned char byte);

// Decodes one UTF-8 character at `pos` and advances it; malformed input gives
// U+FFFD and advances one byte.
char32_t nextCodePoint(std::string_view utf8, size_t& pos);
void appendUtf8(std::string& out, char32_t cp);

// Number of characters (code points) in a UTF-8 text.
size_t length(std::string_view utf8);

}  // namespace plat::win1252
