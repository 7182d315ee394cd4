// The trial-balance file of the monthly package: one item per account (and,
// in the joint package, per entity code) with its opening balance, credits,
// debits and closing balance for the month.

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/configuracao.h"
#include "app/dm.h"
#include "app/erro_banco.h"
#include "app/salva_xml.h"
#include "app/trata_erro.h"
#include "balancete/UBalanceteREZERE.h"
#include "model/monthly/UContasContabeis.h"
#include "monthly/UGeracaoMensal.h"
#include "platform/silentabort.h"
#include "platform/text.h"

namespace {

namespace fs = std::filesystem;

// Shown in a dialog and also written to the log when months 13 and 14 find no CONDIA_TCE row of
// the run's entities under this filter; the step then stops before any file is named.
const char* const kMsgSemFinalizacao =
    "Não foi encontrado nenhum lançamento de finalização! Portanto não será possível calcular o balancete!";
// Caption of the error dialog in step 12. That finding only marks the row as having incorrect data
// and does not stop the file.
const char* const kCaptionErros = "BALANCETE COM ERROS!!!";
// Opens and closes the block of log rows that step 4 writes before it shows the error log.
const char* const kLinhaTracos = "--------------------------------------------------------------------------";

// Opens `texto` on a shared dataset with the values bound; the values are
// not left behind for its next user.
void abre(plat::ClientDataSet& ds, const std::string& texto, const plat::Params& params = {}) {
    ds.close();
    ds.commandText = texto;
    const plat::ScopedParams valores(ds, params);
    const TLeituraNaVista naVista(ds);
    ds.open();
}

// A null field reads as a zero amount, so callers can add and compare without checking for nulls.
// One case is a SQL SUM over no rows, which yields null.
plat::Money valor(plat::ClientDataSet& ds, const char* campo) {
    const plat::Value v = ds.fieldByName(campo).value();
    return v.isNull() ? plat::Money() : v.asMoney();
}

// A filter "(A.BALCO IN (?, ...) OR ...)" over bound codes; Firebird takes at
// most 1500 items in one list.
std::string listaContas(const std::set<std::string>& contas, plat::Params& params) {
    // The caller passes a non-empty set. With an empty one the loop adds nothing, and only the
    // closing parenthesis is returned.
    std::string s;
    size_t n = 0;
    for (const std::string& c : contas) {
        // A new "IN (" group starts at codes 0, 1000, 2000 and so on, and each new group closes
        // the one before it with ") OR". For example, 2500 codes give lists of 1000, 1000 and 500,
        // all under the engine's limit.
        if (n % 1000 == 0) s += n == 0 ? "A.BALCO IN (?" : ") OR A.BALCO IN (?";
        else s += ",?";
        // Values are appended in the same order as their placeholders, so the list can follow any
        // parameters the caller already holds.
        params.emplace_back(c);
        ++n;
    }
    return s + ")";
}

}  // namespace

std::string TGeracaoMensal::DEVOLVE_NATUREZA_BALANCETE(const std::string& dc, const std::string& conta,
                                                       plat::Money valor) {
    // A signed balance decides the nature by itself: below zero is credit and above zero is debit.
    // Only a zero balance falls through to the account's own D_C and then to its first digit.
    if (valor.isNegative()) return "C";
    if (valor.sign() > 0) return "D";
    // With a zero balance, a blank D_C and account "21100", the result is "C". With "11100", or an
    // empty account, it is "D".
    const std::string d = plat::aparaBrancos(dc);
    if (!d.empty()) return d;
    // Odd classes are debit accounts, even ones credit; control accounts 7
    // debit and 8 credit.
    switch (conta.empty() ? ' ' : conta[0]) {
        case '2':
        case '4':
        case '6':
        case '8':
            return "C";
        default:
            return "D";
    }
}

// Returns true only after the file is saved and logged. Refusals, cancels and a failed query
// return false, as does any other caught error after falhaPasso reports it. SilentAbort and
// ProgramTerminated are rethrown untouched.
bool TGeracaoMensal::ContasContabeis() {
    using namespace UContasContabeis;
    // 1. The exercise.
    dm_.QrCliente.close();
    dm_.QrCliente.open();
    // MEXER is trimmed. Its first four characters become the year used for the period start in
    // step 3, and the whole value is the descriptor's exercise.
    const std::string mexer = plat::aparaBrancos(dm_.QrCliente.fieldByName("MEXER").asString());
    dm_.QrCliente.close();

    // 2. A month chosen.
    const std::string MT = MES_TEXTO();
    // Without a month nothing is read or written; the user is only warned.
    if (MT.empty()) {
        aviso("Informe o mês de referência!");
        return false;
    }
    const int m = Mes;
    const std::string mm = MM();
    const std::string TT = TIPO_TEXTO();
    const bool conjunto = TipoPacote == 1;
    const int ano = STR_TO_INT(mexer.substr(0, 4));

    // The run's entities, as every query of the document reads them.
    std::string filtroUg;  // on alias A, UG column
    plat::Params paramsUg;
    if (conjunto) {
        filtroUg = " AND A.UG <> 0 ";
    } else if (GERA_CODIGO_REZERE) {
        filtroUg = " AND EXISTS (SELECT Z.EMPRESA FROM TABEMPRESA Z WHERE Z.EMPRESA = A.UG AND Z.CODREZERE = ?) ";
        paramsUg = {plat::Value(CODREZERE)};
    } else {
        filtroUg = " AND A.UG = ? ";
        paramsUg = {plat::Value(int64_t(STR_TO_INT(EMPRESA_SELECIONADA)))};
    }
    // Appends the entity values after the caller's own values. Every query must therefore place
    // filtroUg after its other placeholders.
    auto comUg = [&](plat::Params p) {
        p.insert(p.end(), paramsUg.begin(), paramsUg.end());
        return p;
    };

    // 3. Start of the period, for the entity list of the joint package.
    plat::Date inicio{ano, m <= 12 ? m : 12, m == 1 ? 2 : 1};

    // 4. Closing periods.
    if (m >= 13) {
        // Ordered by date, so the first row is the earliest closing date. The period then starts
        // on the day after it.
        abre(dm_.qrAtualiza, "SELECT A.DATAE FROM CONDIA_TCE A WHERE A.IE = 34" + filtroUg + "ORDER BY A.DATAE",
             paramsUg);
        if (dm_.qrAtualiza.isEmpty()) {
            dm_.qrAtualiza.close();
            aviso(kMsgSemFinalizacao);
            Memo1.Add(kMsgSemFinalizacao);
            return false;
        }
        inicio = dm_.qrAtualiza.fieldByName("DATAE").asDate().addDays(1);
        dm_.qrAtualiza.close();
        // Errors other than SilentAbort are shown with their text and then rethrown, so the caller
        // still sees the failure.
        try {
            abre(dm_.CdsAux,
                 "SELECT COUNT(A.SEQUENCIA) QUANTOS FROM CONDIA_TCE A WHERE A.IE = 34 AND A.EVENTO = '4.0.0.2'" +
                     filtroUg,
                 paramsUg);
        } catch (const plat::SilentAbort&) {
            throw;
        } catch (const std::exception& e) {
            prompts().message("", "O seguinte erro ocorreu:" + TEXTO_DO_ERRO(e), plat::Icon::None,
                              plat::Buttons::Ok);
            throw;
        }
        const int64_t quantos = dm_.CdsAux.fieldByName("QUANTOS").asInteger();
        dm_.CdsAux.close();
        // Any row of that event blocks the file. The explanation goes to the log, the log is
        // shown, and the step ends with false.
        if (quantos > 0) {
            Memo1.Add(kLinhaTracos);
            Memo1.Add("ATENÇÃO: DEVIDO ALGUNS AJUSTES FEITOS PELO TCE-SP NOS BALANCETES DE FINALIZAÇÃO ");
            Memo1.Add("         OS LANÇAMENTOS DE FINALIZAÇÃO DEVEM SER EFETUADOS NOVAMENTE");
            Memo1.Add("SOLUÇÃO: FINALIZE O DIÁRIO E RECALCULE O BALANCETE DE VERIFICAÇÃO NOVAMENTE");
            Memo1.Add(
                "         CASO ESSA MENSAGEM NÃO DESAPARECER APÓS A FINALIZAÇÃO DO DIÁRIO E RECALCULO DO BALANCETE "
                "DE VERIFICAÇÃO SERÁ NECESSÁRIO ATUALIZAR O TABDEF E FINALIZAR NOVAMENTE");
            Memo1.Add(kLinhaTracos);
            tela_->mostraLogErros();
            return false;
        }
    }

    // 5. Names the file had before.
    {
        // The error_code overload keeps a missing old file from throwing. Both older naming
        // schemes are removed so that only the new name remains.
        std::error_code ec;
        fs::remove(fs::path(DIRETORIO_XML + TT + "_CONTASCONTABEIS_" + ANO_XSD + "_A_" + MT + ".XML"), ec);
        fs::remove(fs::path(DIRETORIO_XML + TT + "_" + ANO_XSD + "_" + MT + "_CONTA-CONTABIL_A.XML"), ec);
    }

    // 6. The file's name and its first log row.
    const std::string arquivo = TT + "_" + ANO_XSD + "_" + mm + "_" + MT + "_CONTA-CONTABIL_A.XML";
    // Only the closing months pass a suffix to SALVA_ARQUIVO. Months 1 to 12 pass an empty one.
    const std::string sufixo = m == 13 ? "_13" : m == 14 ? "_14" : "";
    lblarqatu = arquivo;
    progresso_->setText(arquivo);
    Progresso(1, 0);
    Insere("Descritor");
    ESTADO_LINHA(i, ESTADO_PREENCHENDO);

    try {
        // 7. The frame.
        const std::string base = m == 13   ? "REZERE_CONTASCONTABEIS_13_" + ANO_XSD + "_A"
                                 : m == 14 ? "REZERE_CONTASCONTABEIS_14_" + ANO_XSD + "_A"
                                           : "REZERE_CONTASCONTABEIS_" + ANO_XSD + "_A";
        // Only months 1 to 12 record their schema name for later use. Closing months leave
        // XSD_CONTASCONTABEIS as it was.
        if (m <= 12) XSD_CONTASCONTABEIS = base;
        TXMLDocument doc;
        TXMLBalanceteContabilGeral_t* raiz = NewBalanceteContabilGeral(doc, base);

        // 8. The descriptor.
        raiz->Get_Descritor()->Set_AnoExercicio(mexer);
        raiz->Get_Descritor()->Set_TipoDocumento(
            TT + (m == 13   ? "-ENCERRAMENTO-13-CONTA-CONTABIL"
                  : m == 14 ? "-ENCERRAMENTO-14-CONTA-CONTABIL"
                            : "-CONTA-CONTABIL"));
        raiz->Get_Descritor()->Set_Entidade(STR_TO_INT(ENTIDADE_DESCRITOR));
        raiz->Get_Descritor()->Set_Municipio(CODIGO_MUNICIPIO);
        raiz->Get_Descritor()->Set_DataCriacaoXML(plat::Date::today());
        raiz->Get_Descritor()->Set_MesExercicio(m);
        Progresso(1, 1);
        ESTADO_LINHA(i, ESTADO_GERADO);

        // 9. Cancel point.
        if (!CONTINUA()) return false;

        // Collects findings that do not stop the file: missing entity balances the user chose to
        // go past, and totals that are not zero. The file is still saved, but the row is marked as
        // having incorrect data.
        bool problemas = false;

        // The month's balances rebuilt by the calculation; false when it
        // refused (its message was shown and its reason now also goes to the
        // log) or was cancelled.
        auto calcula = [&]() {
            // The calculation lives on the stack while the shared frmBalanceteREZERE points at it.
            // Solta clears that pointer on every exit, exceptions included, so the pointer never
            // outlives the object.
            TfrmBalanceteREZERE calculo(&dm_, progresso_, &prompts());
            calculo.Tag = TAG_BALANCETE_GERACAO;
            frmBalanceteREZERE = &calculo;
            struct Solta {
                ~Solta() { frmBalanceteREZERE = nullptr; }
            } solta;
            // The result converts to true on success. Otherwise recusa may hold the reason for
            // refusing.
            const TCalculoBalancete r = calculo.CALCULA_BALANCETE(m, BALANCETE_ISOLADO, EMPRESA_SELECIONADA);
            if (r) return true;
            // The calculation leaves a cancel request for us to answer: a
            // cancel declined still lacks the month's balances.
            if (progresso_->cancelRequested() && !CONTINUA()) return false;
            Memo1.Add(r.recusa.empty() ? "O balancete do mês de " + MT + " não foi calculado." : r.recusa);
            return false;
        };
        // The default answer is No, so dismissing the question stops the step.
        auto continuaMesmoAssim = [&](const std::string& texto) {
            return prompts().ask(CAPTION_ATENCAO, texto + "\rDeseja continuar mesmo assim?", plat::Icon::Warning,
                                 plat::Buttons::YesNo, plat::Answer::No) == plat::Answer::Yes;
        };

        // 10. Balances of the month.
        abre(dm_.qrAtualiza, "SELECT A.* FROM CONPLA_TCE_MES A WHERE A.MES = ?" + filtroUg, comUg({m}));
        // Existing balances of the run's entities make recalculation optional, and the user is
        // asked with No as the default. With none, the calculation must run and succeed.
        const bool haSaldos = !dm_.qrAtualiza.isEmpty();
        dm_.qrAtualiza.close();
        if (haSaldos) {
            const plat::Answer r = prompts().ask(
                "Recalcular Balancete?",
                "Deseja recalcular o balancete?\rJá foi encontrado um arquivo contendo o calculo do " + TT +
                    " do mês de " + MT + "!\rDeseja recalcular antes de gerar o arquivo XML ?",
                plat::Icon::Question, plat::Buttons::YesNo, plat::Answer::No);
            if (r == plat::Answer::Yes && !calcula()) {
                ESTADO_LINHA(i, ESTADO_PROBLEMAS);
                return false;
            }
        } else {
            if (!calcula()) {
                ESTADO_LINHA(i, ESTADO_PROBLEMAS);
                return false;
            }
            // After a fresh calculation, the joint package still lacks the other entities'
            // imported balances. This is logged as a problem, and the user may continue.
            if (conjunto) {
                const std::string t =
                    "Não foi encontrado os Lançamentos das Entidades no Balancete, é necessário efetuar a "
                    "importação do arquivo XML das Contas Contábeis referente ao Mês de " + MT;
                Memo1.Add(t + ".");
                problemas = true;
                if (!continuaMesmoAssim(t + "!!!")) return false;
            }
        }

        // From here on the joint package reads the month's balances, the other
        // entities' loaded ones among them, as one view: a load another
        // program commits meanwhile is wholly in the file or wholly out.
        std::optional<TLeituraConsistente> vista;
        // Opened only for the joint package. It lives until the function returns, so every read
        // from step 11 through step 15 happens inside it.
        if (conjunto) vista.emplace();

        // 11. Every entity of the joint package with its balances.
        if (haSaldos && conjunto) {
            // An entity qualifies if it appears in any of the five tables, has TIPO other than 1,
            // and has no DATA_EXT before the period start.
            abre(dm_.CdsAux,
                 "SELECT TABEMPRESA.* FROM TABEMPRESA WHERE (TABEMPRESA.EMPRESA IN (SELECT DISTINCT DESDIS.EMPRESA "
                 "FROM DESDIS) OR TABEMPRESA.EMPRESA IN (SELECT DISTINCT RECDIS.EMPRESA FROM RECDIS) OR "
                 "TABEMPRESA.EMPRESA IN (SELECT DISTINCT DESORC.EMPRESA FROM DESORC) OR TABEMPRESA.EMPRESA IN "
                 "(SELECT DISTINCT RECORC.EMPRESA FROM RECORC) OR TABEMPRESA.EMPRESA IN (SELECT DISTINCT "
                 "DESCON.EMPRESA FROM DESCON)) AND TABEMPRESA.TIPO <> 1 AND (TABEMPRESA.DATA_EXT IS NULL OR "
                 "TABEMPRESA.DATA_EXT >= ?) ORDER BY TABEMPRESA.EMPRESA ASCENDING",
                 {inicio});
            struct Entidade {
                int64_t empresa;
                std::string nome;
            };
            // The rows are copied first so that CdsAux can be closed while qrAtualiza checks each
            // entity in turn.
            std::vector<Entidade> entidades;
            for (dm_.CdsAux.first(); !dm_.CdsAux.eof(); dm_.CdsAux.next())
                entidades.push_back(
                    {dm_.CdsAux.fieldByName("EMPRESA").asInteger(), dm_.CdsAux.fieldByName("NOME").asString()});
            dm_.CdsAux.close();
            for (const Entidade& e : entidades) {
                // The entity is named here directly, not through filtroUg, so every listed entity
                // is checked.
                abre(dm_.qrAtualiza, "SELECT A.* FROM CONPLA_TCE_MES A WHERE A.MES = ? AND A.UG = ?", {m, e.empresa});
                const bool tem = !dm_.qrAtualiza.isEmpty();
                dm_.qrAtualiza.close();
                if (tem) continue;
                const std::string t = "Não foi encontrado os Lançamentos da Entidade " + std::to_string(e.empresa) +
                                      "-" + e.nome +
                                      " no Balancete, é necessário efetuar a importação do arquivo XML das Contas "
                                      "Contábeis referente ao Mês de " + MT;
                Memo1.Add(t + ".");
                Memo1.Add("");
                problemas = true;
                // Each missing entity asks separately. A No on any of them ends the step with no
                // file.
                if (!continuaMesmoAssim(t + "!!!")) return false;
            }
        }

        // 12. The balances must add up to zero.
        abre(dm_.qrAtualiza,
             "SELECT CAST(SUM(A.SALDO_INICIAL) AS NUMERIC(14,2)) SALDO_INICIAL, CAST(SUM(A.CREDI) - SUM(A.DEBIT) AS "
             "NUMERIC(14,2)) MOVIMENTO, CAST(SUM(A.SALDO_FINAL) AS NUMERIC(14,2)) SALDO_FINAL FROM CONPLA_TCE_MES A "
             "INNER JOIN CONPLA_TCE B ON A.BALCO = B.BALCO WHERE A.MES = ? AND B.TIPO = 'A'" + filtroUg,
             comUg({m}));
        {
            const char* erro = nullptr;
            // Only the first failing total is reported, in this order: opening, movement, closing.
            if (!valor(dm_.qrAtualiza, "SALDO_INICIAL").isZero())
                erro = "O total do Saldo inicial do balancete está diferente de zero! Entre no diário rezere, "
                       "anexos, e confira o balancete!";
            else if (!valor(dm_.qrAtualiza, "MOVIMENTO").isZero())
                erro = "O total do movimento de crédito não confere com o total de movimento de débito! Entre no "
                       "diário rezere, anexos, e confira o balancete!";
            else if (!valor(dm_.qrAtualiza, "SALDO_FINAL").isZero())
                erro = "O total do Saldo Final do balancete está diferente de zero! Entre no diário rezere, "
                       "anexos, e confira o balancete!";
            dm_.qrAtualiza.close();
            if (erro) {
                prompts().message(kCaptionErros, erro, plat::Icon::Error, plat::Buttons::Ok);
                problemas = true;
            }
        }

        // 13. Month 14 keeps only accounts that moved, that the conta-corrente
        // detail uses, or synthetic ones whose journal accounts did not close
        // to zero.
        std::string R;
        plat::Params paramsR;
        if (m == 14) {
            std::string F;
            plat::Params paramsF;
            // The joint package leaves F empty, so the detail tables of every entity count.
            if (!conjunto && GERA_CODIGO_REZERE) {
                F = " AND EXISTS (SELECT G.CODREZERE FROM TABEMPRESA G WHERE G.EMPRESA = Z.ENTIDADE_ZORV AND "
                    "G.CODREZERE = ?) ";
                paramsF = {plat::Value(CODREZERE)};
            } else if (!conjunto) {
                F = " AND Z.ENTIDADE_ZORV = ? ";
                paramsF = {plat::Value(int64_t(STR_TO_INT(EMPRESA_SELECIONADA)))};
            }
            // The codes kept, each once; the list goes to the engine as
            // numbers do, without the blanks around them, and an empty code
            // adds nothing.
            std::set<std::string> CdsFiltro;
            auto guarda = [&](const plat::Value& v) {
                const std::string b = v.isNull() ? std::string() : plat::aparaBrancos(v.asString());
                if (!b.empty()) CdsFiltro.insert(b);
            };
            for (const char* tabela : TABELAS_DETALHE) {
                std::string q;
                plat::Params p;
                // Levels N1 to N7 of each account used in the detail are collected. The column
                // name comes from the first SELECT, and UNION removes repeated codes.
                for (int nivel = 1; nivel <= 7; ++nivel) {
                    if (nivel > 1) q += "UNION ";
                    q += "SELECT DISTINCT Y.N" + std::to_string(nivel) + (nivel == 1 ? " AS BALCO" : "") +
                         " FROM " + tabela +
                         " Z LEFT JOIN CONPLA_TCE Y ON Y.BALCO = Z.CONTACONTABIL WHERE Z.MES = '14' AND Z.EXERC = "
                         "(SELECT CADCLI.MEXER FROM CADCLI) " + F;
                    // F appears once in each of the seven SELECTs, so its values are appended
                    // seven times, once per level, in text order.
                    p.insert(p.end(), paramsF.begin(), paramsF.end());
                }
                abre(dm_.CdsAux, q, p);
                for (dm_.CdsAux.first(); !dm_.CdsAux.eof(); dm_.CdsAux.next())
                    guarda(dm_.CdsAux.fieldByName("BALCO").value());
                dm_.CdsAux.close();
            }
            // The zero synthetic accounts whose journal accounts (the code
            // without its trailing zeros, as a prefix) did not close to zero:
            // one statement, the journal reached by its account index.
            std::string G;
            // Starts from paramsUg because filtroUg comes before G in the statement text. The
            // CODREZERE value of G follows it.
            plat::Params p = paramsUg;
            if (GERA_CODIGO_REZERE) {
                G = "AND EXISTS (SELECT Z.EMPRESA FROM TABEMPRESA Z WHERE Z.EMPRESA = J.UG AND Z.CODREZERE = ?) ";
                p.emplace_back(CODREZERE);
            } else {
                G = "AND J.UG = A.UG ";
            }
            // Trailing zeros are trimmed to form a prefix; for example, "211000000" becomes "211",
            // and the EXISTS looks at every journal account starting with it. The code is kept
            // when any of those journal accounts sums to a nonzero debit minus credit.
            abre(dm_.CdsAux,
                 "SELECT A.BALCO FROM CONPLA_TCE_MES A INNER JOIN CONPLA_TCE B ON B.BALCO = A.BALCO WHERE A.MES = 14 "
                 "AND B.TIPO = 'S' AND A.SALDO_INICIAL = 0 AND A.CREDI = 0 AND A.DEBIT = 0 AND A.SALDO_FINAL = 0" +
                     filtroUg +
                     "AND TRIM(TRAILING '0' FROM A.BALCO) <> '' AND EXISTS (SELECT J.BALCO FROM CONDIA_TCE J WHERE "
                     "J.BALCO STARTING WITH TRIM(TRAILING '0' FROM A.BALCO) " + G +
                     "GROUP BY J.BALCO HAVING CAST(SUM(J.DEBIT) - SUM(J.CREDI) AS NUMERIC(14,2)) <> 0) ORDER BY "
                     "A.BALCO",
                 p);
            for (dm_.CdsAux.first(); !dm_.CdsAux.eof(); dm_.CdsAux.next())
                guarda(dm_.CdsAux.fieldByName("BALCO").value());
            dm_.CdsAux.close();
            // The outer parentheses keep the OR with the listed codes from escaping the WHERE's
            // other ANDs. In other months R and paramsR stay empty.
            R = "AND ((CAST(A.SALDO_INICIAL AS NUMERIC(18,2)) <> 0 OR CAST(A.CREDI AS NUMERIC(18,2)) <> 0 OR "
                "CAST(A.DEBIT AS NUMERIC(18,2)) <> 0 OR CAST(A.SALDO_FINAL AS NUMERIC(18,2)) <> 0)";
            if (!CdsFiltro.empty()) R += " OR " + listaContas(CdsFiltro, paramsR);
            R += ") ";
        }

        // 14. The rows: per account and entity code; the joint package adds a
        // consolidated item per account with code 0, ahead of the others.
        std::string consulta;
        plat::Params params;
        auto anexa = [&](const plat::Params& p) { params.insert(params.end(), p.begin(), p.end()); };
        // Entities that share a CODREZERE are summed into one item. An entity without a TABEMPRESA
        // row yields a null code, which is written as 0 below.
        const std::string porCodigo =
            "SELECT A.MES, C.CODREZERE, A.BALCO, SUM(A.SALDO_INICIAL) AS SALDO_INICIAL, SUM(A.CREDI) AS CREDI, "
            "SUM(A.DEBIT) AS DEBIT, SUM(A.SALDO_FINAL) AS SALDO_FINAL, B.D_C, B.TITCO FROM CONPLA_TCE_MES A "
            "INNER JOIN CONPLA_TCE B ON A.BALCO = B.BALCO LEFT JOIN TABEMPRESA C ON C.EMPRESA = A.UG "
            "WHERE A.MES = ?" + filtroUg + R + "GROUP BY A.MES, C.CODREZERE, A.BALCO, B.D_C, B.TITCO ";
        // Values are added in the order their placeholders appear: month, then entities, then the
        // codes of R. The joint branch repeats the same three groups for its second SELECT.
        anexa({m});
        anexa(paramsUg);
        anexa(paramsR);
        if (conjunto) {
            consulta = porCodigo +
                       "UNION ALL SELECT A.MES, CAST(0 AS INTEGER), A.BALCO, SUM(A.SALDO_INICIAL), SUM(A.CREDI), "
                       "SUM(A.DEBIT), SUM(A.SALDO_FINAL), B.D_C, B.TITCO FROM CONPLA_TCE_MES A INNER JOIN "
                       "CONPLA_TCE B ON A.BALCO = B.BALCO WHERE A.MES = ?" + filtroUg + R +
                       "GROUP BY A.MES, A.BALCO, B.D_C, B.TITCO ORDER BY 3, 2";
            anexa({m});
            anexa(paramsUg);
            anexa(paramsR);
        } else {
            // Ordered by account, then code, so each account's items stay together.
            consulta = porCodigo + "ORDER BY 3, 2";
        }
        {
            const TLeituraNaVista naVista(dm_.QrGeral);
            sql("ContaContabil", consulta, params);
        }
        plat::ClientDataSet& q = dm_.QrGeral;
        // A failing query was logged and shown by sql: no file.
        if (!q.active()) return false;

        // 15. One item per row.
        const int total = q.recordCount();
        // The cursor advances at the end of the body so that Progresso receives the position after
        // each item.
        for (q.first(); !q.eof();) {
            // A cancel closes the query and leaves no file.
            if (!CONTINUA()) {
                q.close();
                return false;
            }
            TXMLMovimentoMensal_t* item = raiz->Get_MovimentoMensal()->Add();
            const std::string balco = plat::aparaBrancos(q.fieldByName("BALCO").asString());
            const std::string dc = q.fieldByName("D_C").asString();
            const plat::Value codigo = q.fieldByName("CODREZERE").value();
            auto* cc = item->AddChild("CodigoContabil")->As<TXMLCodigoContabil_t>();
            cc->Set_ContaContabil(balco);
            cc->Set_EntidadeCtb(codigo.isNull() ? 0 : int(codigo.asInt()));
            const plat::Money si = valor(q, "SALDO_INICIAL");
            const plat::Money cr = valor(q, "CREDI");
            const plat::Money db_ = valor(q, "DEBIT");
            // The closing balance is recomputed as opening plus debits minus credits. For example,
            // an opening of -100 with 30 of debits and 50 of credits gives -120, written as 120
            // with nature "C".
            const plat::Money sf = si + db_ - cr;
            auto* mov = item->AddChild("MovimentoContabil")->As<TXMLMovimentoContabil_t>();
            // Amounts are written as absolute values, while each nature comes from the signed
            // value.
            mov->Set_SaldoInicial(si.abs());
            mov->Set_NatInicial(DEVOLVE_NATUREZA_BALANCETE(dc, balco, si));
            mov->Set_MovimentoCredito(cr);
            mov->Set_MovimentoDebito(db_);
            mov->Set_SaldoFinal(sf.abs());
            mov->Set_NatFinal(DEVOLVE_NATUREZA_BALANCETE(dc, balco, sf));
            q.next();
            Progresso(total, q.recNo());
        }
        q.close();

        // 16. The row's icon.
        ESTADO_LINHA(i, problemas ? ESTADO_DADOS_INCORRETOS : ESTADO_GERADO);

        // 17. Save.
        SALVA_ARQUIVO(doc.XML(), arquivo, sufixo);
        // Logged only after the save returns. An exception from the save is caught below, and the
        // step then returns false.
        dm_.GRAVA_LOG_PCASP(mm, "XML_CONTABIL");
        return true;
    } catch (const plat::SilentAbort&) {
        throw;
    } catch (const plat::ProgramTerminated&) {
        throw;
    } catch (const std::exception& e) {
        falhaPasso(TEXTO_DO_ERRO(e));
        return false;
    }
}
