// The monthly bank-reconciliation file of one entity: for every bank
// account chosen for the month, its bank and book balances at the month's
// end and the items that only one side knows yet; the reconciled accounts
// are marked as sent and locked.

#include <map>
#include <optional>
#include <string>
#include <utility>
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

std::string apara(const std::string& s) { return plat::trimmed(s, " \t"); }

std::string texto(const plat::Value& v) { return v.isNull() ? std::string() : apara(v.asString()); }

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

// The conditions on the two digits of a bank identification (alias Y).
std::string condicaoDigitos(const std::string& alias, const std::string& dvAgencia, const std::string& dvConta,
                            plat::Params& p) {
    std::string s;
    if (dvAgencia.empty()) {
        s += "AND (" + alias + ".DV_AGENCIA_XML = '' OR " + alias + ".DV_AGENCIA_XML IS NULL) ";
    } else {
        s += "AND " + alias + ".DV_AGENCIA_XML = ? ";
        p.emplace_back(dvAgencia);
    }
    if (dvConta.empty()) {
        s += "AND (" + alias + ".DV_CONTA_XML = '' OR " + alias + ".DV_CONTA_XML IS NULL) ";
    } else {
        s += "AND " + alias + ".DV_CONTA_XML = ? ";
        p.emplace_back(dvConta);
    }
    return s;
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
        ~Desfaz() {
            if (TRANSACAO.active()) {
                try {
                    TRANSACAO.rollback();
                } catch (...) {
                }
            }
        }
    } desfaz;
    auto abreTransacao = [&] {
        if (!TRANSACAO.active()) TRANSACAO = db.startTransaction();
    };
    auto falhaGravacao = [&](int linha) {
        TRANSACAO.rollback();
        ESTADO_LINHA(linha, ESTADO_DADOS_INCORRETOS);
        Memo1.Add(kMsgErroXml);
        aviso(kMsgErroXml);
        return false;
    };

    // 7. The first unit of work: the month's rows of the ADP tables.
    abreTransacao();

    // 8. The chosen, unsent accounts of the scope that the bank knows at DATA.
    const int linhaDescritor = i;
    sql("DomicilioBancario",
        "SELECT DISTINCT A.CONTA FROM CONCILIA(?) A INNER JOIN DESCON B ON B.CONTA = A.CONTA INNER JOIN TABEMPRESA C "
        "ON C.EMPRESA = B.EMPRESA INNER JOIN DESCON_CONCILIA D ON D.CONTA = A.CONTA WHERE B.BALCO NOT LIKE '3111%' " +
            escopo + "AND D.SIT = 'S' AND D.MES = ? ORDER BY 1",
        {data, empresa, mm});
    if (!dm_.QrGeral.active() || i == linhaDescritor) {
        // Logged and shown by sql: no file, nothing kept.
        TRANSACAO.rollback();
        return false;
    }
    const int linhaContas = i;
    std::vector<std::string> contas;
    for (dm_.QrGeral.first(); !dm_.QrGeral.eof(); dm_.QrGeral.next())
        contas.push_back(texto(dm_.QrGeral.fieldByName("CONTA").value()));
    dm_.QrGeral.close();

    // 9. The balances: group 0 the bank's, group 5 the books'.
    std::map<std::pair<std::string, int64_t>, plat::Money> saldos;
    for (const auto& row :
         db.select("SELECT DISTINCT A.CONTA, A.GRUPO, CAST(SUM(A.SALDO) AS NUMERIC(14,2)) AS SALDO FROM CONCILIA(?) A "
                   "INNER JOIN DESCON B ON B.CONTA = A.CONTA INNER JOIN TABEMPRESA C ON C.EMPRESA = B.EMPRESA "
                   "WHERE B.BALCO NOT LIKE '3111%' " + escopo + "AND A.GRUPO IN (0,5) GROUP BY A.CONTA, A.GRUPO",
                   {data, empresa})
             .rows)
        saldos[{texto(row[0]), row[1].asInt()}] = dinheiro(row[2]);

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

        const std::string itens =
            "SELECT A.CONTA, CASE WHEN A.GRUPO = 1 THEN 1 WHEN A.GRUPO = 2 THEN 2 WHEN A.GRUPO = 3 THEN 4 WHEN "
            "A.GRUPO = 4 THEN 3 END AS GRUPO, A.DTLAN, CASE WHEN A.NTRANSF <> 0 THEN 'DOC N.º '||COALESCE(A.CHEQN, "
            "'000000')||' - '||COALESCE(A.NOME, A.NOMEGRUPO)||' - TRANSF DA CONTA '||COALESCE(EO.CONTA_XML, "
            "E.CONTAORIGEM)||' PARA '||COALESCE(ED.CONTA_XML, E.CONTADESTINO) WHEN A.ORDPG <> 0 THEN 'DOC.FINANC. "
            "'||COALESCE(A.CHEQN, '000000')||' - '||COALESCE(A.NOME, A.NOMEGRUPO)||' - DOC.FORNECEDOR '||"
            "COALESCE(D.INSMF, '000000000000000000')||' - ORDEM PAG. '||COALESCE(C.ORDPGSEQ, '000000') ELSE 'DOC "
            "N.º '||COALESCE(A.CHEQN, '000000')||' - '||COALESCE(A.NOME, A.NOMEGRUPO) END AS HISTORICO, CASE WHEN "
            "A.GRUPO IN (1,4) THEN COALESCE(SUM(CAST(COALESCE(A.CREDI,0) AS NUMERIC(18,2))) - "
            "SUM(CAST(COALESCE(A.DEBIT,0) AS NUMERIC(18,2))),0) ELSE COALESCE(SUM(CAST(COALESCE(A.DEBIT,0) AS "
            "NUMERIC(18,2))) - SUM(CAST(COALESCE(A.CREDI,0) AS NUMERIC(18,2))),0) END AS VALOR FROM "
            "CONCILIA_REZERE(?) A INNER JOIN DESCON B ON B.CONTA = A.CONTA LEFT JOIN ORDPAG C ON C.ORDPG = A.ORDPG "
            "LEFT JOIN DESFOR D ON D.CODIF = C.CODIF LEFT JOIN TRANSFERENCIA E ON E.NTRANSF = A.NTRANSF LEFT JOIN "
            "DESCON ED ON ED.CONTA = E.CONTADESTINO LEFT JOIN DESCON EO ON EO.CONTA = E.CONTAORIGEM WHERE B.BALCO NOT "
            "LIKE '3111%' AND A.GRUPO NOT IN (0,5) AND A.CONTA = ? GROUP BY A.CONTA, A.GRUPO, A.NOME, A.NOMEGRUPO, "
            "A.DTLAN, A.CHEQN, A.ORDPG, D.INSMF, E.CONTAORIGEM, E.CONTADESTINO, EO.CONTA_XML, ED.CONTA_XML, "
            "A.NTRANSF, C.ORDPGSEQ";

        for (const std::string& conta : contas) {
            // 12.
            poll();
            db.execute("DELETE FROM ADP_CONCILIAMOV WHERE EXERC = ? AND MES = ? AND CONTA_ZORV = ?", {mexer, mm, conta});
            db.execute("DELETE FROM ADP_CONCILIA WHERE EXERC = ? AND MES = ? AND CONTA_ZORV = ?", {mexer, mm, conta});

            // 13.
            const plat::ResultSet descon = db.select(
                "SELECT BANCO, AGENCIA, CONTA_XML, DV_CONTA_XML, AGENCIA_XML, DVAGENCIA_XML FROM DESCON WHERE CONTA = ?",
                {conta});
            if (descon.empty()) {
                AVANCA_PROGRESSO();
                continue;
            }

            // 14. The bank identification, as stored or taken from the codes.
            std::string banco = texto(descon.at(0, "BANCO"));
            const std::string codigoBanco = banco;
            if (!VALIDA_BANCO(banco)) {
                banco = "999";
                Memo1.Add("ERRO: MÓDULO CONTAS - CONTA CORRENTE - " + conta + " BANCO INVÁLIDO->" + codigoBanco);
                ESTADO_LINHA(linhaContas, ESTADO_DADOS_INCORRETOS);
                falhou = true;
            }
            std::string contaXml = texto(descon.at(0, "CONTA_XML")), dvConta;
            if (!contaXml.empty()) {
                dvConta = texto(descon.at(0, "DV_CONTA_XML"));
            } else {
                contaXml = SO_NUMEROS(conta.empty() ? conta : conta.substr(0, conta.size() - 1));
                dvConta = ULTIMA_LETRA(conta);
            }
            std::string agenciaXml = texto(descon.at(0, "AGENCIA_XML")), dvAgencia;
            if (!agenciaXml.empty()) {
                dvAgencia = texto(descon.at(0, "DVAGENCIA_XML"));
            } else {
                const std::string digitos = SO_NUMEROS(texto(descon.at(0, "AGENCIA")));
                agenciaXml = ZEROS_ESQUERDA(5, digitos.substr(0, 4));
                dvAgencia = digitos.size() >= 6 ? digitos.substr(5, 1) : "0";
            }
            auto saldo = [&](int64_t g) {
                auto it = saldos.find({conta, g});
                return it == saldos.end() ? plat::Money() : it->second;
            };
            CdsConcilia.append();
            CdsConcilia.fieldByName("CONTA_ZORV") = conta;
            CdsConcilia.fieldByName("EXERC") = mexer;
            CdsConcilia.fieldByName("MES") = mm;
            CdsConcilia.fieldByName("BANCO") = banco;
            CdsConcilia.fieldByName("CONTA_XML") = ouNulo(contaXml);
            CdsConcilia.fieldByName("DV_CONTA_XML") = ouNulo(dvConta);
            CdsConcilia.fieldByName("AGENCIA_XML") = ouNulo(agenciaXml);
            CdsConcilia.fieldByName("DV_AGENCIA_XML") = ouNulo(dvAgencia);
            CdsConcilia.fieldByName("SALDO_BANCO") = saldo(0);
            CdsConcilia.fieldByName("SALDO_CONTABIL") = saldo(5);
            CdsConcilia.post();

            // 15, 16. The account's items.
            poll();
            const plat::ResultSet rs = db.select(itens, {data, conta});
            for (const auto& row : rs.rows) {
                poll();
                const plat::Value tipo = row[1];
                // Only the four kinds are items.
                if (tipo.isNull() || tipo.asInt() < 1 || tipo.asInt() > 4) continue;
                plat::Money valor = dinheiro(row[4]);
                int t = int(tipo.asInt());
                if (valor.isNegative()) {
                    valor = valor.abs();
                    t = tipoPar(t);
                }
                CdsConciliaMov.append();
                CdsConciliaMov.fieldByName("CODMOV") = 0;
                CdsConciliaMov.fieldByName("CONTA_ZORV") = conta;
                CdsConciliaMov.fieldByName("EXERC") = mexer;
                CdsConciliaMov.fieldByName("MES") = mm;
                CdsConciliaMov.fieldByName("TIPO_TAG") = t;
                CdsConciliaMov.fieldByName("DATA") = row[2];
                CdsConciliaMov.fieldByName("HISTORICO") = row[3];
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
    const plat::ResultSet bancarias = db.select(
        "SELECT A.BANCO, A.CONTA_XML, A.DV_CONTA_XML, A.AGENCIA_XML, A.DV_AGENCIA_XML, "
        "COALESCE(SUM(CAST(A.SALDO_BANCO AS NUMERIC(14,2))),0) AS SALDO_BANCO, "
        "COALESCE(SUM(CAST(A.SALDO_CONTABIL AS NUMERIC(14,2))),0) AS SALDO_CONTABIL FROM ADP_CONCILIA A "
        "INNER JOIN DESCON B ON B.CONTA = A.CONTA_ZORV " + juntaX +
            "INNER JOIN DESCON_CONCILIA C ON C.CONTA = A.CONTA_ZORV WHERE A.EXERC = ? AND A.MES = ? " + escopoX +
            "AND C.SIT = 'S' AND C.MES = ? GROUP BY 1,2,3,4,5",
        {mexer, mm, empresa, mm});
    abreTransacao();

    // 20. One reconciliation per bank account.
    const plat::Date fimDoMes{STR_TO_INT(mexer.substr(0, 4)), Mes, ULTIMO_DIA_MES(Mes, STR_TO_INT(mexer.substr(0, 4)))};
    for (const auto& b : bancarias.rows) {
        poll();
        const std::string banco = texto(b[0]), contaXml = texto(b[1]), dvConta = texto(b[2]),
                          agenciaXml = texto(b[3]), dvAgencia = texto(b[4]);
        const plat::Money saldoBanco = dinheiro(b[5]), saldoContabil = dinheiro(b[6]);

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

        // 20.3, 20.4. The items of every local account, summed per kind,
        // date and description.
        plat::Params p{mexer, mm, banco, agenciaXml, contaXml};
        const std::string digitos = condicaoDigitos("Y", dvAgencia, dvConta, p);
        const plat::ResultSet movs = db.select(
            "SELECT Z.TIPO_TAG, Z.HISTORICO, Z.DATA, SUM(Z.VALOR) AS VALOR FROM ADP_CONCILIAMOV Z INNER JOIN "
            "ADP_CONCILIA Y ON Y.CONTA_ZORV = Z.CONTA_ZORV AND Y.EXERC = Z.EXERC AND Y.MES = Z.MES WHERE Z.EXERC = ? "
            "AND Z.MES = ? AND Y.BANCO = ? AND Y.AGENCIA_XML = ? AND Y.CONTA_XML = ? " + digitos +
                "GROUP BY Z.TIPO_TAG, Z.DATA, Z.HISTORICO ORDER BY Z.TIPO_TAG",
            p);
        plat::Money somas[5];
        for (const auto& m : movs.rows) {
            poll();
            const int64_t tipo = m[0].isNull() ? 0 : m[0].asInt();
            if (tipo < 1 || tipo > 4) continue;
            const plat::Money valor = dinheiro(m[3]);
            somas[tipo] += valor;
            auto* ajuste = item->AddChild(kTagsItens[tipo])->As<TXMLEventoAjuste_t>();
            ajuste->Set_Historico(texto(m[1]));
            const plat::Date dia = m[2].isNull() ? plat::Date{} : m[2].asDate();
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

        // 20.6. The run's local accounts of this bank identification.
        plat::Params pl{banco, contaXml, agenciaXml, mexer, mm, empresa};
        std::string ql =
            "SELECT Y.CONTA_ZORV FROM ADP_CONCILIA Y INNER JOIN DESCON B ON B.CONTA = Y.CONTA_ZORV " + juntaX +
            "WHERE Y.BANCO = ? AND Y.CONTA_XML = ? AND Y.AGENCIA_XML = ? AND Y.EXERC = ? AND Y.MES = ? " + escopoX;
        ql += condicaoDigitos("Y", dvAgencia, dvConta, pl);
        ql += "ORDER BY 1";
        const plat::ResultSet locais = db.select(ql, pl);
        const std::string erroVerificacao =
            "Ocorreram erros na verificação da Conta Bancária: " + contaXml + " " + dvConta + ".";
        if (locais.empty()) {
            Memo1.Add(erroVerificacao);
            falhou = true;
        }

        // 20.7. Balanced accounts are marked sent and locked.
        for (const auto& l : locais.rows) {
            const std::string conta = texto(l[0]);
            if (db.select("SELECT CONTA FROM DESCON WHERE CONTA = ?", {conta}).empty()) {
                Memo1.Add(erroVerificacao);
                falhou = true;
            } else if (X == Y) {
                db.execute("UPDATE DESCON_CONCILIA SET SIT = 'E' WHERE CONTA = ? AND MES = ?", {conta, mm});
                db.execute("UPDATE DESCON SET TRAVA_CONCILIA = ? WHERE CONTA = ?", {fimDoMes, conta});
            } else {
                Memo1.Add("Erro: Existe uma diferença de " + (X - Y).toString() +
                          " na Conciliação Bancária da Conta: " + conta + ".");
                falhou = true;
            }
        }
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
