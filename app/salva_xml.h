#pragma once
// The one writer of every REZERE file: declaration with encoding, comment
// banner, the textual fix-ups the court's collector expects, the period
// suffix of the closing months, Windows-1252 bytes and CR LF line ends.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Writes `lines` (the document's text, UTF-8, XML declaration first) to
// `fileName` and then records the file among the recent files. `suffix` is
// empty, "_13" or "_14" (closing periods). The file is replaced only once it
// was written whole; on failure std::filesystem::filesystem_error reaches the
// caller, any old file stays as it was and nothing is recorded. Once the file
// is written the call succeeds: a failure to record it is not reported.
void SALVA_XML(const std::vector<std::string>& lines, const std::string& fileName, const std::string& suffix);

// The same file from a producer of the document's lines (a document's
// WriteLines): each line goes through the fix-ups and the code page straight
// into the temporary file, so that the text is never held whole. The bytes
// are those of the form above.
struct ProdutorLinhas {
    explicit ProdutorLinhas(std::function<void(const std::function<void(std::string&&)>& linha)> f)
        : produz(std::move(f)) {}
    std::function<void(const std::function<void(std::string&&)>& linha)> produz;
};
void SALVA_XML(const ProdutorLinhas& linhas, const std::string& fileName, const std::string& suffix);

// Installed by the data module: records a saved file in the recent-files
// list. Nothing is recorded while none is installed.
void DEFINE_REGISTRO_RECENTES(std::function<void(const std::string& fileName)> registro);

// The 34 conta-corrente detail tags that take the "_14" suffix, in the order
// the writer applies them.
const std::vector<std::string_view>& TIPOS_DETALHE_SUFIXO();

// A namespace URI of the court: its host followed by a path such as
// "/rezere/xml/conciliacoes".
std::string URI_REZERE(std::string_view caminho);

// The file's lines as SALVA_XML writes them, before the code-page
// conversion: first line, banner, the rest, each fixed up.
std::vector<std::string> LINHAS_ARQUIVO_REZERE(const std::vector<std::string>& lines, const std::string& suffix);
