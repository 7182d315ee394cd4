// A save killed midway leaves nothing of its own in the output folder for
// long, and a later save never takes a running program's file.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>

#include "app/salva_xml.h"
#include "platform/ownfiles.h"
#include "support/testdb.h"

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

std::set<std::string> nomes(const fs::path& pasta) {
    std::set<std::string> r;
    for (const auto& e : fs::directory_iterator(pasta)) r.insert(e.path().filename().string());
    return r;
}

// A process that ran and is gone: its id names no process now.
int64_t processoMorto() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

// A private name written by hand: "<stem>.rezere-<pid>@<machine>.<rest>", or
// without a machine ("<stem>.rezere-<pid>-<rest>") as names were made before.
std::string privado(const std::string& stem, int64_t pid, const std::string& maquina, const std::string& resto) {
    return stem + ".rezere-" + std::to_string(pid) + (maquina.empty() ? "-" : "@" + maquina + ".") + resto;
}

// A child that writes a large file through the writer and is killed while
// its lines are still going out ("Salvando Arquivo...").
void salvaEMorre(const fs::path& alvo) {
    int canal[2];
    ASSERT_EQ(::pipe(canal), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(canal[0]);
        const std::string linha = "<Item>" + std::string(200, 'x') + "</Item>";
        SALVA_XML(ProdutorLinhas([&](const std::function<void(std::string&&)>& poe) {
                      poe("<?xml version=\"1.0\"?>");
                      for (int i = 0;; ++i) {
                          poe(std::string(linha));
                          // Past the first batch on the disk: the parent kills now.
                          if (i == 20000) (void)!::write(canal[1], "x", 1);
                      }
                  }),
                  alvo.string(), "");
        ::_exit(1);
    }
    ::close(canal[1]);
    char c = 0;
    ASSERT_EQ(::read(canal[0], &c, 1), 1);
    ::close(canal[0]);
    ::kill(pid, SIGKILL);
    int estado = 0;
    ::waitpid(pid, &estado, 0);
    ASSERT_TRUE(WIFSIGNALED(estado));
}

TEST(SalvaXmlSobras, SalvamentoMortoNaoDeixaArquivoEOProximoSalvaLimpo) {
    TempDir saida;
    const fs::path alvo = saida / "BALANCETE-ISOLADO_2013_01_Janeiro_CONTAS-CORRENTES_A.XML";
    writeFile(alvo, "anterior");
    salvaEMorre(alvo);
    // The earlier file stands. Where the system makes files without a name
    // (Linux), nothing else is there already.
    EXPECT_EQ(readFile(alvo), "anterior");
#ifdef __linux__
    EXPECT_EQ(nomes(saida.path()), (std::set<std::string>{alvo.filename().string()}));
#endif
    // The next save leaves the file alone in the folder.
    SALVA_XML(std::vector<std::string>{"<?xml version=\"1.0\"?>", "<a/>"}, alvo.string(), "");
    EXPECT_EQ(nomes(saida.path()), (std::set<std::string>{alvo.filename().string()}));
}

// Where the file must have a name while it is written (a folder that takes
// no nameless files), a killed save's file carries its machine and process
// id: the next save in the folder on that machine removes it, and keeps a
// running program's.
TEST(SalvaXmlSobras, SobrasDeProcessoMortoSaemAsDeProcessoVivoFicam) {
    TempDir saida;
    const std::string aqui = plat::machineName();
    ASSERT_FALSE(aqui.empty());
    const int64_t morto = processoMorto();
    const int64_t vivo = ::getppid();
    const int64_t meu = plat::currentProcessId();
    writeFile(saida / privado(".A.XML", morto, aqui, "77.tmp"), "meio arquivo");
    writeFile(saida / privado(".A.XML", vivo, aqui, "78.tmp"), "sendo gravado");
    writeFile(saida / privado(".A.XML", meu, aqui, "79.tmp"), "deste programa");
    // A previous file set aside by a killed run: back under its name when
    // nothing took it, dropped when the new file stands there.
    writeFile(saida / privado(".B.XML", morto, aqui, "80.ant"), "B anterior");
    writeFile(saida / "C.XML", "C novo");
    writeFile(saida / privado(".C.XML", morto, aqui, "81.ant"), "C anterior");
    // Not the program's private names: never touched.
    writeFile(saida / ".D.XML.123.tmp", "de outro programa");
    writeFile(saida / "E.rezere-", "nome qualquer");

    SALVA_XML(std::vector<std::string>{"<?xml version=\"1.0\"?>", "<a/>"}, (saida / "A.XML").string(), "");

    EXPECT_EQ(nomes(saida.path()), (std::set<std::string>{"A.XML", privado(".A.XML", vivo, aqui, "78.tmp"),
                                                          privado(".A.XML", meu, aqui, "79.tmp"), "B.XML", "C.XML",
                                                          ".D.XML.123.tmp", "E.rezere-"}));
    EXPECT_EQ(readFile(saida / "B.XML"), "B anterior");
    EXPECT_EQ(readFile(saida / "C.XML"), "C novo");
}

// An output folder on a network share is written by several machines: a
// process id is judged only on the machine that gave it. Another machine's
// leftovers stay, its unfinished file and the previous file it set aside in
// the middle of its replacement alike; so do names made before they told
// the machine, which cannot be told apart.
TEST(SalvaXmlSobras, SobrasSaoJulgadasSoNaMaquinaQueAsFez) {
    const std::string aqui = plat::machineName();
    ASSERT_FALSE(aqui.empty());
    const std::string outra = aqui == "pc-contabil-2" ? "pc-contabil-3" : "pc-contabil-2";
    std::string trocada = aqui;  // this machine's name in another case
    for (char& c : trocada)
        c = std::isupper((unsigned char)c) ? char(std::tolower((unsigned char)c))
                                           : char(std::toupper((unsigned char)c));
    const int64_t morto = processoMorto();
    const int64_t vivo = ::getppid();

    enum Destino { Sai, Fica, VoltaAoNome };
    struct Caso {
        std::string rotulo, maquina;
        int64_t pid;
        const char* extensao;
        bool alvoExiste;  // for ".ant": the name it was set aside from is taken again
        Destino esperado;
    };
    std::vector<Caso> casos = {
        {"outra maquina, morto, tmp", outra, morto, "tmp", false, Fica},
        {"esta maquina, morto, tmp", aqui, morto, "tmp", false, Sai},
        {"esta maquina, vivo, tmp", aqui, vivo, "tmp", false, Fica},
        {"outra maquina, morto, ant sem o arquivo", outra, morto, "ant", false, Fica},
        {"esta maquina, morto, ant sem o arquivo", aqui, morto, "ant", false, VoltaAoNome},
        {"esta maquina, vivo, ant sem o arquivo", aqui, vivo, "ant", false, Fica},
        {"outra maquina, morto, ant com o arquivo", outra, morto, "ant", true, Fica},
        {"esta maquina, morto, ant com o arquivo", aqui, morto, "ant", true, Sai},
        {"esta maquina, vivo, ant com o arquivo", aqui, vivo, "ant", true, Fica},
        {"maquina cujo nome comeca com o desta", aqui + "-2", morto, "tmp", false, Fica},
        {"maquina cujo nome comeca com o desta, ant", aqui + "-2", morto, "ant", false, Fica},
        {"sem maquina, morto, tmp", "", morto, "tmp", false, Fica},
        {"sem maquina, morto, ant sem o arquivo", "", morto, "ant", false, Fica},
    };
    if (trocada != aqui) casos.push_back({"esta maquina noutra caixa", trocada, morto, "tmp", false, Fica});

    TempDir saida;
    std::set<std::string> esperados = {"NOVO.XML"};
    for (size_t i = 0; i < casos.size(); ++i) {
        const Caso& c = casos[i];
        const std::string alvo = "F" + std::to_string(i) + ".XML";
        const std::string sobra = privado("." + alvo, c.pid, c.maquina, "9." + std::string(c.extensao));
        writeFile(saida / sobra, "sobra " + c.rotulo);
        if (c.alvoExiste) {
            writeFile(saida / alvo, "novo " + c.rotulo);
            esperados.insert(alvo);
        }
        if (c.esperado == Fica) esperados.insert(sobra);
        if (c.esperado == VoltaAoNome) esperados.insert(alvo);
    }

    SALVA_XML(std::vector<std::string>{"<?xml version=\"1.0\"?>", "<a/>"}, (saida / "NOVO.XML").string(), "");

    const std::set<std::string> ficaram = nomes(saida.path());
    EXPECT_EQ(ficaram, esperados);
    for (size_t i = 0; i < casos.size(); ++i) {
        const Caso& c = casos[i];
        const fs::path alvo = saida / ("F" + std::to_string(i) + ".XML");
        const std::string sobra =
            privado("." + alvo.filename().string(), c.pid, c.maquina, "9." + std::string(c.extensao));
        SCOPED_TRACE(c.rotulo);
        EXPECT_EQ(ficaram.count(sobra), c.esperado == Fica ? 1u : 0u);
        if (c.alvoExiste) EXPECT_EQ(readFile(alvo), "novo " + c.rotulo);
        else if (c.esperado == VoltaAoNome) EXPECT_EQ(readFile(alvo), "sobra " + c.rotulo);
        else EXPECT_FALSE(fs::exists(alvo));
    }
}

TEST(SalvaXmlSobras, NomeProprioTrazOProcesso) {
    const std::string n = plat::ownName(".X.XML") + "5.tmp";
    EXPECT_EQ(plat::ownerOfName(n, "."), plat::currentProcessId());
    for (const char* outro : {".X.XML.123.tmp", ".X.XML.rezere-.tmp", ".X.XML.rezere-12x-1.tmp", "X.rezere-"})
        EXPECT_EQ(plat::ownerOfName(outro, "."), -1) << outro;
    EXPECT_EQ(plat::ownerOfName("rezere-carga.rezere-42-abc", "rezere-carga"), 42);
    // The machine a name tells, exactly as written; none in an earlier name.
    const plat::NameOwner dono = plat::ownerOf(n, ".");
    EXPECT_EQ(dono.pid, plat::currentProcessId());
    EXPECT_EQ(dono.machine, plat::machineName());
    EXPECT_EQ(plat::ownerOf("rezere-carga.rezere-42@pc-1_a.abc", "rezere-carga").machine, "pc-1_a");
    EXPECT_EQ(plat::ownerOf("rezere-carga.rezere-42-abc", "rezere-carga").machine, "");
    for (const char* outro :
         {"rezere-carga.rezere-42@.abc", "rezere-carga.rezere-42@pc 1.abc", "rezere-carga.rezere-42@pc"})
        EXPECT_EQ(plat::ownerOfName(outro, "rezere-carga"), -1) << outro;
    // Safe in a file name on any system.
    for (const char c : plat::machineName()) EXPECT_TRUE(std::isalnum((unsigned char)c) || c == '-' || c == '_') << c;
    EXPECT_FALSE(plat::processAlive(processoMorto()));
    EXPECT_TRUE(plat::processAlive(::getppid()));
    EXPECT_TRUE(plat::processAlive(1));  // another user's: running all the same
}

}  // namespace
