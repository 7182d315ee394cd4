// What every planning unit shares: element order by first touch, values as
// written, attributes, lists, namespaces on the root only, and units whose
// same-named types stay apart.

#include <gtest/gtest.h>

#include <cctype>
#include <type_traits>

#include "model/planning/REZERE_CADASTRO_PLANEJAMENTO_2012_A.h"
#include "model/planning/REZERE_LDO_ATUALIZADA_2011_A.h"
#include "model/planning/REZERE_LDO_INICIAL_2011_A.h"
#include "model/planning/REZERE_LOA_ATUALIZADA_2011_A.h"
#include "model/planning/REZERE_LOA_INICIAL_2011_A.h"
#include "model/planning/REZERE_PPA_ATUALIZADO_2011_A.h"
#include "model/planning/REZERE_PPA_INICIAL_2010_A.h"
#include "planejamento_teste.h"

using namespace planejamento_teste;

namespace {

namespace CAD = REZERE_CADASTRO_PLANEJAMENTO_2012_A;
namespace PPAI = REZERE_PPA_INICIAL_2010_A;
namespace PPAA = REZERE_PPA_ATUALIZADO_2011_A;
namespace LDOI = REZERE_LDO_INICIAL_2011_A;
namespace LDOA = REZERE_LDO_ATUALIZADA_2011_A;
namespace LOAI = REZERE_LOA_INICIAL_2011_A;
namespace LOAA = REZERE_LOA_ATUALIZADA_2011_A;

// One row of the table-driven test below; nome also becomes the test name after filtering.
struct Caso {
    const char* nome;
    // Builds on a new document and returns its root tag.
    std::function<std::string(xmlbinding::TXMLDocument&)> monta;
    // The expected text between the root's start tag and its end tag, each line indented by two
    // spaces.
    const char* corpo;  // what follows the root's start tag
};

// Creates an LDOInicial root with "B" as the second argument and returns the tag that the test
// checks against; ppa does the same for the updated PPA unit.
std::string ldo(xmlbinding::TXMLDocument& doc, const std::function<void(LDOI::TXMLLDOInicial_t*)>& f) {
    f(LDOI::NewLDOInicial(doc, "B"));
    return "LDOInicial";
}
std::string ppa(xmlbinding::TXMLDocument& doc, const std::function<void(PPAA::TXMLPPAAtualizado_t*)>& f) {
    f(PPAA::NewPPAAtualizado(doc, "B"));
    return "PPAAtualizado";
}

const Caso kCasos[] = {
    {"a setter twice keeps one element where the first made it, with the second value",
     [](auto& doc) {
         return ldo(doc, [](auto* r) {
             auto* m = r->Get_LDOConteudo()->Get_MetasFiscais();
             // MetasReceitasAnuais is written twice; the expected text keeps it ahead of
             // MetasDespesasAnuais with the value 3.00.
             m->Set_MetasReceitasAnuais("1.00");
             m->Set_MetasDespesasAnuais("2.00");
             m->Set_MetasReceitasAnuais("3.00");
         });
     },
     R"(  <LDOConteudo>
    <MetasFiscais>
      <MetasReceitasAnuais>3.00</MetasReceitasAnuais>
      <MetasDespesasAnuais>2.00</MetasDespesasAnuais>
    </MetasFiscais>
  </LDOConteudo>
)"},
    {"a getter alone leaves an empty element: complex and simple",
     [](auto& doc) {
         return ldo(doc, [](auto* r) {
             r->Get_Descritor();
             (void)r->Get_LDOConteudo()->Get_MetasFiscais()->Get_ResultadoPrimario();
         });
     },
     R"(  <Descritor/>
  <LDOConteudo>
    <MetasFiscais>
      <ResultadoPrimario></ResultadoPrimario>
    </MetasFiscais>
  </LDOConteudo>
)"},
    {"7, -3 and \"04\" as written; a string keeps its blanks and zeros",
     [](auto& doc) {
         return ppa(doc, [](auto* r) {
             auto* d = r->Get_Descritor();
             d->Set_AnoExercicio(2013);
             d->Set_Entidade(7);
             // Text setters store the value unchanged, so the leading zero and both spaces appear
             // in the output.
             d->Set_Municipio(" 0355 ");
             d->Set_AnoInicioPPA("2010");
             d->Set_MesExercicio("04");
             // A negative integer is written with a plain minus sign; the nested gen: element gets
             // no declaration of its own.
             r->Get_PPAConteudoAtualizado()->Get_ProgramaContinuado()->Add()->Get_EntidadeOrcamentaria()->Set_Orgao(-3);
         });
     },
     R"(  <Descritor>
    <gen:AnoExercicio>2013</gen:AnoExercicio>
    <gen:Entidade>7</gen:Entidade>
    <gen:Municipio> 0355 </gen:Municipio>
    <gen:AnoInicioPPA>2010</gen:AnoInicioPPA>
    <gen:MesExercicio>04</gen:MesExercicio>
  </Descritor>
  <PPAConteudoAtualizado>
    <ProgramaContinuado>
      <EntidadeOrcamentaria>
        <gen:Orgao>-3</gen:Orgao>
      </EntidadeOrcamentaria>
    </ProgramaContinuado>
  </PPAConteudoAtualizado>
)"},
    {"an empty aux:Numero stays; Tipo twice is one attribute with the second value",
     [](auto& doc) {
         return ldo(doc, [](auto* r) {
             auto* l = r->Get_LDOConteudo()->Get_Legislacao()->Add();
             l->Set_Tipo("01");
             // An empty text still creates the element, written with an open and a close tag.
             l->Set_Numero("");
             // Setting the attribute a second time replaces its value instead of adding a second
             // Tipo.
             l->Set_Tipo("02");
         });
     },
     R"(  <LDOConteudo>
    <Legislacao Tipo="02">
      <aux:Numero></aux:Numero>
    </Legislacao>
  </LDOConteudo>
)"},
    {"Add after another child appends after it, not beside the first item",
     [](auto& doc) {
         return ldo(doc, [](auto* r) {
             auto* c = r->Get_LDOConteudo();
             c->Get_Legislacao()->Add()->Set_Numero("1");
             c->Get_SumarioLDO()->Set_QuantidadeProgramas(0);
             // Add always appends after the owner's last child, so the second Legislacao follows
             // SumarioLDO.
             c->Get_Legislacao()->Add()->Set_Numero("2");
         });
     },
     R"(  <LDOConteudo>
    <Legislacao>
      <aux:Numero>1</aux:Numero>
    </Legislacao>
    <SumarioLDO>
      <QuantidadeProgramas>0</QuantidadeProgramas>
    </SumarioLDO>
    <Legislacao>
      <aux:Numero>2</aux:Numero>
    </Legislacao>
  </LDOConteudo>
)"},
    {"Insert(0) goes before every child",
     [](auto& doc) {
         return ldo(doc, [](auto* r) {
             auto* c = r->Get_LDOConteudo();
             c->Get_SumarioLDO()->Set_QuantidadeProgramas(1);
             c->Get_Legislacao()->Add()->Set_Numero("1");
             // Insert counts all of LDOConteudo's children, so index 0 is before SumarioLDO and
             // not only before the first Legislacao.
             c->Get_Legislacao()->Insert(0)->Set_Numero("0");
         });
     },
     R"(  <LDOConteudo>
    <Legislacao>
      <aux:Numero>0</aux:Numero>
    </Legislacao>
    <SumarioLDO>
      <QuantidadeProgramas>1</QuantidadeProgramas>
    </SumarioLDO>
    <Legislacao>
      <aux:Numero>1</aux:Numero>
    </Legislacao>
  </LDOConteudo>
)"},
    {"the extension's element follows the base's when set in interface order",
     [](auto& doc) {
         return ppa(doc, [](auto* r) {
             auto* d = r->Get_Descritor();
             // DataCriacaoXML comes from the base descriptor and AnoInicioPPA from the extension;
             // here they are touched in that same order.
             d->Set_DataCriacaoXML("2013-05-02");
             d->Set_AnoInicioPPA("2010");
             d->Set_MesExercicio("12");
         });
     },
     R"(  <Descritor>
    <gen:DataCriacaoXML>2013-05-02</gen:DataCriacaoXML>
    <gen:AnoInicioPPA>2010</gen:AnoInicioPPA>
    <gen:MesExercicio>12</gen:MesExercicio>
  </Descritor>
)"},
};

class Borda : public ::testing::TestWithParam<Caso> {};

}  // namespace

TEST_P(Borda, WritesAsTheBindingRulesSay) {
    const Caso& c = GetParam();
    xmlbinding::TXMLDocument doc;
    const std::string raiz = c.monta(doc);
    const std::string t = texto(doc);
    // The whole document is compared, so any element out of place or any extra text fails the
    // case.
    EXPECT_EQ(t, inicio(raiz, "B") + c.corpo + "</" + raiz + ">\n");
    // Declarations stand on the root only.
    const size_t fimDaRaiz = t.find(">\n", t.find("<" + raiz));
    EXPECT_EQ(t.find("xmlns", fimDaRaiz), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(PlanejamentoBindings, Borda, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<Caso>& i) {
                             std::string n;
                             // GoogleTest names may hold only letters, digits and underscores; the
                             // row index prefix keeps names unique even when two names share the
                             // same first 60 characters.
                             for (const char* c = i.param.nome; *c && n.size() < 60; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) n += *c;
                             return std::to_string(i.index) + "_" + n;
                         });

TEST(PlanejamentoBindingsTest, GetItemCountsTheListsItemsOnly) {
    xmlbinding::TXMLDocument doc;
    auto* c = LDOI::NewLDOInicial(doc, "B")->Get_LDOConteudo();
    // SumarioLDO and MetasFiscais sit between the items, so the indexes below skip foreign
    // children.
    c->Get_SumarioLDO();
    auto* primeira = c->Get_Legislacao()->Add();
    c->Get_MetasFiscais();
    auto* segunda = c->Get_Legislacao()->Add();
    EXPECT_EQ(c->Get_Legislacao()->Count(), 2);
    EXPECT_EQ(c->Get_Legislacao()->Get_Item(0), primeira);
    EXPECT_EQ(c->Get_Legislacao()->Get_Item(1), segunda);
    // Two calls return the same object, so a list pointer can be kept and reused while its owner
    // lives.
    EXPECT_EQ(c->Get_Legislacao(), c->Get_Legislacao()) << "one list object for the node's life";
}

TEST(PlanejamentoBindingsTest, EveryUnitHasItsOwnGenericTypes) {
    // Seven descriptors, seven types.
    static_assert(!std::is_same_v<CAD::TXMLDescritor_t_gen, PPAI::TXMLDescritor_t_gen>);
    static_assert(!std::is_same_v<PPAI::TXMLDescritor_t_gen, PPAA::TXMLDescritor_t_gen>);
    static_assert(!std::is_same_v<PPAA::TXMLDescritor_t_gen, LDOI::TXMLDescritor_t_gen>);
    static_assert(!std::is_same_v<LDOI::TXMLDescritor_t_gen, LDOA::TXMLDescritor_t_gen>);
    static_assert(!std::is_same_v<LDOA::TXMLDescritor_t_gen, LOAI::TXMLDescritor_t_gen>);
    static_assert(!std::is_same_v<LOAI::TXMLDescritor_t_gen, LOAA::TXMLDescritor_t_gen>);
    static_assert(!std::is_same_v<LOAA::TXMLDescritor_t_gen, CAD::TXMLDescritor_t_gen>);
    static_assert(!std::is_same_v<PPAI::TXMLEntidadeOrcamentaria_t_gen, LOAI::TXMLEntidadeOrcamentaria_t_gen>);
    static_assert(!std::is_same_v<LOAI::TXMLEntidadeOrcamentaria_t_gen, LOAA::TXMLEntidadeOrcamentaria_t_gen>);
    static_assert(!std::is_same_v<PPAI::TXMLMFCF_t, PPAA::TXMLMFCF_t>);
    static_assert(!std::is_same_v<PPAI::TXMLEstimativaReceitasPPA_t, PPAA::TXMLEstimativaReceitasPPA_t>);
    // The variants extend the plain types of their own unit.
    static_assert(std::is_base_of_v<PPAA::TXMLDescritorPPA_t_gen, PPAA::TXMLDescritorPPAAtualizacao_t_gen>);
    static_assert(std::is_base_of_v<PPAA::TXMLDescritor_t_gen, PPAA::TXMLDescritorPPA_t_gen>);
    static_assert(std::is_base_of_v<CAD::TXMLDescritor_t_gen, CAD::TXMLDescritorPlanejamento_t_gen>);
    static_assert(std::is_base_of_v<LDOA::TXMLDescritor_t_gen, LDOA::TXMLDescritorPlanejamentoAtualizacao_t_gen>);
    static_assert(std::is_base_of_v<CAD::TXMLLegislacaoMunicipal_t_aux, CAD::TXMLLegislacaoMunicipalComDatas_t_aux>);
    // Here an interface type of the unit derives from a class type of the same unit.
    static_assert(std::is_base_of_v<PPAI::TXMLIndicadorAnual_t, PPAI::IXMLIndicadorPlurianualPPA_t>);
    // An updated descriptor does not derive from the initial unit's descriptor, even though the
    // class names match.
    static_assert(!std::is_base_of_v<LOAI::TXMLDescritor_t_gen, LOAA::TXMLDescritorPlanejamentoAtualizacao_t_gen>);

    xmlbinding::TXMLDocument doc;
    auto* d = LOAA::NewLOAAtualizada(doc, "B")->Get_Descritor();
    // A typed view in the node's own unit returns the same pointer.
    EXPECT_EQ(d->As<LOAA::TXMLDescritor_t_gen>(), d);
    try {
        // The same class name from another unit is rejected with InterfaceNotSupported.
        d->As<LOAI::TXMLDescritor_t_gen>();
        ADD_FAILURE() << "another unit's descriptor";
    } catch (const xmlbinding::Error& e) {
        EXPECT_EQ(e.kind(), xmlbinding::Error::Kind::InterfaceNotSupported);
        EXPECT_STREQ(e.what(), "Interface not supported");
    }
}

TEST(PlanejamentoBindingsTest, AWritersMistakesReachItAsTheLayersErrors) {
    xmlbinding::TXMLDocument doc;
    auto* r = CAD::NewCadastroPlanejamento(doc, "B");
    auto* d = r->Get_Descritor();
    d->Set_CicloOrcamento("2");
    // An integer element read while it holds text.
    d->SetChildText("gen:Entidade", "sete");
    try {
        d->Get_Entidade();
        ADD_FAILURE() << "text read as an integer";
    } catch (const xmlbinding::Error& e) {
        EXPECT_EQ(e.kind(), xmlbinding::Error::Kind::Conversion);
    }
    // On an empty list, index 0 is already out of range.
    EXPECT_THROW(r->Get_Programa()->Get_Item(0), xmlbinding::Error);
    r->Get_Programa()->Add();
    try {
        r->Get_Programa()->Get_Item(1);
        ADD_FAILURE();
    } catch (const xmlbinding::Error& e) {
        // With one item, index 1 fails with the same message as in the monthly tests.
        EXPECT_STREQ(e.what(), "List index out of bounds (1)");
    }
    // The year set as an integer reads back as one.
    d->Set_AnoExercicio(2013);
    // After the text mix-up above, the integer setter and getter of another element still
    // round-trip.
    EXPECT_EQ(d->Get_AnoExercicio(), 2013);
}
