/*
 * Checks how the configuration module turns a location code into a folder, in server and local
 * modes, reading ZORV.INI from the program folder on every call. It also covers database tests,
 * environment variables, drive letters and integer parsing. Each fixture gives the program its own
 * temporary folder. It points drives C: and Z: at two more temporary folders through
 * REZERE_DRIVE_C and REZERE_DRIVE_Z, so Windows paths in the configuration land inside the test.
 * The table-driven test rewrites the configuration before each row, calls RETORNA_DIRETORIO, and
 * checks the returned text, the error message, or a folder that must now exist on the mapped disk.
 */
#include "app/configuracao.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>

#include "platform/paths.h"
#include "support/testdb.h"

using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;
namespace fs = std::filesystem;

namespace {

// Sets an environment variable for the life of the object. On destruction it puts back the value
// the variable had before, or unsets it again if it had none.
struct EnvVar {
    std::string name;
    // Empty when the variable was unset at construction, so the destructor unsets it rather than
    // leaving an empty value.
    std::optional<std::string> old;
    EnvVar(std::string n, const std::optional<std::string>& value) : name(std::move(n)) {
        if (const char* v = std::getenv(name.c_str())) old = v;
        set(value);
    }
    // An empty optional unsets the variable; a value overwrites any existing one, because setenv
    // gets 1 as its last argument.
    void set(const std::optional<std::string>& value) {
        if (value) ::setenv(name.c_str(), value->c_str(), 1);
        else ::unsetenv(name.c_str());
    }
    ~EnvVar() { set(old); }
};

// A program folder of its own with a configuration file in it; drives C: and
// Z: of the configuration map to folders of the test.
struct ConfiguracaoTest : ::testing::Test {
    // Declared before the EnvVar members because those read discoC and discoZ when constructed.
    // Members are built in declaration order and destroyed in reverse, so the variables are
    // restored before the folders go.
    TempDir programa, discoC, discoZ;
    // APPDATA starts unset, so no per-user copy of the configuration is used unless a test sets
    // it.
    EnvVar appData{"APPDATA", std::nullopt};
    EnvVar driveC{"REZERE_DRIVE_C", discoC.str()};
    EnvVar driveZ{"REZERE_DRIVE_Z", discoZ.str()};

    // The program folder is pointed at the temporary one for the fixture's life and reset to empty
    // when it ends.
    ConfiguracaoTest() { DEFINE_DIRETORIO_PROGRAMA(programa.str()); }
    ~ConfiguracaoTest() override { DEFINE_DIRETORIO_PROGRAMA(""); }

    // Prepends the [ZORV] section header with CRLF; each key passed in must carry its own CRLF.
    void ini(const std::string& keys) { writeFile(programa / "ZORV.INI", "[ZORV]\r\n" + keys); }
};

// Configuration contents by name, for kRows to refer to. In 'servidor linux' the TABDEF folder key
// holds only blanks. 'sem ini' is empty because that row removes the file instead of writing it.
const std::map<std::string, std::string> kConfigs = {
    {"servidor windows",
     "Ano=2013\r\nServidor=srv\r\nCaminho_Base_Dados=C:\\zorv_8\\DADOS\\\r\n"
     "Diretorio_Servidor=Z:\\Zorv_8\\DADOS\\\r\n"},
    {"servidor linux",
     "ano=2013\r\nservidor=srv\r\nSO_Servidor=LINUX\r\nCaminho_Base_Dados=/dados/zorv_8/\r\n"
     "Diretorio_Servidor=Z:\\ZORV_8\\\r\nServidorTABDEF=srvtab\r\nCaminho_Base_Dados_TABDEF=/opt/tab\r\n"
     "Diretorio_Servidor_TABDEF=    \r\n"},
    {"servidor tabdef",
     "Ano=2013\r\nServidor=srv\r\nSO_Servidor=linux\r\nCaminho_Base_Dados=C:\\zorv_8\\DADOS\\\r\n"
     "Diretorio_Servidor=Z:\\Zorv_8\\DADOS\\\r\nCaminho_Base_Dados_TABDEF=D:\\TAB\\\r\n"
     "Diretorio_Servidor_TABDEF=Y:\\outro\\zorv_8x\\\r\n"},
    {"local", "Ano=2013\r\nCaminho_Base_Dados=C:\\zorv_8\\DADOS\\\r\n"},
    {"local sem zorv_8", "Ano=2013\r\nCaminho_Base_Dados=C:\\dados\r\n"},
    {"ano invalido", "Ano=abc\r\nCaminho_Base_Dados=C:\\zorv_8\\\r\n"},
    {"ano invalido servidor", "Ano=20x3\r\nServidor=srv\r\nCaminho_Base_Dados=/d/\r\nDiretorio_Servidor=Z:\\\r\n"},
    {"sem ini", ""},
};

struct Row {
    const char* config;
    const char* code;
    const char* expected;       // folder returned, or the error text
    // When true, expected holds the invalid_argument message rather than a folder.
    bool error = false;
    // Written as a drive letter, a slash, then a path on that mapped disk. It is spelled like the
    // folders the test prepares, not like the configuration.
    const char* created = nullptr;  // local folder that must exist afterwards
};

// A count before or after A steps back that many years from Ano. With Ano=2013, DA3 gives ARQ2010,
// DA alone ARQ2012, DA0 ARQ2013, da-1 ARQ2014, and B2A and BA2 both give ARQ2011. A count that is
// not a number raises the integer error naming it, as BAX names 'X'. In 'local sem zorv_8' no
// separator is added, hence C:\dadosARQ2013\.
const Row kRows[] = {
    // Server mode, Windows server.
    {"servidor windows", "D", "Z:\\Zorv_8\\DADOS\\ARQ2013\\"},
    {"servidor windows", "d", "Z:\\Zorv_8\\DADOS\\ARQ2013\\"},
    {"servidor windows", "B", "srv:C:\\zorv_8\\DADOS\\ARQ2013\\"},
    {"servidor windows", "DA", "Z:\\Zorv_8\\DADOS\\ARQ2012\\"},
    {"servidor windows", "DA3", "Z:\\Zorv_8\\DADOS\\ARQ2010\\"},
    {"servidor windows", "DA0", "Z:\\Zorv_8\\DADOS\\ARQ2013\\"},
    {"servidor windows", "BA", "srv:C:\\zorv_8\\DADOS\\ARQ2012\\"},
    {"servidor windows", "ba3", "srv:C:\\zorv_8\\DADOS\\ARQ2010\\"},
    {"servidor windows", "B2A", "srv:C:\\zorv_8\\DADOS\\ARQ2011\\"},
    {"servidor windows", "B3A", "srv:C:\\zorv_8\\DADOS\\ARQ2010\\"},
    {"servidor windows", "B4A", "srv:C:\\zorv_8\\DADOS\\ARQ2009\\"},
    {"servidor windows", "TD", "Z:\\ZORV_8\\TABDEF\\"},
    {"servidor windows", "TB", "srv:C:\\ZORV_8\\TABDEF\\"},
    {"servidor windows", "BK", "C:\\zorv_8\\DADOS\\ARQ2013\\"},
    {"servidor windows", "BKA", "C:\\zorv_8\\DADOS\\ARQ2012\\"},
    {"servidor windows", "BKT", "C:\\zorv_8\\DADOS\\ARQ2013\\TEMP\\"},
    {"servidor windows", "AP", "Z:\\Zorv_8\\DADOS\\"},
    {"servidor windows", "EXE", "Z:\\ZORV_8\\"},
    {"servidor windows", "BKAD", "Z:\\Zorv_8\\DADOS\\ARQ2013\\BCK\\", false, "Z/Zorv_8/DADOS/ARQ2013/BCK"},
    {"servidor windows", "BKAB", "C:\\zorv_8\\DADOS\\ARQ2013\\BCK\\", false, "Z/Zorv_8/DADOS/ARQ2013/BCK"},
    {"servidor windows", "TPD", "Z:\\Zorv_8\\DADOS\\ARQ2013\\TEMP\\", false, "Z/Zorv_8/DADOS/ARQ2013/TEMP"},
    {"servidor windows", "TPB", "C:\\zorv_8\\DADOS\\ARQ2013\\TEMP\\", false, "Z/Zorv_8/DADOS/ARQ2013/TEMP"},
    {"servidor windows", "DE", "Z:\\Zorv_8\\DADOS\\ARQ2013\\EXPORTA\\", false, "Z/Zorv_8/DADOS/ARQ2013/EXPORTA"},
    {"servidor windows", "DI", "Z:\\Zorv_8\\DADOS\\ARQ2013\\IMPORTA\\", false, "Z/Zorv_8/DADOS/ARQ2013/IMPORTA"},
    {"servidor windows", "RTM", "Z:\\Zorv_8\\DADOS\\RTM\\", false, "Z/Zorv_8/DADOS/RTM"},
    {"servidor windows", "XYZ", ""},
    {"servidor windows", "TDX", ""},
    {"servidor windows", "", ""},
    {"servidor windows", "BAX", "'X' não é um número inteiro válido", true},
    {"servidor windows", "da-1", "Z:\\Zorv_8\\DADOS\\ARQ2014\\"},
    // Server mode, Linux server: the server side uses "/", the workstation side "\".
    {"servidor linux", "B", "srv:/dados/zorv_8/ARQ2013/"},
    {"servidor linux", "D", "Z:\\ZORV_8\\ARQ2013\\"},
    {"servidor linux", "BA2", "srv:/dados/zorv_8/ARQ2011/"},
    {"servidor linux", "B3A", "srv:/dados/zorv_8/ARQ2010/"},
    {"servidor linux", "BKT", "/dados/zorv_8/ARQ2013/TEMP/"},
    {"servidor linux", "TB", "srvtab:/opt/tab/TABDEF/"},
    {"servidor linux", "TD", "Z:\\ZORV_8\\TABDEF\\"},  // blank TABDEF folder reads as Diretorio_Servidor
    // Only "LINUX" exactly selects "/"; TABDEF keys of their own.
    {"servidor tabdef", "B", "srv:C:\\zorv_8\\DADOS\\ARQ2013\\"},
    {"servidor tabdef", "TB", "srv:D:\\TAB\\TABDEF\\"},
    {"servidor tabdef", "TD", "Y:\\outro\\ZORV_8\\TABDEF\\"},
    // Local mode.
    {"local", "B", "C:\\zorv_8\\DADOS\\ARQ2013\\"},
    {"local", "D", "C:\\zorv_8\\DADOS\\ARQ2013\\"},
    {"local", "BK", "C:\\zorv_8\\DADOS\\ARQ2013\\"},
    {"local", "BA", "C:\\zorv_8\\DADOS\\ARQ2012\\"},
    {"local", "BA3", "C:\\zorv_8\\DADOS\\ARQ2010\\"},
    {"local", "DA", "C:\\zorv_8\\DADOS\\ARQ2012\\"},
    {"local", "DA2", "C:\\zorv_8\\DADOS\\ARQ2011\\"},
    {"local", "B2A", "C:\\zorv_8\\DADOS\\ARQ2011\\"},
    {"local", "B4A", "C:\\zorv_8\\DADOS\\ARQ2009\\"},
    {"local", "AP", "C:\\zorv_8\\DADOS\\"},
    {"local", "EXE", "C:\\ZORV_8\\"},
    {"local", "TD", "C:\\ZORV_8\\TABDEF\\"},
    {"local", "TB", "C:\\ZORV_8\\TABDEF\\"},
    {"local", "BKA", "C:\\ZORV_8\\TABDEF\\"},
    {"local", "BKT", "C:\\ZORV_8\\TABDEF\\"},
    {"local", "XYZ", "C:\\ZORV_8\\TABDEF\\"},
    {"local", "BKAD", "C:\\zorv_8\\DADOS\\ARQ2013\\BCK\\", false, "C/Zorv_8/Dados/ARQ2013/BCK"},
    {"local", "BKAB", "C:\\zorv_8\\DADOS\\ARQ2013\\BCK\\", false, "C/Zorv_8/Dados/ARQ2013/BCK"},
    {"local", "TPB", "C:\\zorv_8\\DADOS\\ARQ2013\\TEMP\\", false, "C/Zorv_8/Dados/ARQ2013/TEMP"},
    {"local", "tpd", "C:\\zorv_8\\DADOS\\ARQ2013\\TEMP\\", false, "C/Zorv_8/Dados/ARQ2013/TEMP"},
    {"local", "DE", "C:\\zorv_8\\DADOS\\ARQ2013\\EXPORTA\\", false, "C/Zorv_8/Dados/ARQ2013/EXPORTA"},
    {"local", "DI", "C:\\zorv_8\\DADOS\\ARQ2013\\IMPORTA\\", false, "C/Zorv_8/Dados/ARQ2013/IMPORTA"},
    {"local", "RTM", "C:\\zorv_8\\DADOS\\RTM\\", false, "C/Zorv_8/Dados/RTM"},
    {"local", "bax", "'X' não é um número inteiro válido", true},
    {"local sem zorv_8", "EXE", "C:\\dados\\"},
    {"local sem zorv_8", "TD", "C:\\dados\\TABDEF\\"},
    {"local sem zorv_8", "D", "C:\\dadosARQ2013\\"},
    // A year that is not a number fails only where it is computed with.
    {"ano invalido", "D", "C:\\zorv_8\\ARQabc\\"},
    {"ano invalido", "BA", "'abc' não é um número inteiro válido", true},
    {"ano invalido", "B2A", "'abc' não é um número inteiro válido", true},
    {"ano invalido", "TD", "C:\\ZORV_8\\TABDEF\\"},
    {"ano invalido servidor", "B", "srv:/d/ARQ20x3\\"},
    {"ano invalido servidor", "DA", "'20x3' não é um número inteiro válido", true},
    {"ano invalido servidor", "BKA", "'20x3' não é um número inteiro válido", true},
    // No configuration file: local mode, everything empty.
    {"sem ini", "D", "ARQ\\"},
    {"sem ini", "B", "ARQ\\"},
    {"sem ini", "AP", ""},
    {"sem ini", "EXE", "\\"},
    {"sem ini", "TD", "\\TABDEF\\"},
    {"sem ini", "BA", "'' não é um número inteiro válido", true},
};

// All rows share one fixture, so folders created by one row remain for the rows after it.
TEST_F(ConfiguracaoTest, EveryLocationCodeInBothModes) {
    // The data folders that exist already, spelled in another case than the
    // configuration: the folder tests and creations must still find them.
    fs::create_directories(discoZ / "Zorv_8" / "DADOS" / "ARQ2013");
    // Spelled Zorv_8/Dados here against C:\zorv_8\DADOS in the configuration, so creation must
    // reuse this spelling.
    fs::create_directories(discoC / "Zorv_8" / "Dados" / "ARQ2013");
    for (const Row& r : kRows) {
        SCOPED_TRACE(std::string(r.config) + " / " + r.code);
        // The file is rewritten or removed before every row, since the resolver rereads it on each
        // call.
        if (std::string(r.config) == "sem ini") fs::remove(programa / "ZORV.INI");
        else ini(kConfigs.at(r.config));
        // Only invalid_argument is caught here; any other exception type escapes the loop and
        // fails the whole test.
        if (r.error) {
            try {
                RETORNA_DIRETORIO(r.code);
                ADD_FAILURE() << "no error";
            } catch (const std::invalid_argument& e) {
                EXPECT_EQ(std::string(e.what()), r.expected);
            }
            continue;
        }
        EXPECT_EQ(RETORNA_DIRETORIO(r.code), r.expected);
        if (r.created) {
            // The first character of created picks the mapped disk, and everything from the third
            // character on is the relative path. For example, 'C/Zorv_8/Dados/RTM' becomes
            // discoC/Zorv_8/Dados/RTM.
            fs::path p = std::string(r.created).substr(0, 1) == "Z" ? discoZ.path() : discoC.path();
            p /= std::string(r.created).substr(2);
            EXPECT_TRUE(fs::is_directory(p)) << p;
        }
    }
    // Nothing was created in another spelling beside the existing folders.
    EXPECT_FALSE(fs::exists(discoC / "zorv_8"));
    // On a case-sensitive file system zorv_8 and Zorv_8 are different names. These checks show the
    // existing spelling was reused and that year-shifted codes such as BKA (ARQ2012) created no
    // folder.
    EXPECT_FALSE(fs::exists(discoZ / "Zorv_8" / "DADOS" / "ARQ2012"));
}

// A fresh fixture has nothing on discoC, so C:\zorv_8\DADOS\ARQ2013 is absent. Creation makes only
// the last folder, so BKAD throws runtime_error with the folder in its message.
TEST_F(ConfiguracaoTest, FolderCreationIsOneLevelAndFailsWithItsMessage) {
    ini(kConfigs.at("local"));
    // ARQ2013 is missing: its BCK folder cannot be made, and ARQ2013 is not made either.
    try {
        RETORNA_DIRETORIO("BKAD");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Não é possível criar o diretório: C:\\zorv_8\\DADOS\\ARQ2013\\BCK\\");
    }
    EXPECT_FALSE(fs::exists(discoC / "zorv_8"));

    // A file in the way is as much a failure.
    fs::create_directories(discoC / "zorv_8" / "DADOS" / "ARQ2013");
    // An empty file named TEMP occupies the path TPD wants, so that creation fails although its
    // parent exists. BKAD in the same parent still succeeds afterwards.
    writeFile(discoC / "zorv_8" / "DADOS" / "ARQ2013" / "TEMP", "");
    EXPECT_THROW(RETORNA_DIRETORIO("TPD"), std::runtime_error);
    EXPECT_EQ(RETORNA_DIRETORIO("BKAD"), "C:\\zorv_8\\DADOS\\ARQ2013\\BCK\\");
    EXPECT_TRUE(fs::is_directory(discoC / "zorv_8" / "DADOS" / "ARQ2013" / "BCK"));
}

// The second configuration names a server but no SO_Servidor. The server-side path keeps its '/'
// as written, while ARQ2014 is appended with '\'.
TEST_F(ConfiguracaoTest, EveryCallRereadsTheFile) {
    ini("Ano=2013\r\nCaminho_Base_Dados=C:\\A\\\r\n");
    EXPECT_EQ(RETORNA_DIRETORIO("D"), "C:\\A\\ARQ2013\\");
    ini("Ano=2014\r\nServidor=srv\r\nCaminho_Base_Dados=/b/\r\n");
    EXPECT_EQ(RETORNA_DIRETORIO("B"), "srv:/b/ARQ2014\\");
}

TEST_F(ConfiguracaoTest, TerminalServicesUsesAPerUserCopy) {
    TempDir usuario;
    // TERMINAL_SERVICES is trimmed before comparing, so ' S ' counts as S.
    ini("TERMINAL_SERVICES= S \r\nAno=2013\r\nCaminho_Base_Dados=C:\\A\\\r\n");
    const std::string copia = usuario.str() + "/Quorvane/ZORV_8/";

    // Without APPDATA there is no per-user folder: the program's copy serves.
    EXPECT_EQ(DIRETORIO_INI("ZORV.INI", false), DIRETORIO_PROGRAMA());
    EXPECT_FALSE(fs::exists(usuario / "Quorvane"));

    // With APPDATA set, DIRETORIO_INI copies the program's ZORV.INI into APPDATA/Quorvane/ZORV_8/
    // and returns that folder, trailing slash included.
    appData.set(usuario.str());
    EXPECT_EQ(DIRETORIO_INI("ZORV.INI", false), copia);
    EXPECT_EQ(readFile(copia + "ZORV.INI"), readFile(programa / "ZORV.INI"));
    EXPECT_EQ(RETORNA_DIRETORIO("D"), "C:\\A\\ARQ2013\\");

    // From now on the copy is what the resolver reads.
    ini("TERMINAL_SERVICES=S\r\nAno=2099\r\nCaminho_Base_Dados=C:\\B\\\r\n");
    // The program's file now says 2099, yet the answer stays ARQ2013 because the existing copy is
    // what is read and it is not refreshed.
    EXPECT_EQ(RETORNA_DIRETORIO("D"), "C:\\A\\ARQ2013\\");
    writeFile(copia + "ZORV.INI", "[ZORV]\r\nAno=2020\r\nCaminho_Base_Dados=C:\\U\\\r\n");
    EXPECT_EQ(RETORNA_DIRETORIO("D"), "C:\\U\\ARQ2020\\");
    // ARQUIVO_CONFIGURACAO_PROGRAMA still names the file beside the program, spelled Zorv.ini,
    // even while the resolver reads the copy.
    EXPECT_EQ(ARQUIVO_CONFIGURACAO_PROGRAMA(), DIRETORIO_PROGRAMA() + "Zorv.ini");

    // Force with a copy in place: the copy does not overwrite, so the program's folder.
    EXPECT_EQ(DIRETORIO_INI("ZORV.INI", true), DIRETORIO_PROGRAMA());
    // Nor when the copy in place is spelled in another case: it is the same file.
    fs::rename(copia + "ZORV.INI", copia + "zorv.ini");
    // After the rename, the lower-case zorv.ini still counts as the copy. No ZORV.INI is written
    // beside it, and the resolver keeps reading the renamed file.
    EXPECT_EQ(DIRETORIO_INI("ZORV.INI", true), DIRETORIO_PROGRAMA());
    EXPECT_FALSE(fs::exists(copia + "ZORV.INI"));
    EXPECT_EQ(RETORNA_DIRETORIO("D"), "C:\\U\\ARQ2020\\");

    // TERMINAL_SERVICES is read beside the program, exactly "S" after trimming.
    for (const char* valor : {"s", "N", "SIM", ""}) {
        // Lower-case s, N, SIM and an empty value all keep the program folder; only S after
        // trimming selects the per-user copy.
        ini(std::string("TERMINAL_SERVICES=") + valor + "\r\n");
        EXPECT_EQ(DIRETORIO_INI("ZORV.INI", false), DIRETORIO_PROGRAMA()) << valor;
    }

    // A Windows-style APPDATA value builds the folder with "\".
    ini("TERMINAL_SERVICES=S\r\n");
    // The C: of this APPDATA value maps to discoC through REZERE_DRIVE_C, which is why the copy is
    // checked for under discoC.
    appData.set("C:\\Users\\x\\AppData");
    EXPECT_EQ(DIRETORIO_INI("ZORV.INI", false), "C:\\Users\\x\\AppData\\Quorvane\\ZORV_8\\");
    EXPECT_TRUE(fs::exists(discoC / "Users" / "x" / "AppData" / "Quorvane" / "ZORV_8" / "ZORV.INI"));
}

TEST_F(ConfiguracaoTest, VariavelAmbiente) {
    EnvVar v("REZERE_TESTE_VAR", std::string("valor"));
    EXPECT_EQ(VARIAVEL_AMBIENTE("REZERE_TESTE_VAR"), "valor");
    v.set(std::nullopt);
    // An unset variable reads as an empty string, not as an error.
    EXPECT_EQ(VARIAVEL_AMBIENTE("REZERE_TESTE_VAR"), "");
}

TEST_F(ConfiguracaoTest, DriveLettersMapToTheirVariablesOrTheRoot) {
    EnvVar d("REZERE_DRIVE_D", std::nullopt);
    // C is mapped by the fixture. D has no variable, since it was unset above, and falls back to
    // the root.
    EXPECT_EQ(RAIZ_UNIDADE('C'), discoC.str());
    EXPECT_EQ(RAIZ_UNIDADE('D'), "/");
    // The drive letter matches without case, and backslashes become '/' in the local path.
    EXPECT_EQ(plat::localPath("c:\\ZORV_8\\x.ini"), discoC.str() + "/ZORV_8/x.ini");
    EXPECT_EQ(plat::localPath("D:\\ZORV_8\\"), "/ZORV_8/");
}

TEST_F(ConfiguracaoTest, TestaBancoOpensTheDatabaseOfTheRewrittenCode) {
    ini("Ano=2013\r\nCaminho_Base_Dados=C:\\Zorv_8\\Dados\\\r\nDLL=fbclient.dll\r\n");
    // The folders on disk are lower case while the configuration spells Zorv_8\Dados, so a match
    // depends on case-insensitive lookup.
    fs::create_directories(discoC / "zorv_8" / "dados" / "arq2013");
    testsupport::freshDatabaseFile(discoC / "zorv_8" / "dados" / "arq2013", testsupport::Schema::Empty,
                                   "ZORV2013.FDB");

    EXPECT_TRUE(TESTA_BANCO("ZORV2013.FDB", "D"));
    // In local mode B and D resolve to the same folder, so both find the same file.
    EXPECT_TRUE(TESTA_BANCO("ZORV2013.FDB", "B"));
    EXPECT_TRUE(TESTA_BANCO("zorv2013.fdb", "D")) << "names on disk match without case";
    // ARQ2012 and TABDEF were never created, so these give false rather than an error.
    EXPECT_FALSE(TESTA_BANCO("ZORV2012.FDB", "DA"));
    EXPECT_FALSE(TESTA_BANCO("TCE_PCASP.FDB", "TD"));

    // Not a database: false, nothing thrown.
    writeFile(discoC / "zorv_8" / "dados" / "arq2013" / "LIXO.FDB", "not a database");
    EXPECT_FALSE(TESTA_BANCO("LIXO.FDB", "D"));

    // A server nobody answers on is only false.
    ini("Ano=2013\r\nServidor=127.0.0.1\r\nCaminho_Base_Dados=/nao/existe/\r\n");
    EXPECT_FALSE(TESTA_BANCO("ZORV2013.FDB", "D"));

    // A year that is not a number reaches the caller.
    ini("Ano=abc\r\nCaminho_Base_Dados=C:\\Zorv_8\\Dados\\\r\n");
    // The invalid year is the exception that propagates. The integer error from computing the year
    // offset is not turned into false.
    EXPECT_THROW(TESTA_BANCO("ZORV2012.FDB", "DA"), std::invalid_argument);
}

// An empty server key followed by stray CRs is still local mode: the start
// finds the local database.
TEST_F(ConfiguracaoTest, StrayCarriageReturnsKeepLocalSettingsLocal) {
    // Each line ends in CR CR LF. Reading Servidor as empty shows the extra CR is dropped, so B
    // resolves in local form with no server prefix.
    writeFile(programa / "ZORV.INI",
              "[ZORV]\r\r\nAno=2013\r\r\nServidor=\r\r\nCaminho_Base_Dados=C:\\Zorv_8\\Dados\\\r\r\n"
              "DLL=\r\r\n");
    fs::create_directories(discoC / "zorv_8" / "dados" / "arq2013");
    testsupport::freshDatabaseFile(discoC / "zorv_8" / "dados" / "arq2013", testsupport::Schema::Empty,
                                   "ZORV2013.FDB");
    EXPECT_EQ(LE_CONFIGURACAO("Servidor"), "");
    EXPECT_EQ(RETORNA_DIRETORIO("B"), "C:\\Zorv_8\\Dados\\ARQ2013\\");
    EXPECT_TRUE(TESTA_BANCO("ZORV2013.FDB", "D"));
}

TEST(StrToIntTest, PlatformRules) {
    // Leading blanks, a sign, and a $ or 0x hexadecimal prefix are accepted. Trailing blanks, an
    // empty string, a lone sign and values beyond 32-bit int are rejected. The lowest value is
    // written as -2147483647 - 1 because 2147483648 alone does not fit in int.
    struct Case { const char* in; std::optional<int> out; } cases[] = {
        {"2013", 2013}, {"  2013", 2013}, {"-1", -1}, {"+7", 7}, {"$1F", 31}, {"0x10", 16},
        {"2013 ", std::nullopt}, {"", std::nullopt}, {"20x3", std::nullopt}, {"-", std::nullopt},
        {"2147483647", 2147483647}, {"2147483648", std::nullopt}, {"-2147483648", -2147483647 - 1},
    };
    for (const Case& c : cases) {
        if (c.out) {
            EXPECT_EQ(STR_TO_INT(c.in), *c.out) << c.in;
        } else {
            try {
                STR_TO_INT(c.in);
                ADD_FAILURE() << c.in;
            } catch (const std::invalid_argument& e) {
                // The message quotes the input exactly, so an empty input gives two adjacent
                // quotes.
                EXPECT_EQ(std::string(e.what()), std::string("'") + c.in + "' não é um número inteiro válido");
            }
        }
    }
}

}  // namespace
