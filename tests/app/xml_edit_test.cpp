// The XML viewer's work without a screen: recent files, open checks, parse
// panels, the collector folder, the schema table, validation messages and
// the "Ver XML" tree.

#include "app/xml_edit.h"

#include <gtest/gtest.h>

#include <filesystem>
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
#include "support/scripted_prompts.h"
#include "support/testdb.h"

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

const std::string kCnpj = "12.345.678/0001-90";

// A program folder with ZORV.INI (local mode, exercise 2013), an output
// folder and a collector laid out from the project's schemas.
class VisorXml : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    testsupport::ScriptedPrompts prompts;
    fs::path programa, coletor, saida, anoDados;

    void SetUp() override {
        programa = dir / "prog";
        coletor = dir / "Rezere" / "Coletor";
        saida = dir / "XML" / "2013";
        anoDados = dir / "ZORV_8" / "DADOS" / "ARQ2013";
        fs::create_directories(programa);
        fs::create_directories(saida);
        fs::create_directories(anoDados);
        writeFile(programa / "ZORV.INI",
                  "[ZORV]\r\nAno=2013\r\nCaminho_Base_Dados=" + dir.str() + "/ZORV_8/DADOS/\r\n");
        DEFINE_DIRETORIO_PROGRAMA(programa.string() + "/");
        ANO_EXERCICIO = "2013";
        DEFINE_NOMES_XSD("2013");
        CGC_MUNICIPIO = kCnpj;
        testsupport::montaColetor(coletor);
    }
    void TearDown() override { DEFINE_DIRETORIO_PROGRAMA(""); }

    // REZERE.INI with the collector key of the exercise (none when empty).
    void rezereIni(const std::string& coletorChave, bool comChave = true) {
        std::string texto = "[" + kCnpj + "]\r\nDIR2013=" + saida.string() + "/\r\n[PATH]\r\nFILETESTE2013=\r\n";
        if (comChave) texto += "FILEPRODUCAO2013=" + coletorChave + "\r\n";
        writeFile(programa / "REZERE.INI", texto);
    }
    std::string chaveColetor() const { return testsupport::pastaDoColetor(coletor); }
    std::string iniLido(const std::string& chave) {
        return plat::IniFile((programa / "REZERE.INI").string()).readString("PATH", chave, "<ausente>");
    }
};

// ---------------------------------------------------------------------------
// Generated files

// A conta-corrente detail of `mes` written by the file writer: three kinds.
std::string escreveContasCorrentes(const fs::path& pasta, int mes, const std::string& nome = "") {
    using namespace UContasCorrentes;
    TXMLDocument doc;
    auto* root = NewDetalheMovimentoMensal(doc, SchemaBaseName(ANO_XSD, mes));
    auto* d = root->Get_Descritor();
    d->Set_AnoExercicio("2013");
    d->Set_TipoDocumento("Movimento Contábil");
    d->Set_Entidade(7);
    d->Set_Municipio("6291");
    d->Set_DataCriacaoXML(plat::Date{2013, 2, 4});
    d->Set_MesExercicio(mes);
    auto* cc = root->Get_ContasCorrentes()->Add();
    auto mov = [](auto* m, const char* inicial, const char* natureza) {
        m->Set_SaldoInicial(plat::Money::parse(inicial));
        m->Set_NatInicial(natureza);
        m->Set_MovimentoCredito(plat::Money(20));
        m->Set_MovimentoDebito(plat::Money(10));
        m->Set_SaldoFinal(plat::Money::parse("160.5"));
        m->Set_NatFinal(natureza);
    };
    for (const char* conta : {"111110100", "111110200"}) {
        auto* i = cc->Get_DisponibilidadeFinanceira()->Add();
        i->Set_Entidade(7);
        i->Set_FonteRecursos("01");
        i->Set_CodigoAplicacao("11000");
        i->Set_ContaContabil(conta);
        mov(i->Get_MovimentoContabil(), "150.5", "D");
    }
    auto* r = cc->Get_IdentificadorReceitas()->Add();
    r->Set_Entidade(7);
    r->Set_ClassificacaoEconomicaReceita("11125001");
    r->Set_ContaContabil("621200000");
    mov(r->Get_MovimentoContabil(), "0", "C");
    // Its organs are named like two kinds: period 14 renames them too.
    auto* t = cc->Get_CronogramaTransferenciasFinanceiras()->Add();
    t->Set_Entidade(7);
    t->Set_OrgaoConcessor(2);
    t->Set_OrgaoRecebedor(3);
    t->Set_FonteRecursos("01");
    t->Set_Mes(mes);
    t->Set_ContaContabil("351200000");
    mov(t->Get_MovimentoContabil(), "0", "C");
    const std::string sufixo = mes == 13 ? "_13" : mes == 14 ? "_14" : "";
    const fs::path arquivo = pasta / (nome.empty() ? "CC-" + std::to_string(mes) + ".XML" : nome);
    SALVA_XML(doc.XML(), arquivo.string(), sufixo);
    return arquivo.string();
}

// ---------------------------------------------------------------------------
// Schema table

TEST(TabelaSchemas, EveryRowInOrderWithThePeriodRowsBeforeThePlainOnes) {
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
    ASSERT_EQ(TABELA_SCHEMAS().size(), std::size(casos));
    for (size_t i = 0; i < std::size(casos); ++i) {
        const Caso& c = casos[i];
        const TLinhaSchema* l = LINHA_SCHEMA(c.referencia);
        ASSERT_NE(l, nullptr) << c.referencia;
        EXPECT_EQ(l, &TABELA_SCHEMAS()[i]) << c.referencia << " finds row " << i + 1;
        EXPECT_STREQ(l->subpasta, c.subpasta) << c.referencia;
        EXPECT_EQ(CAMINHO_SCHEMA("C:\\Rezere\\", *l),
                  std::string("C:\\Rezere\\cfg\\Parametros\\xsd\\") + c.subpasta + "\\" + c.base + ".XSD");
    }
    EXPECT_EQ(LINHA_SCHEMA("../outros/REZERE_QUALQUER_2013_A.XSD"), nullptr);
    EXPECT_EQ(LINHA_SCHEMA(""), nullptr);
    // The base names follow the exercise's schema year.
    DEFINE_NOMES_XSD("2014");
    EXPECT_EQ(CAMINHO_SCHEMA("", *LINHA_SCHEMA("x/REZERE_BALANCOS_2015_A.XSD")),
              "cfg\\Parametros\\xsd\\balancos\\REZERE_BALANCOS_2015_A.XSD");
    DEFINE_NOMES_XSD("2013");
}

// ---------------------------------------------------------------------------
// The collector laid out for the tests

TEST_F(VisorXml, TheCollectorHoldsEverySchemaOfTheProjectWithItsImportsAndTheBuildsHost) {
    const auto escritos = testsupport::montaColetor(coletor);
    EXPECT_EQ(escritos.size(), 9u);
    EXPECT_TRUE(fs::exists(coletor / "Coletor.bat"));
    for (const fs::path& xsd : escritos) {
        const plat::XmlSchema s(xsd);
        EXPECT_TRUE(s.usable()) << xsd << "\n" << s.status().report();
        EXPECT_EQ(readFile(xsd).find("www.rezere.example") == std::string::npos,
                  URI_REZERE("") != "http://www.rezere.example")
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
    l.mergeChangeLog();
    l.saveToFile(arquivo.string());
}

plat::Timestamp as(int dia, int hora) { return {plat::Date{2013, 2, dia}, plat::Time{hora, 0, 0}}; }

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
    const std::vector<std::string> esperado = {(saida / "G.XML").string(), (saida / "F.XML").string(),
                                               (saida / "E.XML").string(), (saida / "D.XML").string(),
                                               (saida / "B.XML").string(), (saida / "A.XML").string()};
    EXPECT_EQ(TEditorXml::ARQUIVOS_RECENTES(), esperado);
    // With the data module, through its recent-files dataset, which is left closed.
    {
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
    EXPECT_TRUE(TEditorXml::ARQUIVOS_RECENTES().empty());
    for (const char* texto : {"", "<DATAPACKET><METADATA>", "\x89PNG\r\n\x1a\n\0\0", "<?xml version=\"1.0\"?><A/>",
                              "<!DOCTYPE x [<!ENTITY e SYSTEM \"/etc/passwd\">]><DATAPACKET>&e;</DATAPACKET>"}) {
        writeFile(anoDados / "ARQREZERERECENTE.XML", texto);
        EXPECT_TRUE(TEditorXml::ARQUIVOS_RECENTES().empty()) << texto;
    }
    EXPECT_TRUE(prompts.shown.empty());
}

// ---------------------------------------------------------------------------
// Opening

TEST_F(VisorXml, OpeningChecksTheTextAndTheFile) {
    TEditorXml e;
    EXPECT_FALSE(e.VERIFICA_ABERTURA(""));
    const std::string ausente = (saida / "NAO_HA.XML").string();
    EXPECT_FALSE(e.VERIFICA_ABERTURA(ausente));
    EXPECT_FALSE(e.VERIFICA_ABERTURA(saida.string())) << "a folder is no file";
    ASSERT_EQ(prompts.shown.size(), 3u);
    EXPECT_EQ(prompts.shown[0].text, "Especifique o arquivo a ser aberto!");
    EXPECT_EQ(prompts.shown[1].text,
              "O Arquivo \"" + ausente + "\" não existe ou não foi encontrado no caminho especificado!");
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
    writeFile(f, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n    <Nome>Jo\xE3o</Nome>\r\n\r\n\tfim\rsem lf");
    TLinhaArquivo l = LINHA_ARQUIVO(f.string(), 2);
    EXPECT_TRUE(l.existe);
    EXPECT_EQ(l.texto, "    <Nome>João</Nome>");
    EXPECT_EQ(l.comprimento, 21u);
    EXPECT_EQ(l.primeiro, 4u);
    l = LINHA_ARQUIVO(f.string(), 3);
    EXPECT_TRUE(l.existe);
    EXPECT_EQ(l.texto, "");
    EXPECT_EQ(LINHA_ARQUIVO(f.string(), 4).texto, "\tfim");
    EXPECT_EQ(LINHA_ARQUIVO(f.string(), 4).primeiro, 1u);
    EXPECT_EQ(LINHA_ARQUIVO(f.string(), 5).texto, "sem lf") << "a lone CR ends a line";
    EXPECT_FALSE(LINHA_ARQUIVO(f.string(), 6).existe);
    EXPECT_FALSE(LINHA_ARQUIVO(f.string(), 0).existe);

    // UTF-8 by default, bad bytes as U+FFFD.
    writeFile(f, "<?xml version=\"1.0\"?>\n<A>Jo\xC3\xA3o \xE3</A>\n");
    EXPECT_EQ(LINHA_ARQUIVO(f.string(), 2).texto, "<A>João \xEF\xBF\xBD</A>");
    EXPECT_EQ(LINHA_ARQUIVO(f.string(), 2).comprimento, 13u);

    // One line of a million characters: an excerpt around the column.
    std::string longa = "<A>";
    for (int i = 0; i < 100000; ++i) longa += "<B>" + std::to_string(i % 10) + "</B>";
    writeFile(f, longa);
    l = LINHA_ARQUIVO(f.string(), 1, 500001);
    EXPECT_EQ(l.comprimento, longa.size());
    EXPECT_EQ(l.texto.substr(0, 3), "...");
    EXPECT_EQ(l.texto.substr(l.texto.size() - 3), "...");
    EXPECT_NE(l.texto.find(longa.substr(500000 - 10, 20)), std::string::npos);
    EXPECT_LT(l.texto.size(), 300u);
}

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
        const TErroValidacao e = ERRO_VALIDACAO({c.line, c.column, "valor recusado.\n"}, linha);
        EXPECT_EQ(e.selecao.has_value(), c.selecao.has_value()) << c.column;
        if (e.selecao && c.selecao) {
            EXPECT_EQ(e.selecao->linha, c.selecao->linha);
            EXPECT_EQ(e.selecao->coluna, c.selecao->coluna) << c.column;
        }
        EXPECT_EQ(e.mensagem, "Arquivo inválido! \rLINHA:" + std::to_string(c.line) + "\rCARACTER NA POSIÇÃO:" +
                                  std::to_string(c.posicao) +
                                  "\rCAUSA DO ERRO:valor recusado. <NatInicial>X</NatInicial>");
    }
}

// ---------------------------------------------------------------------------
// The collector folder

TEST_F(VisorXml, WithoutRezereIniNothingIsAskedAndTheFolderIsTheCurrentOne) {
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
    const Caso casos[] = {
        {"key missing", "", false},
        {"key empty", "", true},
        {"folder missing", (dir / "sumiu").string() + "/", true},
        {"folder without Coletor.bat", dir.str() + "/", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        rezereIni(c.valor, c.comChave);
        prompts.shown.clear();
        // Cancelled: empty, nothing stored.
        TEditorXml e;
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
        EXPECT_EQ(TRezereIni::LE(kCnpj, "DIR2013"), saida.string() + "/") << "other keys kept";
        EXPECT_EQ(prompts.shown.size(), 2u);
        EXPECT_EQ(e.RETORNA_CAMINHO_REZERE(), chaveColetor());
        EXPECT_EQ(prompts.shown.size(), 2u) << "found without asking";
        fs::rename(coletor / "COLETOR.BAT", coletor / "Coletor.bat");
    }
    // A key that names the collector: nothing asked.
    rezereIni(chaveColetor());
    prompts.shown.clear();
    EXPECT_EQ(TEditorXml().RETORNA_CAMINHO_REZERE(), chaveColetor());
    EXPECT_TRUE(prompts.shown.empty());
}

}  // namespace
