#pragma once
// The XML viewer's work without a screen: the recent files it offers, the
// checks before a file is opened, the parse state of its status bar, the
// collector folder, the schema of a document kind, the validation with its
// messages and the position the memo selects, and the tree of "Ver XML".
//
// Every action reads the file as it is on disk at that moment: nothing of a
// file read earlier is kept, so a file rewritten meanwhile is never judged
// or shown stale. Files are untrusted: they are read only through the
// hardened readers of platform/xml.h and platform/xmlschema.h.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/tabela_schemas.h"
#include "platform/progress.h"
#include "platform/xml.h"

// The two tools of the family that the viewer starts from the program's
// folder, and the class of their main window (both tools use the same one).
inline constexpr const char* EXE_ANALISADOR_SALDOS = "AnalisadorSaldosRezere";
inline constexpr const char* EXE_COMPARA_XML = "ComparaXmlRezere";
inline constexpr const char* CLASSE_FERRAMENTAS_XML = "TFrmFerramentaXmlRezere";

// Texts of the viewer.
inline constexpr const char* CAPTION_ATENCAO = "Atenção";
inline constexpr const char* ARQUIVO_RECENTES = "ARQREZERERECENTE.XML";
inline constexpr const char* TEXTO_CARREGANDO = "Carregando Arquivo...";
inline constexpr const char* TEXTO_VALIDANDO = "Validando...";
inline constexpr int MAXIMO_RECENTES = 6;

// The viewer's table of schemas: the rows the loader also knows, then the
// other planning documents, the bank reconciliations, the balance sheets, the
// concession contracts and the court-ordered debts.
const std::vector<TLinhaSchema>& TABELA_SCHEMAS();
const TLinhaSchema* LINHA_SCHEMA(std::string_view referencia);

// A line of a file as the memo shows it: decoded by the file's declared
// encoding (Windows-1252 for ISO-8859-1 or Windows-1252, UTF-8 otherwise,
// bad bytes as U+FFFD), without its line end. A very long line is given as
// an excerpt around `perto` (a column from 1) with "..." where it was cut;
// its length and first non-blank column are those of the whole line.
struct TLinhaArquivo {
    bool existe = false;
    std::string texto;      // UTF-8, the whole line or the excerpt
    size_t comprimento = 0;  // characters of the whole line
    size_t primeiro = 0;     // column (from 0) of its first non-blank character
};
TLinhaArquivo LINHA_ARQUIVO(const std::string& arquivoLocal, int linha, int perto = 1);

// Where the memo selects one character for an error (both from 0).
struct TPosicao {
    int linha = 0;
    int coluna = 0;
};

// The message and selection of a file that failed validation.
struct TErroValidacao {
    plat::XmlIssue erro;          // line and column from 1, reason
    std::string textoLinha;       // the offending line (or its excerpt)
    std::optional<TPosicao> selecao;  // none when the line is unknown
    std::string mensagem;         // the four lines, "\r" between them
};
// The four lines "Arquivo inválido! ", "LINHA:" + line, "CARACTER NA
// POSIÇÃO:" + (column - 2), "CAUSA DO ERRO:" + reason followed directly by
// the line as it stands, leading blanks included; the selection is the
// character at column - 3 of that line. Neither is ever before the line's
// first non-blank character.
TErroValidacao ERRO_VALIDACAO(const plat::XmlIssue& erro, const TLinhaArquivo& linha);

// A text from a file as a message may show it: printable characters as they
// stand (tabs and U+FFFD, the mark of bytes the encoding refused, included),
// control and invisible formatting characters written out as "[0x1B]" or
// "[U+202E]", so that a garbage file never puts raw bytes into a box.
std::string TEXTO_VISIVEL(std::string_view utf8);

// The status bar's parse panels of a file.
struct TEstadoAnalise {
    std::string painel1;  // "OK" or "Error in: " + line + "." + column
    std::string painel2;  // source text + ": " + reason, or empty
    std::optional<plat::XmlIssue> erro;
};
TEstadoAnalise ESTADO_ANALISE(const std::string& arquivoLocal);

enum class TSituacaoValidacao {
    SemArquivo,       // told to choose one: the window opens the file dialog
    Valido,           // "Arquivo validado!"
    Invalido,         // the four lines; `erro` says where
    SemSchema,        // the user gave no schema: not validated
    SchemaInutil,     // the schema could not be used: not validated
};

struct TResultadoValidacao {
    TSituacaoValidacao situacao = TSituacaoValidacao::SemArquivo;
    std::string schema;  // local path of the schema used or wanted; empty for well-formedness only
    std::optional<TErroValidacao> erro;
};

class TEditorXml {
public:
    // `progresso` shows the wait panel's steps.
    explicit TEditorXml(plat::Progress& progresso = plat::silentProgress()) : progresso_(progresso) {}

    // The six newest recorded files that still exist, newest first. A list
    // that cannot be read gives no files.
    static std::vector<std::string> ARQUIVOS_RECENTES();

    // The local path of the file named by the text to open, or nothing after
    // telling the user why not.
    std::optional<std::string> VERIFICA_ABERTURA(const std::string& texto) const;
    // The file's path as the program reads it, when it exists.
    static std::optional<std::string> ARQUIVO_LOCAL(const std::string& texto);

    // Value of a key of REZERE.INI; empty when the file or the key is missing.
    static std::string CAMINHO(const std::string& secao, const std::string& chave);
    // The initial folder of the file dialog: the output folder of the exercise.
    static std::string PASTA_INICIAL();

    // The collector's folder, ending in a separator, or empty: nothing is
    // asked without REZERE.INI; a key that names no "Coletor.bat" makes the
    // user point at it, and the folder is stored under the key.
    std::string RETORNA_CAMINHO_REZERE() const;

    // "Validar": the Part's steps with the messages shown here.
    TResultadoValidacao VALIDA(const std::string& texto) const;

    // The text of the message when a schema is wanted and none was given,
    // and when one cannot be used.
    static std::string MENSAGEM_SEM_SCHEMA(const std::string& caminho);
    static std::string MENSAGEM_SCHEMA_INUTIL(const std::string& caminho, const plat::XmlIssue& erro);

    // Whether the file dialog has served for the collector or a schema (the
    // window's dialog then lists all files).
    bool dialogoUsado() const { return dialogoUsado_; }

private:
    std::optional<std::string> localizaSchema(const std::string& pasta, const plat::XmlProlog& prologo,
                                              std::string& procurado) const;
    plat::Progress& progresso_;
    mutable bool dialogoUsado_ = false;
};

// The "Ver XML" tree of a file, from one streaming pass: start tags with
// their attributes, each element's leading text inline, and after what could
// be read a last top-level node with the error of a malformed file. Kept
// compact (tags shared, texts pooled) so that a large file's tree stays well
// below the file's size.
class TArvoreXml {
public:
    static constexpr uint32_t NENHUM = 0xFFFFFFFFu;

    // `parar` is polled during the pass; true ends it early (no error node).
    static std::unique_ptr<TArvoreXml> LE(const std::string& arquivoLocal, const std::function<bool()>& parar = {});

    uint32_t primeiro() const { return primeiro_; }  // first top-level node
    uint32_t primeiroFilho(uint32_t no) const { return nos_[no].filho; }
    uint32_t proximo(uint32_t no) const { return nos_[no].proximo; }
    bool temFilhos(uint32_t no) const { return nos_[no].filho != NENHUM; }
    size_t tamanho() const { return nos_.size(); }
    std::string rotulo(uint32_t no) const;
    const std::optional<plat::XmlIssue>& erro() const { return erro_; }
    static std::string ROTULO_ERRO(const plat::XmlIssue& erro);

private:
    struct No {
        uint32_t filho = NENHUM, proximo = NENHUM;
        uint32_t tag = 0;          // index in tags_
        uint32_t texto = NENHUM;   // offset in the text pool
        uint32_t tamanhoTexto = 0;
    };
    struct Tag {
        std::string abertura;  // "<gen:CNPJ Tipo="01">"
        std::string nome;      // "gen:CNPJ"
    };
    class Leitor;
    uint32_t novo(uint32_t pai, uint32_t ultimoIrmao);
    std::deque<No> nos_;
    std::vector<Tag> tags_;
    std::unordered_map<std::string, uint32_t> indiceTags_;
    std::vector<std::string> textos_;  // pool in blocks
    uint32_t primeiro_ = NENHUM;
    std::optional<plat::XmlIssue> erro_;
    friend class Leitor;
};
