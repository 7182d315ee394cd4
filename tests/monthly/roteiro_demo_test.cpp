// The README's walk through a clerk's month on the demo, run as the window
// runs it, so that the README stays true: January and February isolated for
// the prefecture and the chamber, then February's joint package, then what
// March asks first (its bank accounts, its re-send file). Each step's
// outcome is what the README tells: the files written and their names, the
// lines of "Log Erros", the end message and what the run recorded.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "app/configuracao.h"
#include "monthly/ContaConciliacao.h"
#include "monthly/SelecaoMensal.h"
#include "monthly/UGeracaoMensal.h"
#include "monthly/contas_correntes/UContasCorrentesGeracao.h"
#include "platform/win1252.h"
#include "support/demo_suite.h"
#include "support/scripted_prompts.h"
#include "support/testdb.h"
#include "support/xsd.h"

namespace roteiro_demo_teste {
namespace {

namespace fs = std::filesystem;

enum Item { CADASTROS = 0, CONTABIL = 1, CORRENTE = 2, CONCILIACAO = 3 };

struct Execucao {
    std::vector<std::string> erros;    // "Log Erros"
    std::vector<std::string> escritos;  // names of the files written or rewritten
    std::string mensagem;               // the run's last message
    bool carregaXmlVisivel = false;     // "Carrega XML Entidades"
    std::vector<std::string> perguntas;  // the questions asked, by caption

    bool escreveu(const std::string& nome) const {
        return std::find(escritos.begin(), escritos.end(), nome) != escritos.end();
    }
    bool temErro(const std::string& trecho) const {
        for (const std::string& l : erros)
            if (l.find(trecho) != std::string::npos) return true;
        return false;
    }
    std::string log() const {
        std::string t;
        for (const std::string& l : erros) t += l + "\n";
        return t;
    }
};

const char* const kFevereiro = "BALANCETE-ISOLADO_2013_02_Fevereiro_";
const char* const kSemArquivo =
    "Nenhum arquivo foi gerado, verifique os erros encontrados na aba \"Log Erros\"!";

class RoteiroDemo : public testsupport::DemoSuite<RoteiroDemo> {
protected:
    static void SetUpTestSuite() { preparaDemo(GERA_DEMO, "--journal-rows 3000 --seed 11"); }

    void SetUp() override {
        testsupport::DemoSuite<RoteiroDemo>::SetUp();
        TGeracaoMensal::REGISTRA_CONTAS_CORRENTES(contas_correntes::GERA_CONTAS_CORRENTES);
    }
    void TearDown() override {
        TGeracaoMensal::REGISTRA_CONTAS_CORRENTES(nullptr);
        testsupport::DemoSuite<RoteiroDemo>::TearDown();
    }

    fs::path saida() const { return pasta() / "XML" / "2013"; }

    // The window's choices in its order: month, package type, the entity
    // typed in "Entidade" (empty: the one preselected), the items ticked;
    // then "Gerar Arquivos".
    Execucao roda(int mes, int tipo, const std::string& entidade, std::initializer_list<Item> itens) {
        std::map<fs::path, std::pair<fs::file_time_type, uintmax_t>> antes;
        for (const auto& e : fs::directory_iterator(saida())) antes[e.path()] = {e.last_write_time(), e.file_size()};
        TGeracaoMensal g(*dm_);
        TSelecaoMensal selecao(g, *dm_);
        selecao.RzMesChange(mes);
        selecao.COMBOTIPOChange(tipo);
        if (!entidade.empty()) {
            EXPECT_EQ(selecao.editempresaExit(entidade), TSelecaoMensal::SaidaEntidade::Encontrada);
        }
        for (Item i : itens) {
            EXPECT_TRUE(selecao.itemHabilitado[size_t(i)]) << i;
            EXPECT_TRUE(selecao.RzCheckList1Change(int(i), true)) << i;
        }
        const size_t vistos = prompts_.shown.size();
        g.btngerarClick();
        Execucao r;
        r.erros = g.Memo1.Lines();
        r.carregaXmlVisivel = selecao.pbtnxmlVisivel;
        // The end message; a clean run's lock box may follow it.
        for (size_t k = vistos; k < prompts_.shown.size(); ++k) {
            if (prompts_.shown[k].defaultAnswer) r.perguntas.push_back(prompts_.shown[k].caption);
            const std::string& m = prompts_.shown[k].text;
            if (m == TGeracaoMensal::MSG_SUCESSO || m == TGeracaoMensal::MSG_COM_ERROS || m == kSemArquivo)
                r.mensagem = m;
        }
        for (const auto& e : fs::directory_iterator(saida())) {
            auto a = antes.find(e.path());
            if (a == antes.end() || a->second != std::make_pair(e.last_write_time(), e.file_size()))
                r.escritos.push_back(e.path().filename().string());
        }
        std::sort(r.escritos.begin(), r.escritos.end());
        return r;
    }

    // The kinds DESCRITOR holds for the entity and month.
    std::vector<std::string> registrado(const std::string& empresa, const std::string& mm) {
        std::vector<std::string> r;
        for (const auto& l : db().select("SELECT TIPO FROM DESCRITOR WHERE ENTIDADE_ZORV = ? AND MES = ? AND "
                                         "EXERC = '2013' ORDER BY TIPO",
                                         {std::stoll(empresa), mm})
                                 .rows)
            r.push_back(l[0].asString());
        return r;
    }

    // The entity code the month's isolated trial balance carries.
    std::string entidadeDoBalancete(const std::string& nome) {
        const std::string t = plat::win1252::toUtf8(testsupport::readFile(saida() / nome));
        const size_t p = t.find("<EntidadeCtb>");
        return p == std::string::npos ? std::string() : t.substr(p + 13, t.find('<', p + 13) - p - 13);
    }

    // "Adicionar todas as Contas para Geração" in the account window of the
    // entity and month: the refusals it gave, and the accounts then chosen.
    struct Escolha {
        std::vector<std::string> recusas, escolhidas;
    };
    Escolha escolheTodas(const std::string& empresa, const std::string& mm) {
        TContaConciliacao c(*dm_, &prompts_);
        c.ENTIDADE = empresa;
        c.MES = mm;
        c.FormShow();
        const size_t vistos = prompts_.shown.size();
        c.SpeedButton1Click();
        Escolha e;
        for (size_t k = vistos; k < prompts_.shown.size(); ++k) e.recusas.push_back(prompts_.shown[k].text);
        for (c.CdsSit.first(); !c.CdsSit.eof(); c.CdsSit.next())
            e.escolhidas.push_back(c.CdsSit.fieldByName("CONTA").asString());
        std::sort(e.escolhidas.begin(), e.escolhidas.end());
        return e;
    }
    // "Retirar apenas a Conta selecionada da Geração" on the account.
    void retira(const std::string& empresa, const std::string& mm, const std::string& conta) {
        TContaConciliacao c(*dm_, &prompts_);
        c.ENTIDADE = empresa;
        c.MES = mm;
        c.FormShow();
        ASSERT_TRUE(c.CdsSit.locate("CONTA", {conta})) << conta;
        c.SpeedButton5Click();
    }

    testsupport::ScriptedPrompts prompts_;
};

using Nomes = std::vector<std::string>;

TEST_F(RoteiroDemo, FevereiroIsoladoDaPrefeituraEDaCamaraEntaoOConjunto) {
    const std::string prefeitura = empresaCliente_, camara = "2";
    const std::string balancete = std::string(kFevereiro) + "CONTA-CONTABIL_A.XML";
    const std::string correntes = std::string(kFevereiro) + "CONTAS-CORRENTES_A.XML";
    const std::string cadastros = std::string(kFevereiro) + "Cadastros-Contabeis_A.XML";

    // January first, each entity: its registers on their own, then the rest.
    for (const std::string& e : {prefeitura, camara}) {
        roda(1, 0, e == prefeitura ? "" : e, {CADASTROS});
        const Execucao j = roda(1, 0, e == prefeitura ? "" : e, {CONTABIL, CORRENTE, CONCILIACAO});
        EXPECT_EQ(j.log(), "") << e;
        EXPECT_EQ(j.mensagem, TGeracaoMensal::MSG_SUCESSO) << e;
        EXPECT_EQ(registrado(e, "01"), (Nomes{"CONCILIA", "CONTABIL", "CORRENTE"})) << e;
    }

    // February of the prefecture with every document ticked: the registers
    // log the demo's supplier errors, which hold the later documents back;
    // only the registers file is written and nothing is recorded.
    const Execucao tudo = roda(2, 0, "", {CADASTROS, CONTABIL, CORRENTE, CONCILIACAO});
    EXPECT_TRUE(tudo.temErro("->ERRO: ESTADO INVÁLIDO->X")) << tudo.log();
    EXPECT_EQ(tudo.escritos, (Nomes{cadastros}));
    EXPECT_EQ(tudo.mensagem, TGeracaoMensal::MSG_COM_ERROS);
    EXPECT_EQ(registrado(prefeitura, "02"), Nomes{});

    // The registers on their own, then the rest in a clean run, recorded.
    const Execucao cad = roda(2, 0, "", {CADASTROS});
    EXPECT_EQ(cad.escritos, (Nomes{cadastros}));
    EXPECT_EQ(cad.erros, tudo.erros);
    const Execucao pref = roda(2, 0, "", {CONTABIL, CORRENTE, CONCILIACAO});
    EXPECT_EQ(pref.log(), "");
    EXPECT_EQ(pref.mensagem, TGeracaoMensal::MSG_SUCESSO);
    EXPECT_EQ(pref.escritos, (Nomes{balancete, correntes, "REZERE_CONCILIACAO_2013_02_ENT_" + prefeitura + ".XML"}));
    EXPECT_EQ(registrado(prefeitura, "02"), (Nomes{"CONCILIA", "CONTABIL", "CORRENTE"}));
    const std::string codigoPrefeitura = entidadeDoBalancete(balancete);
    EXPECT_EQ(codigoPrefeitura,
              db().scalar("SELECT CODREZERE FROM TABEMPRESA WHERE EMPRESA = ?", {std::stoll(prefeitura)}).asString());

    // The chamber: its registers, then the rest with the reconciliation. Its account 10 has the demo's difference of -7.3: every
    // file is written, but the run records nothing, the trial balance
    // included.
    // Its registers list the same supplier: they carry the suppliers the
    // journal first used in the month, whichever entity used them.
    const Execucao cadCamara = roda(2, 0, camara, {CADASTROS});
    EXPECT_EQ(cadCamara.erros, tudo.erros);
    EXPECT_EQ(cadCamara.escritos, (Nomes{cadastros}));
    EXPECT_EQ(registrado(camara, "02"), Nomes{});
    const Execucao cam = roda(2, 0, camara, {CONTABIL, CORRENTE, CONCILIACAO});
    EXPECT_EQ(cam.erros, (std::vector<std::string>{
                             "Erro: Existe uma diferença de -7.3 na Conciliação Bancária da Conta: 10."}));
    EXPECT_EQ(cam.mensagem, TGeracaoMensal::MSG_COM_ERROS);
    EXPECT_EQ(cam.escritos, (Nomes{balancete, correntes, "REZERE_CONCILIACAO_2013_02_ENT_" + camara + ".XML"}));
    EXPECT_EQ(registrado(camara, "02"), Nomes{});
    // Each entity's isolated file of the month has the same name: the
    // chamber's replaced the prefecture's.
    EXPECT_EQ(entidadeDoBalancete(balancete),
              db().scalar("SELECT CODREZERE FROM TABEMPRESA WHERE EMPRESA = ?", {std::stoll(camara)}).asString());

    // So the joint package is refused for the chamber, and writes nothing.
    const std::string conjunto = "BALANCETE-CONJUNTO_2013_02_Fevereiro_CONTA-CONTABIL_A.XML";
    const Execucao recusado = roda(2, 1, "", {CONTABIL});
    EXPECT_TRUE(recusado.carregaXmlVisivel);
    EXPECT_EQ(recusado.erros,
              (std::vector<std::string>{"XML Conta-Contábil Isolado da Entidade 2-CÂMARA MUNICIPAL DE ADAMANTINA não "
                                        "foi gerado para o Mês de Referencia"}));
    EXPECT_EQ(recusado.escritos, Nomes{});
    EXPECT_TRUE(recusado.mensagem == TGeracaoMensal::MSG_COM_ERROS || recusado.mensagem == kSemArquivo)
        << recusado.mensagem;

    // The chamber's trial balance and detail without the reconciliation are
    // recorded; the reconciliation on its own keeps its error to itself.
    // The month's balances were calculated by the run before: the run asks
    // whether to calculate them again ("Sim" here).
    const Execucao cam2 = roda(2, 0, camara, {CONTABIL, CORRENTE});
    EXPECT_EQ(cam2.log(), "");
    EXPECT_EQ(cam2.mensagem, TGeracaoMensal::MSG_SUCESSO);
    EXPECT_EQ(cam2.perguntas, Nomes{"Recalcular Balancete?"});
    const Execucao conc = roda(2, 0, camara, {CONCILIACAO});
    EXPECT_EQ(conc.erros.size(), 1u);
    EXPECT_EQ(conc.escritos, (Nomes{"REZERE_CONCILIACAO_2013_02_ENT_" + camara + ".XML"}));
    EXPECT_EQ(registrado(camara, "02"), (Nomes{"CONTABIL", "CORRENTE"}));

    // The joint package: "Carrega XML Entidades" is there for the entities
    // whose files are loaded (the demo's institute already is).
    // The prefecture's balances of the month are there: the run asks again.
    const Execucao junto = roda(2, 1, "", {CONTABIL});
    EXPECT_TRUE(junto.carregaXmlVisivel);
    EXPECT_EQ(junto.log(), "");
    EXPECT_EQ(junto.mensagem, TGeracaoMensal::MSG_SUCESSO);
    EXPECT_EQ(junto.escritos, (Nomes{conjunto}));
    EXPECT_EQ(junto.perguntas, Nomes{"Recalcular Balancete?"});
    EXPECT_EQ(testsupport::xsdProblemsOfFile(saida() / conjunto,
                                             testsupport::testSchema("model/monthly/xsd/contascontabeis.xsd")),
              "");
    const std::string t = testsupport::readFile(saida() / conjunto);
    for (const char* codigo : {"45101", "45102", "45103"})
        EXPECT_NE(t.find(std::string("<EntidadeCtb>") + codigo + "</EntidadeCtb>"), std::string::npos) << codigo;
    // "Não" keeps the balances calculated before: the same file.
    prompts_.answers = {plat::Answer::No};
    const Execucao semRecalculo = roda(2, 1, "", {CONTABIL});
    EXPECT_EQ(semRecalculo.mensagem, TGeracaoMensal::MSG_SUCESSO);
    EXPECT_EQ(semRecalculo.perguntas, Nomes{"Recalcular Balancete?"});
    EXPECT_EQ(testsupport::readFile(saida() / conjunto), t);

    // March's reconciliation of the chamber: the accounts of a February run
    // that logged the difference were never marked sent, so each is refused.
    const Escolha marco = escolheTodas(camara, "03");
    EXPECT_EQ(marco.recusas, (std::vector<std::string>{"Não foi enviada Conciliação da Conta 10 no mês anterior!!!",
                                                       "Não foi enviada Conciliação da Conta 7014-X no mês "
                                                       "anterior!!!"}));
    EXPECT_EQ(marco.escolhidas, Nomes{});
    // The remedy: account 10 out of February's choice, February's
    // reconciliation again (clean: the others are sent), then March takes
    // every account but 10.
    retira(camara, "02", "10");
    const Execucao concSem10 = roda(2, 0, camara, {CONCILIACAO});
    EXPECT_EQ(concSem10.log(), "");
    EXPECT_EQ(concSem10.mensagem, TGeracaoMensal::MSG_SUCESSO);
    EXPECT_EQ(concSem10.escritos, (Nomes{"REZERE_CONCILIACAO_2013_02_ENT_" + camara + ".XML"}));
    EXPECT_EQ(registrado(camara, "02"), (Nomes{"CONCILIA", "CONTABIL", "CORRENTE"}));
    const Escolha marco2 = escolheTodas(camara, "03");
    EXPECT_EQ(marco2.recusas, (std::vector<std::string>{"Não foi enviada Conciliação da Conta 10 no mês anterior!!!"}));
    EXPECT_EQ(marco2.escolhidas, Nomes{"7014-X"});

    // March's registers: the demo marks registers for re-sending in March,
    // so the run also asks for the re-send file.
    const Execucao marcoCad = roda(3, 0, "", {CADASTROS});
    EXPECT_EQ(marcoCad.perguntas, Nomes{"Atenção"});
    EXPECT_TRUE(marcoCad.escreveu("BALANCETE-ISOLADO_Reenvio_2013_03_Março_Cadastros-Contabeis_A.XML"))
        << ::testing::PrintToString(marcoCad.escritos);
}

}  // namespace
}  // namespace roteiro_demo_teste
