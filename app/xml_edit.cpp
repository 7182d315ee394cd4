/*
 * Finds XML files and schemas on disk, validates a file, turns parser issues into messages that
 * point at a line and column, and builds the "Ver XML" tree. LINHA_ARQUIVO reads one line of a
 * file in blocks and decodes it as UTF-8 or Windows-1252, depending on the file's declaration;
 * ERRO_VALIDACAO and ESTADO_ANALISE build their texts on it. VALIDA runs RETORNA_CAMINHO_REZERE,
 * scanXmlProlog, localizaSchema and then the schema or well-formedness check, in that order, and
 * prompts the user at each failure. TArvoreXml::LE streams a document through Leitor into flat
 * node, tag and text arrays that link to each other by index.
 */
#include "app/xml_edit.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numeric>

#include "app/configuracao.h"
#include "app/dm.h"
#include "app/erro_banco.h"
#include "app/rezere_ini.h"
#include "app/rotinas.h"
#include "platform/clientdataset.h"
#include "platform/paths.h"
#include "platform/prompts.h"
#include "platform/win1252.h"
#include "platform/xmlschema.h"

namespace fs = std::filesystem;

namespace {

// The error_code overload makes a missing or unreadable path give false instead of throwing.
bool arquivoRegular(const std::string& caminho) {
    std::error_code ec;
    return fs::is_regular_file(caminho, ec);
}

// The existing regular file a path names, under any case.
std::optional<std::string> arquivoExistente(const std::string& caminho) {
    if (caminho.empty()) return std::nullopt;
    // A match that is a directory or another non-regular file also gives nullopt, so callers can
    // open the result as a file.
    std::optional<std::string> real = plat::findNoCase(plat::localPath(caminho));
    if (!real || !arquivoRegular(*real)) return std::nullopt;
    return real;
}

// Only space and tab count as blanks here; semBrancosAoFim also strips CR and LF itself.
bool branco(char c) { return c == ' ' || c == '\t'; }

std::string semBrancosAEsquerda(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && branco(s[i])) ++i;
    return s.substr(i);
}

std::string semBrancosAoFim(std::string s) {
    while (!s.empty() && (branco(s.back()) || s.back() == '\r' || s.back() == '\n')) s.pop_back();
    return s;
}

// UTF-8 with every malformed sequence as U+FFFD.
std::string utf8Limpo(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    // The loop has no increment of its own: it relies on nextCodePoint to move p past each
    // sequence it reads.
    for (size_t p = 0; p < bytes.size();) plat::win1252::appendUtf8(out, plat::win1252::nextCodePoint(bytes, p));
    return out;
}

// Whether the declaration at the start of the file names a single-byte code
// page the court's files use.
bool declaraWindows1252(std::string_view inicio) {
    // Only the text up to the first "?>" is searched, so an "encoding" word later in the document
    // is ignored. Without "?>", all of the given start is searched.
    const size_t fimDecl = inicio.find("?>");
    std::string decl = MAIUSCULAS(inicio.substr(0, fimDecl == std::string_view::npos ? inicio.size() : fimDecl));
    const size_t e = decl.find("ENCODING");
    // After uppercasing, the text must begin exactly with "<?XML"; leading whitespace or any other
    // construct first gives false.
    if (decl.compare(0, 5, "<?XML") != 0 || e == std::string::npos) return false;
    // Forty characters after ENCODING leave room for the equals sign, quotes and spaces. Each name
    // is matched as a substring: for example, encoding="iso-8859-1" becomes ="ISO-8859-1" and
    // matches.
    const std::string valor = decl.substr(e + 8, 40);
    for (const char* nome : {"ISO-8859-1", "ISO8859-1", "ISO_8859-1", "LATIN1", "LATIN-1", "WINDOWS-1252", "CP1252"})
        if (valor.find(nome) != std::string::npos) return true;
    return false;
}

// Line of a document's root element; 1 when it cannot be read.
int linhaDaRaiz(const std::string& arquivo) {
    // Keeps the line of the first startElement only; stop() then ends the stream at once, so the
    // rest of the file is not parsed.
    struct Raiz : plat::XmlStreamEvents {
        int linha = 0;
        void startElement(const std::string&, const std::vector<std::pair<std::string, std::string>>&, int l) override {
            if (!linha) linha = l;
        }
        bool stop() override { return linha != 0; }
    } raiz;
    plat::streamXmlFile(arquivo, raiz);
    // Zero means no element was reached, as with an empty file or an error before the root, so the
    // first line is given instead.
    return raiz.linha > 0 ? raiz.linha : 1;
}

std::string decodifica(std::string_view bytes, bool w1252) {
    return w1252 ? plat::win1252::toUtf8(bytes) : utf8Limpo(bytes);
}

}  // namespace

// ---------------------------------------------------------------------------
// Schema table

const std::vector<TLinhaSchema>& TABELA_SCHEMAS() {
    // Built on the first call and shared by every later LINHA_SCHEMA lookup.
    static const std::vector<TLinhaSchema> tabela = TABELA_SCHEMAS_COM({
        {"CADASTRO_PLANEJAMENTO", "pecasplanejamento", &XSD_CADASTRO_PLANEJAMENTO},
        {"PPA_ATUALIZADO", "pecasplanejamento", &XSD_PPA_ATUALIZADO},
        {"LDO_ATUALIZADA", "pecasplanejamento", &XSD_LDO_ATUALIZADA},
        {"LOA_ATUALIZADA", "pecasplanejamento", &XSD_LOA_ATUALIZADA},
        {"CONCILIA", "conciliacoes", &XSD_CONCILIACOESBANCARIASMENSAIS},
        {"BALANCO", "balancos", &XSD_BALANCOS},
        {"CONTRATO", "contratosconcessao", &XSD_CONTRATOSCONCESSAO},
        {"PRECATORIO", "precatorios", &XSD_PRECATORIOS},
    });
    return tabela;
}

const TLinhaSchema* LINHA_SCHEMA(std::string_view referencia) { return LINHA_SCHEMA(referencia, TABELA_SCHEMAS()); }

// ---------------------------------------------------------------------------
// Lines of a file

TLinhaArquivo LINHA_ARQUIVO(const std::string& arquivoLocal, int linha, int perto) {
    // A line of at most 240 characters is shown whole. A longer one is shown from 80 characters
    // before the reported column to 160 after it.
    constexpr size_t kInteira = 240;  // a longer line is shown as an excerpt
    constexpr size_t kAntes = 80, kDepois = 160;
    TLinhaArquivo r;
    if (linha < 1) return r;
    std::ifstream in(arquivoLocal, std::ios::binary);
    if (!in) return r;

    // perto is a 1-based column and centro is 0-based. For example, perto 300 gives centro 299 and
    // the window [219, 459).
    const size_t centro = perto > 0 ? size_t(perto - 1) : 0;
    const size_t janelaIni = centro > kAntes ? centro - kAntes : 0, janelaFim = centro + kDepois;
    bool w1252 = false, achouPrimeiro = false;
    size_t chars = 0;
    std::string cabeca, janela;
    // One byte of the wanted line: a character starts at every byte that is
    // not a UTF-8 continuation.
    auto guarda = [&](char c) {
        // In Windows-1252 every byte is a character. In UTF-8 a continuation byte (10xxxxxx) takes
        // the index of the character before it, so all bytes of one character land in the same
        // buffers. A stray continuation byte at the very start still counts as character 0.
        const bool inicioChar = w1252 || (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        const size_t indice = inicioChar || chars == 0 ? chars++ : chars - 1;
        // Until the first non-blank character, primeiro moves one past each leading blank. For "
        // x" it ends at 2, the 0-based index of "x".
        if (!achouPrimeiro && inicioChar) {
            if (branco(c)) r.primeiro = indice + 1;
            else achouPrimeiro = true;
        }
        if (indice < kInteira) cabeca += c;
        if (indice >= janelaIni && indice < janelaFim) janela += c;
    };

    // The file is read in 64 KiB blocks, so a line can cross a block boundary.
    std::vector<char> bloco(1 << 16);
    bool primeiroBloco = true, terminou = false, cr = false;
    int atual = 1;
    bool alvo = linha == 1;
    // Past its excerpt a very long line only counts its characters.
    const size_t bastam = std::max(kInteira, janelaFim) + 1;
    while (!terminou && in) {
        in.read(bloco.data(), std::streamsize(bloco.size()));
        const size_t n = size_t(in.gcount());
        if (n == 0) break;
        size_t i = 0;
        if (primeiroBloco) {
            primeiroBloco = false;
            std::string_view inicio(bloco.data(), n);
            // The UTF-8 BOM is skipped only in the first block, and is neither counted as a
            // character nor checked for the declaration.
            if (inicio.substr(0, 3) == "\xEF\xBB\xBF") i = 3;
            w1252 = declaraWindows1252(inicio.substr(i, 1024));
        }
        // Lines end at CR LF, LF or a lone CR, as the parser counts them.
        for (; i < n; ++i) {
            const char c = bloco[i];
            // cr carries over between blocks, so a CR LF pair split across two blocks still ends
            // only one line.
            const bool lfAposCr = cr && c == '\n';
            cr = c == '\r';
            if (lfAposCr) continue;
            if (c == '\n' || c == '\r') {
                // The wanted line ends at its first terminator; nothing after it is read.
                if (alvo) {
                    terminou = true;
                    break;
                }
                // For example, with linha 3 the second terminator makes atual 3, and the bytes
                // after it are kept.
                if (++atual == linha) alvo = true;
            } else if (alvo) {
                // Once the first non-blank character is found and both excerpts are full, the rest
                // of the line is only counted. UTF-8 counts exclude continuation bytes, as guarda
                // does. Leading blanks still go through guarda, so primeiro stays exact.
                if (achouPrimeiro && chars >= bastam) {
                    size_t fim = i;
                    while (fim < n && bloco[fim] != '\n' && bloco[fim] != '\r') ++fim;
                    if (w1252) {
                        chars += fim - i;
                    } else {
                        for (size_t k = i; k < fim; ++k) chars += (static_cast<unsigned char>(bloco[k]) & 0xC0) != 0x80;
                    }
                    // fim is past i because c is no terminator. Setting i to fim - 1 lets ++i land
                    // on the terminator, or end the block, so the normal path still ends the line.
                    i = fim - 1;
                    continue;
                }
                guarda(c);
            }
        }
    }
    // A file with fewer lines than linha gives existe false and an empty result.
    if (!alvo) return r;
    r.existe = true;
    r.comprimento = chars;
    // On a line of only blanks, the first non-blank position is the line's end.
    if (!achouPrimeiro) r.primeiro = chars;
    if (chars <= kInteira)
        r.texto = decodifica(cabeca, w1252);
    else
        r.texto = (janelaIni > 0 ? "..." : "") + decodifica(janela, w1252) + (janelaFim < chars ? "..." : "");
    return r;
}

// ---------------------------------------------------------------------------
// Validation messages and parse state

TErroValidacao ERRO_VALIDACAO(const plat::XmlIssue& erro, const TLinhaArquivo& linha) {
    TErroValidacao r;
    r.erro = erro;
    r.erro.message = semBrancosAoFim(erro.message);
    r.textoLinha = linha.texto;
    // Used when the line cannot be read: the reported column minus two, and never below 1.
    int posicao = std::max(erro.column - 2, 1);
    if (erro.line >= 1 && linha.existe) {
        // The caret goes three columns before the reported one, but never before the first
        // non-blank character, and at most on the last character. For example, column 10 with
        // primeiro 2 gives 7 (position 8); on a 5-character line it gives 4 (position 5).
        int coluna = std::max(erro.column - 3, int(linha.primeiro));
        if (linha.comprimento > 0) coluna = std::min(coluna, int(linha.comprimento) - 1);
        else coluna = 0;
        coluna = std::max(coluna, 0);
        // The selection's line is 0-based, while erro.line is 1-based.
        r.selecao = TPosicao{erro.line - 1, coluna};
        posicao = coluna + 1;
    }
    // "\r" separates the message's lines.
    r.mensagem = "Arquivo inválido! \rLINHA:" + std::to_string(erro.line) +
                 "\rCARACTER NA POSIÇÃO:" + std::to_string(posicao) +
                 "\rCAUSA DO ERRO:" + TEXTO_VISIVEL(r.erro.message) + TEXTO_VISIVEL(linha.texto);
    return r;
}

std::string TEXTO_VISIVEL(std::string_view utf8) {
    // Tab stays as it is. Control characters, C1 codes, zero-width and bidirectional marks, the
    // BOM and noncharacters are written as codes: for example, 0x07 becomes "[0x07]" and U+200B
    // becomes "[U+200B]".
    auto invisivel = [](char32_t c) {
        if (c == '\t') return false;
        return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x180E || (c >= 0x200B && c <= 0x200F) ||
               (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF ||
               (c >= 0xFFF9 && c <= 0xFFFB) || c == 0xFFFE || c == 0xFFFF;
    };
    std::string out;
    out.reserve(utf8.size());
    for (size_t p = 0; p < utf8.size();) {
        const char32_t c = plat::win1252::nextCodePoint(utf8, p);
        if (!invisivel(c)) {
            plat::win1252::appendUtf8(out, c);
            continue;
        }
        char b[16];
        std::snprintf(b, sizeof b, c <= 0xFF ? "[0x%02X]" : "[U+%04X]", unsigned(c));
        out += b;
    }
    return out;
}

TEstadoAnalise ESTADO_ANALISE(const std::string& arquivoLocal) {
    TEstadoAnalise e;
    e.painel1 = "OK";
    // An empty result means the file is well-formed, and the panels keep "OK" and an empty second
    // text.
    e.erro = plat::checkWellFormed(arquivoLocal);
    if (e.erro) {
        e.painel1 = "Error in: " + std::to_string(e.erro->line) + "." + std::to_string(e.erro->column);
        const TLinhaArquivo l = LINHA_ARQUIVO(arquivoLocal, e.erro->line, e.erro->column);
        e.painel2 =
            TEXTO_VISIVEL(semBrancosAEsquerda(l.texto)) + ": " + TEXTO_VISIVEL(semBrancosAoFim(e.erro->message));
    }
    return e;
}

// ---------------------------------------------------------------------------
// TEditorXml

std::vector<std::string> TEditorXml::ARQUIVOS_RECENTES() {
    std::vector<std::string> lista;
    try {
        const std::optional<std::string> arquivo =
            plat::findNoCase(plat::localPath(RETORNA_DIRETORIO("D") + ARQUIVO_RECENTES));
        if (!arquivo) return lista;
        plat::ClientDataSet proprio("cdsRecente");
        // Uses the data module's dataset when DM exists; otherwise a local one that ends with this
        // call.
        plat::ClientDataSet& cds = DM ? DM->cdsRecente : proprio;
        struct Registro {
            std::string arquivo;
            plat::Timestamp quando;
            bool temData;
        };
        std::vector<Registro> linhas;
        // Closed before loading, so rows left from an earlier load are never mixed in.
        cds.close();
        try {
            cds.loadFromFile(*arquivo);
            for (cds.first(); !cds.eof(); cds.next()) {
                const plat::Value d = cds.fieldByName("DATAHORA").value();
                linhas.push_back({cds.fieldByName("ARQUIVO").asString(), d.isNull() ? plat::Timestamp{} : d.asTimestamp(),
                                  !d.isNull()});
            }
        } catch (...) {
            // Closed before rethrowing, so a failed load does not leave the shared dataset open;
            // the outer catch then empties the list.
            cds.close();
            throw;
        }
        cds.close();
        // Newest first; rows of the same second in reverse order of the
        // list, whose order is that of the last generation.
        std::vector<size_t> ordem(linhas.size());
        // The indices start reversed (n-1 down to 0), so stable_sort keeps later rows first among
        // equal times: three rows of the same second come out as 2, 1, 0.
        std::iota(ordem.rbegin(), ordem.rend(), size_t(0));
        std::stable_sort(ordem.begin(), ordem.end(), [&](size_t a, size_t b) {
            // Rows with a date come before rows without one.
            if (linhas[a].temData != linhas[b].temData) return linhas[a].temData;
            return linhas[a].quando > linhas[b].quando;
        });
        for (size_t i : ordem) {
            // At most MAXIMO_RECENTES entries. A file that no longer exists is skipped without
            // taking a slot.
            if (lista.size() >= size_t(MAXIMO_RECENTES)) break;
            if (arquivoExistente(linhas[i].arquivo)) lista.push_back(linhas[i].arquivo);
        }
    } catch (const plat::ProgramTerminated&) {
        throw;
    } catch (...) {
        // The list only holds shortcuts: one that cannot be read offers none.
        lista.clear();
    }
    return lista;
}

std::optional<std::string> TEditorXml::ARQUIVO_LOCAL(const std::string& texto) { return arquivoExistente(texto); }

std::optional<std::string> TEditorXml::VERIFICA_ABERTURA(const std::string& texto) const {
    // An empty text is refused with its own warning, before any disk lookup.
    if (texto.empty()) {
        plat::prompts().message(CAPTION_ATENCAO, "Especifique o arquivo a ser aberto!", plat::Icon::Warning);
        return std::nullopt;
    }
    std::optional<std::string> local = ARQUIVO_LOCAL(texto);
    if (!local)
        plat::prompts().message(CAPTION_ATENCAO,
                                "O Arquivo \"" + texto +
                                    "\" não existe ou não foi encontrado no caminho especificado!",
                                plat::Icon::Warning);
    return local;
}

std::string TEditorXml::CAMINHO(const std::string& secao, const std::string& chave) {
    // When the INI file is absent, every path reads as empty without touching the file.
    if (TRezereIni::SITUACAO() == TRezereIni::Situacao::Ausente) return "";
    return TRezereIni::LE(secao, chave);
}

std::string TEditorXml::PASTA_INICIAL() {
    // Read from key "DIR" plus the year, in the municipality's section; an empty value means no
    // starting folder.
    const std::string pasta = CAMINHO(CGC_MUNICIPIO, "DIR" + ANO_EXERCICIO);
    return pasta.empty() ? std::string() : plat::localPath(pasta);
}

std::string TEditorXml::RETORNA_CAMINHO_REZERE() const {
    if (TRezereIni::SITUACAO() == TRezereIni::Situacao::Ausente) return "";
    const TRezereIni ini = TRezereIni::DO_EXERCICIO();
    const std::string valor = ini.FILEPRODUCAO();
    // "Coletor.bat" is appended directly, so the stored value acts as a prefix. "C:\rezere\"
    // checks "C:\rezere\Coletor.bat" and returns "C:\rezere\"; a value with no separator returns
    // empty.
    if (!valor.empty() && arquivoExistente(valor + "Coletor.bat")) {
        const size_t barra = valor.find_last_of("\\/");
        return barra == std::string::npos ? std::string() : valor.substr(0, barra + 1);
    }
    plat::prompts().message(CAPTION_ATENCAO, "Indique a pasta onde o arquivo \"coletor.bat\" rezere está instalado!",
                            plat::Icon::Warning);
    // Records that a dialog was shown, even though the method is const.
    dialogoUsado_ = true;
    const std::optional<std::string> bat = plat::prompts().openFile("Abrir", "*.bat", plat::localPath("c:\\rezere\\"));
    if (!bat) return "";
    std::string pasta = fs::path(*bat).parent_path().string();
    // Ends the folder with a separator so it matches the form of stored values.
    if (pasta.empty() || (pasta.back() != '/' && pasta.back() != '\\')) pasta += '/';
    try {
        // The chosen folder is stored under SECAO_PATH, so the next validation finds it without
        // asking.
        TRezereIni::GRAVA({{SECAO_PATH, ini.chaveFILEPRODUCAO(), pasta}});
    } catch (const TFalhaRezereIni& e) {
        // The folder still serves this validation.
        plat::prompts().message(CAPTION_ATENCAO, TEXTO_DO_ERRO(e), plat::Icon::Warning);
    }
    return pasta;
}

std::string TEditorXml::MENSAGEM_SEM_SCHEMA(const std::string& caminho) {
    return "O arquivo não foi validado por falta do schema " + caminho + "!";
}

std::string TEditorXml::MENSAGEM_SCHEMA_INUTIL(const std::string& caminho, const plat::XmlIssue& erro) {
    return "O arquivo não foi validado: o schema " + caminho + " não pode ser usado.\rLINHA:" +
           std::to_string(erro.line) + "\rCAUSA DO ERRO:" + semBrancosAoFim(erro.message);
}

std::optional<std::string> TEditorXml::localizaSchema(const std::string& pasta, const plat::XmlProlog& prologo,
                                                      std::string& procurado) const {
    const std::string& referencia = prologo.schemaReference;
    // A reference that already names an existing file is used as it is, without the table or the
    // folder.
    if (std::optional<std::string> proprio = arquivoExistente(referencia)) return proprio;
    const TLinhaSchema* linha = LINHA_SCHEMA(referencia);
    // procurado always holds the path that was looked for, so the caller can name it when nothing
    // is found.
    procurado = linha ? CAMINHO_SCHEMA(pasta, *linha) : referencia;
    if (linha)
        if (std::optional<std::string> achado = arquivoExistente(procurado)) return achado;
    plat::prompts().message(CAPTION_ATENCAO, "Localize o arquivo " + procurado, plat::Icon::Warning);
    dialogoUsado_ = true;
    // A reference missing from the table goes straight to this dialog. Cancelling gives no schema.
    return plat::prompts().openFile("Abrir", "*.XSD", "");
}

TResultadoValidacao TEditorXml::VALIDA(const std::string& texto) const {
    TResultadoValidacao r;
    const std::optional<std::string> local = ARQUIVO_LOCAL(texto);
    if (!local) {
        plat::prompts().message(CAPTION_ATENCAO, "Informe qual xml você deseja validar!", plat::Icon::Warning);
        return r;
    }
    // Runs before the prologue is read, so it may prompt even for a file with no schema reference.
    const std::string pasta = RETORNA_CAMINHO_REZERE();

    plat::XmlProlog prologo;
    {
        // Scoped so the progress step ends as soon as the prologue is read.
        plat::ProgressStep passo(progresso_, TEXTO_CARREGANDO);
        prologo = plat::scanXmlProlog(*local);
    }
    // A prologue error skips the whole schema stage and is reported below as Invalido.
    std::optional<plat::XmlIssue> erro = prologo.error;
    if (!erro) {
        if (!prologo.schemaReference.empty()) {
            std::string procurado;
            const std::optional<std::string> schema = localizaSchema(pasta, prologo, procurado);
            if (!schema) {
                r.situacao = TSituacaoValidacao::SemSchema;
                r.schema = procurado;
                plat::prompts().message(CAPTION_ATENCAO, MENSAGEM_SEM_SCHEMA(procurado), plat::Icon::Warning);
                return r;
            }
            r.schema = *schema;
        }
        std::optional<plat::XmlIssue> inutil;
        {
            plat::ProgressStep passo(progresso_, TEXTO_VALIDANDO);
            if (r.schema.empty()) {
                // With no schema reference, only well-formedness is checked.
                erro = plat::checkWellFormed(*local);
            } else {
                const plat::XmlSchema schema(fs::path(plat::localPath(r.schema)));
                if (!schema.usable()) {
                    const auto& issues = schema.status().issues;
                    inutil = issues.empty() ? plat::XmlIssue{0, 0, "o arquivo não é um schema XSD"} : issues.front();
                    // A fault of the whole document (not a schema at all)
                    // comes without a line: its root's is the one to look at.
                    if (inutil->line <= 0) inutil->line = linhaDaRaiz(plat::localPath(r.schema));
                } else {
                    const plat::SchemaValidation v = schema.validateFile(*local);
                    if (!v.ok())
                        erro = v.issues.empty() ? plat::XmlIssue{0, 0, "documento inválido"} : v.issues.front();
                }
            }
        }
        // A schema that cannot be used ends as SchemaInutil before any verdict on the file itself.
        if (inutil) {
            r.situacao = TSituacaoValidacao::SchemaInutil;
            plat::prompts().message(CAPTION_ATENCAO, MENSAGEM_SCHEMA_INUTIL(r.schema, *inutil), plat::Icon::Warning);
            return r;
        }
    }
    if (erro) {
        r.situacao = TSituacaoValidacao::Invalido;
        // The line is read again from the file to show the caret and the excerpt.
        r.erro = ERRO_VALIDACAO(*erro, LINHA_ARQUIVO(*local, erro->line, erro->column));
        plat::prompts().message(CAPTION_ATENCAO, r.erro->mensagem, plat::Icon::Warning);
        return r;
    }
    r.situacao = TSituacaoValidacao::Valido;
    plat::prompts().message(CAPTION_ATENCAO, "Arquivo validado!", plat::Icon::Warning);
    return r;
}

// ---------------------------------------------------------------------------
// The "Ver XML" tree

namespace {

// Texts are stored in 1 MiB blocks; a node's texto is block × kBlocoTextos plus the offset inside
// the block.
constexpr size_t kBlocoTextos = 1 << 20;
constexpr size_t kTextoMaximo = 200;  // characters of text shown inline, about

}  // namespace

class TArvoreXml::Leitor : public plat::XmlStreamEvents {
public:
    Leitor(TArvoreXml& a, const std::function<bool()>& parar) : a_(a), parar_(parar) {}

    void startElement(const std::string& qname, const std::vector<std::pair<std::string, std::string>>& atributos,
                      int) override {
        // Text before the first child is saved when that child opens; later text of the parent is
        // dropped.
        if (!pilha_.empty()) guardaTexto();
        std::string abertura = "<" + qname;
        for (const auto& [nome, valor] : atributos) abertura += " " + nome + "=\"" + valor + "\"";
        abertura += ">";
        // Openings with the same name and the same attributes in the same order share one Tag
        // entry.
        auto [it, novo] = a_.indiceTags_.try_emplace(abertura, uint32_t(a_.tags_.size()));
        if (novo) a_.tags_.push_back({abertura, qname});
        const uint32_t pai = pilha_.empty() ? NENHUM : pilha_.back().no;
        // A new node links after the last child of its parent, or after the last top-level node.
        const uint32_t irmao = pilha_.empty() ? ultimoTopo_ : pilha_.back().ultimoFilho;
        const uint32_t no = a_.novo(pai, irmao);
        a_.nos_[no].tag = it->second;
        if (pilha_.empty()) ultimoTopo_ = no;
        else pilha_.back().ultimoFilho = no;
        pilha_.push_back({no, NENHUM, false});
        texto_.clear();
    }
    void text(const std::string& utf8) override {
        // Stops collecting after 800 bytes, enough for 200 characters of up to four UTF-8 bytes
        // each.
        if (pilha_.empty() || pilha_.back().textoFeito || texto_.size() > kTextoMaximo * 4) return;
        texto_ += utf8;
    }
    void endElement(const std::string&) override {
        if (pilha_.empty()) return;
        guardaTexto();
        pilha_.pop_back();
    }
    bool stop() override { return parar_ && parar_(); }

    uint32_t ultimoTopo_ = NENHUM;

private:
    // The element's text before its first child, inline in its label.
    void guardaTexto() {
        std::string lido;
        lido.swap(texto_);
        Aberto& topo = pilha_.back();
        // Only the first save counts, so text after a child never replaces the text before it.
        if (topo.textoFeito) return;
        topo.textoFeito = true;
        size_t i = 0, f = lido.size();
        auto espaco = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
        while (i < f && espaco(lido[i])) ++i;
        while (f > i && espaco(lido[f - 1])) --f;
        if (i == f) return;
        std::string t = lido.substr(i, f - i);
        if (t.size() > kTextoMaximo) {
            size_t corte = kTextoMaximo;
            while (corte > 0 && (static_cast<unsigned char>(t[corte]) & 0xC0) == 0x80) --corte;
            t = t.substr(0, corte) + "...";
        }
        // A text that would not fit starts a new block, so a text never spans two blocks and the
        // offset formula holds.
        if (a_.textos_.empty() || a_.textos_.back().size() + t.size() > kBlocoTextos) {
            a_.textos_.emplace_back();
            a_.textos_.back().reserve(kBlocoTextos);
        }
        No& no = a_.nos_[topo.no];
        // For example, block 1 holding 10 bytes gives 1048576 + 10 = 1048586.
        no.texto = uint32_t((a_.textos_.size() - 1) * kBlocoTextos + a_.textos_.back().size());
        no.tamanhoTexto = uint32_t(t.size());
        a_.textos_.back() += t;
    }

    struct Aberto {
        uint32_t no, ultimoFilho;
        bool textoFeito;
    };
    TArvoreXml& a_;
    const std::function<bool()>& parar_;
    std::vector<Aberto> pilha_;
    std::string texto_;
};

uint32_t TArvoreXml::novo(uint32_t pai, uint32_t ultimoIrmao) {
    const uint32_t no = uint32_t(nos_.size());
    nos_.emplace_back();
    // A node after a sibling becomes that sibling's next node; a first child becomes the parent's
    // child; the first top-level node becomes the root.
    if (ultimoIrmao != NENHUM) nos_[ultimoIrmao].proximo = no;
    else if (pai != NENHUM) nos_[pai].filho = no;
    else primeiro_ = no;
    return no;
}

std::unique_ptr<TArvoreXml> TArvoreXml::LE(const std::string& arquivoLocal, const std::function<bool()>& parar) {
    auto a = std::unique_ptr<TArvoreXml>(new TArvoreXml);
    Leitor leitor(*a, parar);
    a->erro_ = plat::streamXmlFile(arquivoLocal, leitor);
    // On an error, a top-level node is added after the last one read, carrying the error text as
    // its opening and an empty name.
    if (a->erro_) {
        const uint32_t no = a->novo(NENHUM, leitor.ultimoTopo_);
        a->nos_[no].tag = uint32_t(a->tags_.size());
        a->tags_.push_back({ROTULO_ERRO(*a->erro_), ""});
    }
    return a;
}

std::string TArvoreXml::ROTULO_ERRO(const plat::XmlIssue& erro) {
    return "ERRO na linha " + std::to_string(erro.line) + ", coluna " + std::to_string(erro.column) + ": " +
           semBrancosAoFim(erro.message);
}

std::string TArvoreXml::rotulo(uint32_t no) const {
    const No& n = nos_[no];
    const Tag& t = tags_[n.tag];
    // NENHUM in texto means the element had no text before its first child.
    if (n.texto == NENHUM) return t.abertura;
    const std::string& bloco = textos_[n.texto / kBlocoTextos];
    std::string r = t.abertura + bloco.substr(n.texto % kBlocoTextos, n.tamanhoTexto);
    // The closing tag is added only to a leaf that has text, so the label reads as one whole
    // element.
    if (n.filho == NENHUM) r += "</" + t.nome + ">";
    return r;
}
