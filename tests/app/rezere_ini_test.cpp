// REZERE.INI as the settings window loads and stores it, the readers'
// accessors and the SIAFI list shipped inside the program.

#include "app/rezere_ini.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "app/configuracao.h"
#include "app/configuracoes_iniciais.h"
#include "app/dm.h"
#include "app/siafi.h"
#include "platform/inifile.h"
#include "support/instalacao.h"
#include "support/scripted_prompts.h"

namespace fs = std::filesystem;
using testsupport::Instalacao;
using testsupport::readFile;
using testsupport::ScriptedPrompts;
using testsupport::writeFile;

namespace {

// Section name under which every key of this municipality is read and written; the tests build the
// expected raw file text around it.
const std::string kCnpj = "12.345.678/0001-90";  // CADCLI.CGC of Instalacao::cliente

// Each test gets a fresh installation with a client row and the data module set up in SetUp, so
// every window built by tela finds the tables it opens.
struct RezereIniTest : ::testing::Test {
    // Collects the message boxes instead of showing them; the tests count its shown list to prove
    // that a step reported, or did not report, a problem.
    ScriptedPrompts prompts;
    Instalacao inst;
    void SetUp() override {
        inst.cliente();
        inst.dm();
    }
    // REZERE.INI lives in the installation folder; the tests read it raw with readFile to check
    // every byte, CRLF endings included.
    fs::path arquivo() const { return inst.dir() / "REZERE.INI"; }
    // Each call builds a new window over the same data module, with a reader for kCnpj and the
    // given year, so a second call sees only what the first one wrote to disk.
    TConfiguracoesIniciais tela(const std::string& ano = "2013") {
        return TConfiguracoesIniciais(inst.dm(), TRezereIni(kCnpj, ano));
    }
    // The default output folder the window falls back to: the installation's data folder plus
    // ARQ2013 and a Windows separator.
    std::string pastaD() const { return inst.dados() + "ARQ2013\\"; }
    // Reads one key through the INI parser rather than the raw text; "<ausente>" marks a missing
    // key, so it differs from a key stored empty.
    std::string chave(const std::string& secao, const std::string& k) const {
        return plat::IniFile(arquivo().string()).readString(secao, k, "<ausente>");
    }
};

// Restores a mode changed by a test, so the temporary folder can go.
struct Modo {
    fs::path p;
    // Only the permission bits (07777) are kept, so the destructor puts back exactly the mode that
    // was found.
    mode_t antes;
    Modo(fs::path caminho, mode_t novo) : p(std::move(caminho)) {
        struct stat st {};
        ::stat(p.c_str(), &st);
        antes = st.st_mode & 07777;
        ::chmod(p.c_str(), novo);
    }
    ~Modo() { ::chmod(p.c_str(), antes); }
};

// With no file, CARREGA writes only the default DIR key at once. GRAVA then adds SIAFI_CODIGO,
// SIAFI_ITEM and a [PATH] section with the year-suffixed collector keys, all ending in CRLF.
// SIAFI_ITEM -1 means no list item was chosen.
TEST_F(RezereIniTest, FirstOpeningWithoutTheFileStoresTheDefaultFolderAndClosingAddsTheOtherKeys) {
    ASSERT_FALSE(fs::exists(arquivo()));
    TConfiguracoesIniciais t = tela();
    TConfiguracoes c = t.CARREGA();
    EXPECT_EQ(c.rzcaminho, pastaD());
    EXPECT_EQ(c.SIAFI, "");
    EXPECT_EQ(c.SIAFI_ITEM, -1);
    EXPECT_EQ(readFile(arquivo()), "[" + kCnpj + "]\r\nDIR2013=" + pastaD() + "\r\n");
    // Loading also opens the three data-module datasets the window lists.
    EXPECT_TRUE(inst.dm().CdsEntidade.active() && inst.dm().CDS_UO.active() && inst.dm().CDS_UE.active());

    ASSERT_TRUE(t.GRAVA(c));
    EXPECT_EQ(readFile(arquivo()), "[" + kCnpj + "]\r\nDIR2013=" + pastaD() +
                                       "\r\nSIAFI_CODIGO=\r\nSIAFI_ITEM=-1\r\n\r\n[PATH]\r\nFILETESTE2013=\r\n"
                                       "FILEPRODUCAO2013=\r\n");
    EXPECT_TRUE(prompts.shown.empty());
}

// The file mixes CRLF and bare LF and has a comment line, another municipality's section with a
// lowercase key and a lowercase [path] section. Saving may only insert this year's keys at the end
// of the matching sections, found regardless of case, and end the unterminated last line with
// CRLF.
TEST_F(RezereIniTest, ANewYearKeepsOtherYearsAndUnrelatedLinesByteForByte) {
    const std::string antes =
        "; settings of the module\r\n"
        "[" + kCnpj + "]\r\n"
        "DIR2012=C:\\XML\\2012\\\r\n"
        "SIAFI_CODIGO=CAMPINAS                     6291\r\n"
        "SIAFI_ITEM=108\r\n"
        "\r\n"
        "[99.999.999/0001-99]\n"
        "dir2013 = D:\\OUTRO\\\n"
        "[path]\r\n"
        "FILETESTE2012=C:\\Teste\\\r\n"
        "FILEPRODUCAO2012=C:\\Producao\\\r\n"
        "Outra=valor qualquer";
    writeFile(arquivo(), antes);
    TConfiguracoesIniciais t = tela();
    TConfiguracoes c = t.CARREGA();
    EXPECT_EQ(c.rzcaminho, pastaD()) << "no DIR2013 for this municipality";
    EXPECT_EQ(c.SIAFI, "CAMPINAS                     6291");
    EXPECT_EQ(c.SIAFI_ITEM, 108);
    // The collector keys carry the year, so FILEPRODUCAO2012 does not fill the 2013 production
    // folder.
    EXPECT_EQ(c.Rzcaminhofile2, "") << "the 2012 collector is not this year's";
    ASSERT_TRUE(t.GRAVA(c));
    EXPECT_EQ(readFile(arquivo()),
              "; settings of the module\r\n"
              "[" + kCnpj + "]\r\n"
              "DIR2012=C:\\XML\\2012\\\r\n"
              "SIAFI_CODIGO=CAMPINAS                     6291\r\n"
              "SIAFI_ITEM=108\r\n"
              "DIR2013=" + pastaD() + "\r\n"
              "\r\n"
              "[99.999.999/0001-99]\n"
              "dir2013 = D:\\OUTRO\\\n"
              "[path]\r\n"
              "FILETESTE2012=C:\\Teste\\\r\n"
              "FILEPRODUCAO2012=C:\\Producao\\\r\n"
              "Outra=valor qualquer\r\n"
              "FILETESTE2013=\r\n"
              "FILEPRODUCAO2013=\r\n");
}

// Round trip: every field read from a complete file is written back in place, so the bytes match
// exactly and no key is appended a second time.
TEST_F(RezereIniTest, ClosingWithoutChangesWritesBackWhatWasShown) {
    const std::string antes = "[" + kCnpj + "]\r\nDIR2013=C:\\XML\\\r\nSIAFI_CODIGO=ZACARIAS                     2973\r\n"
                              "SIAFI_ITEM=644\r\n[PATH]\r\nFILETESTE2013=C:\\Rezere\\Teste\\\r\n"
                              "FILEPRODUCAO2013=C:\\Rezere\\Producao\\\r\n";
    writeFile(arquivo(), antes);
    TConfiguracoesIniciais t = tela();
    TConfiguracoes c = t.CARREGA();
    EXPECT_EQ(c.rzcaminho, "C:\\XML\\");
    EXPECT_EQ(c.Rzcaminhofile, "C:\\Rezere\\Teste\\");
    EXPECT_EQ(c.Rzcaminhofile2, "C:\\Rezere\\Producao\\");
    EXPECT_EQ(c.SIAFI_ITEM, 644);
    ASSERT_TRUE(t.GRAVA(c));
    EXPECT_EQ(readFile(arquivo()), antes);
}

// One case per typed folder: nome labels failures, digitada goes into rzcaminho, and gravada is
// what GRAVA must leave both in rzcaminho and in DIR2013.
struct CasoPasta {
    const char* nome;
    const char* digitada;
    const char* gravada;
};

TEST_F(RezereIniTest, OutputFolderIsStoredWithOneFinalSeparator) {
    const CasoPasta casos[] = {
        {"windows sem barra", "C:\\XML", "C:\\XML\\"},
        {"windows com barra", "C:\\XML\\", "C:\\XML\\"},
        {"local com barra", "/home/contador/xml/", "/home/contador/xml/"},
        {"local sem barra", "/home/contador/xml", "/home/contador/xml\\"},
        {"vazia", "", ""},
    };
    for (const CasoPasta& k : casos) {
        // A fresh window for each case; each GRAVA overwrites DIR2013 in the same file.
        TConfiguracoesIniciais t = tela();
        TConfiguracoes c;
        c.rzcaminho = k.digitada;
        ASSERT_TRUE(t.GRAVA(c)) << k.nome;
        EXPECT_EQ(c.rzcaminho, k.gravada) << k.nome;
        EXPECT_EQ(chave(kCnpj, "DIR2013"), k.gravada) << k.nome;
    }
    // An empty folder is shown again as the exercise's file folder.
    EXPECT_EQ(tela().CARREGA().rzcaminho, pastaD());
}

// One loading case for the SIAFI pair; a nullptr field leaves its key out of the written file.
struct CasoSiafi {
    const char* nome;
    const char* codigo;  // SIAFI_CODIGO in the file; nullptr absent
    const char* item;    // SIAFI_ITEM in the file; nullptr absent
    const char* texto;   // shown
    int posicao;         // selected
};

// SIAFI_ITEM is taken as an index into LISTA_SIAFI. An index from 0 to 644 replaces the stored
// text with that list item. Anything else (not a number, negative, 645 or more, or absent) gives
// -1 and keeps the stored text. E.g. "CAMPINAS 9999" with item 108 shows list item 108.
TEST_F(RezereIniTest, SiafiItemSelectsOnlyAListPositionAndTheTextReadStays) {
    const CasoSiafi casos[] = {
        {"first", "ADAMANTINA                   6101", "0", "ADAMANTINA                   6101", 0},
        {"last", "", "644", "ZACARIAS                     2973", 644},
        {"position wins over an edited text", "CAMPINAS 9999", "108", "CAMPINAS                     6291", 108},
        {"hand typed", "MEU MUNICIPIO", "-1", "MEU MUNICIPIO", -1},
        {"not a number", "CAMPINAS                     6291", "abc", "CAMPINAS                     6291", -1},
        {"past the list", "CAMPINAS                     6291", "700", "CAMPINAS                     6291", -1},
        {"negative", "X", "-7", "X", -1},
        {"one past the last", "X", "645", "X", -1},
        {"absent position", "X", nullptr, "X", -1},
        {"nothing", nullptr, nullptr, "", -1},
    };
    for (const CasoSiafi& k : casos) {
        std::string ini = "[" + kCnpj + "]\r\nDIR2013=C:\\XML\\\r\n";
        if (k.codigo) ini += std::string("SIAFI_CODIGO=") + k.codigo + "\r\n";
        if (k.item) ini += std::string("SIAFI_ITEM=") + k.item + "\r\n";
        writeFile(arquivo(), ini);
        TConfiguracoes c = tela().CARREGA();
        EXPECT_EQ(c.SIAFI, k.texto) << k.nome;
        EXPECT_EQ(c.SIAFI_ITEM, k.posicao) << k.nome;
        // A bad SIAFI pair neither stops the rest of the section from loading nor raises a
        // message, as the check after the loop shows.
        EXPECT_EQ(c.rzcaminho, "C:\\XML\\") << k.nome << ": loading goes on";
    }
    EXPECT_TRUE(prompts.shown.empty());
}

// Text typed by hand is stored with item -1 and comes back unchanged through two load and save
// cycles.
TEST_F(RezereIniTest, HandTypedSiafiSurvivesReopening) {
    TConfiguracoesIniciais t = tela();
    t.CARREGA();
    // DIGITA_SIAFI sets the text and clears the chosen item; GRAVA without an argument saves the
    // window's current state.
    t.DIGITA_SIAFI("CIDADE NOVA   1234");
    ASSERT_TRUE(t.GRAVA());
    EXPECT_EQ(chave(kCnpj, "SIAFI_ITEM"), "-1");
    TConfiguracoes d = tela().CARREGA();
    EXPECT_EQ(d.SIAFI, "CIDADE NOVA   1234");
    EXPECT_EQ(d.SIAFI_ITEM, -1);
    ASSERT_TRUE(tela().GRAVA(d));
    EXPECT_EQ(tela().CARREGA().SIAFI, "CIDADE NOVA   1234");
    // CODIGO_SIAFI takes characters 30 to 33 of the stored text; this 18-character text has
    // nothing there, so the code is empty.
    EXPECT_EQ(TRezereIni(kCnpj, "2013").CODIGO_SIAFI(), "") << "nothing at characters 30 to 33";
}

// The stored position is the item chosen last, never one read off the text:
// a text typed equal to an item chooses nothing, and a position loaded that
// is no item stays none when nothing is chosen.
TEST_F(RezereIniTest, SiafiItemIsTheItemChosenNotOneFoundByItsText) {
    // List item 0 is stored as text next to an item that cannot be parsed. Loading must not search
    // the list for the text, so the position stays -1.
    const std::string adamantina = LISTA_SIAFI()[0];
    writeFile(arquivo(),
              "[" + kCnpj + "]\r\nDIR2013=C:\\XML\\\r\nSIAFI_CODIGO=" + adamantina + "\r\nSIAFI_ITEM=abc\r\n");
    TConfiguracoesIniciais t = tela();
    EXPECT_EQ(t.CARREGA().SIAFI_ITEM, -1);
    ASSERT_TRUE(t.GRAVA());
    EXPECT_EQ(chave(kCnpj, "SIAFI_CODIGO"), adamantina);
    EXPECT_EQ(chave(kCnpj, "SIAFI_ITEM"), "-1") << "closed unchanged";

    // ESCOLHE_SIAFI with an index in range sets both the text and the position; ATUAIS returns the
    // window's current values without saving them.
    t.ESCOLHE_SIAFI(108);
    EXPECT_EQ(t.ATUAIS().SIAFI, "CAMPINAS                     6291");
    EXPECT_EQ(t.ATUAIS().SIAFI_ITEM, 108);
    // Typing exactly the text of list item 564 still leaves the position at -1, because only
    // choosing sets it.
    t.DIGITA_SIAFI(LISTA_SIAFI()[564]);
    EXPECT_EQ(t.ATUAIS().SIAFI_ITEM, -1) << "typed, not chosen";
    t.ESCOLHE_SIAFI(644);
    // 645 is past the last index, 644, so the position drops to -1 while the text of item 644,
    // chosen just before, stays.
    t.ESCOLHE_SIAFI(645);
    EXPECT_EQ(t.ATUAIS().SIAFI, "ZACARIAS                     2973");
    EXPECT_EQ(t.ATUAIS().SIAFI_ITEM, -1) << "past the list: nothing chosen, the text stays";
    t.ESCOLHE_SIAFI(0);
    ASSERT_TRUE(t.GRAVA());
    EXPECT_EQ(chave(kCnpj, "SIAFI_CODIGO"), adamantina);
    EXPECT_EQ(chave(kCnpj, "SIAFI_ITEM"), "0");
}

// Runs once with the file read-only (0444) and once with its folder read-only (0555). Loading
// still reads quietly, but GRAVA fails with one "Atenção" message naming the file. It leaves the
// content unchanged and leaves behind no file whose name starts with .REZERE.
TEST_F(RezereIniTest, ReadOnlyFileOrFolderIsReportedAndLeftAsItWas) {
    const std::string antes = "[" + kCnpj + "]\r\nDIR2013=C:\\XML\\\r\n";
    for (bool pasta : {false, true}) {
        writeFile(arquivo(), antes);
        prompts.shown.clear();
        // Modo puts the mode back at the end of each pass, so the next writeFile and the removal
        // of the temporary folder can succeed.
        Modo modo(pasta ? inst.dir().path() : arquivo(), pasta ? 0555 : 0444);
        TConfiguracoesIniciais t = tela();
        TConfiguracoes c = t.CARREGA();
        EXPECT_TRUE(prompts.shown.empty()) << "a read-only file is still read";
        c.rzcaminho = "C:\\NOVA";
        c.SIAFI = LISTA_SIAFI()[1];
        c.SIAFI_ITEM = 1;
        EXPECT_FALSE(t.GRAVA(c));
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.last().caption, "Atenção");
        EXPECT_NE(prompts.last().text.find(arquivo().string()), std::string::npos) << prompts.last().text;
        EXPECT_EQ(readFile(arquivo()), antes);
        std::vector<std::string> sobras;
        for (const auto& e : fs::directory_iterator(inst.dir().path()))
            if (e.path().filename().string().rfind(".REZERE", 0) == 0) sobras.push_back(e.path().string());
        EXPECT_TRUE(sobras.empty()) << "no temporary copy left behind";
    }
}

// With the folder read-only and no file, CARREGA still returns the default folder. It reports the
// failed store once, naming REZERE.INI, and creates nothing.
TEST_F(RezereIniTest, DefaultFolderThatCannotBeStoredIsReportedAndStillShown) {
    Modo modo(inst.dir().path(), 0555);
    TConfiguracoes c = tela().CARREGA();
    EXPECT_EQ(c.rzcaminho, pastaD());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_NE(prompts.last().text.find("REZERE.INI"), std::string::npos);
    EXPECT_FALSE(fs::exists(arquivo()));
}

// Mode 0200 lets the owner write but not read. Loading shows a message that starts with the read
// failure and falls back to the default folder. GRAVA then refuses to save and adds a second
// message, so the unread content is never replaced.
TEST_F(RezereIniTest, UnreadableFileIsReportedAndNeverOverwritten) {
    const std::string antes = "[" + kCnpj + "]\r\nDIR2013=C:\\XML\\\r\nSIAFI_ITEM=3\r\n";
    writeFile(arquivo(), antes);
    Modo modo(arquivo(), 0200);
    TConfiguracoesIniciais t = tela();
    TConfiguracoes c = t.CARREGA();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.last().text.rfind("Não foi possível ler o arquivo " + arquivo().string(), 0), 0u);
    EXPECT_EQ(c.rzcaminho, pastaD());
    EXPECT_FALSE(t.GRAVA(c));
    EXPECT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(readFile(arquivo()), antes);
}

// A SIAFI text with an embedded newline makes a later key unwritable after earlier keys were
// already set. GRAVA must fail as a whole, leaving the file byte for byte as it was and showing
// one message.
TEST_F(RezereIniTest, AWriteThatFailsHalfWayLeavesTheWholeFileAsItWas) {
    const std::string antes = "[" + kCnpj + "]\r\nDIR2013=C:\\XML\\\r\n";
    writeFile(arquivo(), antes);
    TConfiguracoes c;
    c.rzcaminho = "C:\\OUTRA\\";
    c.Rzcaminhofile2 = "C:\\Coletor\\";
    c.SIAFI = "linha\ncortada";  // the fourth key cannot be written
    EXPECT_FALSE(tela().GRAVA(c));
    EXPECT_EQ(readFile(arquivo()), antes);
    EXPECT_EQ(prompts.shown.size(), 1u);
}

TEST_F(RezereIniTest, ReadersTakeTheSiafiCodeAndTheCollectorFromTheFile) {
    TRezereIni ini(kCnpj, "2013");
    EXPECT_EQ(ini.COLETOR_PRODUCAO(), COLETOR_PADRAO) << "no file";
    struct Caso {
        const char* pasta;
        std::string bat;
    } casos[] = {
        {"", COLETOR_PADRAO},
        {"C:\\Rezere\\Coletor", "C:\\Rezere\\Coletor\\Coletor.bat"},
        {"C:\\Rezere\\Coletor\\", "C:\\Rezere\\Coletor\\\\Coletor.bat"},
        {"/opt/rezere/coletor/", "/opt/rezere/coletor/Coletor.bat"},
    };
    for (const Caso& k : casos) {
        writeFile(arquivo(), std::string("[path]\r\nfileproducao2013=") + k.pasta + "\r\n");
        EXPECT_EQ(ini.COLETOR_PRODUCAO(), k.bat) << k.pasta;
    }
    writeFile(arquivo(), "[" + kCnpj + "]\r\nSIAFI_CODIGO=" + LISTA_SIAFI()[108] + "\r\nDIR2013=C:\\X\\\r\n");
    EXPECT_EQ(ini.CODIGO_SIAFI(), "6291");
    EXPECT_EQ(ini.DIR(), "C:\\X\\");
    EXPECT_EQ(TRezereIni(kCnpj, "2014").DIR(), "");
    // With no SIAFI_ITEM key the reader returns the text -1.
    EXPECT_EQ(ini.SIAFI_ITEM(), "-1");
    // The code is cut by counting UTF-8 characters, so each accented letter counts once; text too
    // short to reach the code's position gives an empty code.
    EXPECT_EQ(TRezereIni::CODIGO_SIAFI("SÃO JOSÉ                     1234"), "1234") << "characters, not bytes";
    EXPECT_EQ(TRezereIni::CODIGO_SIAFI("CURTO"), "");

    // DO_EXERCICIO builds its reader from the globals CGC_MUNICIPIO and ANO_EXERCICIO, so they are
    // set before the call.
    CGC_MUNICIPIO = kCnpj;
    ANO_EXERCICIO = "2013";
    EXPECT_EQ(TRezereIni::DO_EXERCICIO().DIR(), "C:\\X\\");
}

// Folders picked in the file dialog keep their local form and end in /, unlike typed folders,
// which get a backslash; PASTA_DO_ARQUIVO keeps the separator after the file's folder.
TEST(PastasEscolhidas, DialogFoldersAreStoredInLocalFormEndingInSlash) {
    EXPECT_EQ(TConfiguracoesIniciais::PASTA_ESCOLHIDA("/home/contador/xml"), "/home/contador/xml/");
    EXPECT_EQ(TConfiguracoesIniciais::PASTA_ESCOLHIDA("/home/contador/xml/"), "/home/contador/xml/");
    EXPECT_EQ(TConfiguracoesIniciais::PASTA_DO_ARQUIVO("/opt/Rezere/Coletor.bat"), "/opt/Rezere/");
    EXPECT_EQ(FECHA_PASTA("/opt/Rezere/"), "/opt/Rezere/");
    EXPECT_EQ(JUNTA_PASTA("/opt/Rezere/", "Coletor.bat"), "/opt/Rezere/Coletor.bat");
}

// ---------------------------------------------------------------------------
// The SIAFI list

std::vector<std::string> linhas(const std::string& texto) {
    // Splits on \n and strips one trailing \r, so CRLF and LF files compare equal. A final newline
    // adds no empty last entry, while a blank line in the middle stays as an empty entry.
    std::vector<std::string> out;
    size_t p = 0;
    while (p < texto.size()) {
        size_t n = texto.find('\n', p);
        if (n == std::string::npos) n = texto.size();
        std::string l = texto.substr(p, n - p);
        if (!l.empty() && l.back() == '\r') l.pop_back();
        out.push_back(l);
        p = n + 1;
    }
    return out;
}

// The built-in list must equal app/recursos/siafi-sp.txt line for line and in order: 645 entries
// of exactly 33 bytes each.
TEST(ListaSiafi, TheShippedListIsTheSourceFileInItsOrder) {
    const auto& lista = LISTA_SIAFI();
    ASSERT_EQ(lista.size(), 645u);
    EXPECT_EQ(lista, linhas(readFile(fs::path(REZERE_SOURCE_DIR) / "app" / "recursos" / "siafi-sp.txt")));
    // The list the project was given, where the source tree has it beside it.
    const fs::path entregue = fs::path(REZERE_SOURCE_DIR) / ".." / "shared" / "data" / "siafi-sp.txt";
    // Compared only when the shared copy exists, so a tree without that folder still passes.
    if (fs::exists(entregue)) {
        EXPECT_EQ(lista, linhas(readFile(entregue)));
    }
    for (const std::string& item : lista) EXPECT_EQ(item.size(), 33u) << item;
}

// Positions 56/57 and 175/176 pin neighbouring names whose relative order the list fixes, so any
// re-sort fails here. ITEM_SIAFI accepts only whole numbers from 0 to 644.
TEST(ListaSiafi, TellingPositionsAndOrder) {
    const auto& lista = LISTA_SIAFI();
    EXPECT_EQ(lista[0], "ADAMANTINA                   6101");
    EXPECT_EQ(lista[28], "APARECIDA D'OESTE            6151");
    EXPECT_EQ(lista[108], "CAMPINAS                     6291");
    EXPECT_EQ(lista[564], "SAO PAULO                    7107");
    EXPECT_EQ(lista[644], "ZACARIAS                     2973");
    EXPECT_EQ(lista[56].substr(0, 17), "BARAO DE ANTONINA");
    EXPECT_EQ(lista[57].substr(0, 7), "BARBOSA");
    EXPECT_EQ(lista[175].substr(0, 16), "ESTRELA DO NORTE");
    EXPECT_EQ(lista[176].substr(0, 15), "ESTRELA D'OESTE");
    EXPECT_EQ(ITEM_SIAFI("abc"), -1);
    EXPECT_EQ(ITEM_SIAFI("700"), -1);
    EXPECT_EQ(ITEM_SIAFI("-7"), -1);
    EXPECT_EQ(ITEM_SIAFI("644"), 644);
}

}  // namespace
