// The updated multi-year plan of a quadrimester: the plan's laws in force at
// its closing date, the summary, every program with its unit, indicators and
// actions, and the revenue estimates.

#include <cstdio>
#include <map>
#include <vector>

#include "app/dm.h"
#include "app/rotinas.h"
#include "app/salva_xml.h"
#include "model/planning/REZERE_PPA_ATUALIZADO_2011_A.h"
#include "planning/EscritorComum.h"

using namespace REZERE_PPA_ATUALIZADO_2011_A;
using namespace escritor;
using plat::Money;
using plat::Value;

namespace {

struct AcaoPPA {
    std::string empresa, unidorc, projativ;
    std::array<Value, 4> meta;
    std::array<Money, 4> valor;
};

}  // namespace

void TGeracaoPlanejamento::PPA_ATUAL(const std::string& mes) {
    EXECUTA_ESCRITOR([&] {
        plat::Database& db = dm_.Conexao.database();
        Leitura leitura(db);
        funcoes_.INICIO();

        // 1. Dates and numbers.
        const int ano = std::stoi(Ano);
        const int m = std::stoi(mes);
        const plat::Date fechamento{ano, m, ULTIMO_DIA_MES(m, ano)};
        const std::string nn = quadrimestreNN(RzMes);
        DefineArquivo("REZERE_PPA_ATUALIZADO_" + Ano + "_" + nn + "QUAD_A.XML");
        const std::string arquivo = lblarqatu;

        // 2. Frame and descriptor.
        TotalParts(1);
        Insere("Descritor");
        EstadoLinha(IMAGEM_PREENCHENDO);
        TXMLDocument doc;
        TXMLPPAAtualizado_t* raiz = NewPPAAtualizado(doc, XSD_PPA_ATUALIZADO);
        auto* desc = raiz->Get_Descritor();
        descritor(desc, ano, "PLAN-PPA-ATUALIZADO");
        {
            const plat::ResultSet rs = db.select(
                "SELECT ANOINI FROM PPA_CADASTRO WHERE MODULO = 'PPA' AND "
                "TIPO_LANC = 'NV'");
            desc->Set_AnoInicioPPA(rs.empty() ? std::string() : texto(rs.rows[0][0]));
        }
        if (RzMes >= 0 && RzMes <= 2)
            desc->Set_MesExercicio(RzMes == 0 ? "04" : RzMes == 1 ? "08" : "12");
        PartsComplete(1);
        EstadoLinha(IMAGEM_GERADO);

        auto* conteudo = raiz->Get_PPAConteudoAtualizado();

        // 3. Laws: the amendments up to the closing date and the plan's own rows.
        {
            // Whole rows: two laws of one number and date stay two.
            const plat::ResultSet leis = db.select(
                "SELECT * FROM PPA_CADASTRO WHERE MODULO = 'ALT' AND DTINIALT <= ? "
                "union select * from ppa_cadastro where modulo = 'PPA' ",
                {Value(fechamento)});
            leisAtualizadas(*this, leis, conteudo->Get_Legislacao(), Ano, {}, true);
        }

        // 4. Summary.
        plat::ClientDataSet& sumario = dm_.Sumario;
        sumario.close();
        sumario.createDataSet();
        sumario.append();
        funcoes_.CARREGA_PROGRAMAS("PPA", "A", mes, Ano);
        funcoes_.CARREGA_DADOS_ACOES("PPA", "A", mes, Ano);
        funcoes_.CARREGA_RECEITAS();
        sumario.post();
        TotalParts(4);
        Insere("Sumario");
        EstadoLinha(IMAGEM_PREENCHENDO);
        {
            auto* sum = conteudo->Get_SumarioPPA();
            sum->Set_QuantidadeProgramas(int(sumario.fieldByName("QTDPROGRAMAS").value().isNull()
                                                 ? 0
                                                 : sumario.fieldByName("QTDPROGRAMAS").value().asInt()));
            AvancaParte();
            sum->Set_PrevisaoTotalReceitas(quantia(sumario.fieldByName("TOTALRECEITA").value()));
            AvancaParte();
            sum->Set_DespesaTotalProgramas(quantia(sumario.fieldByName("TOTALPROGRAMA").value()));
            AvancaParte();
            sum->Set_DespesaTotalAcoes(quantia(sumario.fieldByName("TOTALACAO").value()));
            AvancaParte();
        }
        EstadoLinha(IMAGEM_GERADO);

        // 5. Programs, in ascending PROGRAMA; their actions grouped in one pass.
        std::map<std::string, std::vector<AcaoPPA>> acoesPorPrograma;
        {
            plat::ClientDataSet& a = dm_.CdsDadosAcao;
            a.clearFilter();
            for (a.first(); !a.eof(); a.next()) {
                AcaoPPA x;
                x.empresa = a.fieldByName("EMPRESA").asString();
                x.unidorc = a.fieldByName("UNIDORC").asString();
                x.projativ = a.fieldByName("PROJATIV").asString();
                for (int k = 0; k < 4; ++k) {
                    x.meta[size_t(k)] = a.fieldByName("META" + std::to_string(k + 1)).value();
                    x.valor[size_t(k)] = quantia(a.fieldByName("VALOR" + std::to_string(k + 1)).value());
                }
                acoesPorPrograma[a.fieldByName("PROGRAMA").asString()].push_back(std::move(x));
            }
        }
        TDM::abre(dm_.QrCliente);
        const bool especiais = apara(dm_.QrCliente.fieldByName("INDICADOR_REZERE").asString()) == "C";
        {
            plat::ClientDataSet& p = dm_.CdsPrograma;
            p.setIndexFieldNames("PROGRAMA");
            TotalParts(p.recordCount());
            Insere("ProgramaPPA");
            EstadoLinha(IMAGEM_PREENCHENDO);
            Secao s{*this};
            for (p.first(); !p.eof(); p.next()) {
                const std::string programa = p.fieldByName("PROGRAMA").asString();
                const std::string nome = p.fieldByName("NOMEPROGRAMA").asString();
                auto* pc = conteudo->Get_ProgramaContinuado()->Add();
                pc->Set_CodigoPrograma(programa);
                auto* ent = pc->Get_EntidadeOrcamentaria();
                const std::string local = p.fieldByName("LOCAL").asString();
                if (!local.empty()) {
                    const std::string ctx = "MODULO PPA: PROGRAMA:" + programa + "-" + nome;
                    ent->Set_Orgao(RETORNA_ENTIDADE(p.fieldByName("EMPRESA").asString(), ctx));
                    ent->Set_UO(RETORNA_UO(local.substr(0, 4), ctx));
                    ent->Set_UE(RETORNA_UE(local.substr(0, 6), ctx));
                } else {
                    s.erro("MODULO PPA:UNIDADE EXECUTORA NÃO INFORMADA PARA O PROGRAMA:" + programa + "-" + nome);
                    ent->Set_Orgao(0);
                    ent->Set_UO(0);
                    ent->Set_UE(0);
                }
                pc->Set_CustoTotalPrograma(quantia(p.fieldByName("TOTALPROG").value()));

                funcoes_.CARREGA_INDICADORES("PPA", p.fieldByName("CODPROG").asString(), "A", mes, Ano);
                plat::ClientDataSet& metas = dm_.CdsMetasPPA;
                if (!metas.isEmpty()) {
                    for (metas.first(); !metas.eof(); metas.next()) {
                        auto* ind = pc->Get_IndicadorPlurianual()->Add();
                        const std::string n = primeiros(metas.fieldByName("INDICADOR").asString(), 100);
                        ind->Set_NomeIndicador(especiais ? TIRA_CARACTERES_ESPECIAIS(n) : TIRA_ACENTOS(n));
                        ind->Set_IndiceRecente(indice(metas.fieldByName("INDICER").value()));
                        ind->Set_IndiceFuturo(indice(metas.fieldByName("INDICEF").value()));
                        ind->Set_QuantidadeAno1(numero(metas.fieldByName("ANO1").value()));
                        ind->Set_QuantidadeAno2(numero(metas.fieldByName("ANO2").value()));
                        ind->Set_QuantidadeAno3(numero(metas.fieldByName("ANO3").value()));
                        ind->Set_QuantidadeAno4(numero(metas.fieldByName("ANO4").value()));
                    }
                } else {
                    s.erro("ERRO: Não foi encontrado nenhum indicador para o Programa n.º " + programa +
                           "! Entre no módulo PPA/LDO no menu PPA > 03 - Programas e "
                           "informe!");
                    auto* ind = pc->Get_IndicadorPlurianual()->Add();
                    ind->Set_NomeIndicador("");
                    ind->Set_IndiceRecente("0");
                    ind->Set_IndiceFuturo("0");
                    ind->Set_QuantidadeAno1("0");
                    ind->Set_QuantidadeAno2("0");
                    ind->Set_QuantidadeAno3("0");
                    ind->Set_QuantidadeAno4("0");
                }

                auto it = acoesPorPrograma.find(programa);
                if (it != acoesPorPrograma.end()) {
                    for (const AcaoPPA& x : it->second) {
                        auto* ac = pc->Get_AcaoDoProgramaPPA()->Add();
                        auto* e = ac->Get_EntidadeOrcamentaria();
                        const std::string ctx = "PROGRAMA:" + programa + " AÇÃO:" + x.projativ;
                        if (!apara(x.unidorc).empty()) {
                            e->Set_Orgao(RETORNA_ENTIDADE(x.empresa, ctx));
                            e->Set_UO(RETORNA_UO(x.unidorc.substr(0, 4), ctx));
                            e->Set_UE(RETORNA_UE(x.unidorc.substr(0, 6), ctx));
                        } else {
                            s.erro(
                                "MODULO PPA:UNIDADE EXECUTORA NÃO INFORMADA PARA O "
                                "PROGRAMA:" +
                                programa + " AÇÃO:" + x.projativ);
                            e->Set_Orgao(0);
                            e->Set_UO(0);
                            e->Set_UE(0);
                        }
                        ac->Set_CodigoAcao(VALIDA_ACAO("PPA - Programa:" + programa, x.projativ));
                        TXMLMFCF_t* anos[4] = {ac->Get_MFCFAno1(), ac->Get_MFCFAno2(), ac->Get_MFCFAno3(),
                                               ac->Get_MFCFAno4()};
                        for (size_t k = 0; k < 4; ++k) {
                            // An empty target is "0": the schema's number type refuses an
                            // empty element.
                            anos[k]->Set_QuantidadeMetaFisica(numero(x.meta[k]));
                            anos[k]->Set_ValorCustoFinanceiro(x.valor[k]);
                        }
                    }
                }
                AvancaParte();
            }
            s.termina();
            p.setIndexFieldNames("");
        }

        // 6. Revenue estimates, negative ones as their absolute value.
        {
            plat::ClientDataSet& r = dm_.CdsReceita;
            TotalParts(r.recordCount());
            Insere("EstimativaReceitaPPA");
            EstadoLinha(IMAGEM_PREENCHENDO);
            int n = 0;
            for (r.first(); !r.eof(); r.next()) {
                auto* est = conteudo->Get_EstimativaReceitasPPA()->Add();
                auto* rec = est->Get_Receita();
                rec->Set_Tipo(r.fieldByName("TIPO").asString());
                rec->Set_Codigo(r.fieldByName("CODIGO").asString());
                est->Set_ReceitaDeducao(r.fieldByName("RECEITADEDUCAO").asString());
                est->Set_ValorAno1(quantia(r.fieldByName("ANO1").value()).abs());
                est->Set_ValorAno2(quantia(r.fieldByName("ANO2").value()).abs());
                est->Set_ValorAno3(quantia(r.fieldByName("ANO3").value()).abs());
                est->Set_ValorAno4(quantia(r.fieldByName("ANO4").value()).abs());
                PartsComplete(++n);
            }
            EstadoLinha(IMAGEM_GERADO);
        }

        // 7. Save.
        leitura.termina();
        salvaDocumento(doc, DIRETORIO_PLANEJAMENTO + arquivo);
        ArquivoGerado();
    });
}
