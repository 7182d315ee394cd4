// A registers file of entity 3 loaded, every row marked for March, and the
// re-send file written: each value the load keeps comes back. The
// differences are those the two conversions force, each named where it is.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/salva_xml.h"
#include "loading/CadastrosReenvio.h"
#include "loading/RelacionaReenvio.h"
#include "platform/progress.h"
#include "support/texto_salvo.h"
#include "support/xsd.h"
#include "carga_fixture.h"

namespace reenvio_ida_volta_teste {
namespace {

namespace fs = std::filesystem;

// Holds the inner lines of ListaCadastros, indentation included, so the re-send output can be
// compared as text once the forced changes are applied. It has rows that test the edges: both
// FUNDEB forms, a variable-only code, an escaped ampersand, the CNPJ, CPF, special and generic
// identifications, and zero-padded numbers.
const char* const kEnviado = R"(    <CodigoAplicacao>
      <CodigoAplicacaoFixo>110</CodigoAplicacaoFixo>
      <CodigoAplicacaoVariavel>0</CodigoAplicacaoVariavel>
      <NomeCodigoAplicacao>GERAL</NomeCodigoAplicacao>
      <OperacaoCadastro>INCLUSAO</OperacaoCadastro>
    </CodigoAplicacao>
    <CodigoAplicacao>
      <CodigoAplicacaoFixoFundeb>264</CodigoAplicacaoFixoFundeb>
      <CodigoAplicacaoVariavelFundeb>1</CodigoAplicacaoVariavelFundeb>
      <NomeCodigoAplicacao>FUNDEB 60% ÁREA</NomeCodigoAplicacao>
      <OperacaoCadastro>INCLUSAO</OperacaoCadastro>
    </CodigoAplicacao>
    <CodigoAplicacao>
      <CodigoAplicacaoVariavel>7</CodigoAplicacaoVariavel>
      <NomeCodigoAplicacao>SO A PARTE VARIAVEL</NomeCodigoAplicacao>
      <OperacaoCadastro>ALTERACAO</OperacaoCadastro>
    </CodigoAplicacao>
    <DomicilioBancario>
      <CodigoBanco>001</CodigoBanco>
      <CodigoAgencia>00270</CodigoAgencia>
      <DVCodigoAgencia>X</DVCodigoAgencia>
      <NomeAgencia>AGENCIA CENTRO</NomeAgencia>
      <ContaCorrente>309551</ContaCorrente>
      <DVContaCorrente>0</DVContaCorrente>
      <TipoContaCorrente>1</TipoContaCorrente>
      <NomeContaCorrente>RPPS</NomeContaCorrente>
      <CodigoFonteRecursos>01</CodigoFonteRecursos>
      <CodigoAplicacao>802001</CodigoAplicacao>
      <OperacaoCadastro>INCLUSAO</OperacaoCadastro>
    </DomicilioBancario>
    <CredorFornecedorDevedor>
      <Identificacao>
        <gen:CNPJ Tipo="01">
          <gen:Numero>12345678000199</gen:Numero>
        </gen:CNPJ>
      </Identificacao>
      <Nome>D'ÁVILA &amp; FILHOS</Nome>
      <Endereco>
        <gen:Logradouro>RUA BRASIL 1000</gen:Logradouro>
        <gen:Bairro>CENTRO</gen:Bairro>
        <gen:Cidade>TUPA</gen:Cidade>
        <gen:UF>SP</gen:UF>
        <gen:CEP>17800-000</gen:CEP>
      </Endereco>
      <Fornecimento>SERVICOS ATUARIAIS</Fornecimento>
      <OperacaoCadastro>INCLUSAO</OperacaoCadastro>
    </CredorFornecedorDevedor>
    <CredorFornecedorDevedor>
      <Identificacao>
        <gen:CPF Tipo="02">
          <gen:Numero>12345678901</gen:Numero>
        </gen:CPF>
      </Identificacao>
      <Nome>SEGURADO</Nome>
      <OperacaoCadastro>INCLUSAO</OperacaoCadastro>
    </CredorFornecedorDevedor>
    <CredorFornecedorDevedor>
      <Identificacao>
        <gen:IdentificacaoEspecial Tipo="03">
          <gen:Numero>4712</gen:Numero>
        </gen:IdentificacaoEspecial>
      </Identificacao>
      <Nome>ESPECIAL</Nome>
      <OperacaoCadastro>INCLUSAO</OperacaoCadastro>
    </CredorFornecedorDevedor>
    <CredorFornecedorDevedor>
      <Identificacao>
        <gen:IdentificacaoEspecial Tipo="05">
          <gen:Numero>77</gen:Numero>
        </gen:IdentificacaoEspecial>
      </Identificacao>
      <Nome>ESPECIAL DE OUTRO TIPO</Nome>
      <OperacaoCadastro>INCLUSAO</OperacaoCadastro>
    </CredorFornecedorDevedor>
    <InscricaoGenerica>
      <InscricaoGenerica Tipo="09">
        <gen:Numero>4711</gen:Numero>
      </InscricaoGenerica>
      <Nome>CONDOMINIO ED. SOL</Nome>
      <OperacaoCadastro>INCLUSAO</OperacaoCadastro>
    </InscricaoGenerica>
    <HistoricoEmpenho>
      <NumeroEmpenho>
        <gen:Numero>000123</gen:Numero>
        <gen:Ano>2013</gen:Ano>
      </NumeroEmpenho>
      <UnidadeOrcamentaria>9</UnidadeOrcamentaria>
      <UnidadeExecutora>901</UnidadeExecutora>
      <NumeroContrato>
        <gen:Numero>0046</gen:Numero>
        <gen:Ano>2013</gen:Ano>
      </NumeroContrato>
      <Historico>CONSULTORIA ATUARIAL</Historico>
      <OperacaoCadastro>INCLUSAO</OperacaoCadastro>
    </HistoricoEmpenho>
    <ConvenioInicial>
      <Numero>
        <gen:Numero>07/2012</gen:Numero>
        <gen:Ano>2012</gen:Ano>
      </Numero>
      <TipoConvenio>2</TipoConvenio>
      <OrgaoConcedente>MINISTERIO</OrgaoConcedente>
      <FonteRecursos>05</FonteRecursos>
      <CodigoAplicacao>802001</CodigoAplicacao>
      <IdentificacaoFavorecido>
        <gen:CNPJ Tipo="01">
          <gen:Numero>12345678000199</gen:Numero>
        </gen:CNPJ>
      </IdentificacaoFavorecido>
      <Legislacao Tipo="3">
        <aux:Numero>321/2012</aux:Numero>
      </Legislacao>
      <NumeroProcessoNoOrgao>7/2013</NumeroProcessoNoOrgao>
      <DataAssinatura>2013-03-05</DataAssinatura>
      <DataTermino>2014-03-05</DataTermino>
      <Objeto>MODERNIZACAO</Objeto>
      <OperacaoCadastro>INCLUSAO</OperacaoCadastro>
    </ConvenioInicial>
    <ContratoInicial>
      <Numero>
        <gen:Numero>46</gen:Numero>
        <gen:Ano>2013</gen:Ano>
      </Numero>
      <TipoContratacao>1</TipoContratacao>
      <IdentificacaoContratado>
        <gen:CPF Tipo="02">
          <gen:Numero>12345678901</gen:Numero>
        </gen:CPF>
      </IdentificacaoContratado>
      <NumeroProcessoNoOrgao>46/2013</NumeroProcessoNoOrgao>
      <Objeto>LIMPEZA</Objeto>
      <DataAssinatura>2013-03-01</DataAssinatura>
      <DataTermino>2013-12-31</DataTermino>
      <OperacaoCadastro>INCLUSAO</OperacaoCadastro>
    </ContratoInicial>
    <TermosAditivosConvenio>
      <NumeroTermo>01</NumeroTermo>
      <AnoEmissao>2013</AnoEmissao>
      <NumeroConvenio>
        <gen:Numero>72012</gen:Numero>
        <gen:Ano>2012</gen:Ano>
      </NumeroConvenio>
      <DescricaoAlteracao>PRORROGACAO DE PRAZO</DescricaoAlteracao>
      <DataAssinatura>2013-03-20</DataAssinatura>
      <OperacaoCadastro>INCLUSAO</OperacaoCadastro>
    </TermosAditivosConvenio>
    <TermosAditivosContrato>
      <NumeroTermo>02</NumeroTermo>
      <AnoEmissao>2013</AnoEmissao>
      <NumeroContrato>
        <gen:Numero>46</gen:Numero>
        <gen:Ano>2013</gen:Ano>
      </NumeroContrato>
      <DescricaoAlteracao>ACRESCIMO DE 25%</DescricaoAlteracao>
      <DataAssinatura>2013-03-21</DataAssinatura>
      <OperacaoCadastro>ALTERACAO</OperacaoCadastro>
    </TermosAditivosContrato>
)";

// Replaces only the first occurrence of de. A missing de is recorded as a non-fatal failure and
// the text comes back unchanged, so the final comparison still runs and shows the difference.
std::string troca(std::string t, const std::string& de, const std::string& para) {
    const size_t at = t.find(de);
    EXPECT_NE(at, std::string::npos) << de;
    if (at != std::string::npos) t.replace(at, de.size(), para);
    return t;
}

// Extends the load fixture with a temporary output folder, which the configuration file names as
// the 2013 folder.
struct IdaVolta : carga::CargaFixture {
    testsupport::TempDir saida;
    void SetUp() override {
        carga::CargaFixture::SetUp();
        std::string siafi = "SAO PAULO DO TESTE - SP";
        // Pads the city name to 29 characters so the SIAFI code starts at character 30. The
        // 23-character name gets 6 blanks.
        siafi.resize(29, ' ');
        // Writes the configuration with CRLF line endings, and the folder keeps its trailing
        // slash.
        testsupport::writeFile(inst.dir() / "REZERE.INI", "[12.345.678/0001-90]\r\nDIR2013=" + saida.str() +
                                                              "/\r\nSIAFI_CODIGO=" + siafi + "7107\r\n");
    }
};

TEST_F(IdaVolta, CadaValorCarregadoVoltaNoArquivoDeReenvio) {
    // The load must store the file. If it does not, the last prompt gives the reason.
    ASSERT_EQ(cadastro(kEnviado), TResultadoCargaXml::Gravado) << (prompts.shown.empty() ? "" : prompts.last().text);

    // Marks every row of entity 3 in each re-send table for March ("03"), so each loaded row must
    // come back in the re-send file.
    for (size_t t = 0; t < relaciona_reenvio::TIPOS().size(); ++t) {
        const std::string tabela = relaciona_reenvio::TABELA(int(t));
        // Each row is marked by its CODIGO, the first column selected.
        for (const auto& l : db().select("SELECT CODIGO FROM " + tabela + " WHERE ENTIDADE_ZORV = 3").rows)
            relaciona_reenvio::MARCA(db(), tabela, l[0], "03");
    }
    reenvio_entidade::Cadastros c(inst.dm(), prompts, plat::silentProgress());
    c.mesIndice = 2;
    // Entity "3" is both the typed text and the chosen entity. The label stays empty because only
    // the file is checked here.
    c.editempresa = c.Entidade = "3";
    ASSERT_TRUE(c.btngerarClick()) << prompts.last().text;

    const std::string volta = testsupport::textoDoArquivo(c.arquivo);
    // 17 is the length of "<ListaCadastros>\n" including the newline. fim is the indented closing
    // tag, so the slice between them is exactly the inner lines, matching the layout of kEnviado.
    const size_t ini = volta.find("<ListaCadastros>\n") + 17, fim = volta.find("  </ListaCadastros>");
    ASSERT_LT(ini, fim);

    // Starts from the text that was sent and applies only the changes the load and the writer
    // force. Any other difference fails the comparison.
    std::string esperado = kEnviado;
    // The loaded row keeps no FUNDEB flag and no fixed part: it comes back as
    // the FUNDEB pair with fixed part 0.
    esperado = troca(esperado,
                     "      <CodigoAplicacaoVariavel>7</CodigoAplicacaoVariavel>\n",
                     "      <CodigoAplicacaoFixoFundeb>0</CodigoAplicacaoFixoFundeb>\n"
                     "      <CodigoAplicacaoVariavelFundeb>7</CodigoAplicacaoVariavelFundeb>\n");
    // A special identification keeps only its Tipo code; any code but "03"
    // is written as a generic inscription.
    esperado = troca(esperado,
                     "        <gen:IdentificacaoEspecial Tipo=\"05\">\n          <gen:Numero>77</gen:Numero>\n"
                     "        </gen:IdentificacaoEspecial>\n",
                     "        <gen:InscricaoGenerica Tipo=\"05\">\n          <gen:Numero>77</gen:Numero>\n"
                     "        </gen:InscricaoGenerica>\n");
    // An all-digit commitment number is loaded as an integer.
    esperado = troca(esperado, "<gen:Numero>000123</gen:Numero>", "<gen:Numero>123</gen:Numero>");
    // The initial agreement's number goes out through its digits.
    esperado = troca(esperado, "<gen:Numero>07/2012</gen:Numero>", "<gen:Numero>72012</gen:Numero>");
    EXPECT_EQ(volta.substr(ini, fim - ini), esperado);
    // The whole file, descriptor included, must also pass the re-send schema.
    EXPECT_EQ(testsupport::xsdProblemsOfFile(
                  c.arquivo, testsupport::testSchema("model/monthly/xsd/cadastroscontabeis_reenvio.xsd")),
              "");
}

}  // namespace
}  // namespace reenvio_ida_volta_teste
