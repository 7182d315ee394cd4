// The loader's private copy of a chosen file does not outlive a load that
// was killed: the next load removes it, and never a running program's.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "loading/validacao.h"
#include "platform/ownfiles.h"
#include "support/testdb.h"

namespace fs = std::filesystem;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// The temporary folder of the test's own (a terminal server's shared one).
struct PastaTemporaria {
    TempDir pasta;
    std::string antes;
    bool havia = false;
    PastaTemporaria() {
        if (const char* t = std::getenv("TMPDIR")) {
            havia = true;
            antes = t;
        }
        ::setenv("TMPDIR", pasta.str().c_str(), 1);
    }
    ~PastaTemporaria() {
        if (havia) ::setenv("TMPDIR", antes.c_str(), 1);
        else ::unsetenv("TMPDIR");
    }
    std::set<std::string> copias() const {
        std::set<std::string> r;
        for (const auto& e : fs::directory_iterator(pasta.path())) r.insert(e.path().filename().string());
        return r;
    }
};

// A child that takes its copy of the file and is still loading it: it waits
// until it is killed (or, for a running program, until the test ends it).
// Returns its id and the name of its copy's folder.
std::pair<pid_t, std::string> carregando(const std::string& arquivo) {
    int canal[2];
    if (::pipe(canal) != 0) return {-1, ""};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(canal[0]);
        std::unique_ptr<TCopiaXml> c = TCopiaXml::TIRA(arquivo);
        const std::string pasta = c ? fs::path(c->caminho()).parent_path().filename().string() : "";
        (void)!::write(canal[1], pasta.data(), pasta.size());
        ::close(canal[1]);
        for (;;) ::pause();
    }
    ::close(canal[1]);
    std::string pasta;
    char b[256];
    for (ssize_t n; (n = ::read(canal[0], b, sizeof b)) > 0;) pasta.append(b, size_t(n));
    ::close(canal[0]);
    return {pid, pasta};
}

void mata(pid_t pid) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

TEST(CopiaSobras, CargaMortaDeixaCopiaQueAProximaRemoveEAsDeProgramasVivosFicam) {
    TempDir entrada;
    const fs::path xml = entrada / "ENTIDADE.XML";
    writeFile(xml, "<?xml version=\"1.0\"?><a xmlns=\"urn:x\"><b>1 &amp; 2</b></a>");
    PastaTemporaria tmp;
    writeFile(tmp.pasta / "rezere-carga-ABC123", "");  // not a private name: left alone

    auto [morto, pastaMorta] = carregando(xml.string());
    auto [vivo, pastaViva] = carregando(xml.string());
    ASSERT_GT(morto, 0);
    ASSERT_GT(vivo, 0);
    ASSERT_FALSE(pastaMorta.empty());
    ASSERT_FALSE(pastaViva.empty());
    mata(morto);
    // The killed load's copy is still there until a load runs again.
    EXPECT_TRUE(tmp.copias().count(pastaMorta));

    {
        std::unique_ptr<TCopiaXml> c = TCopiaXml::TIRA(xml.string());
        ASSERT_TRUE(c);
        const std::string minha = fs::path(c->caminho()).parent_path().filename().string();
        EXPECT_EQ(tmp.copias(), (std::set<std::string>{"rezere-carga-ABC123", pastaViva, minha}));
    }
    // This load's copy goes with it; the running program's stays.
    EXPECT_EQ(tmp.copias(), (std::set<std::string>{"rezere-carga-ABC123", pastaViva}));
    mata(vivo);
    // The next load after that program ended removes its copy too.
    std::unique_ptr<TCopiaXml> c = TCopiaXml::TIRA(xml.string());
    ASSERT_TRUE(c);
    EXPECT_EQ(tmp.copias().count(pastaViva), 0u);
}

// The temporary folder may be one several machines share: a copy is judged
// only on the machine that made it, by its process; another machine's stays,
// and so does one whose name tells no machine (made before names did).
TEST(CopiaSobras, CopiasSaoJulgadasSoNaMaquinaQueAsFez) {
    TempDir entrada;
    const fs::path xml = entrada / "ENTIDADE.XML";
    writeFile(xml, "<?xml version=\"1.0\"?><a/>");
    PastaTemporaria tmp;
    const std::string aqui = plat::machineName();
    ASSERT_FALSE(aqui.empty());
    const std::string outra = aqui == "pc-contabil-2" ? "pc-contabil-3" : "pc-contabil-2";
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    const int64_t morto = pid, vivo = ::getppid();

    struct Caso {
        std::string rotulo, maquina;
        int64_t pid;
        bool fica;
    };
    const std::vector<Caso> casos = {
        {"outra maquina, morto", outra, morto, true},
        {"esta maquina, morto", aqui, morto, false},
        {"esta maquina, vivo", aqui, vivo, true},
        {"outra maquina, vivo", outra, vivo, true},
        {"maquina cujo nome comeca com o desta", aqui + "-2", morto, true},
        {"sem maquina, morto", "", morto, true},
    };
    std::set<std::string> esperadas;
    for (size_t i = 0; i < casos.size(); ++i) {
        const Caso& c = casos[i];
        // As the loader names its copy's folder, written by hand.
        const std::string pasta = "rezere-carga.rezere-" + std::to_string(c.pid) +
                                  (c.maquina.empty() ? "-" : "@" + c.maquina + ".") + "Ab12c" + std::to_string(i);
        fs::create_directory(tmp.pasta / pasta);
        writeFile(tmp.pasta / pasta / "arquivo.xml", c.rotulo);
        if (c.fica) esperadas.insert(pasta);
    }

    std::unique_ptr<TCopiaXml> c = TCopiaXml::TIRA(xml.string());
    ASSERT_TRUE(c);
    esperadas.insert(fs::path(c->caminho()).parent_path().filename().string());
    EXPECT_EQ(tmp.copias(), esperadas);
}

}  // namespace
