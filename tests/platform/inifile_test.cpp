/*
 * Tests IniFile, which reads and edits an INI file on disk. Section and key names match without
 * regard to case, values are trimmed and lose one pair of enclosing quotes, and any CR or LF ends
 * a line. Each call reads the file again, a missing file or folder gives the caller's default, and
 * the file is found whatever the case of its name. A write changes only the line it touches and
 * ends new lines with CRLF. It keeps Windows-1252 on disk and UTF-8 in the program, refuses names
 * and values that would break the file's structure, and leaves the file as it was when it fails.
 */
#include "platform/inifile.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "support/testdb.h"

using plat::IniFile;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// Each test gets a fresh folder; the file only exists once a test writes it.
struct IniFileTest : ::testing::Test {
    TempDir dir;
    std::string file = (dir / "ZORV.INI").string();
};

TEST_F(IniFileTest, NamesCompareWithoutCaseAndValuesAreTrimmed) {
    writeFile(file,
              "; comentário\r\n"
              "[Zorv]\r\n"
              "  Ano =  2013  \r\n"
              "Servidor=\r\n"
              "Caminho=\"  C:\\ZORV_8\\  \"\r\n"
              "Aspas='x\"\r\n"
              "ano=9999\r\n"
              "[outra]\n"
              "ano=1\n");
    IniFile ini(file);
    // "Ano" and "ano" both sit in [Zorv], so the second lookup shows the earlier 2013 winning over
    // 9999; [outra] keeps its own ano.
    struct Case { const char* section; const char* key; const char* expected; } cases[] = {
        {"ZORV", "Ano", "2013"},
        {"zorv", "ANO", "2013"},             // the first of repeated keys wins
        {"ZORV", "Servidor", ""},
        {"ZORV", "Caminho", "  C:\\ZORV_8\\  "},  // enclosing quotes dropped, inside kept
        {"ZORV", "Aspas", "'x\""},           // quotes that do not pair stay
        {"OUTRA", "ANO", "1"},
        {"ZORV", "Falta", "padrão"},
        {"NADA", "Ano", "padrão"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.readString(c.section, c.key, "padrão"), c.expected) << c.section << "/" << c.key;
    // Section names come back in file order with the file's own spelling.
    EXPECT_EQ(ini.readSections(), (std::vector<std::string>{"Zorv", "outra"}));
    // Keys are listed once each, so the repeated "ano" does not appear a second time.
    EXPECT_EQ(ini.readSection("zorv"), (std::vector<std::string>{"Ano", "Servidor", "Caminho", "Aspas"}));
    EXPECT_TRUE(ini.valueExists("ZORV", "servidor"));
    // The comment line before the first section is not read as a key.
    EXPECT_FALSE(ini.valueExists("ZORV", "comentário"));
}

// Files copied between systems end their lines in every way; a CR is a line
// end wherever it stands, never part of a value.
TEST_F(IniFileTest, EveryLineEndAndStrayCarriageReturnEndsALine) {
    const struct {
        const char* caso;
        std::string conteudo;
    } casos[] = {
        {"CR CR LF", "[ZORV]\r\r\nServidor=\r\r\nAno=2013\r\r\n"},
        {"CR only", "[ZORV]\rServidor=\rAno=2013\r"},
        {"LF only", "[ZORV]\nServidor=\nAno=2013"},
        {"mixed", "[ZORV]\r\n\rServidor=\r\r\r\nAno=2013\n\r"},
        {"CR between value and LF", "[ZORV]\r\nServidor= \r \r\nAno=2013 \r\r"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        writeFile(file, c.conteudo);
        IniFile ini(file);
        // "Servidor= \r \r\n" still reads as empty: the CRs end lines and the spaces are trimmed.
        EXPECT_EQ(ini.readString("ZORV", "Servidor", "x"), "");
        EXPECT_EQ(ini.readString("ZORV", "Ano", ""), "2013");
        EXPECT_TRUE(ini.valueExists("ZORV", "Servidor"));
        for (const auto& [k, v] : ini.readSectionValues("ZORV")) {
            EXPECT_EQ(k.find('\r'), std::string::npos) << k;
            EXPECT_EQ(v.find('\r'), std::string::npos) << v;
        }
    }
    // Writing one key keeps the other lines' bytes, stray CRs included.
    writeFile(file, "[ZORV]\r\r\nServidor=\r\r\nAno=2013\r\r\n");
    IniFile ini(file);
    ini.writeString("ZORV", "Ano", "2014");
    // Only the rewritten line changes: its "\r\r\n" end becomes "\r\n", while the header and
    // Servidor lines keep their doubled CR.
    EXPECT_EQ(readFile(file), "[ZORV]\r\r\nServidor=\r\r\nAno=2014\r\n");
    EXPECT_EQ(ini.readString("ZORV", "Ano", ""), "2014");
}

TEST_F(IniFileTest, MissingFileReadsDefaultsAndWriteCreatesIt) {
    IniFile ini(file);
    EXPECT_EQ(ini.readString("ZORV", "Ano", "2013"), "2013");
    EXPECT_FALSE(ini.sectionExists("ZORV"));
    EXPECT_TRUE(ini.readSection("ZORV").empty());
    // A path whose folder does not exist reads defaults too, without throwing.
    IniFile inMissingFolder((dir / "nao" / "existe.ini").string());
    EXPECT_EQ(inMissingFolder.readString("A", "B", "x"), "x");

    ini.writeString("ZORV", "Ano", "2014");
    // The new file gets the section header and the key, each ended with CRLF.
    EXPECT_EQ(readFile(file), "[ZORV]\r\nAno=2014\r\n");
}

TEST_F(IniFileTest, FileNameIsFoundWithoutCase) {
    writeFile(dir / "Zorv.ini", "[ZORV]\nAno=2013\n");
    for (const char* name : {"ZORV.INI", "zorv.ini", "Zorv.ini"}) {
        IniFile ini((dir / name).string());
        EXPECT_EQ(ini.readString("ZORV", "Ano"), "2013") << name;
        // existingFile reports the name as spelled on disk, whichever spelling was asked for.
        EXPECT_EQ(ini.existingFile(), (dir / "Zorv.ini").string());
    }
    // Writing through another spelling changes the existing file, not a new one.
    IniFile(file).writeString("ZORV", "Ano", "2015");
    EXPECT_FALSE(std::filesystem::exists(dir / "ZORV.INI"));
    // The untouched header keeps its LF; the rewritten line takes CRLF.
    EXPECT_EQ(readFile(dir / "Zorv.ini"), "[ZORV]\nAno=2015\r\n");
}

TEST_F(IniFileTest, EveryCallReadsTheFileAfresh) {
    writeFile(file, "[ZORV]\r\nAno=2013\r\n");
    IniFile ini(file);
    EXPECT_EQ(ini.readString("ZORV", "Ano"), "2013");
    writeFile(file, "[ZORV]\r\nAno=2014\r\n");
    EXPECT_EQ(ini.readString("ZORV", "Ano"), "2014");
    std::filesystem::remove(file);
    // Once the file is removed, the same object falls back to the default.
    EXPECT_EQ(ini.readString("ZORV", "Ano", "nenhum"), "nenhum");
}

TEST_F(IniFileTest, WritingAKeyKeepsEveryOtherLineByteIdentical) {
    // Mixed line ends, comments, blank lines, odd spacing and a last line
    // without a line end: all of it must survive untouched.
    const std::string before =
        "; cabeçalho\n"
        "[ZORV]\r\n"
        "Servidor = srv  \r\n"
        "  ano=2013\n"
        "\r\n"
        "[Outra]\n"
        "X=1";
    // These are the lines before the edited key, and every later expectation keeps them byte for
    // byte.
    const std::string head = "; cabeçalho\n[ZORV]\r\nServidor = srv  \r\n";
    writeFile(file, before);
    IniFile ini(file);

    // The leading spaces and LF of "  ano=2013\n" are not kept: the line becomes "ano=2014\r\n".
    ini.writeString("zorv", "ANO", "2014");  // in place, the file's spelling kept
    EXPECT_EQ(readFile(file), head + "ano=2014\r\n\r\n[Outra]\nX=1");

    ini.writeString("ZORV", "Novo", "v");  // end of its section, before the blank line
    EXPECT_EQ(readFile(file), head + "ano=2014\r\nNovo=v\r\n\r\n[Outra]\nX=1");

    // "X=1" had no line end, so CRLF is added to it before Y=2 is appended.
    ini.writeString("OUTRA", "Y", "2");  // last line gets its line end
    EXPECT_EQ(readFile(file), head + "ano=2014\r\nNovo=v\r\n\r\n[Outra]\nX=1\r\nY=2\r\n");

    // A new section goes at the end after a blank CRLF line, and an empty value is written as
    // "K=".
    ini.writeString("Nova", "K", "");  // a new section at the end
    EXPECT_EQ(readFile(file), head + "ano=2014\r\nNovo=v\r\n\r\n[Outra]\nX=1\r\nY=2\r\n\r\n[Nova]\r\nK=\r\n");

    ini.deleteKey("ZORV", "novo");
    // Both names match without case. Erasing [Outra] takes its header, its keys and the blank line
    // after them, while the blank line before it stays.
    ini.eraseSection("outra");
    EXPECT_EQ(readFile(file), head + "ano=2014\r\n\r\n[Nova]\r\nK=\r\n");
}

TEST_F(IniFileTest, TextIsWindows1252OnDiskAndUtf8InTheProgram) {
    writeFile(file, "[Se\xE7\xE3o]\r\nDescri\xE7\xE3o=Munic\xEDpio de S\xE3o Jo\xE3o \x80\r\n");
    IniFile ini(file);
    // Case folding covers accented letters: "SEÇÃO" finds the section written in mixed case on
    // disk.
    EXPECT_EQ(ini.readString("SEÇÃO", "descrição"), "Município de São João €") << "accented names fold case too";
    ini.writeString("Seção", "Cidade", "Araçatuba");
    // The literal is split after \xE7 because the following "a" is a hex digit and would otherwise
    // continue the escape.
    EXPECT_EQ(readFile(file),
              "[Se\xE7\xE3o]\r\nDescri\xE7\xE3o=Munic\xEDpio de S\xE3o Jo\xE3o \x80\r\nCidade=Ara\xE7" "atuba\r\n");
}

TEST_F(IniFileTest, UnsafeNamesAndValuesAreRefusedWithoutTouchingTheFile) {
    writeFile(file, "[ZORV]\r\nAno=2013\r\n");
    IniFile ini(file);
    // A value with line breaks would add a section of its own to the file.
    EXPECT_THROW(ini.writeString("ZORV", "Ano", "2014\r\n[X]\r\nY=1"), std::invalid_argument);
    EXPECT_THROW(ini.writeString("ZORV", "A=B", "1"), std::invalid_argument);
    EXPECT_THROW(ini.writeString("ZORV", "", "1"), std::invalid_argument);
    EXPECT_THROW(ini.writeString("Z]ORV", "A", "1"), std::invalid_argument);
    // None of the four refusals changed a byte of the file.
    EXPECT_EQ(readFile(file), "[ZORV]\r\nAno=2013\r\n");
}

TEST_F(IniFileTest, AFailedWriteLeavesTheFileAsItWas) {
    // A file-size limit makes the write of the new content fail part way,
    // for root too.
    const std::string before = "[ZORV]\r\nAno=2013\r\n";
    writeFile(file, before);
    IniFile ini(file);
    // With SIGXFSZ ignored, going past the file-size limit makes the write fail with an error
    // instead of ending the process.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // An 8-byte limit is below the 18 bytes of "[ZORV]\r\nAno=2014\r\n", so the new content cannot
    // be written whole.
    small.rlim_cur = 8;
    ::setrlimit(RLIMIT_FSIZE, &small);
    EXPECT_THROW(ini.writeString("ZORV", "Ano", "2014"), plat::IniWriteError);
    ::setrlimit(RLIMIT_FSIZE, &old);
    // The old limit and handler are restored before the checks, so reading the file and later
    // tests run without the limit.
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(readFile(file), before);
    namespace fs = std::filesystem;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1) << "no temp left";
}

}  // namespace
