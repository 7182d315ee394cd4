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
#include "app/inicio.h"
#include "app/ui/UPrincipalRezere.h"
#include "platform/prompts.h"
#include "support/qtapp.h"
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

// A file the engine opens but cannot read stops the start as a missing one
// does, with its reason in Portuguese and the engine's words after it.
const std::string kDanificado =
    "O arquivo do banco de dados está danificado ou incompleto e não pôde ser lido. Restaure a última cópia de "
    "segurança do banco de dados e chame o suporte.";

void corta(const std::string& arquivo, double fracao) {
    const auto tamanho = fs::file_size(arquivo);
    fs::resize_file(arquivo, uintmax_t(double(tamanho) * fracao) / 8192 * 8192);
}

struct CasoIlegivel {
    const char* nome;
    std::function<bool(testsupport::Instalacao&)> prepara;  // false: this machine cannot
    std::string motivo;      // what follows "Motivo: "
    const char* doMotor;     // words of the engine's text, shown after it
};

void PrintTo(const CasoIlegivel& c, std::ostream* os) { *os << c.nome; }

const CasoIlegivel kIlegiveis[] = {
    {"ArquivoVazio",
     [](testsupport::Instalacao& i) {
         testsupport::writeFile(i.bancoExercicio(), "");
         return true;
     },
     kDanificado, "File size is less than expected"},
    {"ArquivoDeTexto",
     [](testsupport::Instalacao& i) {
         testsupport::writeFile(i.bancoExercicio(), "isto não é um banco de dados\r\n");
         return true;
     },
     kDanificado, "File size is less than expected"},
    {"MetadeDoTamanho",
     [](testsupport::Instalacao& i) {
         corta(i.bancoExercicio(), 0.5);
         return true;
     },
     kDanificado, "File size is less than expected"},
    {"Desligado",
     [](testsupport::Instalacao& i) {
         // The engine's own tool, as the database's keeper shuts it down.
         const std::string cmd = "gfix -user SYSDBA -shut full -force 0 '" + i.bancoExercicio() + "' >/dev/null 2>&1";
         return std::system(cmd.c_str()) == 0;
     },
     "O banco de dados está desligado para manutenção (shutdown). Aguarde o fim da manutenção, ou peça ao responsável "
     "pelo banco de dados que o religue, e abra o sistema de novo.",
     "shutdown"},
};

struct BaseIlegivel : ::testing::TestWithParam<CasoIlegivel> {
    testsupport::ScriptedPrompts prompts;
    testsupport::Instalacao inst;
};

TEST_P(BaseIlegivel, StopsTheStartWithItsReasonInPortuguese) {
    const CasoIlegivel& c = GetParam();
    inst.cliente();
    inst.db().detach();
    if (!c.prepara(inst)) GTEST_SKIP() << "this machine cannot prepare the case";
    EXPECT_THROW(inst.dm().QrCliente.open(), plat::ProgramTerminated);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.last().caption, "Erro na Base de Dados");
    const std::string inicio = kAusente + "\rMotivo: " + c.motivo + "\r(";
    EXPECT_EQ(prompts.last().text.substr(0, inicio.size()), inicio) << prompts.last().text;
    EXPECT_NE(prompts.last().text.find(c.doMotor), std::string::npos) << prompts.last().text;
}

INSTANTIATE_TEST_SUITE_P(Casos, BaseIlegivel, ::testing::ValuesIn(kIlegiveis),
                         [](const ::testing::TestParamInfo<CasoIlegivel>& i) { return std::string(i.param.nome); });

// Half a database whose last half holds rows: the engine opens it and reads
// the start's rows, and would fail only at the first statement that reaches
// the missing pages. The start tells it before any window.
TEST(BaseIncompleta, HalfADatabaseThatOpensStopsTheStart) {
    testsupport::ScriptedPrompts prompts;
    testsupport::Instalacao inst;
    inst.cliente();
    inst.db().execute("CREATE TABLE LASTRO (ID INTEGER, T VARCHAR(200))");
    inst.db().execute(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 60000) DO BEGIN INSERT INTO LASTRO VALUES (:I, "
        "UUID_TO_CHAR(GEN_UUID()) || UUID_TO_CHAR(GEN_UUID()) || UUID_TO_CHAR(GEN_UUID())); I = I + 1; END END");
    inst.db().detach();
    corta(inst.bancoExercicio(), 0.5);
    // The engine still opens it.
    ASSERT_TRUE(plat::Database::canAttach(testsupport::paramsFor(inst.bancoExercicio())));

    EXPECT_THROW(inst.dm().QrCliente.open(), plat::ProgramTerminated);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.last().caption, "Erro na Base de Dados");
    const std::string banco = testsupport::paramsFor(inst.bancoExercicio()).database;
    const std::string inicio = kAusente + "\rMotivo: o arquivo " + banco + " está incompleto (tem " +
                               std::to_string(fs::file_size(inst.bancoExercicio())) + " bytes e o banco de dados ocupa ";
    EXPECT_EQ(prompts.last().text.substr(0, inicio.size()), inicio) << prompts.last().text;
    EXPECT_NE(prompts.last().text.find("Restaure a última cópia de segurança"), std::string::npos);
}

// A database in two files, as old installations keep theirs: its first file
// holds 200 pages and the rest, its tables' rows among them, lie in the second.
// Whole, it starts; a second file cut short or gone stops the start, naming
// that file.
struct BaseEmDoisArquivos : ::testing::Test {
    testsupport::ScriptedPrompts prompts;
    testsupport::Instalacao inst;

    void SetUp() override {
        inst.cliente();
        if (!inst.exercicioEmDoisArquivos(200)) GTEST_SKIP() << "this machine cannot spread a database over two files";
        ASSERT_LE(fs::file_size(inst.bancoExercicio()), 201u * 8192u);
        ASSERT_GT(fs::file_size(inst.continuacaoExercicio()), 100u * 8192u);
        inst.db().detach();
    }
    std::string banco() const { return testsupport::paramsFor(inst.bancoExercicio()).database; }
};

TEST_F(BaseEmDoisArquivos, WholeItStarts) {
    inst.dm().QrCliente.open();
    EXPECT_TRUE(prompts.shown.empty()) << prompts.last().text;
    EXPECT_EQ(inst.dm().QrCliente.fieldByName("CLNT1").asString(), "PREFEITURA MUNICIPAL DE TESTE");
}

TEST_F(BaseEmDoisArquivos, TheSecondCutShortStopsTheStartNamingIt) {
    const uintmax_t inteiro = fs::file_size(inst.continuacaoExercicio());
    corta(inst.continuacaoExercicio(), 0.5);
    const uintmax_t tem = fs::file_size(inst.continuacaoExercicio());

    EXPECT_THROW(inst.dm().QrCliente.open(), plat::ProgramTerminated);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.last().caption, "Erro na Base de Dados");
    const std::string inicio = kAusente + "\rMotivo: o arquivo " + inst.continuacaoExercicio() +
                               ", continuação do banco de dados " + banco() + ", está incompleto (tem " +
                               std::to_string(tem) + " bytes e o banco de dados ocupa ";
    const std::string fim = " nele). Restaure a última cópia de segurança do banco de dados e chame o suporte.";
    const std::string& texto = prompts.last().text;
    ASSERT_EQ(texto.substr(0, inicio.size()), inicio) << texto;
    ASSERT_GT(texto.size(), inicio.size() + fim.size());
    EXPECT_EQ(texto.substr(texto.size() - fim.size()), fim) << texto;
    // What the second file should hold: more than is left, no more than it had.
    const uintmax_t ocupa = std::stoull(texto.substr(inicio.size(), texto.size() - fim.size() - inicio.size()));
    EXPECT_GT(ocupa, tem);
    EXPECT_LE(ocupa, inteiro);
}

TEST_F(BaseEmDoisArquivos, TheSecondGoneStopsTheStartNamingIt) {
    fs::remove(inst.continuacaoExercicio());
    EXPECT_THROW(inst.dm().QrCliente.open(), plat::ProgramTerminated);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.last().caption, "Erro na Base de Dados");
    EXPECT_EQ(prompts.last().text, kAusente + "\rMotivo: o arquivo " + inst.continuacaoExercicio() +
                                       ", continuação do banco de dados " + banco() +
                                       ", não existe. Restaure a última cópia de segurança do banco de dados e "
                                       "chame o suporte.");
}

// A page of the parameter row wiped: the database opens, the start's first
// read fails. The program ends there; no main window is left empty.
TEST(BaseIncompleta, AnUnreadablePageOfTheStartEndsTheProgram) {
    testsupport::qtApp();
    testsupport::ScriptedPrompts prompts;
    testsupport::Instalacao inst;
    inst.cliente();
    inst.db().detach();
    std::string bytes = testsupport::readFile(inst.bancoExercicio());
    const size_t onde = bytes.find("PREFEITURA MUNICIPAL DE TESTE");
    ASSERT_NE(onde, std::string::npos);
    const size_t pagina = onde / 8192 * 8192;
    bytes.replace(pagina, 8192, std::string(8192, '\0'));
    testsupport::writeFile(inst.bancoExercicio(), bytes);

    inst.dm();
    TFrmPrincipalRezere w;
    EXPECT_THROW(w.FormCreate({"rezere", "ZORV", "JOAO"}), plat::ProgramTerminated);
    EXPECT_FALSE(w.isVisible());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.last().caption, "Erro na Base de Dados");
    const std::string inicio =
        "Não foi possível ler a Base de Dados do sistema !!! O Sistema será finalizado.\rMotivo: " + kDanificado + "\r(";
    EXPECT_EQ(prompts.last().text.substr(0, inicio.size()), inicio) << prompts.last().text;
    EXPECT_NE(prompts.last().text.find("wrong page type"), std::string::npos) << prompts.last().text;
}

}  // namespace
