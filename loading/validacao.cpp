/*
 * Makes the loader's private copy of a chosen file and answers two questions about files: the
 * root's namespace and the schema a reference names. TIRA reads the source in 1 MiB blocks into a
 * fresh temporary folder. Unless the file starts with a UTF-16 byte-order mark, each block passes
 * through LIMPA_TEXTO, whose held-back tail carries patterns split between blocks into the next
 * pass, and a last call flushes that tail. Every failure after the source is found goes through
 * motivoDoSistema into the caller's message. SCHEMA_DA_REFERENCIA looks the reference up in the
 * loader's schema table and, in mode 2, swaps the base of the period rows.
 */
#include "loading/validacao.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <system_error>
#include <vector>

#include "app/dm.h"
#include "app/tabela_schemas.h"
#include "platform/ownfiles.h"
#include "platform/xml.h"

namespace fs = std::filesystem;

namespace {

// i must not pass s.size(), or compare throws; every caller here passes a position inside s.
bool comeca(std::string_view s, size_t i, std::string_view p) { return s.compare(i, p.size(), p) == 0; }

bool hexa(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Length of the reference at s[i] ("&amp;", "&#38;", "&#x26;"), 0 when none.
size_t referencia(std::string_view s, size_t i) {
    // The predefined names are tried first, then the numeric forms.
    for (std::string_view e : {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"})
        if (comeca(s, i, e)) return e.size();
    size_t j = i + 1;
    if (j < s.size() && s[j] == '#') {
        ++j;
        const bool hex = j < s.size() && s[j] == 'x';
        if (hex) ++j;
        const size_t ini = j;
        while (j < s.size() && (hex ? hexa(s[j]) : (s[j] >= '0' && s[j] <= '9'))) ++j;
        // For "&#x26;" at i, j stops on the ';' at i+5, so the length is 6. At least one digit and
        // a closing ';' inside s are needed, and only a lowercase x starts the hexadecimal form,
        // so "&#X26;" and "&#;" both give 0.
        if (j > ini && j < s.size() && s[j] == ';') return j + 1 - i;
    }
    return 0;
}

// Prefix of the copy folders, shared by the leftover removal and the new folder's name.
constexpr std::string_view kPastaCopia = "rezere-carga";

// The longest pattern looked at from one position.
constexpr size_t kOlhar = 16;

}  // namespace

std::string LIMPA_TEXTO(std::string& texto, bool fim) {
    std::string saida;
    saida.reserve(texto.size());
    const std::string_view s = texto;
    // Without fim the last kOlhar bytes wait for more text: 100 bytes give ate 84, and 16 bytes or
    // fewer give 0, so nothing is written and all of it waits.
    const size_t ate = fim ? s.size() : (s.size() > kOlhar ? s.size() - kOlhar : 0);
    size_t i = 0;
    while (i < ate) {
        // Runs without a blank or an "&" go across whole.
        const size_t marca = std::min(s.find_first_of(" &", i), ate);
        saida.append(s.substr(i, marca - i));
        i = marca;
        if (i >= ate) break;
        const char c = s[i];
        // The pattern is 9 bytes: the blank, xmlns, '=' and two quotes; a blank followed by
        // anything else is copied.
        if (c == ' ' && comeca(s, i, " xmlns=\"\"")) {
            i += 9;
        } else if (c == '&') {
            // referencia reads all of s, so a reference starting before ate is kept whole even
            // when it runs past ate.
            const size_t n = referencia(s, i);
            if (n) {
                saida.append(s.substr(i, n));
                i += n;
            } else {
                saida += 'E';
                ++i;
            }
        } else {
            saida += c;
            ++i;
        }
    }
    // i can pass ate by a skipped pattern or a kept reference, so only the bytes after i stay for
    // the next call.
    texto.erase(0, i);
    return saida;
}

namespace {

// Why the system refused a reading or a writing, as the user reads it.
std::string motivoDoSistema(int erro) {
    // Codes not listed are named by their number.
    switch (erro) {
        case ENOSPC:
        case EDQUOT: return "disco cheio";
        case EFBIG: return "o arquivo passa do tamanho que o sistema permite";
        case EACCES:
        case EPERM: return "sem permissão";
        case EROFS: return "disco somente para leitura";
        case ENOENT:
        case ENOTDIR: return "a pasta não existe";
        case EMFILE:
        case ENFILE: return "arquivos abertos demais";
        case EIO: return "erro de leitura ou gravação no disco";
        default: return "erro " + std::to_string(erro) + " do sistema";
    }
}

// Owns a descriptor and closes it on scope exit; -1 means there is nothing to close.
struct Descritor {
    int fd = -1;
    ~Descritor() {
        if (fd >= 0) ::close(fd);
    }
};

// write may take fewer bytes than asked, so the loop goes on from where it stopped; EINTR is
// retried, and a write of zero bytes sets ENOSPC so the caller's errno still gives a reason.
bool escreveTudo(int fd, const char* p, size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            if (w == 0) errno = ENOSPC;
            return false;
        }
        p += w;
        n -= size_t(w);
    }
    return true;
}

}  // namespace

std::unique_ptr<TCopiaXml> TCopiaXml::TIRA(const std::string& caminho, std::string* falha) {
    std::error_code ec;
    // Here falha is left untouched: a missing path is no failure of the copy.
    if (caminho.empty() || !fs::is_regular_file(caminho, ec)) return nullptr;
    // The file is there: from here on a failure is the copy's, and says why.
    auto falhou = [&](int erro, const std::string& oque) -> std::unique_ptr<TCopiaXml> {
        if (falha) *falha = oque + ": " + motivoDoSistema(erro) + "!";
        return nullptr;
    };
    Descritor in;
    in.fd = ::open(caminho.c_str(), O_RDONLY | O_CLOEXEC);
    if (in.fd < 0) {
        const int e = errno;
        return falhou(e, "Não foi possível ler o arquivo " + caminho);
    }

    std::unique_ptr<TCopiaXml> copia(new TCopiaXml);
    const fs::path temporaria = fs::temp_directory_path(ec);
    // The copy's folder carries the machine and the process id: a load killed
    // midway leaves it behind, and the next load on that machine removes the
    // ones whose process is gone (never another running program's, on a
    // terminal server's shared folder, nor another machine's).
    if (!ec) plat::removeLeftovers(temporaria, kPastaCopia);
    std::string modelo = (temporaria / (plat::ownName(kPastaCopia) + "XXXXXX")).string();
    // The message names the folder only when the temporary path was found.
    const std::string semCopia = "Não foi possível fazer a cópia de trabalho do arquivo XML" +
                                 (ec ? std::string(" na pasta temporária") : " em " + temporaria.string());
    if (ec) return falhou(ec.value(), semCopia);
    if (!::mkdtemp(modelo.data())) {
        const int e = errno;
        return falhou(e, semCopia);
    }
    // Once pasta_ is set, any later failure drops copia, whose destructor removes the folder and
    // whatever was written in it.
    copia->pasta_ = modelo;
    copia->arquivo_ = (copia->pasta_ / "arquivo.xml").string();
    Descritor out;
    // Only the owner can read or write the new file.
    out.fd = ::open(copia->arquivo_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out.fd < 0) {
        const int e = errno;
        return falhou(e, semCopia);
    }

    std::vector<char> bloco(1 << 20);
    std::string pendente;
    bool primeiro = true, utf16 = false;
    for (;;) {
        const ssize_t n = ::read(in.fd, bloco.data(), bloco.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int e = errno;
            return falhou(e, "Não foi possível ler o arquivo " + caminho);
        }
        if (n == 0) break;
        // The byte-order mark is looked for only in the first block read.
        if (primeiro) {
            // A UTF-16 file's markup is two bytes a character: the byte
            // patterns of the clean-up would cut characters in half.
            utf16 = n >= 2 && ((uint8_t(bloco[0]) == 0xFF && uint8_t(bloco[1]) == 0xFE) ||
                               (uint8_t(bloco[0]) == 0xFE && uint8_t(bloco[1]) == 0xFF));
            primeiro = false;
        }
        if (utf16) {
            if (!escreveTudo(out.fd, bloco.data(), size_t(n))) {
                const int e = errno;
                return falhou(e, semCopia);
            }
        } else {
            // pendente puts LIMPA_TEXTO's held-back tail in front of the new block.
            pendente.append(bloco.data(), size_t(n));
            const std::string limpo = LIMPA_TEXTO(pendente, false);
            if (!escreveTudo(out.fd, limpo.data(), limpo.size())) {
                const int e = errno;
                return falhou(e, semCopia);
            }
        }
    }
    // With fim true, the tail still held back is cleaned and written.
    if (!utf16) {
        const std::string limpo = LIMPA_TEXTO(pendente, true);
        if (!escreveTudo(out.fd, limpo.data(), limpo.size())) {
            const int e = errno;
            return falhou(e, semCopia);
        }
    }
    const int fd = out.fd;
    // out is emptied first so its destructor does not close the descriptor again; close can report
    // a write that did not reach the disk, so its failure fails the copy.
    out.fd = -1;
    if (::close(fd) != 0) {
        const int e = errno;
        return falhou(e, semCopia);
    }
    // The size is that of the cleaned copy; errors here and in the permission change are ignored,
    // so the copy is returned either way.
    copia->tamanho_ = fs::file_size(copia->arquivo_, ec);
    fs::permissions(copia->arquivo_, fs::perms::owner_read, ec);
    return copia;
}

TCopiaXml::~TCopiaXml() {
    std::error_code ec;
    // Errors are ignored, so a folder that cannot be removed stays in place.
    if (!pasta_.empty()) fs::remove_all(pasta_, ec);
}

std::string NAMESPACE_RAIZ(const std::string& arquivo) {
    const plat::XmlProlog p = plat::scanXmlProlog(arquivo);
    // Empty when the prolog cannot be read, and also when no declaration has the root's prefix.
    if (p.error) return "";
    for (const auto& [prefixo, uri] : p.namespaces)
        if (prefixo == p.rootPrefix) return uri;
    return "";
}

namespace {

// The loader's table: the rows the viewer also knows, then the planning
// documents under their revision names.
const std::vector<TLinhaSchema>& tabelaCarga() {
    // Built once on the first call and kept for the rest of the program.
    static const std::vector<TLinhaSchema> tabela = TABELA_SCHEMAS_COM({
        {"PPA_ATUALIZACAO", "pecasplanejamento", &XSD_PPA_ATUALIZADO},
        {"LDO_ATUALIZACAO", "pecasplanejamento", &XSD_LDO_ATUALIZADA},
        {"LOA_ATUALIZACAO", "pecasplanejamento", &XSD_LOA_ATUALIZADA},
    });
    return tabela;
}

bool temAnoNoModo2(const std::string& texto) {
    // Only these exact names match; every other row keeps its own base in mode 2.
    return texto == "CONTASCORRENTES_13" || texto == "CONTASCORRENTES_14" || texto == "CONTASCORRENTES" ||
           texto == "CONTASCONTABEIS_13" || texto == "CONTASCONTABEIS_14";
}

}  // namespace

std::string SCHEMA_DA_REFERENCIA(const std::string& pasta, std::string_view referencia, int modo,
                                 const std::string& exercicioAnterior) {
    const TLinhaSchema* l = LINHA_SCHEMA(referencia, tabelaCarga());
    if (!l) return "";
    // For CONTASCONTABEIS_13 and exercicioAnterior "X", the base becomes
    // REZERE_CONTASCONTABEIS_13_X_A, kept in the row's subfolder.
    if (modo == 2 && temAnoNoModo2(l->texto)) {
        const std::string base = "REZERE_" + std::string(l->texto) + "_" + exercicioAnterior + "_A";
        // ano points at the local base, so it is used only within this call.
        const TLinhaSchema ano{l->texto, l->subpasta, &base};
        return CAMINHO_SCHEMA(pasta, ano);
    }
    return CAMINHO_SCHEMA(pasta, *l);
}
