// The monthly bank-reconciliation file of one entity: for every bank
// account chosen for the month, its bank and book balances at the month's
// end and the items that only one side knows yet; the reconciled accounts
// are marked as sent and locked.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/configuracao.h"
#include "app/dm.h"
#include "app/rotinas.h"
#include "app/salva_xml.h"
#include "app/trata_erro.h"
#include "model/monthly/REZERE_CONCILIACOESBANCARIASMENSAIS_2013_A.h"
#include "monthly/UGeracaoMensal.h"
#include "platform/silentabort.h"
#include "platform/text.h"

namespace {

using namespace REZERE_CONCILIACOESBANCARIASMENSAIS_2013_A;

const char* const kMsgErroXml = "Erro ao Gerar o XML!!!!";

// The element of each item kind (ADP_CONCILIAMOV.TIPO_TAG 1 to 4).
const char* const kTagsItens[5] = {nullptr, "ValoresCredContabNaoBanco", "ValoresDebContabNaoBanco",
                                   "ValoresCredBancoNaoContab", "ValoresDebBancoNaoContab"};

std::string texto(const plat::Value& v) { return v.isNull() ? std::string() : plat::apara(v.asString()); }

plat::Money dinheiro(const plat::Value& v) { return v.isNull() ? plat::Money() : v.asMoney(); }

// A blank text is stored as no value, so that every blank digit groups alike.
plat::Value ouNulo(const std::string& s) { return s.empty() ? plat::Value() : plat::Value(s); }

// "dd.mm.yyyy" (the driver's DATA) as a date.
plat::Date dataDe(const std::string& DATA) {
    plat::Date d;
    if (DATA.size() == 10 && DATA[2] == '.' && DATA[5] == '.') {
        d.day = STR_TO_INT(DATA.substr(0, 2));
        d.month = STR_TO_INT(DATA.substr(3, 2));
        d.year = STR_TO_INT(DATA.substr(6, 4));
    }
    if (!d.valid()) throw std::invalid_argument("'" + DATA + "' is not a valid date");
    return d;
}

// An item of a negative amount belongs to the other kind of its pair.
int tipoPar(int tipo) {
    switch (tipo) {
        case 1: return 2;
        case 2: return 1;
        case 3: return 4;
        case 4: return 3;
        default: return tipo;
    }
}

}  // namespace

bool TGeracaoMensal::Conciliacao(const std::string& DATA) {
    plat::Database& db = dm_.Conexao.database();
    const plat::Date data = dataDe(DATA);
    const std::string mm = MM();

    // Polls stop the run quietly; the driver ends it as cancelled.
    auto poll = [&] {
        if (progresso_->cancelRequested()) throw plat::SilentAbort();
    };

    // 1. The parameter row and the scope.
    TDM::abre(dm_.QrCliente);
    const plat::ResultSet cliente = db.select("SELECT ADP_TIPOBALANC, MEXER FROM CADCLI");
    const bool grupo = !cliente.empty() && texto(cliente.at(0, "ADP_TIPOBALANC")) == "G";
    const std::string mexer = cliente.empty() ? std::string() : texto(cliente.at(0, "MEXER"));
    const std::string ano = Ano.empty() ? mexer : Ano;
    const int anoExercicio = STR_TO_INT(ano.substr(0, 4));
    const plat::Value empresa = empresaSelecionada();
    // On the account's entity C (group) or the account B (entity).
    const std::string escopo = grupo ? "AND EXISTS (SELECT Z.EMPRESA FROM TABEMPRESA Z WHERE Z.CODREZERE = "
                                       "C.CODREZERE AND Z.EMPRESA = ?) "
                                     : "AND B.EMPRESA = ? ";

    // 2. A month with an account of the scope already sent is a complement.
    const std::string enviadas =
        grupo ? "SELECT FIRST 1 A.CONTA FROM DESCON A INNER JOIN TABEMPRESA C ON C.EMPRESA = A.EMPRESA WHERE EXISTS "
                "(SELECT Z.CONTA FROM DESCON_CONCILIA Z WHERE Z.CONTA = A.CONTA AND Z.MES = ? AND Z.SIT = 'E') "
                "AND EXISTS (SELECT Z.EMPRESA FROM TABEMPRESA Z WHERE Z.CODREZERE = C.CODREZERE AND Z.EMPRESA = ?) "
                "AND A.BALCO NOT LIKE '3111%'"
              : "SELECT FIRST 1 A.CONTA FROM DESCON A WHERE EXISTS (SELECT Z.CONTA FROM DESCON_CONCILIA Z WHERE "
                "Z.CONTA = A.CONTA AND Z.MES = ? AND Z.SIT = 'E') AND A.BALCO NOT LIKE '3111%' AND A.EMPRESA = ?";
    const bool complemento = !db.select(enviadas, {mm, empresa}).empty();

    // 3, 4. The label of the rows and the file's name. Any older file of
    // that name stays until the new one is complete.
    lblarqatu = complemento ? "Complemento de Conciliação Bancária" : "Conciliações Bancárias Mensais";
    progresso_->setText(lblarqatu);
    const std::string arquivo = std::string(complemento ? "REZERE_CONCILIACAO_COMPLEMENTO_" : "REZERE_CONCILIACAO_") +
                                ano + "_" + mm + "_ENT_" + EMPRESA_SELECIONADA + ".XML";

    // 5, 6. The document and its descriptor.
    TXMLDocument doc;
    TXMLConciliacoesBancarias_t* raiz = NewConciliacoesBancarias(doc, XSD_CONCILIACOESBANCARIASMENSAIS);
    Progresso(1, 0);
    Insere("Descritor");
    ESTADO_LINHA(i, ESTADO_PREENCHENDO);
    auto* descritor = raiz->AddChild("Descritor")->As<TXMLDescritorContabil_t_gen>();
    descritor->Set_AnoExercicio(mexer);
    descritor->Set_TipoDocumento(complemento ? "Complemento de Conciliações Bancárias"
                                             : "Conciliações Bancárias Mensais");
    descritor->Set_Entidade(STR_TO_INT(ENTIDADE_DESCRITOR));
    descritor->Set_Municipio(CODIGO_MUNICIPIO);
    descritor->Set_DataCriacaoXML(plat::Date::today());
    descritor->Set_MesExercicio(Mes);
    Progresso(1, 1);
    ESTADO_LINHA(i, ESTADO_GERADO);

    // Both units of work are the run's TRANSACAO; whatever leaves this
    // writer early (an error, a cancel) takes back what it holds.
    struct Desfaz {
        ~Desfaz() { TRANSACAO.rollbackQuietly(); }
    } desfaz;
    auto abreTransacao = [&] {
        if (!TRANSACAO.active()) TRANSACAO = db.startTransaction();
    };
    // The failure is told here: a rollback the engine refuses too adds nothing.
    auto falhaGravacao = [&](int linha) {
        TRANSACAO.rollbackQuietly();
        ESTADO_LINHA(linha, ESTADO_DADOS_INCORRETOS);
        Memo1.Add(kMsgErroXml);
        aviso(kMsgErroXml);
        return false;
    };

    // 7. The first unit of work: the month's rows of the ADP tables.
    abreTransacao();

    // 8, 9, 13, 15. The chosen, unsent accounts of the scope that the bank
    // knows at DATA, in account order, each with its balances (group 0 the
    // bank's, group 5 the books'), its bank account's codes and then its
    // items: one statement, in which the engine tells which rows are one
    // account's, as it compares account codes.
    const int linhaDescritor = i;
    const std::string itens =
        "SELECT 1, A.CONTA, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, A.GRUPO, CASE WHEN A.GRUPO = 1 THEN 1 WHEN A.GRUPO = 2 THEN 2 WHEN A.GRUPO = 3 THEN 4 WHEN A.GRUPO = 4 "
        "THEN 3 END, A.DTLAN, CASE WHEN A.NTRANSF <> 0 THEN 'DOC N.º '||COALESCE(A.CHEQN, '000000')||' - "
        "'||COALESCE(A.NOME, A.NOMEGRUPO)||' - TRANSF DA CONTA '||COALESCE(EO.CONTA_XML, E.CONTAORIGEM)||' PARA "
        "'||COALESCE(ED.CONTA_XML, E.CONTADESTINO) WHEN A.ORDPG <> 0 THEN 'DOC.FINANC. '||COALESCE(A.CHEQN, "
        "'000000')||' - '||COALESCE(A.NOME, A.NOMEGRUPO)||' - DOC.FORNECEDOR '||COALESCE(D.INSMF, "
        "'000000000000000000')||' - ORDEM PAG. '||COALESCE(C.ORDPGSEQ, '000000') ELSE 'DOC N.º '||COALESCE(A.CHEQN, "
        "'000000')||' - '||COALESCE(A.NOME, A.NOMEGRUPO) END, CASE WHEN A.GRUPO IN (1,4) THEN "
        "COALESCE(SUM(CAST(COALESCE(A.CREDI,0) AS NUMERIC(18,2))) - SUM(CAST(COALESCE(A.DEBIT,0) AS "
        "NUMERIC(18,2))),0) ELSE COALESCE(SUM(CAST(COALESCE(A.DEBIT,0) AS NUMERIC(18,2))) - "
        "SUM(CAST(COALESCE(A.CREDI,0) AS NUMERIC(18,2))),0) END FROM CONCILIA_REZERE(?) A INNER JOIN "
        "DESCON B ON B.CONTA = A.CONTA LEFT JOIN ORDPAG C ON C.ORDPG = A.ORDPG LEFT JOIN DESFOR D ON D.CODIF = "
        "C.CODIF LEFT JOIN TRANSFERENCIA E ON E.NTRANSF = A.NTRANSF LEFT JOIN DESCON ED ON ED.CONTA = "
        "E.CONTADESTINO LEFT JOIN DESCON EO ON EO.CONTA = E.CONTAORIGEM WHERE B.BALCO NOT LIKE '3111%' AND A.GRUPO "
        "NOT IN (0,5) GROUP BY A.CONTA, A.GRUPO, A.NOME, A.NOMEGRUPO, A.DTLAN, A.CHEQN, A.ORDPG, D.INSMF, "
        "E.CONTAORIGEM, E.CONTADESTINO, EO.CONTA_XML, ED.CONTA_XML, A.NTRANSF, C.ORDPGSEQ";
    const std::string contasDoMes =
        "SELECT 0 AS ORDEM, A.CONTA, CAST(SUM(CASE WHEN A.GRUPO = 0 THEN A.SALDO END) AS NUMERIC(14,2)) AS "
        "SALDO_BANCO, CAST(SUM(CASE WHEN A.GRUPO = 5 THEN A.SALDO END) AS NUMERIC(14,2)) AS SALDO_CONTABIL, B.BANCO, "
        "B.AGENCIA, B.CONTA_XML, B.DV_CONTA_XML, B.AGENCIA_XML, B.DVAGENCIA_XML, NULL AS GRUPO_ORIGEM, NULL AS GRUPO, "
        "NULL AS DTLAN, NULL AS HISTORICO, NULL AS VALOR FROM CONCILIA(?) A INNER JOIN "
        "DESCON B ON B.CONTA = A.CONTA INNER JOIN TABEMPRESA C ON C.EMPRESA = B.EMPRESA WHERE B.BALCO NOT LIKE "
        "'3111%' " +
        escopo +
        "AND EXISTS (SELECT 1 FROM DESCON_CONCILIA D WHERE D.CONTA = A.CONTA AND D.SIT = 'S' AND D.MES = ?) GROUP "
        "BY A.CONTA, B.BANCO, B.AGENCIA, B.CONTA_XML, B.DV_CONTA_XML, B.AGENCIA_XML, B.DVAGENCIA_XML";
    // Items of accounts that are not the run's are left out by the engine.
    sql("DomicilioBancario",
        "SELECT V.* FROM (SELECT U.*, DENSE_RANK() OVER (ORDER BY U.CONTA) AS N, SUM(1 - U.ORDEM) OVER (PARTITION BY "
        "U.CONTA) AS CONTAS FROM (" +
            contasDoMes + " UNION ALL " + itens +
            ") U) V WHERE V.CONTAS > 0 ORDER BY V.N, V.ORDEM, V.GRUPO_ORIGEM, V.DTLAN, V.HISTORICO",
        {data, empresa, mm, data}, [](plat::ClientDataSet& q) {
            int n = 0;
            for (q.first(); !q.eof(); q.next()) n += q.fieldByName("ORDEM").value().asInt() == 0;
            return n;
        });
    if (!dm_.QrGeral.active() || i == linhaDescritor) {
        // Logged and shown by sql: no file, nothing kept.
        TRANSACAO.rollbackQuietly();
        return false;
    }
    const int linhaContas = i;
    struct Item {
        plat::Value tipo, data, historico, valor;
    };
    struct Conta {
        plat::Value conta;  // as the engine gives it
        plat::Value saldoBanco, saldoContabil, banco, agencia, contaXml, dvConta, agenciaXml, dvAgencia;
        std::vector<Item> itens;
    };
    std::vector<Conta> contas;
    {
        plat::ClientDataSet& q = dm_.QrGeral;
        auto v = [&](const char* nome) { return q.fieldByName(nome).value(); };
        int64_t n = -1;
        for (q.first(); !q.eof(); q.next()) {
            if (v("ORDEM").asInt() == 0) {
                n = v("N").asInt();
                contas.push_back({v("CONTA"), v("SALDO_BANCO"), v("SALDO_CONTABIL"), v("BANCO"), v("AGENCIA"),
                                  v("CONTA_XML"), v("DV_CONTA_XML"), v("AGENCIA_XML"), v("DVAGENCIA_XML"), {}});
            } else if (v("N").asInt() == n) {
                contas.back().itens.push_back({v("GRUPO"), v("DTLAN"), v("HISTORICO"), v("VALOR")});
            }
        }
        q.close();
    }

    // 10.
    poll();

    bool falhou = false;

    // 11-17. Per account: its rows replaced.
    if (!contas.empty()) {
        plat::ClientDataSet CdsConcilia{"CdsConcilia"}, CdsConciliaMov{"CdsConciliaMov"};
        for (auto* ds : {&CdsConcilia, &CdsConciliaMov}) ds->connection = &dm_.Conexao;
        CdsConcilia.commandText = "SELECT * FROM ADP_CONCILIA WHERE 1 = 0";
        CdsConcilia.updateTable = "ADP_CONCILIA";
        CdsConciliaMov.commandText = "SELECT * FROM ADP_CONCILIAMOV WHERE 1 = 0";
        CdsConciliaMov.updateTable = "ADP_CONCILIAMOV";
        CdsConcilia.open();
        CdsConciliaMov.open();

        // 12. The month's earlier rows of the run's accounts, a few hundred
        // codes to a statement.
        constexpr size_t kPorComando = 200;
        for (size_t de = 0; de < contas.size(); de += kPorComando) {
            const size_t ate = std::min(contas.size(), de + kPorComando);
            plat::Params p{mexer, mm};
            std::string lista;
            for (size_t k = de; k < ate; ++k) {
                lista += k == de ? "?" : ", ?";
                p.push_back(contas[k].conta);
            }
            for (const char* tabela : {"ADP_CONCILIAMOV", "ADP_CONCILIA"})
                db.execute(std::string("DELETE FROM ") + tabela + " WHERE EXERC = ? AND MES = ? AND CONTA_ZORV IN (" +
                               lista + ")",
                           p);
        }

        for (const Conta& c : contas) {
            poll();
            const std::string conta = c.conta.asString();

            // 14. The bank identification, as stored or taken from the codes.
            std::string banco = texto(c.banco);
            const std::string codigoBanco = banco;
            if (!VALIDA_BANCO(banco)) {
                banco = "999";
                Memo1.Add("ERRO: MÓDULO CONTAS - CONTA CORRENTE - " + conta + " BANCO INVÁLIDO->" + codigoBanco);
                ESTADO_LINHA(linhaContas, ESTADO_DADOS_INCORRETOS);
                falhou = true;
            }
            std::string contaXml = texto(c.contaXml), dvConta;
            if (!contaXml.empty()) {
                dvConta = texto(c.dvConta);
            } else {
                contaXml = SO_NUMEROS(conta.empty() ? conta : conta.substr(0, conta.size() - 1));
                dvConta = ULTIMA_LETRA(conta);
            }
            std::string agenciaXml = texto(c.agenciaXml), dvAgencia;
            if (!agenciaXml.empty()) {
                dvAgencia = texto(c.dvAgencia);
            } else {
                const std::string digitos = SO_NUMEROS(texto(c.agencia));
                agenciaXml = ZEROS_ESQUERDA(5, digitos.substr(0, 4));
                dvAgencia = digitos.size() >= 6 ? digitos.substr(5, 1) : "0";
            }
            CdsConcilia.append();
            CdsConcilia.fieldByName("CONTA_ZORV") = c.conta;
            CdsConcilia.fieldByName("EXERC") = mexer;
            CdsConcilia.fieldByName("MES") = mm;
            CdsConcilia.fieldByName("BANCO") = banco;
            CdsConcilia.fieldByName("CONTA_XML") = ouNulo(contaXml);
            CdsConcilia.fieldByName("DV_CONTA_XML") = ouNulo(dvConta);
            CdsConcilia.fieldByName("AGENCIA_XML") = ouNulo(agenciaXml);
            CdsConcilia.fieldByName("DV_AGENCIA_XML") = ouNulo(dvAgencia);
            CdsConcilia.fieldByName("SALDO_BANCO") = dinheiro(c.saldoBanco);
            CdsConcilia.fieldByName("SALDO_CONTABIL") = dinheiro(c.saldoContabil);
            CdsConcilia.post();

            // 15, 16. The account's items.
            poll();
            for (const Item& item : c.itens) {
                poll();
                // Only the four kinds are items.
                if (item.tipo.isNull() || item.tipo.asInt() < 1 || item.tipo.asInt() > 4) continue;
                plat::Money valor = dinheiro(item.valor);
                int t = int(item.tipo.asInt());
                if (valor.isNegative()) {
                    valor = valor.abs();
                    t = tipoPar(t);
                }
                CdsConciliaMov.append();
                CdsConciliaMov.fieldByName("CODMOV") = 0;
                CdsConciliaMov.fieldByName("CONTA_ZORV") = c.conta;
                CdsConciliaMov.fieldByName("EXERC") = mexer;
                CdsConciliaMov.fieldByName("MES") = mm;
                CdsConciliaMov.fieldByName("TIPO_TAG") = t;
                CdsConciliaMov.fieldByName("DATA") = item.data;
                CdsConciliaMov.fieldByName("HISTORICO") = item.historico;
                CdsConciliaMov.fieldByName("VALOR") = valor;
                CdsConciliaMov.post();
            }
            // 17.
            AVANCA_PROGRESSO();
        }

        // 18. The rows stand together or not at all.
        if (CdsConcilia.changeCount() > 0) {
            ERROS_GRAVACAO = CdsConcilia.applyUpdates(-1);
            ERROS_GRAVACAO += CdsConciliaMov.applyUpdates(-1);
            if (ERROS_GRAVACAO != 0) return falhaGravacao(linhaContas);
            TRANSACAO.commit();
        }
    }

    // 19. The document's bank accounts: local accounts of one bank
    // identification become one, with their balances summed.
    poll();
    const std::string escopoX = grupo ? "AND EXISTS (SELECT Z.EMPRESA FROM TABEMPRESA Z WHERE Z.CODREZERE = "
                                        "X.CODREZERE AND Z.EMPRESA = ?) "
                                      : "AND B.EMPRESA = ? ";
    const std::string juntaX = grupo ? "INNER JOIN TABEMPRESA X ON X.EMPRESA = B.EMPRESA " : "";
    // The bank accounts, each followed by its items summed over its local
    // accounts per kind, date and description, then by the run's local
    // accounts of its identification: one statement, in which the engine
    // matches the identifications (a blank digit matches a blank or no
    // digit) and tells which rows are one bank account's.
    const std::string bancarias =
        "(SELECT A.BANCO, A.CONTA_XML, A.DV_CONTA_XML, A.AGENCIA_XML, A.DV_AGENCIA_XML, "
        "COALESCE(SUM(CAST(A.SALDO_BANCO AS NUMERIC(14,2))),0) AS SALDO_BANCO, "
        "COALESCE(SUM(CAST(A.SALDO_CONTABIL AS NUMERIC(14,2))),0) AS SALDO_CONTABIL FROM ADP_CONCILIA A "
        "INNER JOIN DESCON B ON B.CONTA = A.CONTA_ZORV " + juntaX +
        "INNER JOIN DESCON_CONCILIA C ON C.CONTA = A.CONTA_ZORV WHERE A.EXERC = ? AND A.MES = ? " + escopoX +
        "AND C.SIT = 'S' AND C.MES = ? GROUP BY 1,2,3,4,5) K ";
    const std::string daBancaria =
        "ON Y.BANCO = K.BANCO AND Y.AGENCIA_XML = K.AGENCIA_XML AND Y.CONTA_XML = K.CONTA_XML AND "
        "(Y.DV_AGENCIA_XML = K.DV_AGENCIA_XML OR (COALESCE(K.DV_AGENCIA_XML, '') = '' AND (Y.DV_AGENCIA_XML = '' OR "
        "Y.DV_AGENCIA_XML IS NULL))) AND (Y.DV_CONTA_XML = K.DV_CONTA_XML OR (COALESCE(K.DV_CONTA_XML, '') = '' AND "
        "(Y.DV_CONTA_XML IS NULL OR Y.DV_CONTA_XML = ''))) ";
    const std::string chave = "K.BANCO, K.CONTA_XML, K.DV_CONTA_XML, K.AGENCIA_XML, K.DV_AGENCIA_XML";
    const plat::Params pk{mexer, mm, empresa, mm};
    plat::Params pb = pk;
    pb.insert(pb.end(), pk.begin(), pk.end());
    pb.insert(pb.end(), {mexer, mm});
    pb.insert(pb.end(), pk.begin(), pk.end());
    pb.insert(pb.end(), {mexer, mm, empresa});
    const plat::ResultSet linhasBancarias = db.select(
        "SELECT V.* FROM (SELECT U.*, DENSE_RANK() OVER (ORDER BY U.BANCO, U.CONTA_XML, U.DV_CONTA_XML, "
        "U.AGENCIA_XML, U.DV_AGENCIA_XML) AS N FROM (SELECT 0 AS ORDEM, " + chave +
            ", K.SALDO_BANCO, K.SALDO_CONTABIL, NULL AS TIPO_TAG, NULL AS HISTORICO, NULL AS DATA, NULL AS VALOR, "
            "NULL AS CONTA_ZORV FROM " + bancarias + "UNION ALL SELECT 1, " + chave +
            ", NULL, NULL, Z.TIPO_TAG, Z.HISTORICO, Z.DATA, SUM(Z.VALOR), NULL FROM " + bancarias +
            "INNER JOIN ADP_CONCILIA Y " + daBancaria +
            "INNER JOIN ADP_CONCILIAMOV Z ON Z.CONTA_ZORV = Y.CONTA_ZORV AND Z.EXERC = Y.EXERC AND Z.MES = Y.MES "
            "WHERE Z.EXERC = ? AND Z.MES = ? GROUP BY " + chave + ", Z.TIPO_TAG, Z.DATA, Z.HISTORICO UNION ALL "
            "SELECT 2, " + chave + ", NULL, NULL, NULL, NULL, NULL, NULL, Y.CONTA_ZORV FROM " + bancarias +
            "INNER JOIN ADP_CONCILIA Y " + daBancaria + "INNER JOIN DESCON B ON B.CONTA = Y.CONTA_ZORV " + juntaX +
            "WHERE Y.EXERC = ? AND Y.MES = ? " + escopoX +
            ") U) V ORDER BY V.N, V.ORDEM, V.TIPO_TAG, V.DATA, V.HISTORICO, V.CONTA_ZORV",
        pb);
    struct Bancaria {
        plat::Value banco, contaXml, dvConta, agenciaXml, dvAgencia, saldoBanco, saldoContabil;
        std::vector<const std::vector<plat::Value>*> itens;
        std::vector<plat::Value> locais;  // the codes as stored
    };
    std::vector<Bancaria> bancos;
    {
        int64_t n = -1;
        for (const auto& l : linhasBancarias.rows) {
            const int64_t ordem = l[0].asInt(), esta = l[13].asInt();
            if (ordem == 0) {
                n = esta;
                bancos.push_back({l[1], l[2], l[3], l[4], l[5], l[6], l[7], {}, {}});
            } else if (esta == n && ordem == 1) {
                bancos.back().itens.push_back(&l);
            } else if (esta == n) {
                bancos.back().locais.push_back(l[12]);
            }
        }
    }
    abreTransacao();

    // 20. One reconciliation per bank account.
    const plat::Date fimDoMes{STR_TO_INT(mexer.substr(0, 4)), Mes, ULTIMO_DIA_MES(Mes, STR_TO_INT(mexer.substr(0, 4)))};
    std::vector<plat::Value> fechadas;
    for (const Bancaria& b : bancos) {
        poll();
        const std::string banco = texto(b.banco), contaXml = texto(b.contaXml), dvConta = texto(b.dvConta),
                          agenciaXml = texto(b.agenciaXml), dvAgencia = texto(b.dvAgencia);
        const plat::Money saldoBanco = dinheiro(b.saldoBanco), saldoContabil = dinheiro(b.saldoContabil);

        // 20.1, 20.2.
        TXMLConciliacao_t* item = raiz->Get_Conciliacao()->Add();
        auto* domicilio = item->AddChild("DomicilioBancario")->As<TXMLContaCorrenteBancaria_t_gen>();
        domicilio->Set_Banco(banco);
        domicilio->Set_Agencia(agenciaXml);
        if (!dvAgencia.empty()) domicilio->Set_DVAgencia(dvAgencia);
        domicilio->Set_ContaCorrente(contaXml);
        if (!dvConta.empty()) domicilio->Set_DVContaCorrente(dvConta);
        item->Set_SaldoBanco(saldoBanco);
        item->Set_SaldoContabil(saldoContabil);

        // 20.3, 20.4.
        plat::Money somas[5];
        for (const std::vector<plat::Value>* m : b.itens) {
            poll();
            const int64_t tipo = (*m)[8].isNull() ? 0 : (*m)[8].asInt();
            if (tipo < 1 || tipo > 4) continue;
            const plat::Money valor = dinheiro((*m)[11]);
            somas[tipo] += valor;
            auto* ajuste = item->AddChild(kTagsItens[tipo])->As<TXMLEventoAjuste_t>();
            ajuste->Set_Historico(texto((*m)[9]));
            const plat::Date dia = (*m)[10].isNull() ? plat::Date{} : (*m)[10].asDate();
            ajuste->Set_Data(dia);
            ajuste->Set_Valor(valor);
            if (dia.year > anoExercicio) {
                Memo1.Add("Erro: A data de lançamento não pode ser superior ao exercício (Conta: " + contaXml +
                          (dvConta.empty() ? "" : "-" + dvConta) + ")");
                falhou = true;
            }
        }

        // 20.5. Exact, in the money type.
        const plat::Money X = saldoBanco + somas[1] - somas[2];
        const plat::Money Y = saldoContabil + somas[3] - somas[4];

        // 20.6. The run's local accounts of this bank identification (each
        // one of DESCON, by the statement's join).
        if (b.locais.empty()) {
            Memo1.Add("Ocorreram erros na verificação da Conta Bancária: " + contaXml + " " + dvConta + ".");
            falhou = true;
        }

        // 20.7. Balanced accounts are marked sent and locked, below.
        for (const plat::Value& conta : b.locais) {
            if (X == Y) {
                fechadas.push_back(conta);
            } else {
                Memo1.Add("Erro: Existe uma diferença de " + (X - Y).toString() +
                          " na Conciliação Bancária da Conta: " + conta.asString() + ".");
                falhou = true;
            }
        }
    }
    // The marks, a few hundred codes to a statement, as stored.
    constexpr size_t kPorMarca = 200;
    for (size_t de = 0; de < fechadas.size(); de += kPorMarca) {
        const size_t ate = std::min(fechadas.size(), de + kPorMarca);
        std::string lista;
        plat::Params pc;
        for (size_t k = de; k < ate; ++k) {
            lista += k == de ? "?" : ", ?";
            pc.push_back(fechadas[k]);
        }
        plat::Params ps{mm};
        ps.insert(ps.end(), pc.begin(), pc.end());
        db.execute("UPDATE DESCON_CONCILIA SET SIT = 'E' WHERE MES = ? AND CONTA IN (" + lista + ")", ps);
        plat::Params pt{fimDoMes};
        pt.insert(pt.end(), pc.begin(), pc.end());
        db.execute("UPDATE DESCON SET TRAVA_CONCILIA = ? WHERE CONTA IN (" + lista + ")", pt);
    }

    // Nothing to reconcile.
    if (raiz->Get_Conciliacao()->Count() == 0) raiz->Set_DeclaracaoNegativa("Nenhum dado a declarar");

    // 21-23. The marks stand only for a run that logged nothing, and only
    // with the file that reconciles their accounts: the file is written and
    // put in place before they are committed, and a commit that fails puts
    // the previous file back. A file that cannot be saved leaves them
    // uncommitted (Desfaz).
    falhou = falhou || !Memo1.empty();
    if (falhou) {
        try {
            TRANSACAO.rollback();
        } catch (const std::exception&) {
            return falhaGravacao(linhaContas);
        }
        ESTADO_LINHA(linhaContas, ESTADO_DADOS_INCORRETOS);
        SALVA_ARQUIVO(doc.XML(), arquivo, "");
        return true;
    }
    ESTADO_LINHA(linhaContas, ESTADO_GERADO);
    std::optional<TArquivoXml> novo;
    salvaComAviso([&] {
        novo.emplace(doc.XML(), DIRETORIO_XML + arquivo, "");
        novo->POE_NO_LUGAR();
    });
    try {
        TRANSACAO.commit();
    } catch (const std::exception&) {
        novo->RESTAURA();
        --arquivosGravados_;  // taken back: the run's ending must not count it
        return falhaGravacao(linhaContas);
    }
    novo->CONFIRMA();
    return true;
}
