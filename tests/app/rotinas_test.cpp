/*
 * Tests the shared routines: the text helpers that change case, accents, separators and padding,
 * the SQL filter builders whose literals double apostrophes, money formatting and rounding on
 * exact decimal amounts, and the date, folder and external-tool helpers. The database cases each
 * run on a fresh empty database with their own table. The launcher fixture swaps in stub
 * program-folder and window-finder hooks and clears them in TearDown. Message boxes and launches
 * are recorded instead of shown, so the tests can check them.
 */
#include "app/rotinas.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "app/configuracao.h"
#include "platform/database.h"
#include "support/scripted_prompts.h"
#include "support/testdb.h"

using plat::Money;

namespace {

// Only ASCII a to z are raised; accented letters, ordinal signs and ü pass through unchanged.
TEST(Rotinas, MaiusculasChangesOnlyAtoZ) {
    EXPECT_EQ(MAIUSCULAS("ação nº 5, são joão ü"), "AçãO Nº 5, SãO JOãO ü");
}

// Values are rounded half away from zero to two places, then formatted with . for thousands and ,
// for decimals. E.g. 999.995 becomes 1.000,00, and -0.004 rounds to zero with no minus sign.
TEST(Rotinas, FormataMoedaSwapsSeparators) {
    struct Caso { const char* valor; const char* texto; };
    const Caso casos[] = {
        {"1234.5", "1.234,50"},   {"-0.5", "-0,50"},       {"0", "0,00"},
        {"100", "100,00"},        {"999.995", "1.000,00"}, {"0.005", "0,01"},
        {"-0.004", "0,00"},       {"1234567.891", "1.234.567,89"},
        {"-123456789012.3456", "-123.456.789.012,35"},
    };
    for (const Caso& c : casos) EXPECT_EQ(FORMATA_MOEDA(Money::parse(c.valor)), c.texto) << c.valor;
}

// Each space becomes one underscore, leading, trailing and doubled spaces included.
TEST(Rotinas, TrocaEspacos) {
    EXPECT_EQ(TROCA_ESPACOS(" São  Paulo "), "_São__Paulo_");
}

// Only checked items enter the OR list, each written as two spaces, the field, = and the quoted
// value. An empty value becomes IS NULL. No checked item, or no item at all, gives an empty
// filter, not ().
TEST(Rotinas, FiltroChecklist) {
    struct Caso { std::vector<ItemChecklist> itens; const char* filtro; };
    const Caso casos[] = {
        {{{"A", false}, {"B", false}}, ""},
        {{}, ""},
        {{{"A", true}}, "(  TIPO = 'A')"},
        {{{"A", true}, {"B", false}, {"C", true}}, "(  TIPO = 'A' or   TIPO = 'C')"},
        {{{"", true}, {"X", true}}, "(  TIPO IS NULL or   TIPO = 'X')"},
        // The user's apostrophe stays inside the literal.
        {{{"D'OESTE", true}}, "(  TIPO = 'D''OESTE')"},
    };
    for (const Caso& c : casos) EXPECT_EQ(FILTRO_CHECKLIST(c.itens, "TIPO"), c.filtro);
}

// Empty text counts as numeric. Only ASCII digits pass, so signs, decimal points, spaces and
// non-ASCII digits fail.
TEST(Rotinas, ENumerico) {
    struct Caso { const char* texto; bool numerico; };
    const Caso casos[] = {{"", true}, {"0123456789", true}, {"12a", false}, {" 1", false},
                          {"-1", false}, {"1.5", false}, {"١", false}};
    for (const Caso& c : casos) EXPECT_EQ(E_NUMERICO(c.texto), c.numerico) << c.texto;
}

// Parts split on ; are raised to upper case (ASCII only) and joined with AND. The first part
// matches as a prefix, the others anywhere. Apostrophes are doubled, so a typed quote stays inside
// the literal.
TEST(Rotinas, FiltroLike) {
    struct Caso { const char* texto; const char* filtro; };
    const Caso casos[] = {
        {"joao;silva", " (Upper(NOME) like 'JOAO%') AND  (Upper(NOME) like '%SILVA%')"},
        // Parts a ";" ends are trimmed, the last one is kept as typed.
        {"a; b ;c ",
         " (Upper(NOME) like 'A%') AND  (Upper(NOME) like '%B%') AND  (Upper(NOME) like '%C %')"},
        {"", " (Upper(NOME) like '%')"},
        {"são", " (Upper(NOME) like 'SãO%')"},
        {"d'oeste", " (Upper(NOME) like 'D''OESTE%')"},
        {"x' OR 1=1 --", " (Upper(NOME) like 'X'' OR 1=1 --%')"},
    };
    for (const Caso& c : casos) EXPECT_EQ(FILTRO_LIKE("NOME", c.texto), c.filtro) << c.texto;
}

// The built filter is run on a real database: the doubled apostrophe matches only D'OESTE LTDA,
// not DOESTE, so the database reads the pattern as one string.
TEST(Rotinas, FiltroLikeWithApostropheIsOneLiteralForFirebird) {
    testsupport::FreshDb fx(testsupport::Schema::Empty);
    fx.db.execute("CREATE TABLE PESSOA (NOME VARCHAR(40))");
    for (const char* nome : {"D'OESTE LTDA", "DOESTE", "OUTRO"}) fx.db.execute("INSERT INTO PESSOA VALUES (?)", {nome});
    plat::ResultSet rs = fx.db.select("SELECT NOME FROM PESSOA WHERE" + FILTRO_LIKE("NOME", "d'oeste"));
    ASSERT_EQ(rs.rows.size(), 1u);
    EXPECT_EQ(rs.rows[0][0].asString(), "D'OESTE LTDA");
}

// The LDO start year picks a column suffix from its distance to the PPA start: 0 to 3 years give 1
// to 4. E.g. LDO 2016 with PPA 2014 gives ANO3, META3, EXERC 2016 and LEI 7. Outside that range,
// or with no LDO row, the answers are empty or 0; with no PPA row, CAMPO is 0000.
TEST(Rotinas, CampoAnoLdo) {
    testsupport::FreshDb fx(testsupport::Schema::Empty);
    fx.db.execute("CREATE TABLE PPA_CADASTRO (CODLEI INTEGER, TIPO_LANC CHAR(2), MODULO VARCHAR(3), ANOINI INTEGER)");
    struct Caso {
        std::optional<int> ldo, ppa;  // ANOINI of the law rows, when there is one
        const char *campo, *meta, *exerc, *lei;
    };
    const Caso casos[] = {
        {2014, 2014, "ANO1", "META1", "2014", "7"},
        {2015, 2014, "ANO2", "META2", "2015", "7"},
        {2016, 2014, "ANO3", "META3", "2016", "7"},
        {2017, 2014, "ANO4", "META4", "2017", "7"},
        {2018, 2014, "", "", "0", "7"},
        {2013, 2014, "", "", "0", "7"},
        {std::nullopt, 2014, "", "", "0", "0"},
        {2014, std::nullopt, "0000", "", "0", "0"},
        {std::nullopt, std::nullopt, "0000", "", "0", "0"},
    };
    for (const Caso& c : casos) {
        fx.db.execute("DELETE FROM PPA_CADASTRO");
        // A row of type AL for 2000 is inserted in every case and is never the one chosen.
        fx.db.execute("INSERT INTO PPA_CADASTRO VALUES (99, 'AL', 'LDO', 2000)");
        if (c.ldo) fx.db.execute("INSERT INTO PPA_CADASTRO VALUES (7, 'NV', 'LDO', ?)", {*c.ldo});
        if (c.ppa) fx.db.execute("INSERT INTO PPA_CADASTRO VALUES (3, 'NV', 'PPA', ?)", {*c.ppa});
        SCOPED_TRACE(::testing::Message() << "LDO " << c.ldo.value_or(0) << ", PPA " << c.ppa.value_or(0));
        EXPECT_EQ(CAMPO_ANO_LDO(fx.db, "CAMPO"), c.campo);
        EXPECT_EQ(CAMPO_ANO_LDO(fx.db, "META"), c.meta);
        EXPECT_EQ(CAMPO_ANO_LDO(fx.db, "EXERC"), c.exerc);
        EXPECT_EQ(CAMPO_ANO_LDO(fx.db, "LEI"), c.lei);
        // Field names must match their case: lowercase campo is unknown and gives empty text.
        EXPECT_EQ(CAMPO_ANO_LDO(fx.db, "campo"), "");
    }
}

// Without PPA_CADASTRO the database error reaches the caller instead of an empty answer.
TEST(Rotinas, CampoAnoLdoWithoutTableRaisesTheDatabaseError) {
    testsupport::FreshDb fx(testsupport::Schema::Empty);
    EXPECT_THROW(CAMPO_ANO_LDO(fx.db, "CAMPO"), plat::DbError);
}

// VERIFICA_DIRETORIO reports whether the folder exists after the call, creating the whole chain
// only when asked. A file in the way, or an empty path, gives false.
TEST(Rotinas, VerificaDiretorioReportsWhatIsOnDisk) {
    testsupport::TempDir dir;
    const std::string novo = (dir / "a" / "b" / "c").string();
    EXPECT_TRUE(VERIFICA_DIRETORIO(dir.str(), false));
    EXPECT_FALSE(VERIFICA_DIRETORIO(novo, false));
    EXPECT_FALSE(std::filesystem::exists(novo));
    EXPECT_TRUE(VERIFICA_DIRETORIO(novo, true));
    EXPECT_TRUE(std::filesystem::is_directory(novo));
    EXPECT_TRUE(VERIFICA_DIRETORIO(novo, true));

    // A folder that cannot be made (a file stands in its way) is not reported as made.
    testsupport::writeFile(dir / "arquivo", "x");
    EXPECT_FALSE(VERIFICA_DIRETORIO((dir / "arquivo" / "sub").string(), true));
    EXPECT_FALSE(VERIFICA_DIRETORIO((dir / "arquivo").string(), false));
    EXPECT_FALSE(VERIFICA_DIRETORIO("", true));

    // Windows paths from the configuration, folders matched without regard to case.
    setenv("REZERE_DRIVE_C", dir.str().c_str(), 1);
    const bool existe = VERIFICA_DIRETORIO("C:\\A\\B", false);
    const bool criada = VERIFICA_DIRETORIO("C:\\A\\B\\NOVA\\", true);
    unsetenv("REZERE_DRIVE_C");
    EXPECT_TRUE(existe);
    EXPECT_TRUE(criada);
    // The existing lowercase a and b folders matched A and B, and the new folder is created in its
    // typed case.
    EXPECT_TRUE(std::filesystem::is_directory(dir / "a" / "b" / "NOVA"));
    EXPECT_FALSE(VERIFICA_DIRETORIO("", false));
}

// Rounding works on exact decimals, so 1.005 at two places gives 1.01. Results print without
// trailing zeros, and asking for more places than the value has changes nothing.
TEST(Rotinas, ArredondaHalfAwayFromZeroOnExactAmounts) {
    struct Caso { const char* valor; int decimais; const char* resultado; };
    const Caso casos[] = {
        {"1.005", 2, "1.01"},  {"-1.005", 2, "-1.01"}, {"1.0049", 2, "1"},   {"2.5", 0, "3"},
        {"-2.5", 0, "-3"},     {"1234.5678", 3, "1234.568"}, {"1.2345", 4, "1.2345"},
        {"1.2345", 6, "1.2345"}, {"0.4999", 0, "0"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ARREDONDA(Money::parse(c.valor), c.decimais).toString(), c.resultado) << c.valor;
}

// Returns the last character as a string, raising only ASCII letters, as MAIUSCULAS does. A digit
// comes back as it is, and empty text gives empty text.
TEST(Rotinas, UltimaLetra) {
    struct Caso { const char* texto; const char* letra; };
    const Caso casos[] = {{"", ""}, {"abc", "C"}, {"2013a", "A"}, {"x1", "1"}, {"ação", "O"}, {"cã", "ã"}};
    for (const Caso& c : casos) EXPECT_EQ(ULTIMA_LETRA(c.texto), c.letra) << c.texto;
}

// Pads on the left with zeros up to the width, counted in characters, so é counts once. Longer
// text, or a width of zero or below, is left unchanged.
TEST(Rotinas, ZerosEsquerda) {
    struct Caso { int largura; const char* texto; const char* resultado; };
    const Caso casos[] = {{6, "12345678", "12345678"}, {6, "12", "000012"}, {2, "12", "12"},
                          {3, "", "000"},             {0, "", ""},          {4, "é", "000é"},
                          {-1, "7", "7"}};
    for (const Caso& c : casos) EXPECT_EQ(ZEROS_ESQUERDA(c.largura, c.texto), c.resultado);
}

// Leap years follow the Gregorian rule: 1900 has 28 days, 2000 has 29. Months 0, 13 and 14 give
// 31, and December of year 9999 throws invalid_argument.
TEST(Rotinas, UltimoDiaMes) {
    struct Caso { int mes, ano, dia; };
    const Caso casos[] = {{2, 2012, 29}, {2, 2013, 28}, {2, 1900, 28}, {2, 2000, 29}, {4, 2013, 30},
                          {1, 2013, 31}, {11, 2013, 30}, {12, 2013, 31}, {13, 2013, 31}, {14, 2013, 31},
                          {0, 2013, 31}};
    for (const Caso& c : casos) EXPECT_EQ(ULTIMO_DIA_MES(c.mes, c.ano), c.dia) << c.mes << "/" << c.ano;
    // No real month is negative; none is read as a late month either.
    EXPECT_THROW(ULTIMO_DIA_MES(-1, 2013), std::invalid_argument);
    EXPECT_THROW(ULTIMO_DIA_MES(-2, 2013), std::invalid_argument);
    EXPECT_THROW(ULTIMO_DIA_MES(12, 9999), std::invalid_argument);
}

// Both functions map characters through one table. TIRA_CARACTERES_ESPECIAIS changes only symbols:
// & becomes E, listed punctuation becomes blanks, and some superscripts and umlauts are replaced.
// TIRA_ACENTOS also strips accents and turns each character outside the code page into one blank.
TEST(Rotinas, TiraAcentosAndTiraCaracteresEspeciaisShareOneTable) {
    struct Caso { const char* texto; const char* especiais; const char* acentos; };
    const Caso casos[] = {
        {"Ação nº 5", "Ação nº 5", "Acao no 5"},
        {"AÇÃO & CIA", "AÇÃO E CIA", "ACAO E CIA"},
        {"âêîôû ãõ áéíóú àèìòù", "âêîôû ãõ áéíóú àèìòù", "aeiou ao aeiou aeiou"},
        {"ÀÂÊÔÛ ÃÕ ÁÉÍÓÚ ÈÌÒÙ ÜÇ", "ÀÂÊÔÛ ÃÕ ÁÉÍÓÚ ÈÌÒÙ ÜÇ", "AAEOU AO AEIOU EIOU UC"},
        {"1ª 2º 3°", "1ª 2º 3°", "1a 2o 3o"},
        {"äëïöü ÄËÏÖ", "aeiou AEIO", "aeiou AEIO"},
        {"*?!@#´`¨^~\"><§¢¬£'\f", "                   ", "                   "},
        {"x²y¹z³, w", "x y z³, w", "x y z³, w"},
        {"‡", "c", "c"},
        // Outside the table: kept; outside the code page: a blank for TIRA_ACENTOS.
        {"Niño Straße €5 – “ok”", "Niño Straße €5 – “ok”", "Niño Straße €5 – “ok”"},
        {"São→日本", "São→日本", "Sao   "},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(TIRA_CARACTERES_ESPECIAIS(c.texto), c.especiais) << c.texto;
        EXPECT_EQ(TIRA_ACENTOS(c.texto), c.acentos) << c.texto;
    }
}

// Keeps ASCII digits only, so superscript digits are dropped.
TEST(Rotinas, SoNumeros) {
    EXPECT_EQ(SO_NUMEROS("12.345.678/0001-90"), "12345678000190");
    EXPECT_EQ(SO_NUMEROS("ação ¹²³ x"), "");
    EXPECT_EQ(SO_NUMEROS(""), "");
}

// SetUp points the program folder at a temporary folder and replaces the window finder with a
// lambda that logs each class asked for and answers janelaAberta.
struct AbreProgramaExterno : ::testing::Test {
    testsupport::ScriptedPrompts prompts;
    testsupport::TempDir pasta;
    std::vector<std::string> procuradas;
    bool janelaAberta = false;

    void SetUp() override {
        DEFINE_DIRETORIO_PROGRAMA(pasta.str());
        DEFINE_ATIVADOR_JANELAS([this](const std::string& classe) {
            procuradas.push_back(classe);
            return janelaAberta;
        });
    }
    // Both hooks are reset so no later test sees the stubs.
    void TearDown() override {
        DEFINE_ATIVADOR_JANELAS(nullptr);
        DEFINE_DIRETORIO_PROGRAMA("");
    }
};

// The file on disk is lowercase while the call asks for Compara.exe, so the name is matched
// regardless of case. With no window open, the launch is recorded as the found path followed by
// ok.
TEST_F(AbreProgramaExterno, StartsTheToolBesideTheProgramWithOk) {
    testsupport::writeFile(pasta / "compara.exe", "");
    EXPECT_TRUE(ABRE_PROGRAMA_EXTERNO("Compara.exe", "TFrmCompara"));
    EXPECT_EQ(procuradas, std::vector<std::string>{"TFrmCompara"});
    EXPECT_EQ(prompts.launched, std::vector<std::string>{(pasta / "compara.exe").string() + " ok"});
    EXPECT_TRUE(prompts.shown.empty());
}

// When the finder reports an open window of that class, nothing is launched and the call still
// succeeds.
TEST_F(AbreProgramaExterno, BringsARunningToolForwardInsteadOfStartingAnother) {
    testsupport::writeFile(pasta / "Compara.exe", "");
    janelaAberta = true;
    EXPECT_TRUE(ABRE_PROGRAMA_EXTERNO("Compara.exe", "TFrmCompara"));
    EXPECT_TRUE(prompts.launched.empty());
}

// With the tool missing the call returns false, launches nothing and shows one information message
// whose path joins the folder and the name with /.
TEST_F(AbreProgramaExterno, TellsTheUserWhenTheToolIsMissing) {
    EXPECT_FALSE(ABRE_PROGRAMA_EXTERNO("Compara.exe", "TFrmCompara"));
    EXPECT_TRUE(prompts.launched.empty());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.last().caption, "ATENÇÃO");
    EXPECT_EQ(prompts.last().icon, plat::Icon::Information);
    EXPECT_EQ(prompts.last().text, "O arquivo " + pasta.str() + "/Compara.exe não foi encontrado!");
}

}  // namespace
