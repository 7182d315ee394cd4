// The budget-guidelines law, initial and per quadrimester: its laws, the
// number of programs, the six fiscal targets of the planning program's two
// files and the prioritised programs.

#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "app/configuracao.h"
#include "app/dm.h"
#include "app/rotinas.h"
#include "app/salva_xml.h"
#include "model/planning/REZERE_LDO_ATUALIZADA_2011_A.h"
#include "model/planning/REZERE_LDO_INICIAL_2011_A.h"
#include "planning/EscritorComum.h"
#include "platform/paths.h"

using namespace escritor;
using plat::Money;
using plat::Value;

namespace {

const char* const kMetasNaoEncontradas =
    "MODULO LDO: METAS FISCAIS NÃO ENCONTRADA! \rO ARQUIVO SERÁ GERADO COM OS "
    "VALORES DAS METAS FISCAIS ZERADOS!";
const char* const kCorrigeMetas =
    "PARA CORRIGIR ENTRE NO MÓDULO PPA/LDO > MENU LDO > 6 - DIGITAÇÃO DA LDO, "
    "OPÇÃO DE METAS FISCAIS ";
const char* const kCorrigeRezere =
    "PARA CORRIGIR ENTRE NO MÓDULO PPA/LDO > MENU LDO > 6 - DIGITAÇÃO DA LDO, "
    "OPÇÃO REZERE ";
const char* const kRotulosMetas[4] = {
    "MetasFiscais - Metas Receitas Anuais........: ", "MetasFiscais - Metas Despesas Anuais.......: ",
    "MetasFiscais - Resultado Primário.............: ", "MetasFiscais - Resultado Nominal.............: "};
const char* const kCodigosMetas[4] = {"1", "3", "5", "6"};

std::string dinheiro(Money m) {
    return m.toString(2);
}

// The value of the row whose code reads exactly `codigo`; none when absent.
std::optional<Money> valorDoCodigo(plat::ClientDataSet& ds, const char* campoCodigo, const char* campoValor,
                                   const std::string& codigo) {
    plat::Field chave = ds.fieldByName(campoCodigo);
    plat::Field valor = ds.fieldByName(campoValor);
    for (ds.first(); !ds.eof(); ds.next())
        if (!chave.isNull() && chave.asString() == codigo)
            return valor.isNull() ? Money() : valor.value().asMoney();
    return std::nullopt;
}

void carrega(plat::ClientDataSet& ds, const std::string& arquivo) {
    ds.close();
    ds.commandText.clear();
    ds.loadFromFile(arquivo);
}

// What the fiscal targets' steps share: the two files as found, the values
// read from them and whether the section failed.
struct MetasLidas {
    TGeracaoPlanejamento& g;
    std::optional<std::string> arqMetas, arqRezere;
    Money alvos[4];
    std::optional<Money> flutuante, fundada;
    bool falhou = false;

    void linha(const std::string& texto, int estado) {
        g.Insere(texto);
        g.EstadoLinha(estado);
    }
};

// a. No targets' file: the targets are zero and the section fails.
void semArquivoMetas(MetasLidas& m) {
    m.g.AcrescentaErro(kMetasNaoEncontradas);
    m.g.AcrescentaErro(kCorrigeMetas);
    m.falhou = true;
    m.g.TotalParts(1);
    for (const char* r : kRotulosMetas)
        m.linha(std::string(r) + "0.00", IMAGEM_DADOS_INCORRETOS);
}

// b. No debts' file: both debts are zero.
void semArquivoDividas(MetasLidas& m) {
    m.linha("MetasFiscais - Montante da Divida Flutuante: 0.00", IMAGEM_DADOS_INCORRETOS);
    m.linha("MetasFiscais - Montante da Divida Fundada.: 0.00", IMAGEM_DADOS_INCORRETOS);
}

// c. The four targets from their file, each logged; a code not found is zero.
void leAlvos(MetasLidas& m, plat::ClientDataSet& q) {
    m.g.TotalParts(1);
    carrega(q, *m.arqMetas);
    for (int k = 0; k < 4; ++k) {
        const auto v = valorDoCodigo(q, "COD", "VCRRA", kCodigosMetas[k]);
        if (v) {
            m.linha(kRotulosMetas[k] + dinheiro(*v), IMAGEM_GERADO);
            m.alvos[k] = *v;
        } else {
            m.linha(std::string(kRotulosMetas[k]) + "0.00", IMAGEM_DADOS_INCORRETOS);
        }
    }
}

// c. The floating and the funded debt from their file, each logged.
void leDividas(MetasLidas& m, plat::ClientDataSet& q) {
    m.g.TotalParts(1);
    carrega(q, *m.arqRezere);
    m.flutuante = valorDoCodigo(q, "codigo", "valor", "2");
    if (m.flutuante)
        m.linha("MetasFiscais - Montante da Divida Flutuante.: " + dinheiro(*m.flutuante), IMAGEM_GERADO);
    else
        m.linha("MetasFiscais - Montante da Divida Flutuante: 0.00", IMAGEM_DADOS_INCORRETOS);
    m.fundada = valorDoCodigo(q, "codigo", "valor", "1");
    if (m.fundada)
        m.linha("MetasFiscais - Montante da Divida Fundada.: " + dinheiro(*m.fundada), IMAGEM_GERADO);
    else
        m.linha("MetasFiscais - Montante da Divida Fundada.: 0.00", IMAGEM_DADOS_INCORRETOS);
}

// c. The checks of what was read: all-zero targets, no debts' file, zero debts.
void verificaMetas(MetasLidas& m) {
    TGeracaoPlanejamento& g = m.g;
    if (m.alvos[0].isZero() && m.alvos[1].isZero() && m.alvos[2].isZero() && m.alvos[3].isZero()) {
        g.AcrescentaErro(kMetasNaoEncontradas);
        g.AcrescentaErro(kCorrigeMetas);
        m.falhou = true;
    }
    if (!m.arqRezere) {
        g.AcrescentaErro("");
        g.AcrescentaErro("");
        g.AcrescentaErro(
            "ERRO INDICATIVO: MODULO LDO: INFORMAÇÕES DA DIVIDA "
            "FLUTUANTE E FUNDADA NÃO ENCONTRADO! \rO ARQUIVO "
            "SERÁ GERADO COM OS VALORES DAS DIVIDAS ZERADOS!");
        g.AcrescentaErro(kCorrigeRezere);
        m.falhou = true;
    }
    if (!m.flutuante || m.flutuante->isZero()) {
        g.AcrescentaErro("");
        g.AcrescentaErro(
            "ERRO INDICATIVO: VALOR PROJETADO DA DIVIDA FLUTUANTE "
            "PARA O EXERCICIO ESTA ZERADO");
        g.AcrescentaErro(kCorrigeRezere);
    }
    if (!m.fundada || m.fundada->isZero()) {
        g.AcrescentaErro("");
        g.AcrescentaErro(
            "ERRO INDICATIVO: VALOR PROJETADO DA DIVIDA FUNDADA "
            "PARA O EXERCICIO ESTA ZERADO");
        g.AcrescentaErro(kCorrigeRezere);
    }
}

// The six elements: the debts zero without their file, absent when only the
// targets' file is missing, and written when read and not zero.
template <class Metas>
void escreveMetas(const MetasLidas& m, Metas* metas) {
    metas->Set_MetasReceitasAnuais(m.alvos[0]);
    metas->Set_MetasDespesasAnuais(m.alvos[1]);
    metas->Set_ResultadoPrimario(m.alvos[2]);
    metas->Set_ResultadoNominal(m.alvos[3]);
    if (!m.arqRezere) {
        metas->Set_MontanteDaDividaFlutuante(Money());
        metas->Set_MontanteDaDividaFundada(Money());
    } else if (m.arqMetas) {
        if (m.flutuante && !m.flutuante->isZero()) metas->Set_MontanteDaDividaFlutuante(*m.flutuante);
        if (m.fundada && !m.fundada->isZero()) metas->Set_MontanteDaDividaFundada(*m.fundada);
    }
}

// Step shared by both writers: the fiscal targets, their log rows and checks.
// The debts' file is read only with the targets' file.
template <class Metas>
void metasFiscais(TGeracaoPlanejamento& g, TDM& dm, Metas* metas) {
    g.Insere("MetasFiscais");
    g.EstadoLinha(IMAGEM_GERADO);
    const std::filesystem::path pasta = plat::localPath(RETORNA_DIRETORIO("D"));
    MetasLidas m{g, plat::findNoCase((pasta / "LDOMETAS.XML").string()),
                 plat::findNoCase((pasta / "LDOREZERE.XML").string())};
    if (!m.arqMetas) semArquivoMetas(m);
    if (!m.arqRezere) semArquivoDividas(m);
    if (m.arqMetas) {
        plat::ClientDataSet& q = dm.QrGeral;
        leAlvos(m, q);
        if (m.arqRezere) leDividas(m, q);
        verificaMetas(m);
        q.close();
    }
    escreveMetas(m, metas);
    g.EstadoLinha(m.falhou ? IMAGEM_DADOS_INCORRETOS : IMAGEM_GERADO);
}

template <class Lista>
void priorizados(TGeracaoPlanejamento& g, TDM& dm, Lista* lista) {
    plat::ClientDataSet& p = dm.CdsPrograma;
    g.TotalParts(p.recordCount());
    g.Insere("ListaProgramaPriorizados");
    g.EstadoLinha(IMAGEM_PREENCHENDO);
    const int linhaLista = g.i;
    for (p.first(); !p.eof(); p.next()) {
        lista->Add(p.fieldByName("PROGRAMA").asString());
        g.AvancaParte();
    }
    g.TotalParts(1);
    for (p.first(); !p.eof(); p.next()) {
        g.Insere("        Programa: " + p.fieldByName("PROGRAMA").asString() + " " +
                 p.fieldByName("NOMEPROGRAMA").asString());
        g.EstadoLinha(IMAGEM_GERADO);
    }
    const int ultima = g.i;
    g.i = linhaLista;
    g.EstadoLinha(IMAGEM_GERADO);
    g.i = ultima;
}

int quantidade(TDM& dm) {
    const Value v = dm.Sumario.fieldByName("QTDPROGRAMAS").value();
    return v.isNull() ? 0 : int(v.asInt());
}

// The fiscal targets, then the prioritised programs, or their empty row
// when the plan has none.
template <class Conteudo>
void metasEPriorizados(TGeracaoPlanejamento& g, TDM& dm, Conteudo* conteudo) {
    metasFiscais(g, dm, conteudo->Get_MetasFiscais());
    if (!dm.CdsPrograma.isEmpty())
        priorizados(g, dm, conteudo->Get_ListaProgramasPriorizados());
    else {
        g.TotalParts(0);
        g.Insere("ListaProgramaPriorizados");
        g.EstadoLinha(IMAGEM_GERADO);
    }
}

}  // namespace

// Checked before a writer changes anything: a plan whose years do not hold
// the LDO's would make every column lookup fail.
void TGeracaoPlanejamento::VERIFICA_ANO_LDO() {
    const std::string campo = funcoes_.COLUNA_ANO_LDO();
    if (campo != "ANO1" && campo != "ANO2" && campo != "ANO3" && campo != "ANO4")
        throw std::runtime_error(
            "O ano da LDO não está entre os anos do PPA! Entre no módulo PPA/LDO e "
            "verifique as leis do PPA e da LDO.");
}

void TGeracaoPlanejamento::LDO_INICIAL() {
    using namespace REZERE_LDO_INICIAL_2011_A;
    EXECUTA_ESCRITOR([&] {
        plat::Database& db = dm_.Conexao.database();
        Leitura leitura(db);
        funcoes_.INICIO();
        const std::string arquivo = "REZERE_LDO_INICIAL_" + Ano + "_A.XML";
        DefineArquivo(arquivo);
        TotalParts(1);
        Insere("Descritor");
        EstadoLinha(IMAGEM_PREENCHENDO);
        TXMLDocument doc;
        TXMLLDOInicial_t* raiz = NewLDOInicial(doc, XSD_LDO_INICIAL);
        auto* desc = raiz->Get_Descritor();
        descritor(desc, std::stoi(Ano), "PLAN-LDO-INICIAL");
        EstadoLinha(IMAGEM_GERADO);
        auto* conteudo = raiz->Get_LDOConteudo();

        TotalParts(1);
        const plat::ResultSet lei = db.select(
            "SELECT LEI||'/'||EXTRACT(YEAR FROM DTLEI) AS LEI, DTPUBL, "
            "VIGINI FROM PPA_CADASTRO WHERE MODULO = 'LDO' "
            "AND TIPO_LANC = 'NV'");
        leiPropria(*this, lei, conteudo->Get_Legislacao(), "ERRO: Lei da LDO não cadastrada!");

        plat::ClientDataSet& sumario = dm_.Sumario;
        sumario.close();
        sumario.createDataSet();
        sumario.append();
        funcoes_.CARREGA_TOTAIS_PROGRAMAS();
        sumario.post();
        Insere("Quantidade de Programas: " + std::to_string(quantidade(dm_)));
        conteudo->Get_SumarioLDO()->Set_QuantidadeProgramas(quantidade(dm_));
        EstadoLinha(IMAGEM_GERADO);

        TotalParts(4);
        metasEPriorizados(*this, dm_, conteudo);

        leitura.termina();
        salvaDocumento(doc, DIRETORIO_PLANEJAMENTO + arquivo);
        ArquivoGerado();
    });
}

void TGeracaoPlanejamento::LDO_ATUAL(const std::string& mes) {
    using namespace REZERE_LDO_ATUALIZADA_2011_A;
    EXECUTA_ESCRITOR([&] {
        plat::Database& db = dm_.Conexao.database();
        Leitura leitura(db);
        funcoes_.INICIO();
        const std::string arquivo = "REZERE_LDO_ATUALIZADO_" + Ano + "_" + quadrimestreNN(RzMes) + "QUAD_A.XML";
        DefineArquivo(arquivo);
        TotalParts(1);
        Insere("Descritor");
        EstadoLinha(IMAGEM_PREENCHENDO);
        VERIFICA_ANO_LDO();

        // 1. Period: the first quadrimester starts when the LDO does (1
        // January when its start is empty).
        const int ano = std::stoi(Ano);
        const int m = std::stoi(mes);
        const plat::Date fechamento{ano, m, ULTIMO_DIA_MES(m, ano)};
        const plat::ResultSet ldo = db.select(
            "SELECT LEI||'/'||EXTRACT(YEAR FROM DTLEI) AS LEI, VIGINI "
            "FROM PPA_CADASTRO WHERE MODULO = 'LDO'");
        plat::Date inicio{ano, m == 4 ? 1 : m == 8 ? 5 : 9, 1};
        if (m == 4 && !ldo.empty() && !ldo.rows[0][1].isNull())
            inicio = ldo.rows[0][1].asDate();
        const std::string leiLdo = ldo.empty() ? std::string() : texto(ldo.rows[0][0]);

        TXMLDocument doc;
        TXMLLDOAtualizada_t* raiz = NewLDOAtualizada(doc, XSD_LDO_ATUALIZADA);
        auto* desc = raiz->Get_Descritor();
        descritor(desc, ano, "PLAN-LDO-ATUALIZADA");
        desc->Set_MesExercicio(mes);
        EstadoLinha(IMAGEM_GERADO);
        auto* conteudo = raiz->Get_LDOConteudoAtualizado();

        // 2. Laws: the LDO's own, as stored, and the period's amendments, padded.
        {
            // Whole rows: two laws of one number and date stay two.
            const plat::ResultSet leis = db.select(
                "SELECT * FROM PPA_CADASTRO WHERE MODULO = 'ALT' AND DTINIALT >= ? AND DTINIALT <= ? "
                "UNION SELECT * FROM PPA_CADASTRO WHERE MODULO = 'LDO' ",
                {Value(inicio), Value(fechamento)});
            leisAtualizadas(*this, leis, conteudo->Get_Legislacao(), Ano, leiLdo, false);
        }

        // 3. Summary.
        plat::ClientDataSet& sumario = dm_.Sumario;
        sumario.close();
        sumario.createDataSet();
        sumario.append();
        Insere("SumarioLDOAtualizado");
        EstadoLinha(IMAGEM_PREENCHENDO);
        funcoes_.CARREGA_PROGRAMAS("LDO", "A", mes, Ano);
        sumario.post();
        conteudo->Get_SumarioLDO()->Set_QuantidadeProgramas(quantidade(dm_));
        EstadoLinha(IMAGEM_GERADO);

        TotalParts(6);
        metasEPriorizados(*this, dm_, conteudo);

        leitura.termina();
        salvaDocumento(doc, DIRETORIO_PLANEJAMENTO + arquivo);
        ArquivoGerado();
    });
}
