/*
 * Tests the generated binding for the planning register. A Documento pairs an XML document with
 * its root. preenche fills the descriptor, one law, one programme, one action and the register's
 * indicators, and the serialized text is compared with a golden text built from kCorpo and the
 * shared descriptor helpers. That text is also checked against cadastro_planejamento.xsd, then
 * altered fragment by fragment so that the schema must refuse each copy. Two smaller tests cover a
 * register holding only the descriptor and the independence of indicator lists.
 */
#include "model/planning/REZERE_CADASTRO_PLANEJAMENTO_2012_A.h"

#include "planejamento_teste.h"

using namespace REZERE_CADASTRO_PLANEJAMENTO_2012_A;
using namespace planejamento_teste;

namespace {

// doc is declared before raiz, so the document is constructed before NewCadastroPlanejamento
// builds the root inside it; swapping the two fields would pass it a document not yet constructed.
struct Documento {
    TXMLDocument doc;
    TXMLCadastroPlanejamento* raiz = NewCadastroPlanejamento(doc, "REZERE_CADASTRO_PLANEJAMENTO_2012_A");
    // Serializes doc with the shared helper that the planning tests use for every comparison with
    // golden text.
    std::string texto() const { return planejamento_teste::texto(doc); }
};

// The register's writer: descriptor, laws, programmes, actions, indicators by programme.
void preenche(Documento& d) {
    auto* desc = d.raiz->Get_Descritor();
    preencheDescritor(desc);
    // Set after preencheDescritor, so CicloOrcamento is written after the common descriptor
    // fields, right where the @DESC@ marker in kCorpo expects it.
    desc->Set_CicloOrcamento("2");

    // Add appends a LeisDecretos entry and returns it. Tipo becomes an attribute of Legislacao,
    // while Numero and the two dates become aux-prefixed children.
    auto* lei = d.raiz->Get_LeisDecretos()->Add();
    auto* leg = lei->Get_Legislacao();
    leg->Set_Tipo("01");
    leg->Set_Numero("1200");
    // The publication date is given as plat::Date and the validity date as text, and the golden
    // text shows both as YYYY-MM-DD: {2009, 12, 15} is written as 2009-12-15.
    leg->Set_DataPublicacao(plat::Date{2009, 12, 15});
    leg->Set_DataVigencia("2010-01-01");
    lei->Set_Descricao("PPA 2010-2013");

    auto* p = d.raiz->Get_Programa()->Add();
    p->Set_NumeroPrograma("0001");
    p->Set_TipoPrograma("1");
    p->Set_ClassificacaoPrograma("3");
    // The ampersand is escaped on output, giving Gestão &amp; Apoio both in the golden text and in
    // the swap mutation.
    p->Set_NomePrograma("Gestão & Apoio");
    p->Set_ObjetivoPrograma("Manter a administração");
    p->Set_JustificativaPrograma("Continuidade");
    auto* ind = p->Get_Indicador()->Add();
    ind->Set_NomeIndicador("Taxa de atendimento");
    ind->Set_UnidadeMedida("%");

    // NumeroAcao and TipoAcao go into the AcaoGoverno child with the gen prefix; the other action
    // fields sit directly under Acao with no prefix.
    auto* a = d.raiz->Get_Acao()->Add();
    auto* ag = a->Get_AcaoGoverno();
    ag->Set_NumeroAcao("2001");
    ag->Set_TipoAcao("2");
    a->Set_NomeAcao("Manutenção da secretaria");
    a->Set_MetaAcao("12");
    a->Set_UnidadeMedidaAcao("mês");

    // This entry repeats the programme number and the indicator given above. It is a separate list
    // from the programme's own Indicador list, as the last test checks.
    auto* ci = d.raiz->Get_CadastroIndicadores()->Add();
    ci->Set_NumeroPrograma("0001");
    auto* i2 = ci->Get_Indicador()->Add();
    i2->Set_NomeIndicador("Taxa de atendimento");
    i2->Set_UnidadeMedida("%");
}

// Holds everything after the opening written by inicio, with @DESC@ marking where the common
// descriptor lines go. Its element order matches the order of the calls in preenche.
const char* const kCorpo = R"(  <Descritor>
@DESC@    <gen:CicloOrcamento>2</gen:CicloOrcamento>
  </Descritor>
  <LeisDecretos>
    <Legislacao Tipo="01">
      <aux:Numero>1200</aux:Numero>
      <aux:DataPublicacao>2009-12-15</aux:DataPublicacao>
      <aux:DataVigencia>2010-01-01</aux:DataVigencia>
    </Legislacao>
    <Descricao>PPA 2010-2013</Descricao>
  </LeisDecretos>
  <Programa>
    <NumeroPrograma>0001</NumeroPrograma>
    <TipoPrograma>1</TipoPrograma>
    <ClassificacaoPrograma>3</ClassificacaoPrograma>
    <NomePrograma>Gestão &amp; Apoio</NomePrograma>
    <ObjetivoPrograma>Manter a administração</ObjetivoPrograma>
    <JustificativaPrograma>Continuidade</JustificativaPrograma>
    <Indicador>
      <NomeIndicador>Taxa de atendimento</NomeIndicador>
      <UnidadeMedida>%</UnidadeMedida>
    </Indicador>
  </Programa>
  <Acao>
    <AcaoGoverno>
      <gen:NumeroAcao>2001</gen:NumeroAcao>
      <gen:TipoAcao>2</gen:TipoAcao>
    </AcaoGoverno>
    <NomeAcao>Manutenção da secretaria</NomeAcao>
    <MetaAcao>12</MetaAcao>
    <UnidadeMedidaAcao>mês</UnidadeMedidaAcao>
  </Acao>
  <CadastroIndicadores>
    <NumeroPrograma>0001</NumeroPrograma>
    <Indicador>
      <NomeIndicador>Taxa de atendimento</NomeIndicador>
      <UnidadeMedida>%</UnidadeMedida>
    </Indicador>
  </CadastroIndicadores>
</CadastroPlanejamento>
)";

std::string esperado() {
    std::string corpo = kCorpo;
    // Six is the length of @DESC@, so only the marker is replaced; the indentation before it and
    // the CicloOrcamento line after it stay intact.
    corpo.replace(corpo.find("@DESC@"), 6, descritorComum());
    // inicio supplies the root's opening for this element name and namespace; the body already
    // ends with the closing tag.
    return inicio("CadastroPlanejamento", "REZERE_CADASTRO_PLANEJAMENTO_2012_A") + corpo;
}

}  // namespace

TEST(CadastroPlanejamentoTest, TheWritersOrderGivesTheGoldenTextAndValidates) {
    Documento d;
    preenche(d);
    EXPECT_EQ(d.texto(), esperado());
    // An empty problem report means the golden text validates against the schema.
    EXPECT_EQ(testsupport::xsdProblems(d.texto(), esquema("cadastro_planejamento.xsd")), "");
}

TEST(CadastroPlanejamentoTest, TheSchemaRefusesMutatedDocuments) {
    Documento d;
    preenche(d);
    // Each entry is a label, a fragment of the valid text and its replacement. The first two
    // reorder elements. The year and entity entries put words where the shared descriptor holds
    // numbers. The rest drop a namespace prefix, change the date format or remove the Tipo
    // attribute.
    esperaRecusas(d.texto(), "cadastro_planejamento.xsd",
                  {{"Descricao before Legislacao",
                    "    <Legislacao Tipo=\"01\">\n      <aux:Numero>1200</aux:Numero>\n"
                    "      <aux:DataPublicacao>2009-12-15</aux:DataPublicacao>\n"
                    "      <aux:DataVigencia>2010-01-01</aux:DataVigencia>\n    </Legislacao>\n"
                    "    <Descricao>PPA 2010-2013</Descricao>\n",
                    "    <Descricao>PPA 2010-2013</Descricao>\n    <Legislacao Tipo=\"01\">\n"
                    "      <aux:Numero>1200</aux:Numero>\n"
                    "      <aux:DataPublicacao>2009-12-15</aux:DataPublicacao>\n"
                    "      <aux:DataVigencia>2010-01-01</aux:DataVigencia>\n    </Legislacao>\n"},
                   {"programme name and type swapped",
                    "    <TipoPrograma>1</TipoPrograma>\n    <ClassificacaoPrograma>3</ClassificacaoPrograma>\n"
                    "    <NomePrograma>Gestão &amp; Apoio</NomePrograma>\n",
                    "    <NomePrograma>Gestão &amp; Apoio</NomePrograma>\n    <TipoPrograma>1</TipoPrograma>\n"
                    "    <ClassificacaoPrograma>3</ClassificacaoPrograma>\n"},
                   {"text in the year", "<gen:AnoExercicio>2013<", "<gen:AnoExercicio>dois mil e treze<"},
                   {"text in the entity", "<gen:Entidade>7<", "<gen:Entidade>7a<"},
                   {"aux prefix missing", "<aux:Numero>1200</aux:Numero>", "<Numero>1200</Numero>"},
                   {"gen prefix missing", "<gen:NumeroAcao>2001</gen:NumeroAcao>", "<NumeroAcao>2001</NumeroAcao>"},
                   {"a date not a date", "2009-12-15", "15/12/2009"},
                   {"law without its type", "<Legislacao Tipo=\"01\">", "<Legislacao>"}});
}

TEST(CadastroPlanejamentoTest, ANewRegisterHoldsTheDescriptorOnly) {
    Documento d;
    // Only the descriptor getter is called, so no law, programme, action or indicator element
    // appears in the text.
    preencheDescritor(d.raiz->Get_Descritor());
    const std::string t = d.texto();
    EXPECT_EQ(t, inicio("CadastroPlanejamento", "REZERE_CADASTRO_PLANEJAMENTO_2012_A") + "  <Descritor>\n" +
                     descritorComum() + "  </Descritor>\n</CadastroPlanejamento>\n");
    // The budget cycle may be left out.
    EXPECT_EQ(testsupport::xsdProblems(t, esquema("cadastro_planejamento.xsd")), "");
}

TEST(CadastroPlanejamentoTest, IndicatorListsOfProgrammesAndRegisterAreIndependent) {
    Documento d;
    auto* p1 = d.raiz->Get_Programa()->Add();
    auto* p2 = d.raiz->Get_Programa()->Add();
    auto* ci = d.raiz->Get_CadastroIndicadores()->Add();
    p1->Get_Indicador()->Add()->Set_NomeIndicador("a");
    p1->Get_Indicador()->Add()->Set_NomeIndicador("b");
    ci->Get_Indicador()->Add()->Set_NomeIndicador("c");
    EXPECT_EQ(p1->Get_Indicador()->Count(), 2);
    EXPECT_EQ(p2->Get_Indicador()->Count(), 0);
    EXPECT_EQ(ci->Get_Indicador()->Count(), 1);
    EXPECT_EQ(ci->Get_Indicador()->Get_Item(0)->Get_NomeIndicador(), "c");
    EXPECT_EQ(p2->DOMNode().firstChild().isNull(), true) << "no Indicador element for a programme without one";
}
