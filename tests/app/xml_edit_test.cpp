// The XML viewer's work without a screen: recent files, open checks, parse
// panels, the collector folder, the schema table, validation messages and
// the "Ver XML" tree.

#include "app/xml_edit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <chrono>
#include <functional>

#include "app/configuracao.h"
#include "app/dm.h"
#include "app/rezere_ini.h"
#include "app/salva_xml.h"
#include "model/monthly/UContasContabeis.h"
#include "model/monthly/UContasCorrentes.h"
#include "platform/clientdataset.h"
#include "platform/inifile.h"
#include "platform/win1252.h"
#include "platform/xmlschema.h"
#include "support/coletor.h"
#include "support/scripted_progress.h"
#include "support/scripted_prompts.h"
#include "support/testdb.h"
#include "support/xsd.h"
#include "fixture_visor_xml.h"

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

using namespace visor_xml;

// ---------------------------------------------------------------------------
// Schema table

TEST(TabelaSchemas, EveryRowInOrderWithThePeriodRowsBeforeThePlainOnes) {
    // Sets the schema year that the XSD_* names and the table's base names follow; the closing
    // call at the end of this test sets it back to "2013".
    DEFINE_NOMES_XSD("2013");
    struct Caso {
        const char* referencia;
        const char* subpasta;
        const char* base;
    };
    // The references the writers put in their files, in any case, and the
    // row each must find: one case per row.
    const Caso casos[] = {
        {"../cadcontabeis/REZERE_CADASTROSCONTABEIS_2013_A.XSD", "cadcontabeis", "REZERE_CADASTROSCONTABEIS_2013_A"},
        {"../dadoscontabeis/REZERE_CONTASCORRENTES_13_2013_A.XSD", "dadoscontabeis",
         "REZERE_CONTASCORRENTES_13_2013_A"},
        {"../dadoscontabeis/rezere_contascorrentes_14_2013_a.xsd", "dadoscontabeis",
         "REZERE_CONTASCORRENTES_14_2013_A"},
        {"../dadoscontabeis/REZERE_CONTASCORRENTES_2013_A.XSD", "dadoscontabeis", "REZERE_CONTASCORRENTES_2013_A"},
        {"../dadoscontabeis/REZERE_CONTASCONTABEIS_13_2013_A.XSD", "dadoscontabeis",
         "REZERE_CONTASCONTABEIS_13_2013_A"},
        {"../dadoscontabeis/REZERE_CONTASCONTABEIS_14_2013_A.XSD", "dadoscontabeis",
         "REZERE_CONTASCONTABEIS_14_2013_A"},
        {"../dadoscontabeis/Rezere_ContasContabeis_2013_A.xsd", "dadoscontabeis", "REZERE_CONTASCONTABEIS_2013_A"},
        {"../pecasplanejamento/REZERE_LOA_INICIAL_2013_A.XSD", "pecasplanejamento", "REZERE_LOA_INICIAL_2013_A"},
        {"../pecasplanejamento/REZERE_LDO_INICIAL_2013_A.XSD", "pecasplanejamento", "REZERE_LDO_INICIAL_2013_A"},
        {"../pecasplanejamento/REZERE_PPA_INICIAL_2013_A.XSD", "pecasplanejamento", "REZERE_PPA_INICIAL_2013_A"},
        {"../pecasplanejamento/REZERE_CADASTRO_PLANEJAMENTO_2013_A.XSD", "pecasplanejamento",
         "REZERE_CADASTRO_PLANEJAMENTO_2013_A"},
        {"../pecasplanejamento/REZERE_PPA_ATUALIZADO_2013_A.XSD", "pecasplanejamento",
         "REZERE_PPA_ATUALIZADO_2013_A"},
        {"../pecasplanejamento/REZERE_LDO_ATUALIZADA_2013_A.XSD", "pecasplanejamento",
         "REZERE_LDO_ATUALIZADA_2013_A"},
        {"../pecasplanejamento/REZERE_LOA_ATUALIZADA_2013_A.XSD", "pecasplanejamento",
         "REZERE_LOA_ATUALIZADA_2013_A"},
        {"../conciliacoes/REZERE_CONCILIACOESBANCARIASMENSAIS_2013_A.XSD", "conciliacoes",
         "REZERE_CONCILIACOESBANCARIASMENSAIS_2013_A"},
        {"../balancos/REZERE_BALANCOS_2014_A.XSD", "balancos", "REZERE_BALANCOS_2014_A"},
        {"../contratosconcessao/REZERE_CONTRATOSCONCESSAO_2013_A.XSD", "contratosconcessao",
         "REZERE_CONTRATOSCONCESSAO_2013_A"},
        {"../precatorios/REZERE_PRECATORIOS_2013_A.XSD", "precatorios", "REZERE_PRECATORIOS_2013_A"},
    };
    // The table's size must equal the 18 cases. Together with the address check below, this pins
    // every row and its order: the _13 and _14 rows of each kind sit before the plain row, and
    // each reference finds its own row. The references are spelled in mixed case, so the lookup
    // ignores case.
    ASSERT_EQ(TABELA_SCHEMAS().size(), std::size(casos));
    for (size_t i = 0; i < std::size(casos); ++i) {
        const Caso& c = casos[i];
        // LINHA_SCHEMA returns a pointer into the table itself, so comparing addresses shows which
        // row was found, not just an equal one.
        const TLinhaSchema* l = LINHA_SCHEMA(c.referencia);
        ASSERT_NE(l, nullptr) << c.referencia;
        EXPECT_EQ(l, &TABELA_SCHEMAS()[i]) << c.referencia << " finds row " << i + 1;
        EXPECT_STREQ(l->subpasta, c.subpasta) << c.referencia;
        // With a backslash root the whole path uses backslashes: root, then cfg\Parametros\xsd,
        // the row's subfolder, and the base name with ".XSD" appended.
        EXPECT_EQ(CAMINHO_SCHEMA("C:\\Rezere\\", *l),
                  std::string("C:\\Rezere\\cfg\\Parametros\\xsd\\") + c.subpasta + "\\" + c.base + ".XSD");
    }
    // A root written with slashes gives a path joined with slashes. The other roots here, the
    // drive root and the empty one, both give backslashes.
    EXPECT_EQ(CAMINHO_SCHEMA("/opt/rezere/", TABELA_SCHEMAS()[0]),
              "/opt/rezere/cfg/Parametros/xsd/cadcontabeis/REZERE_CADASTROSCONTABEIS_2013_A.XSD");
    // A reference whose folder and name match no row, and an empty reference, both find nothing.
    EXPECT_EQ(LINHA_SCHEMA("../outros/REZERE_QUALQUER_2013_A.XSD"), nullptr);
    EXPECT_EQ(LINHA_SCHEMA(""), nullptr);
    // The base names follow the exercise's schema year.
    DEFINE_NOMES_XSD("2014");
    // The balances row runs one year ahead of the others: under 2013 its base is
    // REZERE_BALANCOS_2014_A, and under 2014 it is REZERE_BALANCOS_2015_A. An empty root leaves a
    // relative path.
    EXPECT_EQ(CAMINHO_SCHEMA("", *LINHA_SCHEMA("x/REZERE_BALANCOS_2015_A.XSD")),
              "cfg\\Parametros\\xsd\\balancos\\REZERE_BALANCOS_2015_A.XSD");
    DEFINE_NOMES_XSD("2013");
}

// ---------------------------------------------------------------------------
// The collector laid out for the tests

TEST_F(VisorXml, TheCollectorHoldsEverySchemaOfTheProjectWithItsImportsAndTheBuildsHost) {
    // montaColetor writes the nine schema files of the project into the collector folder, plus
    // Coletor.bat, and returns the schemas it wrote.
    const auto escritos = testsupport::montaColetor(coletor);
    EXPECT_EQ(escritos.size(), 9u);
    EXPECT_TRUE(fs::exists(coletor / "Coletor.bat"));
    for (const fs::path& xsd : escritos) {
        // Each written schema must load with its imports resolved. On failure the loader's status
        // report is printed.
        const plat::XmlSchema s(xsd);
        EXPECT_TRUE(s.usable()) << xsd << "\n" << s.status().report();
        // A schema holds the literal host only when withBuildHost leaves the host unchanged. So
        // either the host was swapped in every schema or in none.
        EXPECT_EQ(readFile(xsd).find("www.rezere.example") == std::string::npos,
                  testsupport::withBuildHost("http://www.rezere.example") != "http://www.rezere.example")
            << xsd;
    }
    EXPECT_TRUE(fs::exists(coletor / "cfg/Parametros/xsd/dadoscontabeis/generico.xsd"));
    EXPECT_TRUE(fs::exists(coletor / "cfg/Parametros/xsd/cadcontabeis/generico_registros.xsd"));
    EXPECT_TRUE(fs::exists(coletor / "cfg/Parametros/xsd/balancos/generico.xsd"));
    // Each closing period's file fits its own schema only.
    for (int mes : {1, 13, 14}) {
        const std::string arquivo = escreveContasCorrentes(saida, mes);
        for (const std::string* base : {&XSD_CONTASCORRENTES, &XSD_CONTASCORRENTES_13, &XSD_CONTASCORRENTES_14}) {
            const bool propria = *base == UContasCorrentes::SchemaBaseName("2013", mes);
            const plat::XmlSchema s(testsupport::schemaDoColetor(coletor, *base));
            EXPECT_EQ(s.validateFile(arquivo).ok(), propria) << "month " << mes << " against " << *base << "\n"
                                                            << s.validateFile(arquivo).report();
        }
    }
}

// ---------------------------------------------------------------------------
// Recent files

void gravaLista(const fs::path& arquivo, const std::vector<std::pair<std::string, plat::Timestamp>>& linhas) {
    // Builds a dataset with the same two fields as the recent list, ARQUIVO (up to 255 characters)
    // and DATAHORA, then saves it where the viewer reads it.
    plat::ClientDataSet l("l");
    l.defineField({"ARQUIVO", plat::FieldType::VarChar, 255});
    l.defineField({"DATAHORA", plat::FieldType::Timestamp});
    l.createDataSet();
    for (const auto& [nome, quando] : linhas) {
        l.append();
        l.fieldByName("ARQUIVO") = nome;
        l.fieldByName("DATAHORA") = quando;
        l.post();
    }
    // Folds the appended rows into the dataset's data before saving.
    l.mergeChangeLog();
    l.saveToFile(arquivo.string());
}

// A timestamp on the given day of February 2013 at the given hour sharp. Only the order of these
// values matters to the tests.
plat::Timestamp as(int dia, int hora) { return {plat::Date{2013, 2, dia}, plat::Time{hora, 0, 0}}; }

// Trace of the eight rows: H (day 6) and C are missing. D and E share day 3 at 8h, and E, the
// later row, counts as newer. B beats A by one hour. The result is G F E D B A.
TEST_F(VisorXml, RecentListOffersTheSixNewestFilesThatStillExistNewestFirst) {
    auto arquivo = [&](const std::string& n, bool existe) {
        const fs::path p = saida / n;
        if (existe) writeFile(p, "<?xml version=\"1.0\"?>\r\n<A/>\r\n");
        return p.string();
    };
    // Eight rows in the order of last generation; two files are gone, one of
    // them the newest. Rows of the same second: the later row is newer.
    gravaLista(anoDados / "ARQREZERERECENTE.XML", {
                                                      {arquivo("A.XML", true), as(1, 8)},
                                                      {arquivo("B.XML", true), as(1, 9)},
                                                      {arquivo("C.XML", false), as(2, 8)},
                                                      {arquivo("D.XML", true), as(3, 8)},
                                                      {arquivo("E.XML", true), as(3, 8)},
                                                      {arquivo("F.XML", true), as(4, 8)},
                                                      {arquivo("G.XML", true), as(5, 8)},
                                                      {arquivo("H.XML", false), as(6, 8)},
                                                  });
    // Exactly six paths, newest first, each as written in the list.
    const std::vector<std::string> esperado = {(saida / "G.XML").string(), (saida / "F.XML").string(),
                                               (saida / "E.XML").string(), (saida / "D.XML").string(),
                                               (saida / "B.XML").string(), (saida / "A.XML").string()};
    EXPECT_EQ(TEditorXml::ARQUIVOS_RECENTES(), esperado);
    // With the data module, through its recent-files dataset, which is left closed.
    {
        // With the data module alive the list is the same. Its recent-files dataset must be closed
        // again after the read.
        TDM dm;
        EXPECT_EQ(TEditorXml::ARQUIVOS_RECENTES(), esperado);
        EXPECT_FALSE(dm.cdsRecente.active());
    }
    // More than six existing files: only the six newest.
    writeFile(saida / "H.XML", "x");
    EXPECT_EQ(TEditorXml::ARQUIVOS_RECENTES().front(), (saida / "H.XML").string());
    EXPECT_EQ(TEditorXml::ARQUIVOS_RECENTES().size(), 6u);
    EXPECT_EQ(TEditorXml::ARQUIVOS_RECENTES().back(), (saida / "B.XML").string());
}

TEST_F(VisorXml, NoOrCorruptRecentListOffersNothing) {
    // No list file at all gives an empty list.
    EXPECT_TRUE(TEditorXml::ARQUIVOS_RECENTES().empty());
    // Each text in turn overwrites the list file. Empty, cut short, foreign bytes, a plain XML
    // document and a document with an entity declaration must all yield an empty list.
    for (const char* texto : {"", "<DATAPACKET><METADATA>", "\x89PNG\r\n\x1a\n\0\0", "<?xml version=\"1.0\"?><A/>",
                              "<!DOCTYPE x [<!ENTITY e SYSTEM \"/etc/passwd\">]><DATAPACKET>&e;</DATAPACKET>"}) {
        writeFile(anoDados / "ARQREZERERECENTE.XML", texto);
        EXPECT_TRUE(TEditorXml::ARQUIVOS_RECENTES().empty()) << texto;
    }
    // A broken list is passed over silently, with no prompt.
    EXPECT_TRUE(prompts.shown.empty());
}

// ---------------------------------------------------------------------------
// Opening

TEST_F(VisorXml, OpeningChecksTheTextAndTheFile) {
    // VERIFICA_ABERTURA fails on an empty name, a missing file and a folder. It prompts once for
    // each, three prompts in all.
    TEditorXml e;
    EXPECT_FALSE(e.VERIFICA_ABERTURA(""));
    const std::string ausente = (saida / "NAO_HA.XML").string();
    EXPECT_FALSE(e.VERIFICA_ABERTURA(ausente));
    EXPECT_FALSE(e.VERIFICA_ABERTURA(saida.string())) << "a folder is no file";
    ASSERT_EQ(prompts.shown.size(), 3u);
    EXPECT_EQ(prompts.shown[0].text, "Especifique o arquivo a ser aberto!");
    EXPECT_EQ(prompts.shown[1].text,
              "O Arquivo \"" + ausente + "\" não existe ou não foi encontrado no caminho especificado!");
    // All three prompts share the "Atenção" caption and the warning icon.
    for (const auto& s : prompts.shown) {
        EXPECT_EQ(s.caption, "Atenção");
        EXPECT_EQ(s.icon, plat::Icon::Warning);
    }
    // Found under any case of its name.
    writeFile(saida / "Arquivo.Xml", "<A/>");
    EXPECT_EQ(e.VERIFICA_ABERTURA((saida / "ARQUIVO.XML").string()), (saida / "Arquivo.Xml").string());
    EXPECT_EQ(prompts.shown.size(), 3u);
}

// ---------------------------------------------------------------------------
// Lines and the validation message

TEST_F(VisorXml, LinesAreReadAsTheFileDeclaresThemAndLongOnesAsAnExcerpt) {
    const fs::path f = dir / "linhas.xml";
    // The file mixes CRLF, an empty line and a lone CR. It is declared ISO-8859-1, so the byte
    // after "Jo" must be decoded as that encoding.
    writeFile(f, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n    <Nome>Jo\xE3o</Nome>\r\n\r\n\tfim\rsem lf");
    // Lines count from 1.
    TLinhaArquivo l = LINHA_ARQUIVO(f.string(), 2);
    EXPECT_TRUE(l.existe);
    EXPECT_EQ(l.texto, "    <Nome>João</Nome>");
    // comprimento counts characters, not bytes: 4 spaces + "<Nome>" (6) + "João" (4) + "</Nome>"
    // (7) = 21, where UTF-8 bytes would be 22.
    EXPECT_EQ(l.comprimento, 21u);
    // primeiro is the 0-based index of the first non-blank character, here 4 after four spaces.
    EXPECT_EQ(l.primeiro, 4u);
    l = LINHA_ARQUIVO(f.string(), 3);
    EXPECT_TRUE(l.existe);
    // An empty line still exists.
    EXPECT_EQ(l.texto, "");
    EXPECT_EQ(LINHA_ARQUIVO(f.string(), 4).texto, "\tfim");
    // A tab counts as blank, so primeiro is 1.
    EXPECT_EQ(LINHA_ARQUIVO(f.string(), 4).primeiro, 1u);
    EXPECT_EQ(LINHA_ARQUIVO(f.string(), 5).texto, "sem lf") << "a lone CR ends a line";
    EXPECT_FALSE(LINHA_ARQUIVO(f.string(), 6).existe);
    EXPECT_FALSE(LINHA_ARQUIVO(f.string(), 0).existe);

    // UTF-8 by default, bad bytes as U+FFFD.
    writeFile(f, "<?xml version=\"1.0\"?>\n<A>Jo\xC3\xA3o \xE3</A>\n");
    // Without an encoding declaration the bytes are read as UTF-8. The invalid byte becomes
    // U+FFFD.
    EXPECT_EQ(LINHA_ARQUIVO(f.string(), 2).texto, "<A>João \xEF\xBF\xBD</A>");
    // Counting characters: "<A>João " is 8, U+FFFD is 1 and "</A>" is 4, giving 13.
    EXPECT_EQ(LINHA_ARQUIVO(f.string(), 2).comprimento, 13u);

    // One line of a million characters: an excerpt around the column.
    std::string longa = "<A>";
    // Each "<B>d</B>" unit is 8 characters, so the single line has 3 + 800000 = 800003 characters.
    for (int i = 0; i < 100000; ++i) longa += "<B>" + std::to_string(i % 10) + "</B>";
    writeFile(f, longa);
    // Asked for column 500001, only an excerpt comes back. It is marked "..." at both ends, holds
    // the 20 characters from index 499990, and stays under 300 characters. comprimento still
    // reports the full length.
    l = LINHA_ARQUIVO(f.string(), 1, 500001);
    EXPECT_EQ(l.comprimento, longa.size());
    EXPECT_EQ(l.texto.substr(0, 3), "...");
    EXPECT_EQ(l.texto.substr(l.texto.size() - 3), "...");
    EXPECT_NE(l.texto.find(longa.substr(500000 - 10, 20)), std::string::npos);
    EXPECT_LT(l.texto.size(), 300u);
}

// The line's text is 32 characters long and its first non-blank character is at index 6.
TEST(MensagemInvalido, FourLinesAndTheCharacterThreePlacesBeforeTheColumnNeverBeforeTheLine) {
    TLinhaArquivo linha;
    linha.existe = true;
    linha.texto = "      <NatInicial>X</NatInicial>";
    linha.comprimento = linha.texto.size();
    linha.primeiro = 6;
    struct Caso {
        int line, column;
        std::optional<TPosicao> selecao;
        int posicao;
    };
    const Caso casos[] = {
        {12, 25, TPosicao{11, 22}, 23},  // column - 3 of line - 1; shown column - 2
        {12, 9, TPosicao{11, 6}, 7},     // exactly the line's first character
        {12, 3, TPosicao{11, 6}, 7},     // before it: the first character
        {12, 0, TPosicao{11, 6}, 7},     // no column
        {12, 99, TPosicao{11, 31}, 32},  // past the end: the last character
        {0, 5, std::nullopt, 3},         // no line: nothing selected
    };
    for (const Caso& c : casos) {
        // The parser's trailing newline is dropped. The cause is followed at once by the line's
        // text, and the message's parts are separated by CR alone.
        const TErroValidacao e = ERRO_VALIDACAO({c.line, c.column, "valor recusado.\n"}, linha);
        EXPECT_EQ(e.selecao.has_value(), c.selecao.has_value()) << c.column;
        if (e.selecao && c.selecao) {
            EXPECT_EQ(e.selecao->linha, c.selecao->linha);
            EXPECT_EQ(e.selecao->coluna, c.selecao->coluna) << c.column;
        }
        EXPECT_EQ(e.mensagem, "Arquivo inválido! \rLINHA:" + std::to_string(c.line) +
                                  "\rCARACTER NA POSIÇÃO:" + std::to_string(c.posicao) +
                                  "\rCAUSA DO ERRO:valor recusado.      <NatInicial>X</NatInicial>");
    }
}

// A garbage file's line reaches the box with its printable text as it stands
// and every control or invisible character written out.
TEST(MensagemInvalido, ControlAndInvisibleCharactersAreWrittenOut) {
    struct Caso {
        const char* nome;
        std::string linha;
        std::string visto;
    };
    // TEXTO_VISIVEL writes control bytes and C1 controls as [0xNN] and invisible format characters
    // as [U+NNNN]. Tab, printable text and U+FFFD pass through unchanged.
    const Caso casos[] = {
        {"escape do terminal", "\x1B[2J<a>\x07", "[0x1B][2J<a>[0x07]"},
        {"nulo e apagar", std::string("a\0b\x7F", 4), "a[0x00]b[0x7F]"},
        {"controles C1 e marcas de direção", "x\xC2\x85y\xE2\x80\xAEz\xEF\xBB\xBF", "x[0x85]y[U+202E]z[U+FEFF]"},
        {"quebras de linha", "a\rb\nc", "a[0x0D]b[0x0A]c"},
        {"texto comum, tabulação e caracteres recusados", "\t  Ação \xEF\xBF\xBD", "\t  Ação \xEF\xBF\xBD"},
    };
    for (const Caso& c : casos) {
        TLinhaArquivo linha;
        linha.existe = true;
        linha.texto = c.linha;
        // primeiro is left at its default. Column 4 then gives the shown position 2 for every
        // case.
        linha.comprimento = 8;
        // The cause is escaped the same way as the line, so \x01 appears as [0x01].
        const TErroValidacao e = ERRO_VALIDACAO({2, 4, "motivo\x01."}, linha);
        EXPECT_EQ(e.mensagem,
                  "Arquivo inválido! \rLINHA:2\rCARACTER NA POSIÇÃO:2\rCAUSA DO ERRO:motivo[0x01]." + c.visto)
            << c.nome;
        EXPECT_EQ(TEXTO_VISIVEL(c.linha), c.visto) << c.nome;
    }
}

// ---------------------------------------------------------------------------
// The collector folder

TEST_F(VisorXml, WithoutRezereIniNothingIsAskedAndTheFolderIsTheCurrentOne) {
    // Without REZERE.INI the folder is the empty string, meaning the current folder. Nothing is
    // asked, and no INI file is created.
    TEditorXml e;
    EXPECT_EQ(e.RETORNA_CAMINHO_REZERE(), "");
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_FALSE(fs::exists(programa / "REZERE.INI"));
}

TEST_F(VisorXml, ACollectorKeyThatNamesNoBatchFileAsksOnceAndStoresTheFolder) {
    struct Caso {
        const char* nome;
        std::string valor;
        bool comChave;
    };
    // Four ways the key can fail to lead to Coletor.bat. Each must prompt exactly once.
    const Caso casos[] = {
        {"key missing", "", false},
        {"key empty", "", true},
        {"folder missing", (dir / "sumiu").string() + "/", true},
        {"folder without Coletor.bat", dir.str() + "/", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Rewrites REZERE.INI with this case's key, or without the key when comChave is false.
        rezereIni(c.valor, c.comChave);
        prompts.shown.clear();
        // Cancelled: empty, nothing stored.
        TEditorXml e;
        // No path is scripted, so the folder dialog counts as cancelled: the result is empty and
        // the stored key is left as it was.
        EXPECT_EQ(e.RETORNA_CAMINHO_REZERE(), "");
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.last().text, "Indique a pasta onde o arquivo \"coletor.bat\" rezere está instalado!");
        EXPECT_EQ(iniLido("FILEPRODUCAO2013"), c.comChave ? c.valor : "<ausente>");
        // Chosen (its name in another case): the folder is stored and the
        // next call finds it without asking.
        fs::rename(coletor / "Coletor.bat", coletor / "COLETOR.BAT");
        prompts.paths.push_back((coletor / "COLETOR.BAT").string());
        EXPECT_EQ(e.RETORNA_CAMINHO_REZERE(), chaveColetor());
        EXPECT_EQ(iniLido("FILEPRODUCAO2013"), chaveColetor());
        // Storing the folder keeps the other keys of the same section.
        EXPECT_EQ(TRezereIni::LE(kCnpj, "DIR2013"), saida.string() + "/") << "other keys kept";
        EXPECT_EQ(prompts.shown.size(), 2u);
        // The same editor asks again after the cancel but not after the store, so the prompt count
        // stays at 2.
        EXPECT_EQ(e.RETORNA_CAMINHO_REZERE(), chaveColetor());
        EXPECT_EQ(prompts.shown.size(), 2u) << "found without asking";
        // The original name is restored so the next case starts from the same layout.
        fs::rename(coletor / "COLETOR.BAT", coletor / "Coletor.bat");
    }
    // A key that names the collector: nothing asked.
    rezereIni(chaveColetor());
    prompts.shown.clear();
    EXPECT_EQ(TEditorXml().RETORNA_CAMINHO_REZERE(), chaveColetor());
    EXPECT_TRUE(prompts.shown.empty());
}

}  // namespace

// ---------------------------------------------------------------------------
// Validation

namespace {

// Line (from 1) of the first occurrence of `texto` in a file.
int linhaDe(const std::string& arquivo, const std::string& texto) {
    const std::string bytes = readFile(arquivo);
    const size_t p = bytes.find(texto);
    return p == std::string::npos ? 0 : 1 + int(std::count(bytes.begin(), bytes.begin() + long(p), '\n'));
}

std::string schemaDoColetor(const fs::path& coletor, const std::string& base) {
    // Returns a string, so it can be compared with TResultadoValidacao::schema.
    return testsupport::schemaDoColetor(coletor, base).string();
}

TEST_F(VisorXml, AGeneratedFileIsValidAndOneEditedToFailGivesTheFourLinesAndTheSelection) {
    // Points FILEPRODUCAO2013 at the collector so no folder prompt appears.
    rezereIni(chaveColetor());
    const std::string arquivo = escreveContasCorrentes(saida, 1);
    testsupport::ScriptedProgress painel;
    TResultadoValidacao r = TEditorXml(painel).VALIDA(arquivo);
    // With a progress panel, validation runs two phases, loading then validating, each opened and
    // closed.
    EXPECT_EQ(painel.log, (std::vector<std::string>{"begin:Carregando Arquivo...", "end", "begin:Validando...", "end"}));
    EXPECT_EQ(r.situacao, TSituacaoValidacao::Valido);
    EXPECT_EQ(r.schema, schemaDoColetor(coletor, XSD_CONTASCORRENTES));
    ASSERT_EQ(prompts.texts(), std::vector<std::string>{"Arquivo validado!"});
    EXPECT_EQ(prompts.last().caption, "Atenção");

    // The file as it is on disk at each action: edited, it fails at once.
    std::string bytes = readFile(arquivo);
    // The replacement is the same 22 characters long, so every later offset and line number stays
    // where it was.
    bytes.replace(bytes.find("<NatFinal>D</NatFinal>"), 22, "<NatFinal>X</NatFinal>");
    writeFile(arquivo, bytes);
    const int linha = linhaDe(arquivo, "<NatFinal>X");
    ASSERT_EQ(linha, 30);
    prompts.shown.clear();
    // A fresh editor reads the file from disk again, so the edit is seen.
    r = TEditorXml().VALIDA(arquivo);
    EXPECT_EQ(r.situacao, TSituacaoValidacao::Invalido);
    ASSERT_EQ(prompts.shown.size(), 1u);
    // The parser reports the column after the closing tag, 31: shown 29,
    // selected the character at 28 (from 0) of line index 29.
    EXPECT_EQ(prompts.last().text,
              "Arquivo inválido! \rLINHA:30\rCARACTER NA POSIÇÃO:29\r"
              "CAUSA DO ERRO:Elemento 'NatFinal': o valor 'X' não é um dos permitidos: 'D', 'C'"
              "        <NatFinal>X</NatFinal>");
    EXPECT_EQ(prompts.last().icon, plat::Icon::Warning);
    ASSERT_TRUE(r.erro && r.erro->selecao);
    EXPECT_EQ(r.erro->selecao->linha, 29);
    EXPECT_EQ(r.erro->selecao->coluna, 28);
    // Well-formed all the same: the status bar says OK.
    EXPECT_EQ(ESTADO_ANALISE(arquivo).painel1, "OK");
    EXPECT_EQ(ESTADO_ANALISE(arquivo).painel2, "");
}

TEST_F(VisorXml, EachClosingPeriodGoesToItsOwnSchema) {
    rezereIni(chaveColetor());
    // Month 1 maps to the plain schema and months 13 and 14 to their own, as in the table's rows.
    const std::pair<int, const std::string*> casos[] = {
        {1, &XSD_CONTASCORRENTES}, {13, &XSD_CONTASCORRENTES_13}, {14, &XSD_CONTASCORRENTES_14}};
    for (const auto& [mes, base] : casos) {
        prompts.shown.clear();
        const TResultadoValidacao r = TEditorXml().VALIDA(escreveContasCorrentes(saida, mes));
        EXPECT_EQ(r.situacao, TSituacaoValidacao::Valido) << mes << ": " << prompts.texts().front();
        EXPECT_EQ(r.schema, schemaDoColetor(coletor, *base)) << mes;
    }
    // A month-13 file put against the month's schema fails: the choice matters.
    fs::copy_file(schemaDoColetor(coletor, XSD_CONTASCORRENTES), schemaDoColetor(coletor, XSD_CONTASCORRENTES_13),
                  fs::copy_options::overwrite_existing);
    EXPECT_EQ(TEditorXml().VALIDA(escreveContasCorrentes(saida, 13)).situacao, TSituacaoValidacao::Invalido);
}

TEST_F(VisorXml, TheSchemaIsFoundWhateverTheCaseOfItsFolderAndName) {
    rezereIni(chaveColetor());
    const fs::path xsd = coletor / "cfg/Parametros/xsd";
    // The schema file, its folder and the cfg folder are all renamed to other cases. r.schema then
    // reports the path as spelled on disk.
    fs::rename(xsd / "dadoscontabeis" / (XSD_CONTASCORRENTES + ".XSD"),
               xsd / "dadoscontabeis" / "rezere_contascorrentes_2013_a.xsd");
    fs::rename(xsd / "dadoscontabeis", xsd / "DadosContabeis");
    fs::rename(coletor / "cfg", coletor / "CFG");
    const TResultadoValidacao r = TEditorXml().VALIDA(escreveContasCorrentes(saida, 1));
    EXPECT_EQ(r.situacao, TSituacaoValidacao::Valido) << prompts.texts().front();
    EXPECT_EQ(r.schema, (coletor / "CFG/Parametros/xsd/DadosContabeis/rezere_contascorrentes_2013_a.xsd").string());
}

TEST_F(VisorXml, WithoutRezereIniTheSchemasAreLookedForFromTheCurrentFolder) {
    const std::string arquivo = escreveContasCorrentes(saida, 1);
    const fs::path antes = fs::current_path();
    // With no REZERE.INI the schema paths are relative, so they resolve against the current
    // folder. The folder is set back before the checks, so later code never runs elsewhere.
    fs::current_path(coletor);
    const TResultadoValidacao r = TEditorXml().VALIDA(arquivo);
    fs::current_path(antes);
    EXPECT_EQ(r.situacao, TSituacaoValidacao::Valido);
    EXPECT_EQ(prompts.texts(), std::vector<std::string>{"Arquivo validado!"}) << "nothing asked";
    EXPECT_FALSE(fs::exists(programa / "REZERE.INI"));
}

TEST_F(VisorXml, AMissingCollectorKeyIsAskedOnceAndThenFoundWithoutAsking) {
    rezereIni("", false);
    const std::string arquivo = escreveContasCorrentes(saida, 1);
    // The scripted path answers the single folder prompt that comes before the validation.
    prompts.paths.push_back((coletor / "Coletor.bat").string());
    EXPECT_EQ(TEditorXml().VALIDA(arquivo).situacao, TSituacaoValidacao::Valido);
    EXPECT_EQ(prompts.texts(), (std::vector<std::string>{
                                   "Indique a pasta onde o arquivo \"coletor.bat\" rezere está instalado!",
                                   "Arquivo validado!"}));
    EXPECT_EQ(iniLido("FILEPRODUCAO2013"), chaveColetor());
    prompts.shown.clear();
    // On the second run the stored key is found, so only the result message appears.
    EXPECT_EQ(TEditorXml().VALIDA(arquivo).situacao, TSituacaoValidacao::Valido);
    EXPECT_EQ(prompts.texts(), std::vector<std::string>{"Arquivo validado!"});
}

TEST_F(VisorXml, SchemasNotFoundAreAskedForAndACancelLeavesTheFileNotValidated) {
    rezereIni(chaveColetor());
    const std::string arquivo = escreveContasCorrentes(saida, 1);
    const std::string esperado = chaveColetor() + "cfg/Parametros/xsd/dadoscontabeis/" + XSD_CONTASCORRENTES + ".XSD";
    const fs::path guardado = dir / "guardado.xsd";
    // Moves the expected schema out of its folder so the lookup fails.
    fs::rename(esperado, guardado);

    TEditorXml e;
    // The "Localize" dialog has no scripted answer, so it counts as cancelled. The result is
    // SemSchema, and a message names the missing schema.
    TResultadoValidacao r = e.VALIDA(arquivo);
    EXPECT_EQ(r.situacao, TSituacaoValidacao::SemSchema);
    EXPECT_EQ(prompts.texts(), (std::vector<std::string>{"Localize o arquivo " + esperado,
                                                         TEditorXml::MENSAGEM_SEM_SCHEMA(esperado)}));
    EXPECT_EQ(TEditorXml::MENSAGEM_SEM_SCHEMA(esperado),
              "O arquivo não foi validado por falta do schema " + esperado + "!");
    EXPECT_TRUE(e.dialogoUsado());

    // Pointed at, the schema elsewhere (its imports beside it) serves.
    fs::rename(guardado, fs::path(esperado).parent_path() / "outro_nome.xsd");
    prompts.shown.clear();
    prompts.paths.push_back((fs::path(esperado).parent_path() / "outro_nome.xsd").string());
    r = TEditorXml().VALIDA(arquivo);
    EXPECT_EQ(r.situacao, TSituacaoValidacao::Valido);
    EXPECT_EQ(prompts.texts(), (std::vector<std::string>{"Localize o arquivo " + esperado, "Arquivo validado!"}));
}

// A hand-written file whose root names its schema as given.
std::string arquivoComReferencia(const fs::path& pasta, const std::string& referencia, const std::string& corpo) {
    // Writes a file whose root carries xsi:schemaLocation as "namespace reference", so the
    // reference is taken as given.
    const std::string ns = testsupport::withBuildHost("http://www.rezere.example/rezere/xml/conciliacoes");
    const fs::path p = pasta / "MAO.XML";
    writeFile(p, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
                 "<ConciliacoesBancarias xmlns=\"" + ns + "\" xmlns:gen=\"" +
                     testsupport::withBuildHost("http://www.rezere.example/rezere/xml/generico") +
                     "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"" + ns + " " +
                     referencia + "\">\r\n" + corpo + "</ConciliacoesBancarias>\r\n");
    return p.string();
}

TEST_F(VisorXml, AReferenceThatNamesAFileIsUsedAndOneWithoutARowIsAskedFor) {
    rezereIni(chaveColetor());
    const std::string corpo = "  <Descritor>\r\n    <gen:AnoExercicio>2013</gen:AnoExercicio>\r\n"
                              "  </Descritor>\r\n";
    // Names an existing schema (the reconciliations' one, under another
    // name): used as it is, the table is not consulted.
    const std::string proprio = schemaDoColetor(coletor, XSD_CONCILIACOESBANCARIASMENSAIS);
    TResultadoValidacao r = TEditorXml().VALIDA(arquivoComReferencia(saida, proprio, corpo));
    EXPECT_EQ(r.schema, proprio);
    EXPECT_EQ(r.situacao, TSituacaoValidacao::Invalido) << "a descriptor cut short";
    EXPECT_NE(prompts.last().text.find("LINHA:"), std::string::npos);

    // No row: the reference itself is asked for.
    prompts.shown.clear();
    // A reference with no table row is asked for under its own text. The dialog is cancelled, so
    // the result is SemSchema.
    const std::string referencia = "http://127.0.0.1:9/esquemas/OUTRO.XSD";
    r = TEditorXml().VALIDA(arquivoComReferencia(saida, referencia, corpo));
    EXPECT_EQ(r.situacao, TSituacaoValidacao::SemSchema);
    EXPECT_EQ(prompts.texts(), (std::vector<std::string>{"Localize o arquivo " + referencia,
                                                         TEditorXml::MENSAGEM_SEM_SCHEMA(referencia)}));
}

TEST_F(VisorXml, AFileWithoutSchemaReferenceIsCheckedForWellFormednessOnly) {
    rezereIni(chaveColetor());
    // A file with no schema reference is checked for well-formedness only, and the result names no
    // schema.
    writeFile(saida / "SIMPLES.XML", "<?xml version=\"1.0\"?>\n<Raiz><A>1</A></Raiz>\n");
    const TResultadoValidacao r = TEditorXml().VALIDA((saida / "SIMPLES.XML").string());
    EXPECT_EQ(r.situacao, TSituacaoValidacao::Valido);
    EXPECT_EQ(r.schema, "");
    EXPECT_EQ(prompts.texts(), std::vector<std::string>{"Arquivo validado!"});
}

TEST_F(VisorXml, ValidatingWithoutAnExistingFileAsksForOne) {
    TEditorXml e;
    // Both an empty name and a missing file give SemArquivo and the same request for a file.
    for (const std::string& texto : {std::string(), (saida / "NAO_HA.XML").string()}) {
        prompts.shown.clear();
        EXPECT_EQ(e.VALIDA(texto).situacao, TSituacaoValidacao::SemArquivo);
        EXPECT_EQ(prompts.texts(), std::vector<std::string>{"Informe qual xml você deseja validar!"});
    }
}

TEST_F(VisorXml, AnUnusableSchemaIsNamedWithItsLineAndReason) {
    rezereIni(chaveColetor());
    const std::string arquivo = escreveContasCorrentes(saida, 1);
    const std::string schema = schemaDoColetor(coletor, XSD_CONTASCORRENTES);
    struct Caso {
        const char* nome;
        std::string texto;
        int linha;
    };
    // Three unusable schemas, each with the line its fault is reported on: 1 for a non-schema
    // root, 3 for the import, and 3 for a text that ends after two lines.
    const Caso casos[] = {
        {"not a schema", "<html>\n<body>nada</body>\n</html>\n", 1},
        {"an http import",
         "<?xml version=\"1.0\"?>\n<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
         "  <xs:import namespace=\"urn:x\" schemaLocation=\"http://127.0.0.1:9/x.xsd\"/>\n"
         "  <xs:element name=\"DetalheMovimentoMensal\" type=\"xs:string\"/>\n</xs:schema>\n",
         3},
        {"not well-formed", "<?xml version=\"1.0\"?>\n<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n", 3},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Overwrites the collector's own schema for the plain month.
        writeFile(schema, c.texto);
        prompts.shown.clear();
        const auto inicio = std::chrono::steady_clock::now();
        const TResultadoValidacao r = TEditorXml().VALIDA(arquivo);
        // The import that names a remote location must still be settled within a second.
        EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(1));
        EXPECT_EQ(r.situacao, TSituacaoValidacao::SchemaInutil);
        ASSERT_EQ(prompts.shown.size(), 1u);
        const std::string& m = prompts.last().text;
        EXPECT_EQ(m.rfind("O arquivo não foi validado: o schema " + schema + " não pode ser usado.\rLINHA:" +
                              std::to_string(c.linha) + "\rCAUSA DO ERRO:",
                          0),
                  0u)
            << m;
        // "CAUSA DO ERRO:" is 14 bytes long, so the message must run at least two bytes past the
        // label, giving some reason.
        EXPECT_GT(m.size(), m.find("CAUSA DO ERRO:") + 15) << "a reason is given";
    }
}

// Bad files, each told with its line within a second, through validation,
// the status bar and the tree; nothing of an entity's file shows anywhere.
TEST_F(VisorXml, MalformedFilesAreToldWithTheirLine) {
    rezereIni(chaveColetor());
    writeFile(dir / "segredo.txt", "SEGREDO-DO-SERVIDOR");
    const std::string gerado = readFile(escreveContasCorrentes(saida, 1));
    struct Caso {
        const char* nome;
        std::string bytes;
        int linha;
    };
    std::string laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n <!ENTITY lol \"lol\">\n";
    for (int i = 1; i <= 9; ++i) {
        laughs += " <!ENTITY lol" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k) laughs += "&lol" + (i > 1 ? std::to_string(i - 1) : std::string()) + ";";
        laughs += "\">\n";
    }
    laughs += "]>\n<lolz>&lol9;</lolz>\n";
    const Caso casos[] = {
        {"truncated", gerado.substr(0, gerado.size() / 2), 0},
        {"UTF-8 declared over Windows-1252 bytes",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<A>\n  <B>Jo\xE3o</B>\n</A>\n", 3},
        {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 20), 1},
        {"empty", "", 1},
        {"billion laughs", laughs, 2},
        {"external entity naming a local file",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE a [<!ENTITY e SYSTEM \"file://" + (dir / "segredo.txt").string() +
             "\">]>\n<a>&e;</a>\n",
         2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const fs::path arquivo = saida / "RUIM.XML";
        writeFile(arquivo, c.bytes);
        // Works out that last line for cases whose end point depends on the generated file's
        // length.
        const int linha = c.linha ? c.linha : 1 + int(std::count(c.bytes.begin(), c.bytes.end(), '\n'));
        prompts.shown.clear();
        const auto inicio = std::chrono::steady_clock::now();
        const TResultadoValidacao r = TEditorXml().VALIDA(arquivo.string());
        // Validation, the status bar and the tree each read the same bad file and must all report
        // the same line.
        const TEstadoAnalise e = ESTADO_ANALISE(arquivo.string());
        const auto arvore = TArvoreXml::LE(arquivo.string());
        EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(1));

        EXPECT_EQ(r.situacao, TSituacaoValidacao::Invalido);
        ASSERT_EQ(prompts.shown.size(), 1u);
        const std::string& m = prompts.last().text;
        EXPECT_EQ(m.rfind("Arquivo inválido! \rLINHA:" + std::to_string(linha) + "\rCARACTER NA POSIÇÃO:", 0), 0u)
            << m;
        // The first status panel starts with "Error in: N.", where N is the line.
        EXPECT_EQ(e.painel1.rfind("Error in: " + std::to_string(linha) + ".", 0), 0u) << e.painel1;
        ASSERT_TRUE(arvore->erro());
        EXPECT_EQ(arvore->erro()->line, linha);
        std::string rotulos;
        for (uint32_t no = 0; no < arvore->tamanho(); ++no) rotulos += arvore->rotulo(no) + "\n";
        // The tree's labels include the error node's label.
        EXPECT_NE(rotulos.find(TArvoreXml::ROTULO_ERRO(*arvore->erro())), std::string::npos);
        // The content of the local file named by the entity must appear in none of the message,
        // the second panel or the tree's labels.
        for (const std::string& visto : {m, e.painel2, rotulos})
            EXPECT_EQ(visto.find("SEGREDO"), std::string::npos) << visto;
    }
    // Nothing written but the files of the test.
    EXPECT_EQ(iniLido("FILEPRODUCAO2013"), chaveColetor());
}

// The reasons of the faults users meet are Portuguese, and a garbage file's
// bytes never reach the box raw: only the line breaks between its four lines
// are control characters.
TEST_F(VisorXml, UnusualFaultsAreToldInPortugueseWithoutRawBytes) {
    rezereIni(chaveColetor());
    std::string fundo = "<?xml version=\"1.0\"?>\n<A>";
    for (int i = 0; i < 300; ++i) fundo += "<b>";
    fundo += "\n</A>\n";
    struct Caso {
        const char* nome;
        std::string bytes;
        int linha;
        std::string causa;  // what follows "CAUSA DO ERRO:"
    };
    const Caso casos[] = {
        {"NUL character", std::string("<?xml version=\"1.0\"?>\n<A>\n  <B>a\0b</B>\n</A>\n", 44), 3,
         "Caractere não permitido em XML: código 0x00  <B>a[0x00]b</B>"},
        {"excessive depth", fundo, 2, "Elementos aninhados além do limite de 256 níveis"},
        {"unsupported encoding", "<?xml version=\"1.0\" encoding=\"X-NENHUMA\"?>\n<A/>\n", 1,
         "Codificação não suportada: X-NENHUMA<?xml version=\"1.0\" encoding=\"X-NENHUMA\"?>"},
        {"garbage", std::string("\x1B[31m\x01\x02lixo\x7F\xC2\x9B\n\x03", 16), 1, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const fs::path arquivo = saida / "RUIM.XML";
        writeFile(arquivo, c.bytes);
        prompts.shown.clear();
        const TResultadoValidacao r = TEditorXml().VALIDA(arquivo.string());
        EXPECT_EQ(r.situacao, TSituacaoValidacao::Invalido);
        ASSERT_EQ(prompts.shown.size(), 1u);
        const std::string& m = prompts.last().text;
        EXPECT_EQ(m.rfind("Arquivo inválido! \rLINHA:" + std::to_string(c.linha) + "\rCARACTER NA POSIÇÃO:", 0), 0u)
            << m;
        EXPECT_NE(m.find("\rCAUSA DO ERRO:" + c.causa), std::string::npos) << m;
        // The only CRs allowed are the three separators of the four-part message.
        EXPECT_EQ(std::count(m.begin(), m.end(), '\r'), 3) << m;
        // No byte below 0x20 except CR, no DEL, and no C1 control encoded in UTF-8 (0xC2 followed
        // by 0x80–0x9F) may reach the message.
        for (size_t i = 0; i < m.size(); ++i) {
            const auto b = static_cast<unsigned char>(m[i]);
            EXPECT_TRUE(b >= 0x20 || b == '\r') << int(b) << " at " << i << ": " << m;
            EXPECT_NE(b, 0x7F) << m;
            if (b == 0xC2 && i + 1 < m.size()) {
                EXPECT_FALSE(static_cast<unsigned char>(m[i + 1]) >= 0x80 &&
                             static_cast<unsigned char>(m[i + 1]) <= 0x9F)
                    << "a C1 control at " << i << ": " << m;
            }
        }
        const TEstadoAnalise e = ESTADO_ANALISE(arquivo.string());
        // The second status panel also holds no control byte.
        for (const char b : e.painel2) EXPECT_GE(static_cast<unsigned char>(b), 0x20) << e.painel2;
    }
}

// ---------------------------------------------------------------------------
// The tree

TEST_F(VisorXml, TheTreeHoldsStartTagsWithAttributesAndTextsInline) {
    const fs::path arquivo = saida / "ARVORE.XML";
    // Covers a prefixed root with a namespace declaration and an attribute, text in ISO-8859-1, an
    // empty element, and mixed content.
    writeFile(arquivo, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
                       "<gen:R xmlns:gen=\"urn:g\" a=\"1\">\r\n"
                       "  <Nome>Jo\xE3o</Nome>\r\n"
                       "  <Vazio/>\r\n"
                       "  <Grupo t=\"x\">antes<F>1</F>depois<F>2</F></Grupo>\r\n"
                       "</gen:R>\r\n");
    auto a = TArvoreXml::LE(arquivo.string());
    EXPECT_FALSE(a->erro());
    const uint32_t r = a->primeiro();
    // A label shows the start tag with its attributes and without namespace declarations. The root
    // has no sibling, and NENHUM ends every chain of siblings.
    EXPECT_EQ(a->rotulo(r), "<gen:R a=\"1\">");
    EXPECT_EQ(a->proximo(r), TArvoreXml::NENHUM);
    std::vector<std::string> filhos;
    for (uint32_t f = a->primeiroFilho(r); f != TArvoreXml::NENHUM; f = a->proximo(f)) filhos.push_back(a->rotulo(f));
    // Text-only children show their text inline with the closing tag. An empty element shows only
    // its start tag. In mixed content, only the first text follows the start tag; "depois" appears
    // in no label.
    EXPECT_EQ(filhos, (std::vector<std::string>{"<Nome>João</Nome>", "<Vazio>", "<Grupo t=\"x\">antes"}));
    // Children are reached through primeiroFilho and then proximo; the third child is the group.
    const uint32_t grupo = a->proximo(a->proximo(a->primeiroFilho(r)));
    EXPECT_EQ(a->rotulo(a->primeiroFilho(grupo)), "<F>1</F>");
    EXPECT_EQ(a->rotulo(a->proximo(a->primeiroFilho(grupo))), "<F>2</F>");

    // Cut short: what was read, then the error as the last top-level node.
    writeFile(arquivo, "<R>\n  <A>1</A>\n  <B>2\n");
    a = TArvoreXml::LE(arquivo.string());
    ASSERT_TRUE(a->erro());
    EXPECT_EQ(a->rotulo(a->primeiro()), "<R>");
    // When the file is cut short, the error becomes a top-level node right after the partly read
    // root. The children already read stay under the root.
    const uint32_t erro = a->proximo(a->primeiro());
    ASSERT_NE(erro, TArvoreXml::NENHUM);
    EXPECT_EQ(a->rotulo(erro), TArvoreXml::ROTULO_ERRO(*a->erro()));
    EXPECT_EQ(a->rotulo(erro).rfind("ERRO na linha 4", 0), 0u) << a->rotulo(erro);
    EXPECT_EQ(a->rotulo(a->primeiroFilho(a->primeiro())), "<A>1</A>");
}

}  // namespace
