// A line's bytes in the file are its code-page conversion as a whole, however
// ASCII and other characters, well formed or not, lie in it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/salva_xml.h"
#include "platform/win1252.h"
#include "support/testdb.h"

using testsupport::readFile;
using testsupport::TempDir;

namespace {

TEST(SalvaXmlPagina, EachLineIsConvertedAsAWhole) {
    struct Caso {
        const char* nome;
        std::string linha;
    };
    // The cases cover multi-byte sequences at the start, at the end and after an eight-byte ASCII
    // run. They also cover characters the code page lacks, cut or stray sequences, a line with no
    // ASCII at all and the empty line.
    const Caso casos[] = {
        {"ASCII alone", "<gen:Nome>PREFEITURA MUNICIPAL DE EXEMPLO</gen:Nome>"},
        {"accent first", "\xC3\x81gua"},
        {"accent last", "Ação de manutenção do órgão"},
        {"accent after eight bytes", "12345678\xC3\xA9 e mais"},
        {"outside the code page", "ok \xE2\x82\xAC e \xE4\xB8\xAD fim"},
        {"lead byte before ASCII",
         "abc\xC3"
         "def"},
        {"three-byte lead cut by ASCII", "abc\xE2\x82x"},
        {"lead byte at the end", "abcdefghij\xC3"},
        {"lone continuation bytes", "\x80\x81x\xBF"},
        {"only non-ASCII", "\xC3\xA7\xC3\xA3\xC3\xB5"},
        {"empty", ""},
    };
    TempDir dir;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Every case saves to the same path, so each save replaces the file the case before left.
        const std::string alvo = (dir / "linha.xml").string();
        // The declaration line goes first, so the case's line is always the last one written.
        SALVA_XML(std::vector<std::string>{"<?xml version=\"1.0\"?>", c.linha}, alvo, "");
        const std::string bytes = readFile(alvo);
        // The expected bytes come from converting the whole line in one fromUtf8 call, with '?'
        // for what the code page cannot hold, followed by CRLF. The writer must give the same
        // bytes however it splits the line's ASCII and non-ASCII parts.
        const std::string esperado = plat::win1252::fromUtf8(c.linha, '?') + "\r\n";
        // Keeps substr from being asked for a start before the file's first byte when the file is
        // shorter than expected.
        ASSERT_GE(bytes.size(), esperado.size());
        // Compares only the tail of the file, so whatever the writer puts before the last line is
        // left unchecked; for the empty case the tail is just "\r\n".
        EXPECT_EQ(bytes.substr(bytes.size() - esperado.size()), esperado);
    }
}

}  // namespace
