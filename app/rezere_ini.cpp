/*
 * Reads and writes the module's settings file beside the program, found under any case of its
 * name. Each read opens the file anew through plat::IniFile. SITUACAO sorts the file into missing,
 * unreadable or readable from its mode bits and a full read. GRAVA writes the current contents to
 * a copy in the same folder, puts the entries into the copy and renames it over the file, so
 * either every entry lands or none. Every failure removes the copy and throws TFalhaRezereIni.
 */
#include "app/rezere_ini.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "app/configuracao.h"
#include "app/dm.h"
#include "platform/inifile.h"
#include "platform/paths.h"

namespace fs = std::filesystem;

namespace {

// Characters (not bytes) `inicio` (from 1) to `inicio + n - 1` of UTF-8 text.
std::string caracteres(const std::string& s, size_t inicio, size_t n) {
    // avanca steps past one byte and then past every continuation byte (10xxxxxx). It lands on the
    // next character's first byte or on the end.
    auto avanca = [&](size_t p) {
        ++p;
        while (p < s.size() && (static_cast<unsigned char>(s[p]) & 0xC0) == 0x80) ++p;
        return p;
    };
    size_t pos = 0;
    // This skips inicio - 1 characters, then takes at most n, so text that ends early gives a
    // shorter or empty result. Example: for CODIGO_SIAFI, a 31-character text gives its last two
    // characters.
    for (size_t k = 1; pos < s.size() && k < inicio; ++k) pos = avanca(pos);
    size_t fim = pos;
    for (size_t k = 0; fim < s.size() && k < n; ++k) fim = avanca(fim);
    return s.substr(pos, fim - pos);
}

std::string mensagemGravacao(const std::string& arquivo) {
    return "Não foi possível gravar as configurações no arquivo " + arquivo +
           ".\rVerifique se o arquivo ou a sua pasta não estão protegidos contra gravação.";
}

[[noreturn]] void falha(const std::string& arquivo) { throw TFalhaRezereIni(mensagemGravacao(arquivo), arquivo); }

// The mode bits stand for the Windows read-only attribute: the file is
// refused when nobody may write it, even to a user (root) the system would
// let through, so that the program behaves the same for every user.
bool semEscrita(const struct stat& st) { return (st.st_mode & 0222) == 0; }
bool semLeitura(const struct stat& st) { return (st.st_mode & 0444) == 0; }

std::optional<std::string> leTudo(const std::string& arquivo) {
    // Binary mode reads the bytes unchanged. A file that cannot be opened, or a read that goes
    // bad, gives nullopt.
    std::ifstream in(arquivo, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return s.str();
}

}  // namespace

TRezereIni::TRezereIni(std::string municipio, std::string ano) : municipio_(std::move(municipio)), ano_(std::move(ano)) {}

TRezereIni TRezereIni::DO_EXERCICIO() { return TRezereIni(CGC_MUNICIPIO, ANO_EXERCICIO); }

std::string TRezereIni::ARQUIVO() { return DIRETORIO_PROGRAMA() + ARQUIVO_REZERE_INI; }

std::string TRezereIni::ARQUIVO_EM_DISCO() { return plat::findNoCase(ARQUIVO()).value_or(""); }

TRezereIni::Situacao TRezereIni::SITUACAO() {
    const std::string real = ARQUIVO_EM_DISCO();
    if (real.empty()) return Situacao::Ausente;
    struct stat st {};
    // A directory, a file with no read bit, or one whose full read fails counts as unreadable, not
    // missing.
    if (::stat(real.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || semLeitura(st)) return Situacao::Ilegivel;
    return leTudo(real) ? Situacao::Legivel : Situacao::Ilegivel;
}

std::string TRezereIni::LE(const std::string& secao, const std::string& chave, const std::string& padrao) {
    // A new IniFile is made per call, so each value is the one on disk at that moment.
    return plat::IniFile(ARQUIVO()).readString(secao, chave, padrao);
}

std::string TRezereIni::DIR() const { return LE(municipio_, chaveDIR()); }
std::string TRezereIni::SIAFI_CODIGO() const { return LE(municipio_, "SIAFI_CODIGO"); }
std::string TRezereIni::SIAFI_ITEM() const { return LE(municipio_, "SIAFI_ITEM", "-1"); }
std::string TRezereIni::FILETESTE() const { return LE(SECAO_PATH, chaveFILETESTE()); }
std::string TRezereIni::FILEPRODUCAO() const { return LE(SECAO_PATH, chaveFILEPRODUCAO()); }

std::string TRezereIni::CODIGO_SIAFI() const { return CODIGO_SIAFI(SIAFI_CODIGO()); }

std::string TRezereIni::CODIGO_SIAFI(const std::string& siafiCodigo) { return caracteres(siafiCodigo, 30, 4); }

std::string TRezereIni::COLETOR_PRODUCAO() const {
    // When the file is missing, FILEPRODUCAO is not read. Example: folder "D:\Col" gives
    // "D:\Col\Coletor.bat".
    const std::string pasta = SITUACAO() == Situacao::Ausente ? std::string() : FILEPRODUCAO();
    return pasta.empty() ? std::string(COLETOR_PADRAO) : JUNTA_PASTA(pasta, "Coletor.bat");
}

void TRezereIni::gravaDIR(const std::string& valor) const { GRAVA({{municipio_, chaveDIR(), valor}}); }

void TRezereIni::GRAVA(const std::vector<Entrada>& entradas) {
    const std::optional<std::string> real = plat::findNoCase(ARQUIVO());
    // An existing file is written under the name it has on disk; a new one under the name
    // resolveCase gives.
    const std::string alvo = real ? *real : plat::resolveCase(ARQUIVO());
    const fs::path pasta = fs::path(alvo).parent_path();

    std::string conteudo;
    // A new file gets 0644; an existing one keeps its own permission bits.
    mode_t modo = 0644;
    if (real) {
        struct stat st {};
        // An existing file must be a regular file with some write bit and some read bit.
        if (::stat(alvo.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || semEscrita(st) || semLeitura(st)) falha(alvo);
        // A file that cannot be read would lose its other lines.
        std::optional<std::string> lido = leTudo(alvo);
        if (!lido) falha(alvo);
        conteudo = std::move(*lido);
        modo = st.st_mode & 07777;
    }
    struct stat sp {};
    // The folder must be writable, as both the copy and the rename happen in it.
    if (::stat(pasta.c_str(), &sp) != 0 || !S_ISDIR(sp.st_mode) || semEscrita(sp)) falha(alvo);

    // The keys go into a copy that then replaces the file in one step, so
    // the file holds either all of them or none.
    std::string modelo = (pasta / ".REZERE.INI.XXXXXX").string();
    // mkstemp replaces the trailing XXXXXX in place, so it needs a writable, NUL-ended buffer. The
    // copy sits in the target's folder so the rename stays within one file system.
    std::vector<char> nome(modelo.begin(), modelo.end());
    nome.push_back('\0');
    int fd = ::mkstemp(nome.data());
    if (fd < 0) falha(alvo);
    const std::string copia = nome.data();
    bool ok = true;
    // A write cut by a signal is retried, and a partial write is continued. A write of zero bytes
    // or any other error fails the copy. Empty content writes nothing.
    for (size_t feito = 0; ok && feito < conteudo.size();) {
        ssize_t n = ::write(fd, conteudo.data() + feito, conteudo.size() - feito);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else feito += size_t(n);
    }
    // mkstemp creates the copy for its owner only; this gives it the mode the file will keep.
    if (::fchmod(fd, modo) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    try {
        if (ok) {
            // The entries go into the copy only after its descriptor is closed. Any std::exception
            // from the INI writer fails the whole write.
            plat::IniFile ini(copia);
            for (const Entrada& e : entradas) ini.writeString(e.secao, e.chave, e.valor);
        }
    } catch (const std::exception&) {
        ok = false;
    }
    // On any failure the copy is unlinked, so no temporary file is left and the original stays
    // untouched.
    if (!ok || std::rename(copia.c_str(), alvo.c_str()) != 0) {
        ::unlink(copia.c_str());
        falha(alvo);
    }
}

std::string FECHA_PASTA(const std::string& pasta) {
    // Example: "C:\Dados" gives "C:\Dados\"; an empty folder stays empty.
    if (pasta.empty() || pasta.back() == '\\' || pasta.back() == '/') return pasta;
    return pasta + "\\";
}

std::string JUNTA_PASTA(const std::string& pasta, const std::string& nome) {
    // Only a trailing "/" avoids the added "\": "/opt/col/" with "a.bat" gives "/opt/col/a.bat".
    if (!pasta.empty() && pasta.back() == '/') return pasta + nome;
    return pasta + "\\" + nome;
}
