#pragma once
// What the loader reads of a chosen file: a private copy taken once, cleaned
// in memory, that every later step reads (so a file rewritten meanwhile never
// mixes into a load), the root's namespace, and the schema a file names.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The clean-up of a file's text: a blank followed by xmlns="" is dropped; an
// "&" that starts no predefined entity and no character reference becomes
// "E". `fim` says no more text follows; otherwise the unprocessed tail that
// might begin a pattern is left in `texto` for the next call.
std::string LIMPA_TEXTO(std::string& texto, bool fim);

// A private, read-only copy of a file, removed with the object.
class TCopiaXml {
public:
    // Nothing when the path names no regular file, or when the copy cannot
    // be made: then `falha` (when given) says why, for the user.
    static std::unique_ptr<TCopiaXml> TIRA(const std::string& caminho, std::string* falha = nullptr);
    ~TCopiaXml();
    TCopiaXml(const TCopiaXml&) = delete;
    TCopiaXml& operator=(const TCopiaXml&) = delete;

    const std::string& caminho() const { return arquivo_; }
    std::uintmax_t tamanho() const { return tamanho_; }

private:
    TCopiaXml() = default;
    std::filesystem::path pasta_;
    std::string arquivo_;
    std::uintmax_t tamanho_ = 0;
};

// The namespace URI of a file's root element, or empty.
std::string NAMESPACE_RAIZ(const std::string& arquivo);

// The loader's schema of a schema reference: collector folder + the row's
// subfolder and base. In mode 2 the period rows take the previous exercise's
// base, REZERE_<text>_<exercício>_A. Empty when no row names the reference.
std::string SCHEMA_DA_REFERENCIA(const std::string& pasta, std::string_view referencia, int modo,
                                 const std::string& exercicioAnterior);
