#include "app/salva_xml.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <system_error>

#include "app/versao.h"
#include "app/versao_build.h"
#include "platform/ownfiles.h"
#include "platform/paths.h"
#include "platform/prompts.h"
#include "platform/win1252.h"

namespace fs = std::filesystem;

namespace {

// The banner's comment lines are 58 characters wide; the one without a text
// is blank between its borders.
constexpr const char* kBannerBorda = "<!--***************************************************-->";
constexpr const char* kBannerVazia = "<!--*                                                 *-->";
constexpr const char* kBannerTitulo = "<!--*     GESTAO MUNICIPAL ZORV DE ORCAMENTO E CAIXA  *-->";

// The detail kinds whose tags carry the final-closing suffix. Order matters:
// a name ending in an earlier one (AlteracaoDotacaoOrcamentaria) is already
// suffixed when its turn comes.
constexpr const char* kTiposDetalhe[] = {
    "DisponibilidadeFinanceira", "DomicilioBancario", "CredorFornecedor", "IdentificadorReceitas",
    "ReceitaArrecadar", "PrevisaoReceitaOrcamentaria", "DotacaoOrcamentaria", "AlteracaoDotacaoOrcamentaria",
    "EmissaoEmpenho", "ReforcoEmpenho", "AnulacaoEmpenho", "CronogramaDesembolsoMensal", "VencimentoEmpenho",
    "InscricaoRPNaoProcessado", "PagamentoEmpenho", "CancelamentoRP", "ArrecadacaoDiaria",
    "ConcessaoAdiantamentos", "UtilizadoAdiantamentos", "DevolucaoAdiantamentos", "ConcessaoConvenios",
    "RecebimentoConvenios", "QuitacaoConvenios", "Contratos", "PreEmpenho", "DotacaoUtilizada",
    "EmpenhoEmitido", "LiquidacaoEmpenho", "OrgaoRecebedor", "TransferenciaPrevidenciaria", "OrgaoConcessor",
    "CronogramaTransferenciasFinanceiras", "CronogramaTransferenciasPrevidenciarias",
    "AntecipacaoReceitaOrcamentaria",
};

void trocaTodos(std::string& s, std::string_view de, std::string_view para) {
    for (size_t pos = 0; (pos = s.find(de, pos)) != std::string::npos; pos += para.size())
        s.replace(pos, de.size(), para);
}

bool brancoAposAparar(const std::string& s) {
    for (unsigned char c : s)
        if (c > ' ') return false;
    return true;
}

struct Troca {
    std::string de, para;
};

// What the fix-ups look for, built once: a large file has a hundred
// thousand lines and each one passes through here.
struct Correcoes {
    std::vector<Troca> uris;     // the two namespaces written with a stray blank
    std::vector<Troca> tipos14;  // the detail kinds' closing tags, for "_14"
    Correcoes() {
        for (const char* caminho : {"/rezere/xml/conciliacoes", "/rezere/xml/balancos"}) {
            std::string uri = "\"" + URI_REZERE(caminho);
            uris.push_back({uri + " \"", uri + "\""});
        }
        for (const char* tipo : kTiposDetalhe) tipos14.push_back({std::string(tipo) + ">", std::string(tipo) + "_14>"});
    }
};

const Correcoes& correcoes() {
    static const Correcoes c;
    return c;
}

// In place: a producer's line buffer is reused for the next line.
void corrigeNaLinha(std::string& linha, const std::string& suffix) {
    const Correcoes& c = correcoes();
    // The declaration, the empty namespaces and the two URIs all hold "xml":
    // most lines, values and plain tags, are searched once, not four times.
    if (linha.find("xml") != std::string::npos) {
        trocaTodos(linha, "<?xml version=\"1.0\"?>", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");
        trocaTodos(linha, " xmlns=\"\"", "");
        for (const Troca& t : c.uris) trocaTodos(linha, t.de, t.para);
    }
    // Decimal commas become points wherever they stand, values included.
    for (char* c = linha.data(); (c = static_cast<char*>(std::memchr(c, ',', linha.size() - size_t(c - linha.data()))));
         ++c)
        if (size_t(c - linha.data()) + 1 < linha.size() && c[1] >= '0' && c[1] <= '9') *c = '.';
    if (!suffix.empty() && !brancoAposAparar(suffix)) {
        trocaTodos(linha, "BalanceteContabilGeral", "BalanceteContabilGeral" + suffix);
        trocaTodos(linha, "DetalheMovimentoMensal", "DetalheMovimentoMensal" + suffix);
    }
    if (suffix == "_14") {
        trocaTodos(linha, "ContasCorrentes>", "ContasCorrentes_14>");
        trocaTodos(linha, "ContasCorrentes/>", "ContasCorrentes_14/>");
        for (const Troca& t : c.tipos14) trocaTodos(linha, t.de, t.para);
    }
}

std::string corrigeLinha(std::string linha, const std::string& suffix) {
    corrigeNaLinha(linha, suffix);
    return linha;
}

// Where the first byte outside ASCII is, eight bytes a step; `n` if none.
size_t foraDoAscii(const char* p, size_t inicio, size_t n) {
    size_t i = inicio;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        if (w & 0x8080808080808080ull) break;
    }
    while (i < n && static_cast<unsigned char>(p[i]) < 0x80) ++i;
    return i;
}

// One line in the file's code page and line end. ASCII, nearly all of every
// file, is its own bytes; a UTF-8 sequence never holds an ASCII byte, so the
// runs between are converted alone, as the whole line would be.
void poeLinha(std::string& bytes, const std::string& linha) {
    const char* p = linha.data();
    const size_t n = linha.size();
    for (size_t i = 0; i < n;) {
        const size_t j = foraDoAscii(p, i, n);
        bytes.append(p + i, j - i);
        if (j == n) break;
        size_t k = j;
        while (k < n && static_cast<unsigned char>(p[k]) >= 0x80) ++k;
        bytes += plat::win1252::fromUtf8(std::string_view(p + j, k - j), '?');
        i = k;
    }
    bytes += "\r\n";
}

std::function<void(const std::string&)>& registroRecentes() {
    static std::function<void(const std::string&)> f;
    return f;
}

// What the user can do about a file the system would not write.
std::string motivoArquivo(int erro) {
    switch (erro) {
        case EISDIR: return "já existe uma pasta com esse nome; remova ou renomeie a pasta e gere o arquivo de novo";
        case ENOENT:
        case ENOTDIR: return "a pasta não existe; confira a pasta de saída nas configurações";
        case EACCES:
        case EPERM: return "sem permissão para gravar na pasta; peça acesso a ela ou escolha outra pasta de saída";
        case EROFS: return "o disco só permite leitura; escolha outra pasta de saída";
        case ENOSPC:
        case EDQUOT: return "o disco está cheio; libere espaço e gere o arquivo de novo";
        case EFBIG: return "o arquivo passa do tamanho que o sistema permite";
        default: return "o sistema recusou a gravação; gere o arquivo de novo e, se persistir, chame o suporte";
    }
}

// The filesystem's error, told in Portuguese; the library's own reason follows
// for support, without the path the Portuguese already names.
class ErroArquivoXml : public fs::filesystem_error {
public:
    ErroArquivoXml(const std::string& fileName, const fs::path& alvo, int erro)
        : fs::filesystem_error("Cannot create file \"" + fileName + "\"", alvo,
                               std::error_code(erro, std::generic_category())),
          texto_("Não foi possível gravar o arquivo \"" + fileName + "\": " + motivoArquivo(erro) + ".\r(" +
                 code().message() + ")") {}
    const char* what() const noexcept override { return texto_.c_str(); }

private:
    std::string texto_;
};

[[noreturn]] void falhaArquivo(const std::string& fileName, const fs::path& alvo, int erro) {
    throw ErroArquivoXml(fileName, alvo, erro);
}

fs::path pastaDe(const fs::path& alvo) { return alvo.parent_path().empty() ? fs::path(".") : alvo.parent_path(); }

bool terminaEm(const std::string& s, std::string_view fim) {
    return s.size() >= fim.size() && s.compare(s.size() - fim.size(), fim.size(), fim) == 0;
}

// What a killed writer of this machine left in the folder (another
// machine's process ids mean nothing here): its unfinished files go; a
// previous file it had set aside goes back under its name when nothing took
// that name, and goes otherwise (the file there is the newer one).
bool trataSobra(const fs::path& sobra) {
    const std::string nome = sobra.filename().string();
    if (terminaEm(nome, ".tmp")) return false;
    if (!terminaEm(nome, ".ant")) return true;
    const fs::path alvo = sobra.parent_path() / nome.substr(1, nome.rfind(".rezere-") - 1);
    std::error_code ec;
    if (fs::symlink_status(alvo, ec).type() != fs::file_type::not_found) return false;
    fs::rename(sobra, alvo, ec);
    return true;
}

// A name beside `alvo` that nothing holds yet, made by `cria` (which fails
// with EEXIST when the name is taken).
template <typename Cria>
fs::path nomeAoLado(const fs::path& alvo, const char* extensao, Cria cria, int& erro) {
    const fs::path pasta = pastaDe(alvo);
    std::random_device rd;
    const std::string inicio = plat::ownName("." + alvo.filename().string());
    for (int tentativa = 0;; ++tentativa) {
        fs::path nome = pasta / (inicio + std::to_string(rd()) + extensao);
        if (cria(nome)) {
            erro = 0;
            return nome;
        }
        if (errno != EEXIST || tentativa > 20) {
            erro = errno;
            return {};
        }
    }
}

std::vector<std::string> banner() {
    return {"", kBannerBorda, kBannerVazia, kBannerTitulo,
            "<!--*      Z.O.R.V.-GERADOR  XML VERSAO(" + VERSAO_EXE() + ")   *-->", kBannerBorda, ""};
}

void registraRecente(const std::string& fileName) {
    if (!registroRecentes()) return;
    // The file stands from here on. The recent list only serves the viewer's
    // shortcuts: one that cannot be kept (unreadable, not writable, its folder
    // gone) must not turn a written file into a failed run.
    try {
        registroRecentes()(fileName);
    } catch (const plat::ProgramTerminated&) {
        throw;
    } catch (...) {
    }
}

}  // namespace

TArquivoXml::TArquivoXml(const std::string& fileName)
    : nome_(fileName), alvo_(plat::resolveCase(plat::localPath(fileName))) {
    plat::removeLeftovers(pastaDe(alvo_), ".", &trataSobra);
#if defined(__linux__) && defined(O_TMPFILE)
    // A file without a name until it is whole: a run killed while writing
    // leaves nothing behind. It gets its name through the process's view of
    // its descriptors, where that view exists.
    if (::access("/proc/self/fd", X_OK) == 0) {
        fd_ = ::open(pastaDe(alvo_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd_ >= 0) return;
    }
#endif
    int erro = 0;
    temp_ = nomeAoLado(
        alvo_, ".tmp",
        [&](const fs::path& n) {
            return (fd_ = ::open(n.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666)) >= 0;
        },
        erro);
    if (erro) falhaArquivo(nome_, alvo_, erro);
}

TArquivoXml::~TArquivoXml() {
    if (estado_ == Estado::Preparando || estado_ == Estado::Preparado) {
        if (fd_ >= 0) ::close(fd_);
        if (!temp_.empty()) ::unlink(temp_.c_str());
    } else if (estado_ == Estado::NoLugar) {
        try {
            RESTAURA();
        } catch (...) {
        }
    }
}

TArquivoXml::TArquivoXml(const std::vector<std::string>& lines, const std::string& fileName, const std::string& suffix)
    : TArquivoXml(fileName) {
    std::string bytes;
    size_t tamanho = 0;
    for (const std::string& linha : lines) tamanho += linha.size() + 2;
    bytes.reserve(tamanho + 512);
    for (const std::string& linha : LINHAS_ARQUIVO_REZERE(lines, suffix)) poeLinha(bytes, linha);
    escreve(bytes);
    fecha();
}

TArquivoXml::TArquivoXml(const ProdutorLinhas& linhas, const std::string& fileName, const std::string& suffix)
    : TArquivoXml(fileName) {
    std::string bytes;
    // Room for a whole batch at once, instead of growing (and moving) up to it.
    constexpr size_t kLote = 1u << 20;
    bytes.reserve(kLote + 4096);
    size_t n = 0;
    auto poe = [&](const std::string& linha) { poeLinha(bytes, linha); };
    linhas.produz([&](std::string&& linha) {
        if (n++ == 1)
            for (const std::string& b : banner()) poe(b);
        // Left to the producer, whose next line reuses its room.
        corrigeNaLinha(linha, suffix);
        poe(linha);
        if (bytes.size() >= kLote) {
            escreve(bytes);
            bytes.clear();
        }
    });
    escreve(bytes);
    fecha();
}

void TArquivoXml::escreve(const std::string& bytes) {
    int erro = 0;
    for (size_t feito = 0; feito < bytes.size() && !erro;) {
        ssize_t n = ::write(fd_, bytes.data() + feito, bytes.size() - feito);
        if (n < 0 && errno != EINTR) erro = errno;
        else if (n > 0) feito += size_t(n);
    }
    if (erro) falha(erro);
}

void TArquivoXml::fecha() {
    int erro = 0;
    if (::fsync(fd_) != 0) erro = errno;
    // Without a name the descriptor is the file: it is closed once named.
    if (!temp_.empty()) {
        if (::close(fd_) != 0 && !erro) erro = errno;
        fd_ = -1;
    }
    if (erro) falha(erro);
    estado_ = Estado::Preparado;
}

void TArquivoXml::daNome() {
    if (!temp_.empty()) return;
    int erro = 0;
    const std::string proprio = "/proc/self/fd/" + std::to_string(fd_);
    temp_ = nomeAoLado(
        alvo_, ".tmp",
        [&](const fs::path& n) { return ::linkat(AT_FDCWD, proprio.c_str(), AT_FDCWD, n.c_str(), AT_SYMLINK_FOLLOW) == 0; },
        erro);
    if (erro) falha(erro);
    ::close(fd_);
    fd_ = -1;
}

void TArquivoXml::falha(int erro) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    estado_ = Estado::Desfeito;
    falhaArquivo(nome_, alvo_, erro);
}

void TArquivoXml::SUBSTITUI() {
    if (estado_ != Estado::Preparado) throw std::logic_error("TArquivoXml: the file is not prepared");
    daNome();
    if (::rename(temp_.c_str(), alvo_.c_str()) != 0) falha(errno);
    estado_ = Estado::Confirmado;
    registraRecente(nome_);
}

void TArquivoXml::POE_NO_LUGAR() {
    if (estado_ != Estado::Preparado) throw std::logic_error("TArquivoXml: the file is not prepared");
    daNome();
    struct stat st {};
    if (::lstat(alvo_.c_str(), &st) == 0) {
        // A folder under the name is no previous file to keep aside.
        if (S_ISDIR(st.st_mode)) falha(EISDIR);
        // A second name for the previous file keeps it whole while the new
        // one takes the name in one step; where the folder takes no second
        // names (some shares), it is moved aside for that moment instead.
        int erro = 0;
        movido_ = false;
        anterior_ = nomeAoLado(
            alvo_, ".ant", [&](const fs::path& n) { return ::link(alvo_.c_str(), n.c_str()) == 0; }, erro);
        if (erro && erro != EEXIST) {
            anterior_ = nomeAoLado(
                alvo_, ".ant",
                [&](const fs::path& n) {
                    struct stat ocupado {};
                    if (::lstat(n.c_str(), &ocupado) == 0) {
                        errno = EEXIST;
                        return false;
                    }
                    return ::rename(alvo_.c_str(), n.c_str()) == 0;
                },
                erro);
            movido_ = erro == 0;
        }
        if (erro) falha(erro);
    } else if (errno != ENOENT) {
        falha(errno);
    }
    if (::rename(temp_.c_str(), alvo_.c_str()) != 0) {
        const int erro = errno;
        if (!anterior_.empty()) {
            if (movido_) ::rename(anterior_.c_str(), alvo_.c_str());
            else ::unlink(anterior_.c_str());
            anterior_.clear();
        }
        falha(erro);
    }
    estado_ = Estado::NoLugar;
}

void TArquivoXml::RESTAURA() {
    if (estado_ != Estado::NoLugar) return;
    estado_ = Estado::Desfeito;
    if (anterior_.empty()) {
        if (::unlink(alvo_.c_str()) != 0 && errno != ENOENT) falhaArquivo(nome_, alvo_, errno);
    } else if (::rename(anterior_.c_str(), alvo_.c_str()) != 0) {
        falhaArquivo(nome_, alvo_, errno);
    }
}

void TArquivoXml::CONFIRMA() {
    if (estado_ != Estado::NoLugar) throw std::logic_error("TArquivoXml: the file is not in place");
    estado_ = Estado::Confirmado;
    if (!anterior_.empty()) ::unlink(anterior_.c_str());
    registraRecente(nome_);
}

std::string URI_REZERE(std::string_view caminho) {
    return std::string("http://") + REZERE_NAMESPACE_HOST + std::string(caminho);
}

std::vector<std::string> LINHAS_ARQUIVO_REZERE(const std::vector<std::string>& lines, const std::string& suffix) {
    std::vector<std::string> saida;
    saida.reserve(lines.size() + 7);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i == 1) {
            for (std::string& b : banner()) saida.push_back(std::move(b));
        }
        saida.push_back(corrigeLinha(lines[i], suffix));
    }
    return saida;
}

void SALVA_XML(const std::vector<std::string>& lines, const std::string& fileName, const std::string& suffix) {
    TArquivoXml(lines, fileName, suffix).SUBSTITUI();
}

void SALVA_XML(const ProdutorLinhas& linhas, const std::string& fileName, const std::string& suffix) {
    TArquivoXml(linhas, fileName, suffix).SUBSTITUI();
}

void DEFINE_REGISTRO_RECENTES(std::function<void(const std::string&)> registro) {
    registroRecentes() = std::move(registro);
}

const std::vector<std::string_view>& TIPOS_DETALHE_SUFIXO() {
    static const std::vector<std::string_view> tipos(std::begin(kTiposDetalhe), std::end(kTiposDetalhe));
    return tipos;
}
