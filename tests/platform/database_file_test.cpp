// The start-up length check reads a database's files without the engine: a
// database in one file or in a chain of them, whole, cut short or with a
// later file gone.

#include "platform/database_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "platform/database.h"
#include "support/testdb.h"

namespace {

namespace fs = std::filesystem;

struct Banco {
    testsupport::TempDir dir;
    std::string primeiro = (dir / "BANCO.FDB").string();
    std::string segundo = (dir / "BANCO.FD2").string();
    uint64_t pagina = 0;
};

// A database of `linhas` rows of some 200 bytes. With `segundoDepois` the
// database continues in a second file from that many pages after those it
// holds when created, as ALTER DATABASE ADD FILE makes one.
void faz(Banco& b, int linhas, std::optional<int> segundoDepois) {
    plat::Database db = plat::Database::create(testsupport::paramsFor(b.primeiro));
    db.execute("CREATE TABLE LASTRO (ID INTEGER, T VARCHAR(200))");
    b.pagina = uint64_t(db.scalar("SELECT MON$PAGE_SIZE FROM MON$DATABASE").asInt());
    if (segundoDepois) {
        const int64_t paginas = db.scalar("SELECT MON$PAGES FROM MON$DATABASE").asInt();
        db.execute("ALTER DATABASE ADD FILE '" + b.segundo + "' STARTING AT PAGE " +
                   std::to_string(paginas + 1 + *segundoDepois));
    }
    db.execute(
        "EXECUTE BLOCK (N INTEGER = ?) AS DECLARE I INTEGER = 0; BEGIN WHILE (I < N) DO BEGIN "
        "INSERT INTO LASTRO VALUES (:I, UUID_TO_CHAR(GEN_UUID()) || UUID_TO_CHAR(GEN_UUID()) || "
        "UUID_TO_CHAR(GEN_UUID()) || UUID_TO_CHAR(GEN_UUID()) || UUID_TO_CHAR(GEN_UUID())); I = I + 1; END END",
        {linhas});
    db.detach();
}

enum class Curto { Nenhum, Primeiro, Segundo };

struct Caso {
    const char* nome;
    int linhas;
    std::optional<int> segundoDepois;  // none: a database in one file
    std::function<void(Banco&)> estraga;
    Curto curto;         // the file reported short
    bool existe = true;  // ... and whether it is there
};

void PrintTo(const Caso& c, std::ostream* os) { *os << c.nome; }

void corta(const std::string& arquivo, uint64_t bytes) { fs::resize_file(arquivo, bytes); }
void metade(const std::string& arquivo, uint64_t pagina) {
    corta(arquivo, fs::file_size(arquivo) / 2 / pagina * pagina);
}

const Caso kCasos[] = {
    {"UmArquivoInteiro", 20000, std::nullopt, [](Banco&) {}, Curto::Nenhum},
    {"UmArquivoCortado", 20000, std::nullopt, [](Banco& b) { metade(b.primeiro, b.pagina); }, Curto::Primeiro},
    {"DoisArquivosInteiros", 20000, 0, [](Banco&) {}, Curto::Nenhum},
    // The second file holds only its header: the database never reached it.
    {"DoisArquivosComOSegundoAindaVazio", 10, 1000, [](Banco&) {}, Curto::Nenhum},
    {"DoisArquivosComOPrimeiroCortado", 20000, 200, [](Banco& b) { metade(b.primeiro, b.pagina); }, Curto::Primeiro},
    {"SegundoCortado", 20000, 0, [](Banco& b) { corta(b.segundo, 2 * b.pagina); }, Curto::Segundo},
    {"SegundoSemCabecalho", 20000, 0, [](Banco& b) { corta(b.segundo, 0); }, Curto::Segundo},
    {"SegundoVazioECortado", 10, 1000, [](Banco& b) { corta(b.segundo, 0); }, Curto::Segundo},
    {"SegundoAusente", 20000, 0, [](Banco& b) { fs::remove(b.segundo); }, Curto::Segundo, false},
    // A later file named otherwise than by its whole path: where the engine
    // looks for it is not known, so nothing is said, gone as the file is.
    {"SegundoDeNomeRelativo", 20000, 0,
     [](Banco& b) {
         std::string bytes = testsupport::readFile(b.primeiro);
         const size_t onde = bytes.find(b.segundo);
         ASSERT_LT(onde, b.pagina);
         bytes[onde] = 'x';
         testsupport::writeFile(b.primeiro, bytes);
         fs::remove(b.segundo);
     },
     Curto::Nenhum},
};

struct ArquivosDoBanco : ::testing::TestWithParam<Caso> {};

TEST_P(ArquivosDoBanco, NamesTheFirstFileThatHoldsLessThanTheDatabaseInIt) {
    const Caso& c = GetParam();
    Banco b;
    faz(b, c.linhas, c.segundoDepois);
    if (c.segundoDepois) {
        ASSERT_TRUE(fs::exists(b.segundo));
        // Data past the first file lies in the second, after its header.
        if (c.linhas > 1000) ASSERT_GT(fs::file_size(b.segundo), 10 * b.pagina);
    }
    const std::string curto = c.curto == Curto::Primeiro ? b.primeiro : b.segundo;
    const uint64_t inteiro = c.curto == Curto::Nenhum ? 0 : fs::file_size(curto);
    // The engine reads the whole database before the damage.
    ASSERT_EQ(plat::missingDatabaseBytes(b.primeiro).has_value(), false);
    c.estraga(b);

    const std::optional<plat::ShortDatabaseFile> falta = plat::missingDatabaseBytes(b.primeiro);
    if (c.curto == Curto::Nenhum) {
        EXPECT_FALSE(falta) << falta->file;
        return;
    }
    ASSERT_TRUE(falta);
    EXPECT_EQ(falta->file, curto);
    EXPECT_EQ(falta->continuation, c.curto == Curto::Segundo);
    EXPECT_EQ(falta->exists, c.existe);
    EXPECT_EQ(falta->bytes, c.existe ? fs::file_size(curto) : 0u);
    EXPECT_GT(falta->needed, falta->bytes);
    EXPECT_LE(falta->needed, inteiro);
    EXPECT_EQ(falta->needed % b.pagina, 0u);
}

INSTANTIATE_TEST_SUITE_P(Casos, ArquivosDoBanco, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<Caso>& i) { return std::string(i.param.nome); });

}  // namespace
