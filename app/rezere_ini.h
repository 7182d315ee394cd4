#pragma once
// "REZERE.INI", the module's own settings file beside the program: per
// municipality (section named by its CNPJ, CGC_MUNICIPIO) the output folder,
// the SIAFI code and its list position; in section "PATH" the collector
// folders. Folder keys carry the exercise year ("DIR2013"), so one file keeps
// every year of every municipality whose database the program has opened.
//
// Every reader and writer goes through here. Reads go to the file afresh and
// a missing file or key reads as the default; writes keep every other line.

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

inline constexpr const char* ARQUIVO_REZERE_INI = "REZERE.INI";
inline constexpr const char* SECAO_PATH = "PATH";

// The collector the main window starts when no folder is configured.
inline constexpr const char* COLETOR_PADRAO = "C:\\Rezere\\ColetorIntegrado-PrestacaoOficialFase1\\Coletor.bat";

// A write that did not happen; what() is the message for the user and names
// the file. The file is then as it was before the attempt.
class TFalhaRezereIni : public std::runtime_error {
public:
    TFalhaRezereIni(const std::string& mensagem, std::string arquivo)
        : std::runtime_error(mensagem), arquivo_(std::move(arquivo)) {}
    const std::string& arquivo() const { return arquivo_; }

private:
    std::string arquivo_;
};

class TRezereIni {
public:
    // `municipio` is the section of the municipality (CADCLI.CGC as the
    // database holds it) and `ano` the exercise year in four digits.
    TRezereIni(std::string municipio, std::string ano);
    // The program's values: CGC_MUNICIPIO and ANO_EXERCICIO.
    static TRezereIni DO_EXERCICIO();

    const std::string& municipio() const { return municipio_; }
    const std::string& ano() const { return ano_; }

    // Local path of the file beside the program (DIRETORIO_PROGRAMA), and the
    // name of the file on disk when one exists under any case.
    static std::string ARQUIVO();
    static std::string ARQUIVO_EM_DISCO();
    enum class Situacao { Ausente, Legivel, Ilegivel };
    static Situacao SITUACAO();

    // Any key, read afresh; empty (or `padrao`) when the file or key is missing.
    static std::string LE(const std::string& secao, const std::string& chave, const std::string& padrao = "");

    // The five keys.
    std::string DIR() const;           // municipality, "DIR" + year
    std::string SIAFI_CODIGO() const;  // municipality
    std::string SIAFI_ITEM() const;    // municipality, "-1" when absent
    std::string FILETESTE() const;     // "PATH", "FILETESTE" + year
    std::string FILEPRODUCAO() const;  // "PATH", "FILEPRODUCAO" + year

    std::string chaveDIR() const { return "DIR" + ano_; }
    std::string chaveFILETESTE() const { return "FILETESTE" + ano_; }
    std::string chaveFILEPRODUCAO() const { return "FILEPRODUCAO" + ano_; }

    // The municipality's SIAFI code: characters 30 to 33 (from 1) of
    // SIAFI_CODIGO; shorter or empty when the text is hand-typed.
    std::string CODIGO_SIAFI() const;
    static std::string CODIGO_SIAFI(const std::string& siafiCodigo);

    // The production collector's batch file: FILEPRODUCAO + "\Coletor.bat",
    // or COLETOR_PADRAO when the key is empty or the file missing.
    std::string COLETOR_PRODUCAO() const;

    // Writes the keys (section, key, value) all or none: on any failure
    // (read-only or unreadable file, read-only folder, a full disk) the file
    // stays as it was and TFalhaRezereIni is thrown.
    struct Entrada {
        std::string secao, chave, valor;
    };
    static void GRAVA(const std::vector<Entrada>& entradas);
    void gravaDIR(const std::string& valor) const;

private:
    std::string municipio_, ano_;
};

// `pasta` with a closing "\" for the settings file, unless it is empty or
// already ends with a separator ("\" or, for local folders, "/").
std::string FECHA_PASTA(const std::string& pasta);
// `pasta` followed by `nome` behind a "\", or directly when the folder
// already ends with "/" (local form).
std::string JUNTA_PASTA(const std::string& pasta, const std::string& nome);
