/*
 * Resolves where the product family keeps its configuration and data. That covers the program's
 * folder, which ZORV.INI to read (the one beside the program, or a per-user copy on terminal
 * servers), and the folder for each location code, built from that file's keys. Paths are built in
 * the family's Windows spelling and become local only through the platform path helpers, when a
 * folder is tested or created or a file is opened. STR_TO_INT parses the year and the code
 * suffixes the resolver needs. TESTA_BANCO and PARAMETROS_CONEXAO hand a resolved location to the
 * Firebird layer. Every read opens the INI again; only an explicitly set program folder is kept.
 */
#include "app/configuracao.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "app/rotinas.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace fs = std::filesystem;

namespace {

// Empty means not set, and then DIRETORIO_PROGRAMA works out the executable's folder again on
// every call.
std::string g_programa;

// The comma expression lets the drive-root lookup be installed during static initialization. The
// flag itself is never read.
[[maybe_unused]] const bool g_unidades = (plat::setDriveRootLookup(RAIZ_UNIDADE), true);

bool terminaCom(const std::string& s, char c) { return !s.empty() && s.back() == c; }

// Adds the local separator once: "/opt/zorv" and "/opt/zorv/" both give "/opt/zorv/".
std::string comSeparador(std::string pasta) {
    if (!terminaCom(pasta, '/')) pasta += '/';
    return pasta;
}

// The path up to and including the first "ZORV_8" (any case), which is then
// written in upper case; a path without it stays whole.
std::string corta(const std::string& caminho) {
    std::string u = MAIUSCULAS(caminho);
    // The search runs on the upper-cased copy, so "c:\zorv_8\dados\" matches and gives
    // "c:\ZORV_8". The part before the match keeps its own case.
    size_t p = u.find("ZORV_8");
    if (p == std::string::npos) return caminho;
    return caminho.substr(0, p) + "ZORV_8";
}

// x followed by "\" unless it already ends with one.
std::string fechado(const std::string& x) { return terminaCom(x, '\\') ? x : x + "\\"; }

bool pastaExiste(const std::string& pasta) {
    // The lookup ignores case, because the family's Windows paths may spell a folder differently
    // from the disk.
    auto real = plat::findNoCase(plat::localPath(pasta));
    std::error_code ec;
    return real && fs::is_directory(*real, ec);
}

// One level only: a missing parent is not created.
void criaPasta(const std::string& pasta) {
    if (pastaExiste(pasta)) return;
    // Trailing slashes are dropped before the single-level create, but a lone "/" is kept. A false
    // result from create_directory, which it gives when the path already exists, throws just like
    // an error does.
    std::string local = plat::resolveCase(plat::localPath(pasta));
    while (local.size() > 1 && terminaCom(local, '/')) local.pop_back();
    std::error_code ec;
    if (local.empty() || !fs::create_directory(local, ec) || ec)
        throw std::runtime_error("Não é possível criar o diretório: " + pasta);
}

std::string programaPadrao() {
    std::error_code ec;
    // Uses the executable's own path on Linux; when that link cannot be read, the current folder
    // is used instead.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return comSeparador(fs::current_path(ec).string());
    return comSeparador(exe.parent_path().string());
}

}  // namespace

// An empty text resets the folder, so the default is computed again on each later call.
void DEFINE_DIRETORIO_PROGRAMA(const std::string& pasta) { g_programa = pasta.empty() ? "" : comSeparador(pasta); }

std::string DIRETORIO_PROGRAMA() { return g_programa.empty() ? programaPadrao() : g_programa; }

std::string VARIAVEL_AMBIENTE(const std::string& Nome) {
    const char* v = std::getenv(Nome.c_str());
    return v ? v : "";
}

std::string DIRETORIO_INI(const std::string& FileName, bool Force) {
    const std::string programa = DIRETORIO_PROGRAMA();

    std::string usuario;
    std::string appData = VARIAVEL_AMBIENTE("APPDATA");
    if (!plat::aparaBrancos(appData).empty()) {
        // The separator follows whatever APPDATA already uses: a value holding any "/" gets "/",
        // otherwise "\".
        std::string sep = appData.find('/') != std::string::npos ? "/" : "\\";
        usuario = appData + sep + "Quorvane" + sep + "ZORV_8" + sep;
    }

    plat::IniFile aoLado(plat::localPath(programa + FileName));
    // The terminal-services switch is read only from the copy beside the program, never from the
    // per-user one. Only "S", after trimming, turns it on.
    bool terminal = plat::aparaBrancos(aoLado.readString(SECAO_ZORV, "TERMINAL_SERVICES", "N")) == "S";
    // Without APPDATA there is no per-user folder to use: the copy beside the
    // program is the only one (rather than a bare name in the current folder).
    if (!terminal || usuario.empty()) return programa;

    auto copiaExiste = [&] { return plat::findNoCase(plat::localPath(usuario + FileName)).has_value(); };
    // The per-user folder is created on demand. Each failure along the way (creating the folder,
    // finding the source file, copying) falls back to the program folder instead of throwing.
    if (!copiaExiste() || Force) {
        std::error_code ec;
        std::string pastaLocal = plat::resolveCase(plat::localPath(usuario));
        fs::create_directories(pastaLocal, ec);
        if (ec) return programa;
        auto origem = plat::findNoCase(plat::localPath(programa + FileName));
        if (!origem) return programa;
        // Never overwrites: an existing copy, in any spelling, makes the copy fail.
        if (copiaExiste()) return programa;
        if (!fs::copy_file(*origem, fs::path(pastaLocal) / FileName, fs::copy_options::none, ec) || ec)
            return programa;
    }
    // The per-user folder is returned only while the copy can be found there.
    return copiaExiste() ? usuario : programa;
}

std::string ARQUIVO_CONFIGURACAO() { return plat::localPath(DIRETORIO_INI(ARQUIVO_ZORV_INI, false) + "zorv.ini"); }

std::string ARQUIVO_CONFIGURACAO_PROGRAMA() { return plat::localPath(DIRETORIO_PROGRAMA() + "Zorv.ini"); }

// A new IniFile is built on each call, so nothing read earlier is kept.
std::string LE_CONFIGURACAO(const std::string& chave, const std::string& padrao) {
    return plat::IniFile(ARQUIVO_CONFIGURACAO()).readString(SECAO_ZORV, chave, padrao);
}

// Parses by hand so that only these forms are accepted: leading blanks, a sign, then decimal
// digits or hex digits after "$" or "0x". Trailing blanks and inner blanks throw.
int STR_TO_INT(const std::string& texto) {
    auto erro = [&] { return std::invalid_argument("'" + texto + "' não é um número inteiro válido"); };
    size_t i = 0;
    while (i < texto.size() && texto[i] == ' ') ++i;
    bool negativo = false;
    // At most one sign is taken; "+" leaves the value positive.
    if (i < texto.size() && (texto[i] == '+' || texto[i] == '-')) negativo = texto[i++] == '-';
    int base = 10;
    if (i < texto.size() && texto[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < texto.size() && texto[i] == '0' && (texto[i + 1] == 'x' || texto[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // A text holding only blanks, a sign or a bare prefix ("-", "$", "0x") has no digits and
    // throws.
    if (i >= texto.size()) throw erro();
    long long v = 0;
    for (; i < texto.size(); ++i) {
        char c = texto[i];
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else throw erro();
        v = v * base + d;
        // The bound is INT_MAX + 1 so that "-2147483648" can reach 2147483648 before negation
        // gives INT_MIN. It also stops a long run of digits before the long long could overflow.
        if (v > (long long)INT_MAX + 1) throw erro();
    }
    if (negativo) v = -v;
    // "2147483648" passes the check inside the loop but fails here, because it is not negated.
    if (v > INT_MAX || v < INT_MIN) throw erro();
    return int(v);
}

std::string RETORNA_DIRETORIO(const std::string& Codigo) {
    plat::IniFile ini(ARQUIVO_CONFIGURACAO());
    auto le = [&](const char* chave) { return ini.readString(SECAO_ZORV, chave, ""); };
    const std::string A = le("Ano");
    const std::string S = le("Servidor");
    std::string ST = le("ServidorTABDEF");
    const std::string SO = le("SO_Servidor");
    const std::string CBD = le("Caminho_Base_Dados");
    const std::string DS = le("Diretorio_Servidor");
    std::string CBDT = le("Caminho_Base_Dados_TABDEF");
    std::string DST = le("Diretorio_Servidor_TABDEF");

    // Each TABDEF key falls back to its general one when empty. The TABDEF folder falls back to
    // Diretorio_Servidor (also when only blanks), the TABDEF path to the cut database path, and
    // the TABDEF server to Servidor.
    if (plat::aparaBrancos(DST).empty()) DST = DS;
    const std::string cutCBD = corta(CBD);
    const std::string cutDS = corta(DS);
    const std::string cutDST = corta(DST);
    if (CBDT.empty()) CBDT = cutCBD;
    if (ST.empty()) ST = S;

    const std::string code = MAIUSCULAS(Codigo);
    // Year arithmetic on key Ano: with Ano "2013", ano(1) gives "2012". A non-numeric Ano throws
    // from STR_TO_INT.
    auto ano = [&](int menos) { return std::to_string(STR_TO_INT(A) - menos); };
    // n of "DA"/"BA" codes: the text after the first two characters, 1 when none.
    // The suffix is converted before the year, so a bad suffix is the error reported.
    auto anoMenosN = [&] {
        // "BA2" gives STR_TO_INT("2") = 2, so year 2013 becomes "2011". "BA" alone gives 1, and
        // "BAX" throws.
        int n = code.size() > 2 ? STR_TO_INT(code.substr(2)) : 1;
        return ano(n);
    };
    auto prefixo = [&](const std::string& p) { return code.compare(0, p.size(), p) == 0; };
    // B2A, B3A and B4A match on their first three characters.
    auto bNA = [&]() -> int {
        for (int k = 2; k <= 4; ++k)
            if (prefixo("B" + std::to_string(k) + "A")) return k;
        return 0;
    };

    // With a server set, the B codes are addressed as server:path using the server's separator.
    // The D codes and the folders this function creates stay under Diretorio_Servidor with "\".
    // For example, Servidor "srv", SO_Servidor "LINUX", Caminho_Base_Dados "/dados/" and Ano
    // "2013" give "srv:/dados/ARQ2013/" for "B".
    if (!S.empty()) {
        const std::string sep = SO == "LINUX" ? "/" : "\\";
        const std::string base = S + ":" + CBD + "ARQ";
        if (code == "D") return DS + "ARQ" + A + "\\";
        if (code == "B") return base + A + sep;
        if (prefixo("DA")) return DS + "ARQ" + anoMenosN() + "\\";
        if (prefixo("BA")) return base + anoMenosN() + sep;
        if (int k = bNA()) return base + ano(k) + sep;
        if (code == "TD") return fechado(cutDST) + "TABDEF\\";
        // No separator is added when the TABDEF path already ends with "\"; otherwise the server's
        // separator is added.
        if (code == "TB") return ST + ":" + CBDT + (terminaCom(CBDT, '\\') ? "" : sep) + "TABDEF" + sep;
        if (code == "BK") return CBD + "ARQ" + A + sep;
        if (code == "BKA") return CBD + "ARQ" + ano(1) + sep;
        if (code == "BKT") return CBD + "ARQ" + A + sep + "TEMP" + sep;
        if (code == "BKAD") {
            std::string p = DS + "ARQ" + A + "\\BCK\\";
            criaPasta(p);
            return p;
        }
        // The backup folder is created on the Diretorio_Servidor side, while the path returned is
        // the database side of the same folder. "TPB" below does the same for TEMP.
        if (code == "BKAB") {
            criaPasta(DS + "ARQ" + A + "\\BCK\\");
            return CBD + "ARQ" + A + sep + "BCK" + sep;
        }
        if (code == "AP") return DS;
        if (code == "TPD") {
            std::string p = DS + "ARQ" + A + "\\TEMP\\";
            criaPasta(p);
            return p;
        }
        if (code == "TPB") {
            criaPasta(DS + "ARQ" + A + "\\TEMP\\");
            return CBD + "ARQ" + A + sep + "TEMP" + sep;
        }
        // The export, import and RTM folders are created under Diretorio_Servidor before being
        // returned.
        for (auto [c, sub] : {std::pair{"DE", "ARQ" + A + "\\EXPORTA\\"}, std::pair{"DI", "ARQ" + A + "\\IMPORTA\\"},
                              std::pair{"RTM", std::string("RTM\\")}}) {
            if (code == c) {
                std::string p = DS + sub;
                criaPasta(p);
                return p;
            }
        }
        if (code == "EXE") return fechado(cutDS);
        // In server mode, an unknown code gives an empty text.
        return "";
    }

    // Without a server, every folder lies under Caminho_Base_Dados and uses "\".
    const std::string pastaAno = CBD + "ARQ" + A + "\\";
    if (code == "B" || code == "D" || code == "BK") return pastaAno;
    // Here "BA" and "DA" share one path, since the database and the files live in the same place.
    if (prefixo("BA") || prefixo("DA")) return CBD + "ARQ" + anoMenosN() + "\\";
    if (int k = bNA()) return CBD + "ARQ" + ano(k) + "\\";
    if (code == "AP") return CBD;
    std::string criada;
    if (code == "BKAD" || code == "BKAB") criada = pastaAno + "BCK\\";
    else if (code == "TPB" || code == "TPD") criada = pastaAno + "TEMP\\";
    else if (code == "DE") criada = pastaAno + "EXPORTA\\";
    else if (code == "DI") criada = pastaAno + "IMPORTA\\";
    else if (code == "RTM") criada = CBD + "RTM\\";
    if (!criada.empty()) {
        criaPasta(criada);
        return criada;
    }
    if (code == "EXE") return fechado(cutCBD);
    // Any other code, including "TD" and "TB", gets the TABDEF folder beside the cut path. For
    // example, Caminho_Base_Dados "C:\ZORV_8\DADOS\" gives "C:\ZORV_8\TABDEF\".
    return fechado(cutCBD) + "TABDEF\\";
}

plat::ConnectParams PARAMETROS_CONEXAO(const std::string& banco) {
    plat::ConnectParams p;
    // The Firebird layer converts the location. Dialect 3 and WIN1252 are the same for every
    // connection built here.
    p.database = plat::firebirdDatabase(banco);
    p.user = USUARIO_PRODUTO;
    p.password = SENHA_PRODUTO;
    p.dialect = 3;
    p.charset = "WIN1252";
    return p;
}

bool TESTA_BANCO(const std::string& NomeArquivo, const std::string& Codigo) {
    // Read for the family's sake; on Linux the client is always the
    // installed libfbclient, so the library name is not used.
    (void)LE_CONFIGURACAO("DLL");
    std::string codigo = Codigo;
    // Only the first "D" becomes "B", so the test always targets the database side of a location.
    // "D" tests the "B" folder, "TD" the "TB" folder, and "DA2" the "BA2" folder.
    if (size_t d = codigo.find('D'); d != std::string::npos) codigo[d] = 'B';
    const std::string banco = RETORNA_DIRETORIO(codigo) + NomeArquivo;
    return plat::Database::canAttach(PARAMETROS_CONEXAO(banco));
}

std::string RAIZ_UNIDADE(char letra) {
    // For letra 'C' the variable read is REZERE_DRIVE_C. An empty value counts as unset.
    const std::string v = VARIAVEL_AMBIENTE(std::string("REZERE_DRIVE_") + letra);
    return v.empty() ? "/" : v;
}
