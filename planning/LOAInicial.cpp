// The initial budget law: the revenue deductions written once, the
// reserve-of-contingency repair, the budget law, the summary, the programs
// by type with their indicators and actions, and the lines the LDO lacks.

#include <map>
#include <stdexcept>

#include "app/dm.h"
#include "app/rotinas.h"
#include "app/salva_xml.h"
#include "model/planning/REZERE_LOA_INICIAL_2011_A.h"
#include "planning/EscritorComum.h"

using namespace REZERE_LOA_INICIAL_2011_A;
using namespace escritor;
using plat::Money;
using plat::Value;

namespace {

Money percentual(int ano, const std::string& codre) {
    if (ano < 2008) return Money();
    if (ano > 2008) return Money::parse("0.2");
    const std::string c = codre.size() >= 10 ? codre.substr(1, 9) : std::string();
    for (const char* x : {"722.01.01", "721.01.02", "722.01.04", "721.01.12", "721.36.00"})
        if (c == x) return Money::parse("0.1833");
    return Money::parse("0.1333");
}

}  // namespace

// The deductions of the FUNDEB revenue, written once through the budget's
// datasets: every row or none.
void TGeracaoPlanejamento::DEDUCOES_RECEITA() {
    plat::ClientDataSet& recorc = dm_.CdsRecorc;
    plat::ClientDataSet& descontos = dm_.CdsDescontos;
    recorc.close();
    recorc.commandText = "SELECT * FROM RECORC WHERE SUBSTRING(CODRE FROM 1 FOR 4) = '9510'";
    recorc.open();
    TDM::abre(dm_.QrCliente);
    // Reopened, not reused: a previous run's rows would hide what the table holds now.
    descontos.close();
    descontos.open();
    if (!descontos.isEmpty() || recorc.isEmpty()) return;
    const int ano = std::stoi(Ano);
    recorc.first();
    // Whatever ends the step early, nothing of it stays in memory either: a
    // row applied before the rollback is no longer pending, so both sets are
    // read again as the database now has them.
    auto desfaz = [&] {
        descontos.cancelUpdates();
        recorc.cancelUpdates();
        try {
            descontos.refresh();
            recorc.refresh();
        } catch (const std::exception&) {
            // The step's own failure is the one to report.
        }
    };
    int erros = 0;
    try {
        erros = dm_.GRAVA_EM_TRANSACAO([&] {
            plat::ClientDataSet& q = dm_.qrAtualiza;
            q.close();
            q.params.clear();
            q.commandText =
                "SELECT * FROM RECORC WHERE CODRE LIKE '1722.01.01%' OR CODRE LIKE '1722.01.02%' OR CODRE LIKE "
                "'1722.01.04%' OR CODRE LIKE '1721.01.02%' OR CODRE LIKE '1721.01.05%' OR CODRE LIKE "
                "'1721.01.12%' OR CODRE LIKE '1721.36%' OR CODRE LIKE '7722.01.01%' OR CODRE LIKE '7722.01.02%' "
                "OR CODRE LIKE '7722.01.04%' OR CODRE LIKE '7721.01.02%' OR CODRE LIKE '7721.01.05%' OR CODRE "
                "LIKE '7721.01.12%' OR CODRE LIKE '7721.36%' ";
            q.open();
            const Value codreRef = recorc.fieldByName("CODRE").value();
            int recusadas = 0;
            for (q.first(); !q.eof(); q.next()) {
                const std::string codre = q.fieldByName("CODRE").asString();
                const int antes = descontos.recordCount();
                descontos.append();
                descontos.fieldByName("CODRE_REF") = codreRef;
                descontos.fieldByName("CODRE") = Value(codre);
                descontos.fieldByName("VINGRUPO") = q.fieldByName("VINGRUPO").value();
                descontos.fieldByName("VINCODIGO") = q.fieldByName("VINCODIGO").value();
                descontos.fieldByName("VALOR") =
                    Value(-ARREDONDA(quantia(q.fieldByName("TOTOR").value()) * percentual(ano, codre), 2));
                descontos.post();
                // A post the dataset refused (its handler showed why and dropped the row).
                if (descontos.recordCount() == antes) ++recusadas;
            }
            q.close();
            recorc.edit();
            const Value total = descontos.aggregateValue("TOTAL");
            recorc.fieldByName("TOTOR") = Value(quantia(total));
            recorc.post();
            recusadas += recorc.applyUpdates(-1);
            recusadas += descontos.applyUpdates(-1);
            return recusadas;
        });
    } catch (...) {
        desfaz();
        throw;
    }
    if (erros != 0) {
        prompts().message("Erro", "Erro ao Verificar as Deduções!!!", plat::Icon::Error, plat::Buttons::Ok);
        desfaz();
    }
}

void TGeracaoPlanejamento::LOA_INICIAL() {
    EXECUTA_ESCRITOR([&] {
        plat::Database& db = dm_.Conexao.database();
        funcoes_.INICIO();
        const std::string arquivo = "REZERE_LOA_INICIAL_" + Ano + "_A.XML";
        DefineArquivo(arquivo);
        TotalParts(1);
        Insere("Descritor");
        EstadoLinha(IMAGEM_PREENCHENDO);
        VERIFICA_ANO_LDO();
        const std::string campoAno = funcoes_.COLUNA_ANO_LDO();

        DEDUCOES_RECEITA();
        CORRIGE_RESERVA_CONTINGENCIA();
        // After the deductions and the repair, which stand by themselves.
        Leitura leitura(db);
        TXMLDocument doc;
        TXMLLOAInicial_t* raiz = NewLOAInicial(doc, XSD_LOA_INICIAL);
        auto* desc = raiz->Get_Descritor();
        descritor(desc, std::stoi(Ano), "PLAN-LOA-INICIAL");
        PartsComplete(1);
        EstadoLinha(IMAGEM_GERADO);
        auto* conteudo = raiz->Get_LOAConteudo();

        // Law.
        {
            TotalParts(1);
            PartsComplete(0);
            const plat::ResultSet lei = db.select("SELECT lei||'/'||extract(year from dtlei) as lei FROM PARAMORC ");
            leiPropria(*this, lei, conteudo->Get_Legislacao(), "ERRO: Lei da LOA não cadastrada!");
            PartsComplete(1);
        }

        // Summary.
        plat::ClientDataSet& sumario = dm_.Sumario;
        sumario.close();
        sumario.createDataSet();
        sumario.append();
        sumario.fieldByName("TOTALACAO") = Money();
        // The budget's programs and keys (CdsPrograma, CdsDadosAcao), with
        // each program's indicators and keys as the engine matched them.
        const std::vector<FuncoesInicial::ProgramaOrcamento> lidos = funcoes_.CARREGA_LOA_INICIAL("01.01." + Ano);
        sumario.post();
        TotalParts(1);
        Insere("SumarioLOA");
        EstadoLinha(IMAGEM_PREENCHENDO);
        {
            auto* s = conteudo->Get_SumarioLOA();
            const Value qtd = sumario.fieldByName("QTDPROGRAMAS").value();
            s->Set_QuantidadeProgramas(qtd.isNull() ? 0 : int(qtd.asInt()));
            s->Set_DespesaTotalProgramas(quantia(sumario.fieldByName("TOTALPROGRAMA").value()));
            s->Set_DespesaTotalAcoes(quantia(sumario.fieldByName("TOTALACAO").value()));
        }
        EstadoLinha(IMAGEM_GERADO);
        PartsComplete(1);

        // Programs.
        plat::ClientDataSet& p = dm_.CdsPrograma;
        TotalParts(p.recordCount());
        Insere("ProgramaLOA");
        EstadoLinha(IMAGEM_PREENCHENDO);
        Secao s{*this};
        for (const Value& programa : funcoes_.PROGRAMAS_FORA_DA_LDO()) {
            const std::string prog = texto(programa);
            s.erro("LOA->PROGRAMA " + prog +
                   " NÃO CADASTRADO NA LDO! ENTRE NO MÓDULO PPA/LDO E CADASTRE NOS PROGRAMAS DO PPA E IMPORTE PARA A "
                   "LDO!(PROGRAMA " +
                   prog + ")");
        }
        // The program register, looked up by the program as the budget stores it.
        const std::map<std::string, std::string> tipos = funcoes_.TIPOS_PROGRAMA();
        TDM::abre(dm_.QrCliente);
        const bool especiais = plat::apara(dm_.QrCliente.fieldByName("INDICADOR_REZERE").asString()) == "C";
        auto inteiro = [](const Value& v) { return v.isNull() ? 0 : int(v.asInt()); };
        int n = 0;
        for (p.first(); !p.eof(); p.next()) {
            // The program's own indicators and keys: the set holds the records in the order they were read.
            const FuncoesInicial::ProgramaOrcamento& lido = lidos.at(size_t(n));
            const std::string programa = p.fieldByName("PROGRAMA").asString();
            std::string tipo;
            auto t = tipos.find(programa);
            if (t == tipos.end()) {
                // Appended, not replacing the log; the type the budget's
                // statement joined to the program serves.
                s.erro("Tipo do Programa n.º " + programa + " não encontrado!!!");
                tipo = plat::apara(p.fieldByName("TIPOPROGRAMA").asString());
            } else {
                tipo = plat::apara(t->second);
                if (tipo.empty()) s.erro("Tipo do Programa n.º " + programa + " inválido!!!");
            }
            auto preenche = [&](auto* pr) {
                pr->Set_CodigoPrograma(programa);
                auto* e = pr->Get_EntidadeOrcamentaria();
                e->Set_Orgao(inteiro(p.fieldByName("ORGAO").value()));
                e->Set_UO(inteiro(p.fieldByName("UO").value()));
                e->Set_UE(inteiro(p.fieldByName("UE").value()));
                pr->Set_CustoAnualPrograma(quantia(p.fieldByName("TOTALPROG").value()));
                funcoes_.CARREGA_METAS_PROGRAMA(programa, lido.indicadores);
                std::string recente = "INDICER", futuro = "INDICEF";
                if (tipo != "A") {
                    if (campoAno == "ANO1") recente = "INDICER", futuro = "ANO1";
                    else if (campoAno == "ANO2") recente = "ANO1", futuro = "ANO2";
                    else if (campoAno == "ANO3") recente = "ANO2", futuro = "ANO3";
                    else recente = "ANO3", futuro = "ANO4";
                }
                plat::ClientDataSet& metas = dm_.CdsMetasPPA;
                auto indicador = [&](bool vazio) {
                    const std::string nome = vazio ? std::string() : metas.fieldByName("INDICADOR").asString();
                    if (TIRA_ACENTOS(nome).empty()) {
                        if (plat::apara(nome).empty())
                            s.erro("ERRO: Indicador da meta não pode ser vazio! Entre no Módulo PPA/LDO > Menu PPA > "
                                   "03 - Programas e informe!(Programa " +
                                   programa + ")");
                        else
                            s.erro("ERRO: Indicador da meta inválido(" + nome +
                                   ")! Entre no Módulo PPA/LDO > Menu PPA > 03 - Programas e informe outro "
                                   "indicador!(Programa " +
                                   programa + ")");
                    }
                    auto* ind = pr->Get_IndicadorAnual()->Add();
                    ind->Set_NomeIndicador(especiais ? TIRA_CARACTERES_ESPECIAIS(nome) : TIRA_ACENTOS(nome));
                    ind->Set_IndiceRecente(vazio ? "0" : indice(metas.fieldByName(recente).value()));
                    ind->Set_IndiceFuturo(vazio ? "0" : indice(metas.fieldByName(futuro).value()));
                };
                if (metas.isEmpty()) indicador(true);
                else
                    for (metas.first(); !metas.eof(); metas.next()) indicador(false);
                for (const FuncoesInicial::AcaoOrcamento& x : lido.acoes) {
                    auto* a = pr->Get_AcaoDoProgramaLOA()->Add();
                    auto* ea = a->Get_EntidadeOrcamentaria();
                    ea->Set_Orgao(inteiro(x.orgao));
                    ea->Set_UO(inteiro(x.uo));
                    ea->Set_UE(inteiro(x.ue));
                    a->Set_FuncaoGoverno(VALIDA_FUNCAO("LOA", texto(x.funcao)));
                    a->Set_SubfuncaoGoverno(texto(x.subfuncao));
                    a->Set_CodigoAcao(VALIDA_ACAO("LOA", texto(x.projativ)));
                    a->Get_MFCFAno()->Set_QuantidadeMetaFisica(quantia(x.meta).toString(2));
                    a->Get_MFCFAno()->Set_ValorCustoFinanceiro(quantia(x.valor));
                }
            };
            if (tipo == "A") preenche(conteudo->Get_ProgramaNaoContinuado()->Add());
            else preenche(conteudo->Get_ProgramaContinuadoAnual()->Add());
            PartsComplete(++n);
        }
        s.termina();

        // Budget lines outside the LDO's actions.
        for (const FuncoesInicial::FichaForaDaLDO& f : funcoes_.FICHAS_FORA_DA_LDO())
            AcrescentaErro("ERRO: Funcional da Ficha: " + texto(f.ficha) + " (Empresa: " + texto(f.empresa) + ", " +
                           "CODLO: " + texto(f.codlo) + ", CFPRO: " + texto(f.cfpro) +
                           ") não consta na LDO do exercício!!! ");

        leitura.termina();
        salvaDocumento(doc, DIRETORIO_PLANEJAMENTO + arquivo);
        ArquivoGerado();
    });
}
