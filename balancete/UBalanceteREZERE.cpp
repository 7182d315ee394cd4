#include "balancete/UBalanceteREZERE.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/dm.h"
#include "app/erro_banco.h"
#include "app/rotinas.h"
#include "app/trata_erro.h"
#include "platform/database.h"
#include "platform/prompts.h"
#include "platform/text.h"

using plat::Date;
using plat::Money;
using plat::Value;

TfrmBalanceteREZERE* frmBalanceteREZERE = nullptr;

const char* const TfrmBalanceteREZERE::TEXTO_CALCULANDO = "Calculando...";

namespace {

const char* const kMsgPlano =
    "É necessário atualizar o plano de contas! Entre no módulo de prestação de contas Rezere, no menu plano de "
    "contas, opção atualizar plano, e efetue a atualização! ";
const char* const kMsgSemEncerramento =
    "Não foi encontrado nenhum lançamento de encerramento! Portanto não será possível calcular o balancete!";
const char* const kMsgSemFinalizacao =
    "Não foi encontrado nenhum lançamento de finalização! Portanto não será possível calcular o balancete!";

bool soDigitos(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// What one period reads of the journal: the entries that make the opening
// balance and those that make the movement, as SQL conditions with their
// parameters. `limite` bounds both, so one scan of the entity's entries
// serves the two.
struct Janela {
    std::string abertura;
    plat::Params pAbertura;
    std::string movimento;
    plat::Params pMovimento;
    std::string limite;
    plat::Params pLimite;
};

Janela janelaMes(int mes, int ano) {
    // January starts on the 2nd: the opening entries of 1 January belong to
    // the opening balance, never to the month's movement.
    Date inicio{ano, mes, mes == 1 ? 2 : 1};
    Date fim{ano, mes, ULTIMO_DIA_MES(mes, ano)};
    return {"B.DATAE < ?", {inicio}, "B.DATAE >= ?", {inicio}, "B.DATAE <= ? AND B.IE < 32", {fim}};
}

Janela janelaEncerramento(int mes, Date d) {
    if (mes == 13)
        return {"B.IE < 32", {}, "B.IE >= 32 AND B.DATAE = ?", {d}, "B.DATAE <= ? AND B.IE <= 33", {d}};
    return {"B.IE <= 33", {}, "B.IE = 34 AND B.DATAE = ?", {d}, "B.DATAE <= ? AND B.IE <= 34", {d}};
}

struct Escopo {
    std::vector<int64_t> entidades;
    std::string filtro;  // "B.UG IN (?,...)"
    plat::Params params;
};

Escopo escopo(std::vector<int64_t> entidades) {
    Escopo e;
    e.entidades = std::move(entidades);
    e.filtro = "B.UG IN (";
    e.params.resize(e.entidades.size());
    for (size_t i = 0; i < e.entidades.size(); ++i) {
        e.filtro += i ? ",?" : "?";
        e.params[i] = Value(e.entidades[i]);
    }
    e.filtro += ")";
    return e;
}

// A row of CONPLA_TCE_MES as the engine forms it.
struct Saldo {
    std::string balco;
    Value isf;
    bool temAbertura = false, temMovimento = false;
    Money abDebito, abCredito, mvDebito, mvCredito;
};

// The period's rows, formed by the engine in one statement: one grouped read
// of the journal in scope, each group joined to its account in the chart and
// counted for the accounts of levels 1 to `niveis` on the account's path and
// for the posting account itself. The code the engine gives for a group
// meets the chart's as the engine compares them (trailing blanks aside, by
// the columns' collation), so every enclosing account gets the amounts of an
// account however its entries store its code.
//
// A synthetic account's row carries "-", any other the entry's indicator,
// else the account's, else "-". An entry counts once for an account that
// stands on its path more than once (an account that is its own level-k
// account, a code repeated at two levels).
//
// The rows come ordered by the engine; nothing when a cancel was requested.
std::optional<std::vector<Saldo>> calculaSaldos(plat::Database& db, const Escopo& esc, const Janela& j, int niveis,
                                                plat::Progress& progresso) {
    plat::Params p;
    // Per group of the journal: whether it has entries of the opening and
    // of the movement, and their sums.
    std::string grupos = "SELECT B.BALCO, B.ISF";
    auto soma = [&](const std::string& cond, const plat::Params& cp, const char* nome) {
        grupos += std::string(", COUNT(CASE WHEN ") + cond + " THEN 1 END) AS N" + nome;
        grupos += std::string(", SUM(CASE WHEN ") + cond + " THEN B.DEBIT END) AS D" + nome;
        grupos += std::string(", SUM(CASE WHEN ") + cond + " THEN B.CREDI END) AS C" + nome;
        for (int i = 0; i < 3; ++i) p.insert(p.end(), cp.begin(), cp.end());
    };
    soma(j.abertura, j.pAbertura, "AB");
    soma(j.movimento, j.pMovimento, "MV");
    grupos += " FROM CONDIA_TCE B WHERE " + esc.filtro + " AND " + j.limite + " GROUP BY B.BALCO, B.ISF";
    p.insert(p.end(), esc.params.begin(), esc.params.end());
    p.insert(p.end(), j.pLimite.begin(), j.pLimite.end());

    // Member K (1..niveis) of the path is the level-K account, member
    // niveis + 1 the posting account. The chart's codes come first, so the
    // account column compares as the chart's does.
    auto n = [](int k) { return "P.N" + std::to_string(k); };
    std::string conta = "CASE N.K", membros, condicoes;
    std::string propria = "N.K = " + std::to_string(niveis + 1);
    for (int k = 1; k <= niveis; ++k) {
        const std::string K = std::to_string(k);
        conta += " WHEN " + K + " THEN " + n(k);
        membros += (k == 1 ? "SELECT " : " UNION ALL SELECT ") + K + " AS K FROM RDB$DATABASE";
        condicoes += (k == 1 ? "(N.K = " : " OR (N.K = ") + K + " AND " + n(k) + " IS NOT NULL";
        for (int i = 1; i < k; ++i) condicoes += " AND " + n(k) + " IS DISTINCT FROM " + n(i);
        condicoes += ")";
        propria += " AND G.BALCO IS DISTINCT FROM " + n(k);
    }
    conta += " ELSE G.BALCO END";
    membros += " UNION ALL SELECT " + std::to_string(niveis + 1) + " FROM RDB$DATABASE";
    condicoes += " OR (" + propria + ")";

    const std::string isf = "COALESCE(NULLIF(CASE WHEN C.TIPO = 'S' THEN '-' ELSE "
                            "COALESCE(G.ISF, P.IDENTIFICADOR_SUP_FINAN) END, ''), '-')";
    const std::string sql =
        "SELECT X.CONTA, X.ISF, SUM(X.NAB), SUM(X.DAB), SUM(X.CAB), SUM(X.NMV), SUM(X.DMV), SUM(X.CMV) FROM ("
        "SELECT " + conta + " AS CONTA, " + isf + " AS ISF, G.NAB, G.DAB, G.CAB, G.NMV, G.DMV, G.CMV FROM (" +
        grupos + ") G LEFT JOIN CONPLA_TCE P ON G.BALCO = P.BALCO LEFT JOIN (" + membros + ") N ON " + condicoes +
        " LEFT JOIN CONPLA_TCE C ON C.BALCO = " + conta + " WHERE N.K IS NOT NULL) X "
        "WHERE CHAR_LENGTH(X.CONTA) > 0 GROUP BY X.CONTA, X.ISF "
        "HAVING SUM(X.NAB) > 0 OR SUM(X.NMV) > 0 ORDER BY X.CONTA, X.ISF";

    std::vector<Saldo> saldos;
    plat::Cursor c = db.open(sql, p);
    while (c.next()) {
        if (progresso.cancelRequested()) return std::nullopt;
        Saldo s;
        s.balco = c.getString(0);
        s.isf = c.value(1);
        s.temAbertura = c.getInt(2) > 0;
        s.abDebito = c.getMoney(3);
        s.abCredito = c.getMoney(4);
        s.temMovimento = c.getInt(5) > 0;
        s.mvDebito = c.getMoney(6);
        s.mvCredito = c.getMoney(7);
        saldos.push_back(std::move(s));
    }
    return saldos;
}

}  // namespace

TfrmBalanceteREZERE::TfrmBalanceteREZERE(TDM* dm, plat::Progress* progresso, plat::Prompts* usuario)
    : dm_(dm), progresso_(progresso ? progresso : &plat::silentProgress()), usuario_(usuario) {}

void TfrmBalanceteREZERE::aviso(const std::string& texto) const {
    (usuario_ ? *usuario_ : plat::prompts()).message(CAPTION_ATENCAO, texto, plat::Icon::Warning, plat::Buttons::Ok);
}

TCalculoBalancete TfrmBalanceteREZERE::recusa(const std::string& texto) const {
    aviso(texto);
    return {false, texto};
}

TCalculoBalancete TfrmBalanceteREZERE::CALCULA_BALANCETE(int MES, int TIPO, const std::string& ENTIDADE) {
    TDM& dm = dm_ ? *dm_ : *DM;
    if (MES < 1 || MES > 14) throw std::invalid_argument("Período inválido para o balancete: " + std::to_string(MES));
    const std::string entidadeTexto = plat::aparaBrancos(ENTIDADE);
    if (!soDigitos(entidadeTexto) || entidadeTexto.size() > 9)
        throw std::invalid_argument("Entidade inválida para o balancete: '" + ENTIDADE + "'");
    const int64_t entidade = std::stoll(entidadeTexto);

    // --- Grouping rule ------------------------------------------------------
    plat::ClientDataSet& cli = dm.QrCliente;
    cli.close();
    cli.open();
    const std::string est = cli.fieldByName("EST").asString();
    const std::string tipoBalanc = cli.fieldByName("ADP_TIPOBALANC").asString();
    const Value empresaCli = cli.fieldByName("EMPRESA").value();
    const std::string mexer = plat::aparaBrancos(cli.fieldByName("MEXER").asString());

    std::string nomeEntidade;
    bool entidadeCadastrada = false;
    auto leEntidade = [&]() {
        plat::ClientDataSet& aux = dm.QrAux;
        aux.close();
        aux.commandText = "SELECT A.* FROM TABEMPRESA A WHERE A.EMPRESA = " + std::to_string(entidade);
        aux.open();
        entidadeCadastrada = !aux.isEmpty();
        nomeEntidade = entidadeCadastrada ? plat::aparaBrancos(aux.fieldByName("NOME").asString()) : std::string();
        return aux.isEmpty() ? 0 : int(aux.fieldByName("CODREZERE").asInteger());
    };
    auto recusaSemCodigo = [&]() {
        return recusa("A entidade " + entidadeTexto + (nomeEntidade.empty() ? "" : " - " + nomeEntidade) +
                      (entidadeCadastrada ? " está sem o código REZERE!" : " não está cadastrada!") +
                      " Informe o código REZERE da entidade e calcule o balancete novamente.");
    };

    if (Tag == TAG_BALANCETE_GERACAO) {
        if (est != "SP" || TIPO != BALANCETE_ISOLADO || tipoBalanc != "G") {
            CALCULA_MESMO_CODREZERE = false;
        } else {
            CODREZERE = leEntidade();
            // Without a code the group cannot be told: refuse before anything
            // is touched rather than compute a group of "code 0".
            if (CODREZERE == 0) return recusaSemCodigo();
            plat::ClientDataSet& aux = dm.QrAux;
            aux.close();
            aux.commandText = "SELECT A.* FROM TABEMPRESA A WHERE A.EMPRESA = (SELECT CADCLI.EMPRESA FROM CADCLI)";
            aux.open();
            const int codigoCli = aux.isEmpty() ? 0 : int(aux.fieldByName("CODREZERE").asInteger());
            CALCULA_MESMO_CODREZERE = CODREZERE == codigoCli;
        }
    } else if (CALCULA_MESMO_CODREZERE && CODREZERE == 0) {
        leEntidade();
        return recusaSemCodigo();
    }
    if (CALCULA_MESMO_CODREZERE && empresaCli.isNull())
        throw std::runtime_error("O parâmetro (CADCLI) não tem a entidade principal informada.");

    int ano = 0;
    if (MES <= 12) {
        if (!soDigitos(mexer) || mexer.size() != 4 || (ano = std::stoi(mexer)) < 1)
            throw std::runtime_error("O exercício do parâmetro (CADCLI.MEXER) não é um ano válido: '" + mexer + "'");
    }

    plat::ProgressStep passo(progresso(), TEXTO_CALCULANDO);
    plat::Database& db = dm.Conexao.database();
    int niveis = std::clamp(NIVEIS_MASCARA, 1, 7);

    // One unit of work: the period's old rows are replaced only when the new
    // ones were all written.
    const bool externa = db.inTransaction();
    plat::Transaction tx;
    if (externa)
        db.execute("SAVEPOINT BALANCETE_REZERE");
    else
        tx = db.startTransaction();
    auto desfaz = [&]() {
        if (externa) {
            db.execute("ROLLBACK TO SAVEPOINT BALANCETE_REZERE");
            db.execute("RELEASE SAVEPOINT BALANCETE_REZERE ONLY");
        } else {
            tx.rollback();
        }
    };
    bool gravando = false;
    try {
        // --- Chart check ---------------------------------------------------
        if (db.scalar("SELECT COUNT(BALCO) QUANTOS FROM CONPLA_TCE WHERE N1 IS NULL").asInt() > 0) {
            desfaz();
            return recusa(kMsgPlano);
        }

        // --- Scope ---------------------------------------------------------
        std::vector<int64_t> entidades;
        int64_t ugGravada = entidade;
        if (CALCULA_MESMO_CODREZERE) {
            plat::ResultSet rs =
                db.select("SELECT EMPRESA FROM TABEMPRESA WHERE CODREZERE = ? ORDER BY EMPRESA", {CODREZERE});
            for (auto& r : rs.rows) entidades.push_back(r[0].asInt());
            if (entidades.empty())
                throw std::runtime_error("Nenhuma entidade tem o código REZERE " + std::to_string(CODREZERE) + ".");
            ugGravada = empresaCli.asInt();
        } else {
            entidades.push_back(entidade);
        }
        const Escopo esc = escopo(entidades);

        // --- Period window (the closing entry is looked for before any
        // deletion, among the entries of the calculation's entities) -------
        Janela janela;
        if (MES <= 12) {
            janela = janelaMes(MES, ano);
        } else {
            Value d = db.scalar("SELECT MIN(B.DATAE) FROM CONDIA_TCE B WHERE B.IE = 34 AND " + esc.filtro, esc.params);
            if (d.isNull()) {
                desfaz();
                return recusa(MES == 13 ? kMsgSemEncerramento : kMsgSemFinalizacao);
            }
            janela = janelaEncerramento(MES, d.asDate());
        }

        // --- Delete, compute, write ---------------------------------------
        {
            std::string del = "DELETE FROM CONPLA_TCE_MES B WHERE B.MES = ? AND (" + esc.filtro;
            plat::Params p{MES};
            p.insert(p.end(), esc.params.begin(), esc.params.end());
            // An unmarked caller may group under an entity outside the group.
            if (CALCULA_MESMO_CODREZERE &&
                std::find(entidades.begin(), entidades.end(), ugGravada) == entidades.end()) {
                del += " OR B.UG = ?";
                p.insert(p.end(), Value(ugGravada));
            }
            del += ")";
            db.execute(del, p);
        }

        const std::optional<std::vector<Saldo>> saldos = calculaSaldos(db, esc, janela, niveis, progresso());
        if (!saldos) {
            desfaz();
            return {};
        }

        gravando = true;
        plat::Statement ins = db.prepare(
            "INSERT INTO CONPLA_TCE_MES (MES, UG, BALCO, ISF, SALDO_INICIAL, CREDI, DEBIT, SALDO_FINAL) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        const int total = int(saldos->size());
        int posicao = 0;
        progresso().setStep(total, 0);
        for (const Saldo& s : *saldos) {
            progresso().setStep(total, ++posicao);
            if (progresso().cancelRequested()) {
                gravando = false;
                desfaz();
                return {};
            }
            const Money inicial = s.temAbertura ? s.abDebito - s.abCredito : Money();
            const Money credito = s.temMovimento ? s.mvCredito : Money();
            const Money debito = s.temMovimento ? s.mvDebito : Money();
            ins.execute({MES, ugGravada, s.balco, s.isf, inicial, credito, debito, inicial + debito - credito});
        }
        gravando = false;

        if (externa)
            db.execute("RELEASE SAVEPOINT BALANCETE_REZERE ONLY");
        else
            tx.commit();
    } catch (const std::exception& e) {
        try {
            desfaz();
        } catch (...) {
        }
        if (gravando)
            aviso("Atenção: O seguinte erro ocorreu: \n\n" + TEXTO_DO_ERRO(e) + "\n\nOperação Cancelada !!!");
        throw;
    }
    return {true, {}};
}
