// The missing-database message keeps its words and adds, on a line of its
// own, the engine's reason, so staff can tell a missing file from one that is
// no database, one that cannot be written and one another program holds.

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/dm.h"
#include "platform/prompts.h"
#include "support/instalacao.h"
#include "support/scripted_prompts.h"

namespace {

namespace fs = std::filesystem;

const std::string kAusente = "Base de Dados do sistema não encontrada !!! O Sistema será finalizado.";

// What a case did to the file, undone when the case ends (before its folder goes).
struct Desfaz {
    std::function<void()> f;
    ~Desfaz() {
        if (f) f();
    }
};

// A file nobody may write, root included: the permission bits stop a user;
// root needs the immutable flag.
bool somenteLeitura(const std::string& arquivo, Desfaz& desfaz) {
    fs::permissions(arquivo, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    if (geteuid() != 0) return true;
    int fd = open(arquivo.c_str(), O_RDONLY);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags |= FS_IMMUTABLE_FL;
    ok = ok && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    close(fd);
    if (ok)
        desfaz.f = [arquivo] {
            int fd = open(arquivo.c_str(), O_RDONLY);
            int flags = 0;
            if (fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                ioctl(fd, FS_IOC_SETFLAGS, &flags);
            }
            if (fd >= 0) close(fd);
        };
    return ok;
}

struct Caso {
    const char* nome;
    // Prepares the exercise's database file; false when this machine cannot.
    std::function<bool(const std::string& arquivo, Desfaz&)> prepara;
    const char* motivo;  // the reason after "o arquivo <database>"
};

void PrintTo(const Caso& c, std::ostream* os) { *os << c.nome; }

const Caso kCasos[] = {
    {"ArquivoAusente", [](const std::string& a, Desfaz&) { return fs::remove(a); }, " não existe."},
    {"NaoEBancoDeDados",
     [](const std::string& a, Desfaz&) {
         testsupport::writeFile(a, std::string(16384, 'x'));
         return true;
     },
     " não é um banco de dados Firebird."},
    {"SomenteLeitura", somenteLeitura, " só permite leitura."},
    {"BloqueadoPorOutroPrograma",
     // Another program holding the file for itself, as an engine that does not
     // share it does.
     [](const std::string& a, Desfaz& desfaz) {
         int fd = open(a.c_str(), O_RDWR);
         if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0) return false;
         desfaz.f = [fd] { close(fd); };
         return true;
     },
     " está bloqueado por outro programa."},
};

struct BaseAusente : ::testing::TestWithParam<Caso> {
    testsupport::ScriptedPrompts prompts;
    testsupport::Instalacao inst;
};

TEST_P(BaseAusente, MessageNamesTheEnginesReasonOnALineOfItsOwn) {
    const Caso& c = GetParam();
    inst.cliente();
    inst.db().detach();  // the file is left to the case
    Desfaz desfaz;
    if (!c.prepara(inst.bancoExercicio(), desfaz)) GTEST_SKIP() << "this machine cannot prepare the case";

    TDM& dm = inst.dm();
    EXPECT_THROW(dm.QrCliente.open(), plat::ProgramTerminated);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.last().caption, "Erro na Base de Dados");
    EXPECT_EQ(prompts.last().icon, plat::Icon::Error);
    const std::string banco = testsupport::paramsFor(inst.bancoExercicio()).database;
    EXPECT_EQ(prompts.last().text, kAusente + "\rMotivo: o arquivo " + banco + c.motivo);
}

INSTANTIATE_TEST_SUITE_P(Casos, BaseAusente, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<Caso>& i) { return std::string(i.param.nome); });

TEST(BaseAusenteAno, AYearThatIsNoYearIsTheReason) {
    testsupport::ScriptedPrompts prompts;
    testsupport::Instalacao inst;
    inst.cliente();
    testsupport::writeFile(inst.dir() / "ZORV.INI", "[ZORV]\r\nAno=20x3\r\nCaminho_Base_Dados=" + inst.dados() + "\r\n");
    EXPECT_THROW(inst.dm().QrCliente.open(), plat::ProgramTerminated);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.last().text,
              kAusente + "\rMotivo: a chave Ano de ZORV.INI não traz um ano de quatro dígitos (\"20x3\").");
}

}  // namespace
