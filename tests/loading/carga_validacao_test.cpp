// The loader's validation: the schema a file names, under the collector folder
// REZERE.INI keeps (asked for once when it lacks Coletor.bat), the previous
// exercise's bases in mode 2, names found under any case, and files written by
// the program's own writer loaded through it.

#include <gtest/gtest.h>

#include "app/fixture_visor_xml.h"
#include "carga_fixture.h"
#include "loading/validacao.h"
#include "platform/inifile.h"
#include "support/coletor.h"

namespace carga {
namespace {

TEST(CargaSchemas, CadaLinhaDaTabelaEAsBasesDoExercicioAnterior) {
    // Sets the 2013 schema names that SCHEMA_DA_REFERENCIA matches the reference against.
    DEFINE_NOMES_XSD("2013");
    struct Caso {
        const char* referencia;
        const char* modo0;
        const char* modo2;
    };
    // Any prefix before the file name and any letter case are accepted. Mode 2 moves only the
    // contas-correntes names and the _13/_14 contas-contábeis names to 2012, and the ATUALIZACAO
    // references map to files named ATUALIZADO or ATUALIZADA.
    const Caso casos[] = {
        {"x ../cadcontabeis/REZERE_CADASTROSCONTABEIS_2013_A.XSD", "cadcontabeis/REZERE_CADASTROSCONTABEIS_2013_A",
         "cadcontabeis/REZERE_CADASTROSCONTABEIS_2013_A"},
        {"REZERE_CONTASCORRENTES_13_2013_A.XSD", "dadoscontabeis/REZERE_CONTASCORRENTES_13_2013_A",
         "dadoscontabeis/REZERE_CONTASCORRENTES_13_2012_A"},
        {"rezere_contascorrentes_14_2013_a.xsd", "dadoscontabeis/REZERE_CONTASCORRENTES_14_2013_A",
         "dadoscontabeis/REZERE_CONTASCORRENTES_14_2012_A"},
        {"REZERE_CONTASCORRENTES_2013_A.XSD", "dadoscontabeis/REZERE_CONTASCORRENTES_2013_A",
         "dadoscontabeis/REZERE_CONTASCORRENTES_2012_A"},
        {"REZERE_CONTASCONTABEIS_13_2013_A.XSD", "dadoscontabeis/REZERE_CONTASCONTABEIS_13_2013_A",
         "dadoscontabeis/REZERE_CONTASCONTABEIS_13_2012_A"},
        {"REZERE_CONTASCONTABEIS_14_2013_A.XSD", "dadoscontabeis/REZERE_CONTASCONTABEIS_14_2013_A",
         "dadoscontabeis/REZERE_CONTASCONTABEIS_14_2012_A"},
        {"REZERE_CONTASCONTABEIS_2013_A.XSD", "dadoscontabeis/REZERE_CONTASCONTABEIS_2013_A",
         "dadoscontabeis/REZERE_CONTASCONTABEIS_2013_A"},
        {"REZERE_LOA_INICIAL_2013_A.XSD", "pecasplanejamento/REZERE_LOA_INICIAL_2013_A",
         "pecasplanejamento/REZERE_LOA_INICIAL_2013_A"},
        {"REZERE_LDO_INICIAL_2013_A.XSD", "pecasplanejamento/REZERE_LDO_INICIAL_2013_A",
         "pecasplanejamento/REZERE_LDO_INICIAL_2013_A"},
        {"REZERE_PPA_INICIAL_2013_A.XSD", "pecasplanejamento/REZERE_PPA_INICIAL_2013_A",
         "pecasplanejamento/REZERE_PPA_INICIAL_2013_A"},
        {"REZERE_PPA_ATUALIZACAO_2013_A.XSD", "pecasplanejamento/REZERE_PPA_ATUALIZADO_2013_A",
         "pecasplanejamento/REZERE_PPA_ATUALIZADO_2013_A"},
        {"REZERE_LDO_ATUALIZACAO_2013_A.XSD", "pecasplanejamento/REZERE_LDO_ATUALIZADA_2013_A",
         "pecasplanejamento/REZERE_LDO_ATUALIZADA_2013_A"},
        {"REZERE_LOA_ATUALIZACAO_2013_A.XSD", "pecasplanejamento/REZERE_LOA_ATUALIZADA_2013_A",
         "pecasplanejamento/REZERE_LOA_ATUALIZADA_2013_A"},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(SCHEMA_DA_REFERENCIA("/c/", c.referencia, 0, "2012"),
                  std::string("/c/cfg/Parametros/xsd/") + c.modo0 + ".XSD")
            << c.referencia;
        EXPECT_EQ(SCHEMA_DA_REFERENCIA("/c/", c.referencia, 2, "2012"),
                  std::string("/c/cfg/Parametros/xsd/") + c.modo2 + ".XSD")
            << c.referencia;
    }
    // A base with backslashes gives a path built with backslashes throughout.
    EXPECT_EQ(SCHEMA_DA_REFERENCIA("C:\\rezere\\", "REZERE_CONTASCORRENTES_14_2013_A.XSD", 2, "2012"),
              "C:\\rezere\\cfg\\Parametros\\xsd\\dadoscontabeis\\REZERE_CONTASCORRENTES_14_2012_A.XSD");
    // A name outside the table gives an empty path.
    EXPECT_EQ(SCHEMA_DA_REFERENCIA("/c/", "REZERE_OUTRO_2013_A.XSD", 0, "2012"), "");
}

TEST(CargaLimpeza, SoOTextoEmMemoria) {
    // A bare & becomes "E" while entity references stay as written, and xmlns="" is dropped
    // together with the one space before it.
    const std::pair<const char*, const char*> casos[] = {
        {"A & B", "A E B"},
        {"A &amp; B &lt; &#38; &#x26;", "A &amp; B &lt; &#38; &#x26;"},
        {"&amp", "Eamp"},
        {"<X xmlns=\"\">1</X>", "<X>1</X>"},
        {"<X  xmlns=\"\" a=\"1\">", "<X  a=\"1\">"},
    };
    for (const auto& [entrada, saida] : casos) {
        std::string t = entrada;
        EXPECT_EQ(LIMPA_TEXTO(t, true), saida) << entrada;
        // LIMPA_TEXTO consumes its input, leaving t empty once the last block is cleaned.
        EXPECT_TRUE(t.empty());
    }
    // A pattern split between two blocks is cleaned as a whole.
    std::string t = std::string(100, 'a') + " xmlns";
    // Not the last block: the trailing " xmlns" could begin a pattern, so it stays in t and only
    // the 100 a's are returned.
    std::string r = LIMPA_TEXTO(t, false);
    t += "=\"\"&amp;&";
    // With the rest appended, the held tail and the new text are cleaned as one, removing "
    // xmlns=\"\"" and turning the final bare & into E.
    r += LIMPA_TEXTO(t, true);
    EXPECT_EQ(r, std::string(100, 'a') + "&amp;E");
}

struct CargaValidacao : CargaFixture {
    fs::path coletor;
    void SetUp() override {
        CargaFixture::SetUp();
        ANO_EXERCICIO = "2013";
        CGC_MUNICIPIO = visor_xml::kCnpj;
        coletor = pasta / "Rezere" / "Coletor";
        testsupport::montaColetor(coletor);
        // Company 5 is the entity the loads use, and its CODREZERE 7 is the ENTIDADE_REZERE value
        // expected after loading.
        db().execute("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODREZERE, TIPO) VALUES (5, 'AUTARQUIA', 7, 3)");
    }
    // Writes REZERE.INI with or without the FILEPRODUCAO2013 key, which holds the collector
    // folder.
    void rezereIni(bool comChave) {
        std::string texto = "[PATH]\r\n";
        if (comChave) texto += "FILEPRODUCAO2013=" + testsupport::pastaDoColetor(coletor) + "\r\n";
        testsupport::writeFile(fs::path(inst.programa()) / "REZERE.INI", texto);
    }
    // Writes a contas-correntes file for the month with the program's own writer and loads it as
    // entity "5" in the given mode.
    TResultadoCargaXml carregaDoEscritor(int mes, int modo = 0) {
        const std::string f = visor_xml::escreveContasCorrentes(pasta.path(), mes);
        return carrega(TTipoArquivoXml::ContasCorrentes, f, mes, modo, false, "5");
    }
    // Only warning prompts are kept, which is how the folder and schema requests are shown.
    std::vector<std::string> avisos() {
        std::vector<std::string> v;
        for (const auto& s : prompts.shown)
            if (s.icon == plat::Icon::Warning) v.push_back(s.text);
        return v;
    }
};

TEST_F(CargaValidacao, ArquivoDoEscritorValidadoPeloColetorECarregado) {
    rezereIni(true);
    ASSERT_EQ(carregaDoEscritor(3), TResultadoCargaXml::Gravado) << ::testing::PrintToString(prompts.texts());
    EXPECT_TRUE(avisos().empty()) << ::testing::PrintToString(avisos());
    EXPECT_EQ(conta("ADP_CCR_DISPONIBILIDADE"), 2);
    // CODIGOAPLICACAO and SALDOINICIAL come from the written file, and 7 comes from TABEMPRESA.
    EXPECT_EQ(valor("SELECT CODIGOAPLICACAO || '/' || ENTIDADE_REZERE || '/' || SALDOINICIAL FROM "
                    "ADP_CCR_DISPONIBILIDADE WHERE CONTACONTABIL = '111110100'"),
              "110000/7/150.50");
    EXPECT_EQ(conta("ADP_CCR_IDENTRECEITA"), 1);
    EXPECT_EQ(valor("SELECT MESCROTRANFIN || '/' || ORGAOCONCESSOR FROM ADP_CCR_CROTRANFIN"), "3/2");
}

// In mode 2 the closing file of the previous exercise is checked against that
// exercise's schema in the collector.
TEST_F(CargaValidacao, ExercicioAnteriorUsaABaseDoAnoAnterior) {
    // The client moves to 2014, so a mode-2 load of month 14 is the closing file of 2013.
    inst.cliente("2014");
    rezereIni(true);
    ASSERT_EQ(carregaDoEscritor(14, 2), TResultadoCargaXml::Gravado) << ::testing::PrintToString(prompts.texts());
    EXPECT_TRUE(avisos().empty()) << ::testing::PrintToString(avisos());
    // MES || EXERC reads "142013": the rows are stored under month 14 of the previous exercise.
    EXPECT_EQ(valor("SELECT MIN(MES || EXERC) FROM ADP_CCR_DISPONIBILIDADE"), "142013");
}

TEST_F(CargaValidacao, SchemaAchadoEmQualquerCaixa) {
    rezereIni(true);
    const fs::path s = testsupport::schemaDoColetor(coletor, XSD_CONTASCORRENTES);
    std::string minusculo = s.filename().string();
    for (char& c : minusculo) c = char(std::tolower(static_cast<unsigned char>(c)));
    // The schema is renamed to lower case, and the load must still find it.
    fs::rename(s, s.parent_path() / minusculo);
    ASSERT_EQ(carregaDoEscritor(3), TResultadoCargaXml::Gravado) << ::testing::PrintToString(prompts.texts());
    EXPECT_TRUE(avisos().empty()) << ::testing::PrintToString(avisos());
}

TEST_F(CargaValidacao, PastaDoColetorPerguntadaUmaVezEGravada) {
    rezereIni(false);
    // The user picks Coletor.bat, and its folder is what gets written to REZERE.INI.
    prompts.paths = {(coletor / "Coletor.bat").string()};
    ASSERT_EQ(carregaDoEscritor(3), TResultadoCargaXml::Gravado) << ::testing::PrintToString(prompts.texts());
    EXPECT_EQ(avisos(),
              std::vector<std::string>{"Indique a pasta onde o arquivo \"coletor.bat\" rezere está instalado!"});
    EXPECT_EQ(
        plat::IniFile((fs::path(inst.programa()) / "REZERE.INI").string()).readString("PATH", "FILEPRODUCAO2013", ""),
        testsupport::pastaDoColetor(coletor));
    prompts.shown.clear();
    // The second load finds the key and asks nothing.
    ASSERT_EQ(carregaDoEscritor(3), TResultadoCargaXml::Gravado);
    EXPECT_TRUE(avisos().empty()) << ::testing::PrintToString(avisos());
}

// Without REZERE.INI nothing is asked of the collector; the schema is looked
// for from the current folder, and the user locates it.
TEST_F(CargaValidacao, SemRezereIniOUsuarioLocalizaOSchema) {
    // No REZERE.INI is written, so the user is asked for the schema itself, named by its path
    // relative to the program.
    prompts.paths = {testsupport::schemaDoColetor(coletor, XSD_CONTASCORRENTES).string()};
    ASSERT_EQ(carregaDoEscritor(3), TResultadoCargaXml::Gravado) << ::testing::PrintToString(prompts.texts());
    EXPECT_EQ(avisos(),
              std::vector<std::string>{
                  "Localize o arquivo cfg\\Parametros\\xsd\\dadoscontabeis\\REZERE_CONTASCORRENTES_2013_A.XSD"});
}

TEST_F(CargaValidacao, NamespaceDaRaiz) {
    rezereIni(true);
    const std::string f = visor_xml::escreveContasCorrentes(pasta.path(), 3);
    // NAME returns the namespace of the written file's root element.
    EXPECT_EQ(TCarregaXML::NAME(f), "http://www.rezere.example/rezere/xml/dadoscontabeis");
}

}  // namespace
}  // namespace carga

namespace carga {
namespace {

// A schema reference that is a URL is never fetched: the file is checked
// against the collector's schema its name chooses.
TEST_F(CargaValidacao, ReferenciaUrlUsaOSchemaDoColetor) {
    // The file's relative schema reference is replaced by a URL on loopback port 9, and the load
    // still succeeds with no warning.
    rezereIni(true);
    const std::string escrito = visor_xml::escreveContasCorrentes(pasta.path(), 3);
    std::string t = testsupport::readFile(escrito);
    const std::string antes = "../dadoscontabeis/REZERE_CONTASCORRENTES_2013_A.XSD";
    const size_t i = t.find(antes);
    ASSERT_NE(i, std::string::npos);
    t.replace(i, antes.size(), "http://127.0.0.1:9/xsd/REZERE_CONTASCORRENTES_2013_A.XSD");
    testsupport::writeFile(escrito, t);
    ASSERT_EQ(carrega(TTipoArquivoXml::ContasCorrentes, escrito, 3, 0, false, "5"), TResultadoCargaXml::Gravado)
        << ::testing::PrintToString(prompts.texts());
    EXPECT_TRUE(avisos().empty()) << ::testing::PrintToString(avisos());
}

}  // namespace
}  // namespace carga
