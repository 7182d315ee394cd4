// The planning register: laws and decrees of the cycle, the programs with
// their indicators, the actions and the register of indicators, in the
// initial ("I"), quadrimester ("A") and re-send ("R") forms.

#include <map>
#include <optional>
#include <stdexcept>

#include "app/dm.h"
#include "app/rotinas.h"
#include "app/salva_xml.h"
#include "model/planning/REZERE_CADASTRO_PLANEJAMENTO_2012_A.h"
#include "planning/EscritorComum.h"
#include "planning/GeracaoPlanejamento.h"

using namespace REZERE_CADASTRO_PLANEJAMENTO_2012_A;
using plat::Value;

namespace {

using escritor::apara;
using escritor::primeiros;
using escritor::Secao;
using escritor::texto;

size_t caracteres(const std::string& s) {
    size_t n = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

// A missing date is the platform's date zero, written and logged as such.
plat::Date data(const Value& v) {
    if (v.isNull()) return plat::Date{1899, 12, 30};
    return v.asDate();
}

std::string limpa(const std::string& s) { return TIRA_ACENTOS(s); }

}  // namespace

void TGeracaoPlanejamento::CADASTRO_PLANEJAMENTO(const std::string& modo, const std::string& quadrimestre,
                                                 const std::string& ano) {
    plat::Database& db = dm_.Conexao.database();
    // The register only reads: its statements share one transaction instead
    // of starting one each, which costs a write of the database's header.
    std::optional<plat::Transaction> leitura;
    if (!db.inTransaction()) leitura.emplace(db.startTransaction());
    funcoes_.INICIO();

    // 1. File name and period.
    std::string arquivo;
    if (modo == "I") {
        arquivo = "REZERE_CADASTRO_PLANEJAMENTO_INICIAL.XML";
    } else if (modo == "R") {
        arquivo = "REZERE_CADASTRO_PLANEJAMENTO_REENVIO.XML";
    } else {
        const int indice = RzMes >= 0 ? RzMes : quadrimestre == "04" ? 0 : quadrimestre == "08" ? 1 : 2;
        char nn[3];
        std::snprintf(nn, sizeof nn, "%02d", (indice + 1) % 100);
        arquivo = std::string("REZERE_CADASTRO_PLANEJAMENTO_") + nn + "QUAD.XML";
    }
    const FuncoesInicial::Periodo periodo = FuncoesInicial::PERIODO(quadrimestre, ano);
    DefineArquivo(arquivo);

    // 2. The LOA, LDO and PPA keys.
    std::string chaveLoa;
    {
        plat::ResultSet rs = db.select("SELECT LEI, EXTRACT(YEAR FROM DTLEI) AS ANOLEI FROM PARAMORC");
        chaveLoa = rs.empty() ? "/" : texto(rs.rows[0][0]) + "/" + texto(rs.rows[0][1]);
    }
    const plat::ResultSet ldo = db.select(
        "SELECT LEI||'/'||EXTRACT(YEAR FROM DTLEI) AS LEI, DTPUBL, VIGINI FROM PPA_CADASTRO WHERE MODULO = 'LDO' "
        "AND TIPO_LANC = 'NV'");
    const plat::ResultSet ppa = db.select(
        "SELECT LEI||'/'||EXTRACT(YEAR FROM DTLEI) AS LEI, DTPUBL, VIGINI FROM PPA_CADASTRO WHERE MODULO = 'PPA' "
        "AND TIPO_LANC = 'NV'");
    const std::string chaveLdo = ldo.empty() ? std::string() : texto(ldo.rows[0][0]);
    const std::string chavePpa = ppa.empty() ? std::string() : texto(ppa.rows[0][0]);

    // 3. Descriptor.
    TotalParts(1);
    Insere("Descritor");
    EstadoLinha(IMAGEM_PREENCHENDO);
    TXMLDocument doc;
    TXMLCadastroPlanejamento* raiz = NewCadastroPlanejamento(doc, XSD_CADASTRO_PLANEJAMENTO);
    auto* desc = raiz->Get_Descritor();
    escritor::descritor(desc, std::stoi(Ano), "PLAN-CADASTRO");
    testaCancelamento();
    {
        const plat::ResultSet rs =
            db.select("SELECT ANOINI FROM PPA_CADASTRO WHERE MODULO = 'PPA' AND TIPO_LANC = 'NV'");
        testaCancelamento();
        const std::string anoIni = rs.empty() ? std::string() : texto(rs.rows[0][0]);
        const char* ciclo = nullptr;
        if (anoIni.size() == 4) {
            if (anoIni >= "2006" && anoIni <= "2009") ciclo = "1";
            else if (anoIni >= "2010" && anoIni <= "2013") ciclo = "2";
            else if (anoIni >= "2014" && anoIni <= "2017") ciclo = "3";
            else if (anoIni >= "2018" && anoIni <= "2021") ciclo = "4";
        }
        if (ciclo) desc->Set_CicloOrcamento(ciclo);
    }
    PartsComplete(1);
    EstadoLinha(IMAGEM_GERADO);

    // 4. Legislation.
    auto numeroPadded = [&](const std::string& lei, const std::string& anoLei, Secao& s) {
        const std::string digitos = SO_NUMEROS(lei);
        // A number without digits, or too long for a whole number, is logged
        // and written as stored.
        if (digitos.empty() || digitos.size() > 9) {
            s.erro("ERRO: NÚMERO DA LEI/DECRETO INVÁLIDO: " + lei + "/" + anoLei);
            return lei + "/" + anoLei;
        }
        char buf[16];
        std::snprintf(buf, sizeof buf, "%04d", std::stoi(digitos));
        return std::string(buf) + "/" + anoLei;
    };
    auto lei = [&](const std::string& tipo, const std::string& numero, const plat::Date& pub, const plat::Date& vig,
                   const std::string& descricao) {
        auto* l = raiz->Get_LeisDecretos()->Add();
        auto* leg = l->Get_Legislacao();
        leg->Set_Tipo(tipo);
        leg->Set_Numero(numero);
        leg->Set_DataPublicacao(pub);
        leg->Set_DataVigencia(vig);
        l->Set_Descricao(descricao);
    };
    {
        Secao s{*this};
        if (modo == "I") {
            TotalParts(3);
            Insere("Leis/Decretos");
            const plat::ResultSet loa = db.select(
                "select lei||'/'||extract(year from dtlei) as lei, dtpublicacao, dtvigencia as vigencia from paramorc");
            const Value vazio;
            const Value& nLoa = loa.empty() ? vazio : loa.rows[0][0];
            const plat::Date pubLoa = data(loa.empty() ? vazio : loa.rows[0][1]);
            const plat::Date vigLoa = data(loa.empty() ? vazio : loa.rows[0][2]);
            lei("03", texto(nLoa), pubLoa, vigLoa, "Lei Orçamentária Anual - Inicial");
            if (vigLoa.year < 2000) s.erro("MÓDULO ORÇAMENTO: DATA DE VIGÊNCIA DA LEI ORÇAMENTÁRIA INVÁLIDA!");
            if (pubLoa.year < 2000) s.erro("MÓDULO ORÇAMENTO: DATA DE PUBLICAÇÃO DA LEI ORÇAMENTÁRIA INVÁLIDA!");
            PartsComplete(1);
            if (!ldo.empty()) {
                const plat::Date pub = data(ldo.rows[0][1]), vig = data(ldo.rows[0][2]);
                lei("03", texto(ldo.rows[0][0]), pub, vig, "Lei de Diretrizes Orçamentárias - Inicial");
                if (vig.year < 2000)
                    s.erro("MÓDULO PPA/LDO: DATA DE VIGÊNCIA DA LEI DE DIRETRIZES ORÇAMENTÁRIAS (LDO) INVÁLIDA!");
                if (pub.year < 2000)
                    s.erro("MÓDULO PPA/LDO: DATA DE PUBLICAÇÃO DA LEI DE DIRETRIZES ORÇAMENTÁRIAS (LDO) INVÁLIDA!");
            } else {
                s.erro("MÓDULO PPA/LDO: LEI DA LDO NÃO INFORMADA!");
            }
            PartsComplete(2);
            if (!ppa.empty()) {
                const plat::Date pub = data(ppa.rows[0][1]);
                lei("03", texto(ppa.rows[0][0]), pub, pub, "Plano Plurianual - Inicial");
                if (pub.year < 2000) s.erro("MÓDULO PPA/LDO: DATA DE PUBLICAÇÃO DA LEI DO PPA INVÁLIDA!");
            } else {
                s.erro("MÓDULO PPA/LDO: LEI DO PPA NÃO INFORMADA!");
            }
            PartsComplete(3);
        } else {
            plat::ClientDataSet& q = dm_.QrGeral;
            PartsComplete(0);
            q.close();
            q.params.clear();
            if (modo == "A") {
                if (periodo.fim.empty()) throw std::runtime_error("conversion error from string \"\"");
                auto dataPeriodo = [](const std::string& t) {
                    return plat::Date{std::stoi(t.substr(6)), std::stoi(t.substr(3, 2)), std::stoi(t.substr(0, 2))};
                };
                const plat::Date de = dataPeriodo(periodo.inicio), ate = dataPeriodo(periodo.fim);
                const std::string chaveLoaSub =
                    "(select paramorc.lei||'/'||extract(year from paramorc.dtlei) from paramorc)  ";
                std::string t;
                if (quadrimestre == "04") {
                    t = "SELECT DISTINCT A.LEI,EXTRACT(YEAR FROM A.DTLEI) AS ANOLEI, '03' AS TIPO, Cast(a.dtlei as "
                        "date) as dtpubl, cast(a.dtlei as date) as vigini, cast('Alteração do Orçamento Inicial' as "
                        "varchar(250)) as historico, 'CON' AS MODULO FROM CADDECRETO A  WHERE "
                        "A.LEI||'/'||EXTRACT(YEAR FROM A.DTLEI) <>  " +
                        chaveLoaSub +
                        "AND A.DTLAN >= ? AND A.dtlan <= ? AND NOT EXISTS (SELECT Z.LEI FROM PPA_CADASTRO Z WHERE "
                        "Z.LEI = A.LEI AND EXTRACT(YEAR FROM Z.DTLEI) = EXTRACT(YEAR FROM A.DTLEI)) "
                        "UNION SELECT A.DECRETO,EXTRACT(YEAR FROM A.DTLAN) AS ANOLEI,  '06' AS TIPO, cast(a.datapub "
                        "as date), cast(a.dtlan as date) as vig, a.historico, 'CON' AS MODULO FROM CADDECRETO A  "
                        "WHERE A.DTLAN >= ? AND A.dtlan <= ? "
                        "union select DISTINCT a.lei,  extract(year from a.dtlei), '03' as tipo, a.dtpubl, "
                        "a.dtinialt as vig, cast(SUBSTRING(a.justifica FROM 1 FOR 250) as varchar(250)) as "
                        "historico, 'PPA' AS MODULO from ppa_cadastro a where a.modulo = 'ALT' and a.dtinialt <= ? "
                        "and A.LEI||'/'||EXTRACT(YEAR FROM A.DTLEI) <>  " +
                        chaveLoaSub +
                        "union select a.lei,  extract(year from a.dtlei), '03' as tipo, a.dtpubl, a.dtpubl as vig, "
                        "cast('Lei Inicial do Plano Plurianual' as varchar(250)) as historico, 'PPA' AS MODULO from "
                        "ppa_cadastro a where a.modulo = 'PPA' order by 2,1";
                    q.params = {de, ate, de, ate, ate};
                } else {
                    t = "SELECT DISTINCT A.LEI,EXTRACT(YEAR FROM A.DTLEI) AS ANOLEI, '03' AS TIPO, Cast(a.dtlan as "
                        "date) as dtpubl, cast(a.dtlan as date) as vigini, a.historico, 'CON' AS MODULO FROM "
                        "CADDECRETO A  WHERE A.LEI||'/'||EXTRACT(YEAR FROM A.DTLEI) <>  " +
                        chaveLoaSub +
                        "AND A.DTLAN >= ? AND A.dtlan <= ? AND NOT EXISTS (SELECT Z.LEI FROM PPA_CADASTRO Z WHERE "
                        "Z.LEI = A.LEI AND EXTRACT(YEAR FROM Z.DTLEI) = EXTRACT(YEAR FROM A.DTLEI)) "
                        "UNION SELECT A.DECRETO,EXTRACT(YEAR FROM A.DTLAN) AS ANOLEI,  '06' AS TIPO, cast(a.datapub "
                        "as date), cast(a.dtlan as date) as vig, a.historico, 'CON' AS MODULO FROM CADDECRETO A  "
                        "WHERE A.DTLAN >= ? AND A.dtlan <= ? "
                        "union select a.lei,  extract(year from a.dtlei), '03' as tipo, a.dtpubl, a.dtinialt as vig, "
                        "cast(SUBSTRING(a.justifica FROM 1 FOR 250) as varchar(250)) as historico, 'PPA' AS MODULO "
                        "from ppa_cadastro a where a.modulo = 'ALT' and a.dtinialt >= ? and a.dtinialt <= ? "
                        "and A.LEI||'/'||EXTRACT(YEAR FROM A.DTLEI) <>  " +
                        chaveLoaSub + "order by 2,1";
                    q.params = {de, ate, de, ate, de, ate};
                }
                q.commandText = t;
            } else {
                q.commandText =
                    "SELECT NUMERO AS LEI, ANO AS ANOLEI, SUBSTRING(TIPO FROM 1 FOR 2) AS TIPO, DTPUBL, DTVIGE AS "
                    "VIGINI, DESCRICAO AS HISTORICO FROM LEGIS_REZERE WHERE REENVIO = 'S'";
            }
            q.open();
            TotalParts(q.recordCount());
            Insere("Legislacao");
            for (q.first(); !q.eof(); q.next()) {
                const std::string n = apara(q.fieldByName("LEI").asString());
                const std::string anoLei = apara(q.fieldByName("ANOLEI").asString());
                const std::string tipo = q.fieldByName("TIPO").asString();
                const std::string chave = n + "/" + anoLei;
                // Column names of a UNION come from its first part.
                const plat::Date pub = data(q.field(3).value());
                const plat::Date vig = data(q.field(4).value());
                std::string numero;
                if (chave == chaveLoa || (modo == "R" && (chave == chaveLdo || chave == chavePpa)))
                    numero = chave;
                else
                    numero = numeroPadded(n, anoLei, s);
                lei(tipo, numero, pub, vig, q.fieldByName("HISTORICO").asString());
                if (modo == "A") {
                    const std::string moduloLei = q.fieldByName("MODULO").asString();
                    auto problema = [&](const char* oque) {
                        std::string base;
                        if (moduloLei == "PPA")
                            base = std::string("MÓDULO PPA/LDO: DATA DE ") + oque + " DA LEI DE ALTERAÇÃO ";
                        else if (tipo == "03")
                            base = std::string("MÓDULO CONTAS: DATA DE ") + oque + " DA LEI DE SUPLEMENTAÇÃO ";
                        else
                            base = std::string("MÓDULO CONTAS: DATA DE ") + oque + " DO DECRETO DE SUPLEMENTAÇÃO ";
                        s.erro(base + chave + " INVÁLIDA!");
                    };
                    if (vig.year < 2000) problema("VIGÊNCIA");
                    if (pub.year < 2000) problema("PUBLICAÇÃO");
                }
                AvancaParte();
            }
        }
        s.termina();
    }

    // 5. Data.
    plat::ClientDataSet& sumario = dm_.Sumario;
    sumario.close();
    sumario.createDataSet();
    sumario.append();
    testaCancelamento();
    funcoes_.CARREGA_PROGRAMAS("CADASTRO", modo, quadrimestre, ano);
    testaCancelamento();
    funcoes_.CARREGA_ACOES("CADASTRO", modo, quadrimestre, ano);
    funcoes_.CARREGA_CADASTRO_INDICADORES(modo, periodo.inicio, periodo.fim);
    sumario.post();

    TDM::abre(dm_.QrCliente);
    const bool especiais = apara(dm_.QrCliente.fieldByName("INDICADOR_REZERE").asString()) == "C";
    auto nomeIndicador = [&](const std::string& t) { return especiais ? TIRA_CARACTERES_ESPECIAIS(t) : limpa(t); };

    // 6. Programs.
    {
        plat::ClientDataSet& prog = dm_.CdsPrograma;
        TotalParts(prog.recordCount());
        Insere("Programa");
        Secao s{*this};
        std::map<std::string, std::pair<Value, Value>> cadastro;  // PROGRAMA: TIPO, CLASSIF
        for (const auto& r : db.select("SELECT PROGRAMA, TIPO, CLASSIF FROM TABPROGRAMA").rows)
            cadastro[texto(r[0])] = {r[1], r[2]};
        // Which indicators the register sends with each program.
        std::string modoInd = "A", qInd = quadrimestre, anoInd = ano;
        if (modo == "I" || (modo == "R" && COMBOTIPO != 1)) modoInd = "I", qInd.clear(), anoInd.clear();
        for (prog.first(); !prog.eof(); prog.next()) {
            testaCancelamento();
            EstadoLinha(IMAGEM_PREENCHENDO);
            const std::string programa = prog.fieldByName("PROGRAMA").asString();
            const std::string nome = prog.fieldByName("NOMEPROGRAMA").asString();
            auto* p = raiz->Get_Programa()->Add();
            p->Set_NumeroPrograma(programa);
            auto c = cadastro.find(programa);
            if (c == cadastro.end()) {
                s.erro("Tipo do Programa nº " + programa + " não encontrado!!!");
            } else {
                const std::string tipo = apara(texto(c->second.first));
                if (tipo.empty())
                    s.erro("Tipo do Programa nº " + programa + " inválido!!!");
                else
                    p->Set_TipoPrograma(tipo == "A" ? "1" : "2");
                const std::string classif = apara(texto(c->second.second));
                if (classif.empty()) {
                    s.erro("Classificação do Programa nº " + programa + " não informado!!!\rEntre no Módulo PPA/LDO "
                           "clique no \"Menu Tabelas Auxiliares > 5 - Programas\" e efetue o acerto!!!");
                    p->Set_ClassificacaoPrograma("0");
                } else {
                    p->Set_ClassificacaoPrograma(texto(c->second.second));
                }
            }
            p->Set_NomePrograma(limpa(primeiros(nome, 100)));
            const std::string objetivo = limpa(primeiros(prog.fieldByName("OBJETIVO").asString(), 300));
            p->Set_ObjetivoPrograma(objetivo);
            const std::string justificativa = limpa(primeiros(prog.fieldByName("JUSTIFICATIVA").asString(), 1000));
            p->Set_JustificativaPrograma(justificativa);
            if (apara(objetivo).empty())
                s.erro("MÓDULO PPA:OBJETIVO DO PROGRAMA NÃO INFORMADO - PROGRAMA:" + programa + "-" + nome);
            if (apara(justificativa).empty())
                s.erro("MÓDULO PPA:JUSTIFICATIVA DO PROGRAMA NÃO INFORMADO - PROGRAMA:" + programa + "-" + nome);
            funcoes_.CARREGA_INDICADORES("CADASTRO", prog.fieldByName("CODPROG").asString(), modoInd, qInd, anoInd);
            plat::ClientDataSet& metas = dm_.CdsMetasPPA;
            if (metas.isEmpty()) {
                s.erro("MÓDULO PPA: NÃO EXISTE INDICADOR CADASTRADO PARA O PROGRAMA " + programa);
                auto* ind = p->Get_Indicador()->Add();
                ind->Set_NomeIndicador("");
                ind->Set_UnidadeMedida("");
            } else {
                for (metas.first(); !metas.eof(); metas.next()) {
                    auto* ind = p->Get_Indicador()->Add();
                    ind->Set_NomeIndicador(nomeIndicador(primeiros(metas.fieldByName("INDICADOR").asString(), 100)));
                    ind->Set_UnidadeMedida(limpa(primeiros(metas.fieldByName("UNIDADEMEDIDA").asString(), 100)));
                }
            }
            AvancaParte();
        }
        s.termina();
    }

    // 7. Actions.
    {
        plat::ClientDataSet& acoes = dm_.CdsAcao;
        TotalParts(acoes.recordCount());
        Insere("Ações");
        EstadoLinha(IMAGEM_PREENCHENDO);
        Secao s{*this};
        const std::string menu = "Entre no módulo PPA/LDO no menu Tabelas Auxiliares > 06 - Projeto/Atividade/"
                                 "Operação Especial";
        for (acoes.first(); !acoes.eof(); acoes.next()) {
            testaCancelamento();
            const std::string projativ = acoes.fieldByName("PROJATIV").asString();
            auto* a = raiz->Get_Acao()->Add();
            auto* ag = a->Get_AcaoGoverno();
            ag->Set_NumeroAcao(projativ);
            ag->Set_TipoAcao(acoes.fieldByName("TIPOACAO").asString());
            a->Set_NomeAcao(limpa(acoes.fieldByName("NOME").asString()));
            const std::string indicadorBruto = acoes.fieldByName("INDICADOR").asString();
            const std::string indicador = limpa(indicadorBruto);
            a->Set_MetaAcao(indicador);
            const std::string ind = apara(indicador);
            if (!ind.empty() && caracteres(ind) < 5)
                s.erro("ERRO: Indicador da Ação (" + ind + ") deve possuir no mínimo 5 caracteres!" + menu +
                       " e informe outro indicador para o (Projativ " + projativ + ")");
            else if (ind.empty() && !apara(indicadorBruto).empty())
                s.erro("ERRO: Indicador da Ação inválido(" + ind + ")!" + menu +
                       " e informe outro indicador para o (Projativ " + projativ + ")");
            else if (apara(indicadorBruto).empty())
                s.erro("ERRO: Indicador da Ação não pode ser vazio! " + menu + " - (Projativ " + projativ + ")");
            const std::string unidadeBruta = acoes.fieldByName("UNIDADEMEDIDA").asString();
            const std::string unidade = limpa(unidadeBruta);
            a->Set_UnidadeMedidaAcao(unidade);
            if (apara(unidade).empty() && !apara(unidadeBruta).empty())
                s.erro("ERRO: Unidade de Medida da Ação inválido(" + apara(unidade) + ")!" + menu +
                       " e informe outra Unidade de Medida para o Projativ " + projativ);
            else if (apara(unidadeBruta).empty())
                s.erro("ERRO: Unidade de Medida da Ação não pode ser vazio! " + menu + " - (Projativ " + projativ +
                       ")");
        }
        s.termina();
    }

    // 8. Register of indicators.
    {
        plat::ClientDataSet& pai = dm_.CdsCadIndicadorPai;
        plat::ClientDataSet& filho = dm_.CdsCadIndicador;
        filho.first();
        pai.first();
        TotalParts(filho.recordCount());
        Insere("CadastroIndicadores");
        EstadoLinha(IMAGEM_PREENCHENDO);
        // The children are grouped by their program in the list's order.
        std::map<std::string, std::vector<std::pair<std::string, std::string>>> porPrograma;
        for (filho.first(); !filho.eof(); filho.next())
            porPrograma[filho.fieldByName("NumeroPrograma").asString()].emplace_back(
                filho.fieldByName("NomeIndicador").asString(), filho.fieldByName("UnidadeMedida").asString());
        for (pai.first(); !pai.eof(); pai.next()) {
            testaCancelamento();
            const std::string numero = pai.fieldByName("NumeroPrograma").asString();
            auto* ci = raiz->Get_CadastroIndicadores()->Add();
            ci->Set_NumeroPrograma(numero);
            for (const auto& [nome, unidade] : porPrograma[numero]) {
                auto* ind = ci->Get_Indicador()->Add();
                ind->Set_NomeIndicador(nomeIndicador(nome));
                ind->Set_UnidadeMedida(limpa(unidade));
                AvancaParte();
            }
        }
        EstadoLinha(IMAGEM_GERADO);
    }

    // 9. Save.
    testaCancelamento();
    if (leitura) leitura->commit();
    escritor::salvaDocumento(doc, DIRETORIO_PLANEJAMENTO + arquivo);
    ArquivoGerado();
}
