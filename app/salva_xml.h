#pragma once
// The one writer of every REZERE file: declaration with encoding, comment
// banner, the textual fix-ups the court's collector expects, the period
// suffix of the closing months, Windows-1252 bytes and CR LF line ends.

#include <filesystem>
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

// A REZERE file written whole under a temporary name beside its target, for
// a writer whose file must stand or fall with its database changes: the
// file is put in place before the changes are committed, and the previous
// file of its name comes back if the commit fails. SALVA_XML is this file
// put in place for good at once.
class TArquivoXml {
public:
    // Writes the file's bytes (those of SALVA_XML) under the temporary name.
    // On failure std::filesystem::filesystem_error and nothing left behind.
    TArquivoXml(const std::vector<std::string>& lines, const std::string& fileName, const std::string& suffix);
    TArquivoXml(const ProdutorLinhas& linhas, const std::string& fileName, const std::string& suffix);
    // A file never put in place goes; one put in place and neither confirmed
    // nor restored is restored.
    ~TArquivoXml();
    TArquivoXml(const TArquivoXml&) = delete;
    TArquivoXml& operator=(const TArquivoXml&) = delete;

    // The file takes its name; a previous file of the name is kept aside
    // until CONFIRMA or RESTAURA. On failure filesystem_error, with the
    // previous file as it was and the new one gone.
    void POE_NO_LUGAR();
    // After POE_NO_LUGAR: the previous file back under its name, or no file
    // when there was none. filesystem_error when that cannot be done.
    void RESTAURA();
    // After POE_NO_LUGAR: the file stays, the previous one is dropped and the
    // file is recorded among the recent files.
    void CONFIRMA();
    // The file takes its name for good, over any previous one, and is
    // recorded among the recent files (what SALVA_XML does).
    void SUBSTITUI();

private:
    explicit TArquivoXml(const std::string& fileName);
    void escreve(const std::string& bytes);
    void fecha();
    void daNome();  // a file made without a name gets its temporary one
    [[noreturn]] void falha(int erro);

    enum class Estado { Preparando, Preparado, NoLugar, Confirmado, Desfeito };
    std::string nome_;
    std::filesystem::path alvo_, temp_, anterior_;
    bool movido_ = false;  // the previous file moved aside, not given a second name
    int fd_ = -1;  // the file being written; one made without a name, until named
    Estado estado_ = Estado::Preparando;
};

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
