// A save killed midway leaves nothing of its own in the output folder for
// long, and a later save never takes a running program's file.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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
// no nameless files), a killed save's file carries its process id: the next
// save in the folder removes it, and keeps a running program's.
TEST(SalvaXmlSobras, SobrasDeProcessoMortoSaemAsDeProcessoVivoFicam) {
    TempDir saida;
    const std::string morto = std::to_string(processoMorto());
    const std::string vivo = std::to_string(::getppid());
    const std::string meu = std::to_string(plat::currentProcessId());
    writeFile(saida / (".A.XML.rezere-" + morto + "-77.tmp"), "meio arquivo");
    writeFile(saida / (".A.XML.rezere-" + vivo + "-78.tmp"), "sendo gravado");
    writeFile(saida / (".A.XML.rezere-" + meu + "-79.tmp"), "deste programa");
    // A previous file set aside by a killed run: back under its name when
    // nothing took it, dropped when the new file stands there.
    writeFile(saida / (".B.XML.rezere-" + morto + "-80.ant"), "B anterior");
    writeFile(saida / "C.XML", "C novo");
    writeFile(saida / (".C.XML.rezere-" + morto + "-81.ant"), "C anterior");
    // Not the program's private names: never touched.
    writeFile(saida / ".D.XML.123.tmp", "de outro programa");
    writeFile(saida / "E.rezere-", "nome qualquer");

    SALVA_XML(std::vector<std::string>{"<?xml version=\"1.0\"?>", "<a/>"}, (saida / "A.XML").string(), "");

    EXPECT_EQ(nomes(saida.path()),
              (std::set<std::string>{"A.XML", ".A.XML.rezere-" + vivo + "-78.tmp", ".A.XML.rezere-" + meu + "-79.tmp",
                                     "B.XML", "C.XML", ".D.XML.123.tmp", "E.rezere-"}));
    EXPECT_EQ(readFile(saida / "B.XML"), "B anterior");
    EXPECT_EQ(readFile(saida / "C.XML"), "C novo");
}

TEST(SalvaXmlSobras, NomeProprioTrazOProcesso) {
    const std::string n = plat::ownName(".X.XML") + "5.tmp";
    EXPECT_EQ(plat::ownerOfName(n, "."), plat::currentProcessId());
    for (const char* outro : {".X.XML.123.tmp", ".X.XML.rezere-.tmp", ".X.XML.rezere-12x-1.tmp", "X.rezere-"})
        EXPECT_EQ(plat::ownerOfName(outro, "."), -1) << outro;
    EXPECT_EQ(plat::ownerOfName("rezere-carga.rezere-42-abc", "rezere-carga"), 42);
    EXPECT_FALSE(plat::processAlive(processoMorto()));
    EXPECT_TRUE(plat::processAlive(::getppid()));
    EXPECT_TRUE(plat::processAlive(1));  // another user's: running all the same
}

}  // namespace
