/*
 * Builds a demo installation once for each cache key and gives each caller its own copy. The key
 * joins the generator's path, its write time, the arguments and both SQL schema texts, so changing
 * any of them builds a new template. The template's folder name is stored as a mark, which each
 * copy replaces with its own folder.
 */
#include "support/demo.h"

#include <cctype>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "support/testdb.h"

namespace fs = std::filesystem;

namespace testsupport {

namespace {

constexpr const char* kMarca = "@PASTA_DA_DEMO@";

// Only the settings and the recent-files list name the folder.
bool nomeiaPasta(const fs::path& arquivo) {
    std::string ext = arquivo.extension().string();
    for (char& c : ext) c = char(std::toupper(static_cast<unsigned char>(c)));
    return ext == ".INI" || arquivo.filename().string().find("RECENTE") != std::string::npos;
}

void trocaPasta(const fs::path& raiz, const std::string& de, const std::string& para) {
    for (const auto& e : fs::recursive_directory_iterator(raiz)) {
        if (!e.is_regular_file() || !nomeiaPasta(e.path())) continue;
        std::string texto = readFile(e.path());
        bool mudou = false;
        // p moves past the inserted text, so a replacement that itself holds `de` is not matched
        // again.
        for (size_t p = 0; (p = texto.find(de, p)) != std::string::npos; p += para.size()) {
            texto.replace(p, de.size(), para);
            mudou = true;
        }
        if (mudou) writeFile(e.path(), texto);
    }
}

}  // namespace

bool copiaDemo(const std::string& geraDemo, const fs::path& destino, const std::string& argumentos) {
    const fs::path sql = fs::path(REZERE_SOURCE_DIR) / "db";
    std::error_code ec;
    // With ec, a missing generator throws nothing here; it still gets a key and fails later, when
    // it is run.
    const auto quando = fs::last_write_time(geraDemo, ec).time_since_epoch().count();
    const std::string chave = geraDemo + "|" + std::to_string(quando) + "|" + argumentos + "|" +
                              readFile(sql / "zorv.sql") + readFile(sql / "tce_pcasp.sql");
    fs::path modelo;
    try {
        modelo = feitoUmaVez("demo-" + impressao(chave), [&](const fs::path& temp) {
            const std::string cmd = geraDemo + " --dir '" + temp.string() + "' " + argumentos + " > /dev/null";
            if (std::system(cmd.c_str()) != 0) throw std::runtime_error("gera_demo failed: " + cmd);
            // Stored with a mark where the folder was, which every copy fills.
            trocaPasta(temp, temp.string(), kMarca);
        });
    } catch (const std::exception&) {
        // Any exception out of the build step ends here as false, and nothing is copied.
        return false;
    }
    fs::create_directories(destino.parent_path());
    fs::copy(modelo, destino, fs::copy_options::recursive);
    // The copy's settings then name `destino` and not the cached template.
    trocaPasta(destino, kMarca, destino.string());
    return true;
}

}  // namespace testsupport
