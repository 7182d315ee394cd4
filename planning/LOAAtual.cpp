// The updated budget law of a quadrimester: the reserve-of-contingency
// repair, the budget law and the decrees up to the closing date, the summary,
// the continued and non-continued programs with their indicators and actions,
// and Annex 18's budget alterations when decrees altered the budget.

#include <cstdio>
#include <map>
#include <stdexcept>
#include <vector>

#include "app/dm.h"
#include "app/rotinas.h"
#include "app/salva_xml.h"
#include "model/planning/REZERE_LOA_ATUALIZADA_2011_A.h"
#include "planning/FuncoesInicial.h"
#include "planning/EscritorComum.h"

using namespace REZERE_LOA_ATUALIZADA_2011_A;
using namespace escritor;
using plat::Money;
using plat::Value;

namespace {

// A statement whose markers "@x" are bound, in order of appearance, to the
// values of `valores` under x.
struct Comando {
    std::string sql;
    plat::Params params;
};
Comando prepara(const std::string& texto, const std::map<char, Value>& valores) {
    Comando c;
    for (size_t k = 0; k < texto.size(); ++k) {
        if (texto[k] == '@' && k + 1 < texto.size() && valores.count(texto[k + 1])) {
            c.sql += '?';
            c.params.push_back(valores.at(texto[k + 1]));
            ++k;
        } else {
            c.sql += texto[k];
        }
    }
    return c;
}

std::string quatro(const std::string& digitos) {
    char b[24];
    std::snprintf(b, sizeof b, "%04lld", std::stoll(digitos));
    return b;
}

// Digits read as a whole number, "0000" at least; without digits the text as
// it stands (the register's plain form).
std::string numeroPadded(const std::string& texto, bool& semDigitos) {
    const std::string d = TGeracaoPlanejamento::SO_NUMEROS_INICIAL(texto);
    if (d.empty() || d.size() > 9) {
        semDigitos = true;
        return texto;
    }
    return quatro(d);
}

const char* const S3 =
    "SELECT DISTINCT A.LEI,EXTRACT(YEAR FROM A.DTLEI) AS ANOLEI, '03' AS TIPO FROM CADDECRETO A WHERE "
    "A.LEI||'/'||EXTRACT(YEAR FROM A.DTLEI) <> (select paramorc.lei||'/'||extract(year from paramorc.dtlei) from "
    "paramorc) AND A.dtlan <= @D UNION select paramorc.lei,extract(year from paramorc.dtlei), '03' AS TIPO from "
    "paramorc UNION SELECT A.DECRETO,EXTRACT(YEAR FROM A.DTLAN) AS ANOLEI, '06' AS TIPO FROM CADDECRETO A WHERE "
    "A.dtlan <= @D order by 2,1 ";

const char* const S4 =
    "SELECT DISTINCT A.PROGRAMA FROM DESDIS A WHERE A.EXTRA = 'N' AND A.DOTAC <> 0 UNION SELECT DISTINCT A.PROGRAMA "
    "FROM DESDIS A WHERE A.EXTRA = 'N' AND A.DOTAC = 0  AND EXISTS (SELECT Z.NLANC FROM DESALD Z                 WHERE "
    "Z.DTLAN <= @D AND Z.FICHA = A.FICHA ) ORDER BY 1 ";

const char* const S5 =
    "SELECT CAST(SUM(A.DOTAC) + (SELECT COALESCE(SUM(Z.VALOR),0) FROM DESALD Z WHERE Z.DTLAN <= @D) AS NUMERIC(14,2)) "
    "AS SALDO FROM DESDIS A WHERE A.extra = 'N' ";

// Only whether it returns a row is used: whether any entry is in one of its
// groups, the first found.
const char* const S9 =
    "SELECT FIRST 1 A.DECRETO FROM DESALD A INNER JOIN CADDECRETO B ON B.DECRETO = A.DECRETO INNER JOIN DESDIS C ON "
    "C.FICHA = A.FICHA WHERE (C.CREDITO <> 'EX' or C.CREDITO IS NULL) AND ((A.IE = 1 AND A.VALOR > 0) or (A.IE IN "
    "(2,3))) AND A.DTLAN <= @D";

}  // namespace

void TGeracaoPlanejamento::CORRIGE_RESERVA_CONTINGENCIA() {
    plat::Database& db = dm_.Conexao.database();
    auto categoria = [&] {
        if (db.select("SELECT * FROM TABCATEC WHERE CATEC='9.9.99.99.00'").empty())
            db.execute("INSERT INTO TABCATEC (CATEGORIA,GRUPO,MODALIDADE,ELEMENTO,DESDOBRO,NOME) "
                       "VALUES('9','9','99','99','00','RESERVA DE CONTINGÊNCIA')");
    };
    if (!db.select("SELECT * FROM DESORC WHERE CATEC='9.9.99.99.99'").empty()) {
        categoria();
        db.execute("UPDATE DESORC SET DESDOBRO='00' WHERE CATEC='9.9.99.99.99'");
    }
    if (!db.select("SELECT * FROM DESDIS WHERE CATEC='9.9.99.99.99'").empty()) {
        categoria();
        db.execute("UPDATE DESDIS SET DESDOBRO='00' WHERE CATEC='9.9.99.99.99'");
    }
}

void TGeracaoPlanejamento::LOA_ATUAL(const std::string& mes) {
    EXECUTA_ESCRITOR([&] {
        plat::Database& db = dm_.Conexao.database();
        funcoes_.INICIO();
        const int ano = std::stoi(Ano);
        const int m = std::stoi(mes);
        const plat::Date fechamento{ano, m, ULTIMO_DIA_MES(m, ano)};
        const std::string arquivo = "REZERE_LOA_ATUALIZADO_" + Ano + "_" + quadrimestreNN(RzMes) + "QUAD_A.XML";
        DefineArquivo(arquivo);
        TotalParts(1);
        Insere("Descritor");
        EstadoLinha(IMAGEM_PREENCHENDO);
        VERIFICA_ANO_LDO();
        const std::string campoAno = funcoes_.COLUNA_ANO_LDO();
        // CAMPO_ANO_LDO's "META" is the target of the same year.
        const std::string campoMeta = campoAno.rfind("ANO", 0) == 0 ? "META" + campoAno.substr(3) : std::string();
        const Value data(fechamento);
        auto sel = [&](const std::string& texto, std::map<char, Value> v = {}) {
            v['D'] = data;
            const Comando c = prepara(texto, v);
            return db.select(c.sql, c.params);
        };

        CORRIGE_RESERVA_CONTINGENCIA();
        // After the repair, which stands by itself whatever follows.
        Leitura leitura(db);
        TXMLDocument doc;
        TXMLLOAAtualizada_t* raiz = NewLOAAtualizada(doc, XSD_LOA_ATUALIZADA);
        auto* desc = raiz->Get_Descritor();
        descritor(desc, ano, "PLAN-LOA-ATUALIZADA");
        desc->Set_MesExercicio(mes);
        PartsComplete(1);
        EstadoLinha(IMAGEM_GERADO);

        // S1: the budget law's key.
        std::string chaveLoa = "/";
        {
            const plat::ResultSet rs = db.select("SELECT LEI, EXTRACT(YEAR FROM DTLEI) AS ANOLEI FROM PARAMORC");
            if (!rs.empty()) chaveLoa = texto(rs.rows[0][0]) + "/" + texto(rs.rows[0][1]);
        }

        // S2: no decree up to the closing date is the negative form.
        // Whether any decree is dated up to then: the first one found answers.
        if (sel("SELECT FIRST 1 1 FROM CADDECRETO WHERE DTLAN <= @D").empty()) {
            TotalParts(1);
            Insere("DeclaracaoNegativa");
            raiz->Set_DeclaracaoNegativa("Nenhum dado a declarar");
            EstadoLinha(IMAGEM_GERADO);
            leitura.termina();
            salvaDocumento(doc, DIRETORIO_PLANEJAMENTO + arquivo);
            ArquivoGerado();
            return;
        }
        auto* conteudo = raiz->Get_LOAConteudoAtualizado();

        // S3: laws and decrees.
        {
            const plat::ResultSet rs = sel(S3);
            TotalParts(int(rs.rows.size()));
            Insere("Legislacao");
            Secao s{*this};
            for (size_t k = 0; k < rs.rows.size(); ++k) {
                auto* l = conteudo->Get_Legislacao()->Add();
                l->Set_Tipo(texto(rs.at(k, "TIPO")));
                const std::string lei = texto(rs.at(k, "LEI")), anoLei = texto(rs.at(k, "ANOLEI"));
                if (lei + "/" + anoLei == chaveLoa) {
                    l->Set_Numero(lei + "/" + anoLei);
                } else {
                    bool sem = false;
                    const std::string n = numeroPadded(lei, sem) + "/" + numeroPadded(anoLei, sem);
                    if (sem) {
                        s.erro("ERRO: NÚMERO DA LEI/DECRETO INVÁLIDO: " + lei + "/" + anoLei);
                        l->Set_Numero(lei + "/" + anoLei);
                    } else {
                        l->Set_Numero(n);
                    }
                }
                AvancaParte();
            }
            s.termina();
        }

        // S4, S5: summary.
        {
            PartsComplete(0);
            TotalParts(3);
            Insere("SumarioLOA");
            auto* sum = conteudo->Get_SumarioLOA();
            sum->Set_QuantidadeProgramas(int(sel(S4).rows.size()));
            AvancaParte();
            const plat::ResultSet rs = sel(S5);
            const Money saldo = rs.empty() ? Money() : quantia(rs.rows[0][0]);
            sum->Set_DespesaTotalProgramas(saldo);
            AvancaParte();
            sum->Set_DespesaTotalAcoes(saldo);
            AvancaParte();
            EstadoLinha(IMAGEM_GERADO);
        }

        // Programs, continued then not continued, with their actions and targets.
        TDM::abre(dm_.QrCliente);
        const bool especiais = plat::apara(dm_.QrCliente.fieldByName("INDICADOR_REZERE").asString()) == "C";
        // The indicator pair of the LDO's year.
        std::string recente, futuro;
        if (campoAno == "ANO1") recente = "INDICER", futuro = "ANO1";
        else if (campoAno == "ANO2") recente = "ANO1", futuro = "ANO2";
        else if (campoAno == "ANO3") recente = "ANO2", futuro = "ANO3";
        else recente = "ANO3", futuro = "ANO4";
        auto programas = [&](const char* tipo, const char* secao, auto novo) {
            Secao s{*this};
            PartsComplete(1);
            // Each program with its indicators and its actions, as the
            // engine matched them.
            const std::vector<FuncoesInicial::ProgramaLOA> lidos = funcoes_.PROGRAMAS_LOA(fechamento, tipo, campoMeta);
            TotalParts(int(lidos.size()));
            Insere(secao);
            EstadoLinha(IMAGEM_PREENCHENDO);
            for (size_t k = 0; k < lidos.size(); ++k) {
                const FuncoesInicial::ProgramaLOA& lido = lidos[k];
                const std::string programa = texto(lido.programa);
                auto* p = novo();
                p->Set_CodigoPrograma(programa);
                const std::string prefixo = "MODULO LOA: PROGRAMA:" + programa + "-" + texto(lido.nome);
                const std::string codlo = texto(lido.codlo);
                auto* e = p->Get_EntidadeOrcamentaria();
                e->Set_Orgao(RETORNA_ENTIDADE(texto(lido.empresa), prefixo));
                e->Set_UO(RETORNA_UO(codlo.substr(0, 4), prefixo));
                e->Set_UE(RETORNA_UE(codlo.substr(0, 6), prefixo));
                p->Set_CustoAnualPrograma(quantia(lido.saldo));

                funcoes_.CARREGA_METAS_PROGRAMA(programa, lido.indicadores);
                plat::ClientDataSet& metas = dm_.CdsMetasPPA;
                if (!metas.isEmpty()) {
                    for (metas.first(); !metas.eof(); metas.next()) {
                        auto* ind = p->Get_IndicadorAnual()->Add();
                        const std::string nome = metas.fieldByName("INDICADOR").asString();
                        ind->Set_NomeIndicador(especiais ? TIRA_CARACTERES_ESPECIAIS(nome) : TIRA_ACENTOS(nome));
                        ind->Set_IndiceRecente(indice(metas.fieldByName(recente).value()));
                        ind->Set_IndiceFuturo(indice(metas.fieldByName(futuro).value()));
                    }
                } else {
                    s.erro("MODULO CONTAS:(PROGRAMA) " + programa + " NÃO POSSUI INDICADOR NA LDO.");
                    auto* ind = p->Get_IndicadorAnual()->Add();
                    ind->Set_NomeIndicador("");
                    ind->Set_IndiceRecente("0");
                    ind->Set_IndiceFuturo("0");
                }

                for (const FuncoesInicial::AcaoLOA& x : lido.acoes) {
                    auto* a = p->Get_AcaoDoProgramaLOA()->Add();
                    auto* ea = a->Get_EntidadeOrcamentaria();
                    ea->Set_Orgao(int(x.ug.isNull() ? 0 : x.ug.asInt()));
                    ea->Set_UO(int(x.uo.isNull() ? 0 : x.uo.asInt()));
                    ea->Set_UE(int(x.ue.isNull() ? 0 : x.ue.asInt()));
                    a->Set_FuncaoGoverno(texto(x.funcao));
                    a->Set_SubfuncaoGoverno(texto(x.subfuncao));
                    a->Set_CodigoAcao(texto(x.projativ));
                    a->Get_MFCFAno()->Set_QuantidadeMetaFisica(quantia(x.saldoMeta).toString());
                    a->Get_MFCFAno()->Set_ValorCustoFinanceiro(quantia(x.saldo));
                }
                PartsComplete(int(k + 1));
            }
            s.termina();
        };
        programas("P", "ProgramaContinuadoLOA", [&] { return conteudo->Get_ProgramaContinuadoAnual()->Add(); });
        programas("A", "ProgramaNaoContinuadoLOA", [&] { return conteudo->Get_ProgramaNaoContinuado()->Add(); });

        // S9 to S13: Annex 18 when decrees altered the budget.
        if (!sel(S9).empty()) {
            auto* q = conteudo->Get_QuadroAnexo18();
            TotalParts(1);
            Insere("Quadro18-ReceitaPrevista");
            {
                const plat::ResultSet rs = sel(
                    "select coalesce(sum(a.totor),0) + (select coalesce(sum(z.valor),0) from recalp z where z.dtlan "
                    "<= @D) as saldo from recdis a where a.extra = 'N' ");
                q->Set_ReceitaPrevista(rs.empty() ? Money() : quantia(rs.rows[0][0]));
            }
            AvancaParte();
            EstadoLinha(IMAGEM_GERADO);

            TotalParts(1);
            Insere("Quadro18-PercentualAutorizadoSuplementacao");
            {
                Secao s{*this};
                const plat::ResultSet rs = db.select("select perce from paramorc");
                const std::string perce = rs.empty() ? std::string() : plat::apara(texto(rs.rows[0][0]));
                if (perce.empty()) {
                    s.erro("PERCENTUAL AUTORIZADO PARA SUPLEMENTAÇÃO NÃO INFORMADO, ENTRE NO MÓDULO ORÇAMENTO > "
                           "PARAMETROS > ORÇAMENTARIO E EFETUE A CORREÇÃO.");
                    q->Set_PercentualAutorizadoSuplementacao("0");
                } else {
                    q->Set_PercentualAutorizadoSuplementacao(quantia(rs.rows[0][0]));
                }
                AvancaParte();
                s.termina();
            }

            const plat::ResultSet dem = funcoes_.DEMONSTRATIVO_ANEXO18(fechamento);
            PartsComplete(0);
            TotalParts(int(dem.rows.size()));
            Insere("Quadro18-DemonstrativoAltOrc");
            Secao s{*this};
            for (size_t k = 0; k < dem.rows.size(); ++k) {
                auto* d = q->Get_DemonstrativoAltOrcam()->Add();
                auto* l = d->Get_Legislacao();
                l->Set_Tipo(texto(dem.at(k, "TIPO")));
                const std::string numero = texto(dem.at(k, "NUMERO")), anoNum = texto(dem.at(k, "ANONUMERO"));
                bool sem = false;
                const std::string n = numeroPadded(numero, sem) + "/" + numeroPadded(anoNum, sem);
                if (sem) {
                    s.erro("ERRO: NÚMERO DA LEI/DECRETO INVÁLIDO: " + numero + "/" + anoNum);
                    l->Set_Numero(numero + "/" + anoNum);
                } else {
                    l->Set_Numero(n);
                }
                d->Set_Finalidade(TIRA_ACENTOS(texto(dem.at(k, "FINALIDADE"))));
                d->Set_SuplementacaoAnulacao(quantia(dem.at(k, "SUPLANULACAO")));
                d->Set_SuplementacaoExcesso(quantia(dem.at(k, "SUPLEXCESSO")));
                d->Set_SuplementacaoSuperavit(quantia(dem.at(k, "SUPLSUPERAVIT")));
                d->Set_EspecialAnulacao(quantia(dem.at(k, "ESPANULACAO")));
                d->Set_EspecialExcesso(quantia(dem.at(k, "ESPEXCESSO")));
                d->Set_EspecialSuperavit(quantia(dem.at(k, "ESPSUPERAVIT")));
                AvancaParte();
            }
            // One row read from the parameter table.
            const plat::ResultSet tot = funcoes_.TOTAIS_ANEXO18(fechamento);
            if (!tot.empty()) {
                q->Set_TotalSuplementacaoAnulacao(quantia(tot.at(0, "SUPLANULACAO")));
                q->Set_TotalSuplementacaoExcesso(quantia(tot.at(0, "SUPLEXCESSO")));
                q->Set_TotalSuplementacaoSuperavit(quantia(tot.at(0, "SUPLSUPERAVIT")));
                q->Set_TotalEspecialAnulacao(quantia(tot.at(0, "ESPANULACAO")));
                q->Set_TotalEspecialExcesso(quantia(tot.at(0, "ESPEXCESSO")));
                q->Set_TotalEspecialSuperavit(quantia(tot.at(0, "ESPSUPERAVIT")));
            }
            s.termina();
        }

        leitura.termina();
        salvaDocumento(doc, DIRETORIO_PLANEJAMENTO + arquivo);
        ArquivoGerado();
    });
}
