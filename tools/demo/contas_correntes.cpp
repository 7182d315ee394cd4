/*
 * Fills the ADP_CCR_ conta-corrente tables with the previous exercise's closing balances, inside
 * one transaction that is committed only at the end. First it applies the monthly run's repairs to
 * the journal (CONDIA_TCE), so that rows carry the application codes, check digits, creditors and
 * commitment fields the grouping reads. Then, for each of the five kinds, it sums debits minus
 * credits per entity, account and key columns up to January 1 and writes one period-14 row per
 * non-zero balance. Returns the rows inserted.
 */
#include "tools/demo/contas_correntes.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/money.h"
#include "platform/text.h"

namespace demo {

namespace {

using plat::Money;
using plat::Params;
using plat::Value;

// A null column reads as the empty string, so the helpers below never test for null themselves.
std::string texto(const Value& v) { return v.isNull() ? std::string() : v.asString(); }

// A column as the monthly run stores it: null when blank.
Value naoVazio(const Value& v) { return plat::apara(texto(v)).empty() ? Value() : Value(texto(v)); }

// Zero-pads a numeric code, so "1" becomes "01"; blank gives null, and a non-numeric text makes
// std::stoi throw.
Value doisDigitos(const Value& v) {
    const std::string t = plat::apara(texto(v));
    if (t.empty()) return Value();
    char b[16];
    std::snprintf(b, sizeof b, "%02d", std::stoi(t));
    return Value(std::string(b));
}

// A balance's side comes from its sign: negative is credit, positive is debit. Only a zero balance
// falls back to the account's first digit, where 2, 4, 6 and 8 are credit.
std::string natureza(const std::string& conta, Money v) {
    if (v.isNegative()) return "C";
    if (v.sign() > 0) return "D";
    const char c = conta.empty() ? ' ' : conta[0];
    return (c == '2' || c == '4' || c == '6' || c == '8') ? "C" : "D";
}

// Accounts are picked by their ESPECIFIC text holding the kind's number in parentheses: marca(3)
// matches "(3)".
std::string marca(int n) { return "P.ESPECIFIC LIKE '%(" + std::to_string(n) + ")%'"; }

}  // namespace

// The contas prefix leaves the subquery's parenthesis open; each statement closes it after its
// marca.
int64_t contasCorrentes(plat::Database& db, int ano) {
    plat::Transaction tx = db.startTransaction();
    const std::string contas = "C.BALCO IN (SELECT P.BALCO FROM CONPLA_TCE P WHERE ";
    const std::string doAno = " AND C.IE < 34";

    // The monthly run's own repairs, so that the previous exercise's rows
    // carry the codes January will group by.
    db.execute("UPDATE CONDIA_TCE SET VINGRUPO = '110', VINCODIGO = '000' WHERE VINGRUPO = '001' AND "
               "VINCODIGO = '001'",
               {}, &tx);

    // (1): the availability accounts take valid application codes.
    db.execute("UPDATE CONDIA_TCE C SET C.VINGRUPO = '110', C.VINCODIGO = '000' WHERE " + contas + marca(1) +
                   ") AND C.VINGRUPO = '001'" + doAno,
               {}, &tx);
    // Group 802 of the availability accounts becomes 300/000, as 001 becomes 110/000 just above.
    db.execute("UPDATE CONDIA_TCE C SET C.VINGRUPO = '300', C.VINCODIGO = '000' WHERE " + contas + marca(1) +
                   ") AND C.VINGRUPO = '802'" + doAno,
               {}, &tx);
    // (2): every bank account of the journal with its check digits.
    db.execute("UPDATE CONDIA_TCE C SET C.DVAGENCIA = COALESCE(C.DVAGENCIA, '0'), C.DVCONTA_XML = "
               "COALESCE(C.DVCONTA_XML, '0') WHERE " + contas + marca(2) +
                   ") AND (C.DVAGENCIA IS NULL OR C.DVCONTA_XML IS NULL)" + doAno,
               {}, &tx);
    // (3): consignments and openings without a creditor are owed to the
    // entity's own CNPJ.
    db.execute("UPDATE CONDIA_TCE C SET C.FORN_TIPO = '1', C.FORN_IDENT = COALESCE((SELECT E.CGC FROM TABEMPRESA E "
               "WHERE E.EMPRESA = C.UG), '00000000000100') WHERE " + contas + marca(3) +
                   ") AND (C.FORN_TIPO IS NULL OR C.FORN_IDENT IS NULL)" + doAno,
               {}, &tx);
    // A creditor that is present but blank still gets the placeholder CNPJ, since the COALESCE
    // above only fills nulls.
    db.execute("UPDATE CONDIA_TCE C SET C.FORN_IDENT = '00000000000100' WHERE " + contas + marca(3) +
                   ") AND TRIM(C.FORN_IDENT) = ''" + doAno,
               {}, &tx);
    // (10) and (11): the commitment, its year and the date of the event.
    db.execute("UPDATE CONDIA_TCE C SET C.NDOC = COALESCE(C.NDOC, CAST(C.PKEMP AS VARCHAR(20)), "
               "CAST(C.SEQUENCIA AS VARCHAR(20))), C.ANO_DOC = COALESCE(C.ANO_DOC, ?), "
               "C.DATA_XML = COALESCE(C.DATA_XML, C.DATAE) WHERE " + contas + marca(10) + " OR " + marca(11) + ")" +
                   doAno,
               {std::to_string(ano)}, &tx);

    // The previous exercise's final closing: the opening entries by group.
    const std::string anterior = std::to_string(ano - 1);
    // DATAE < January 2 takes every entry up to and including January 1 of the exercise.
    const Value inicio = plat::Date{ano, 1, 2};
    // One kind per conta-corrente table: selecao lists the journal columns in the same order as
    // the stored colunas, and converte maps the grouped values to what is stored.
    struct Tipo {
        int numero;
        std::string tabela;
        std::string colunas;   // stored key columns
        std::string selecao;   // journal columns grouped, in the same order
        std::string juncoes;
        std::vector<Value> (*converte)(const std::vector<Value>&);
    };
    // The commitment kinds take the organ from CODLO's first four characters (two for the power,
    // two for the organ) and the unit from CODLO itself, when UO or UE are null.
    const std::string juncoesEmpenho =
        "LEFT JOIN TABORGAO O ON O.PODER = SUBSTRING(C.CODLO FROM 1 FOR 2) AND O.ORGAO = SUBSTRING(C.CODLO FROM 3 "
        "FOR 2) LEFT JOIN TABUNIDADE U ON U.CODLO = C.CODLO ";
    const std::vector<Tipo> tipos{
        {1, "ADP_CCR_DISPONIBILIDADE", "FONTERECURSOS, CODIGOAPLICACAO", "C.FONGRUPO, C.VINGRUPO, C.VINCODIGO", "",
         [](const std::vector<Value>& k) {
             // Group 001 is stored as "11000"; any other code is group plus trimmed code, so "110"
             // and "000" give "110000". Both blank give null.
             const std::string g = texto(k[1]), d = texto(k[2]);
             Value ap;
             if (!plat::apara(g).empty() || !plat::apara(d).empty())
                 ap = Value(g == "001" ? std::string("11000") : g + plat::apara(d));
             return std::vector<Value>{doisDigitos(k[0]), ap};
         }},
        {2, "ADP_CCR_BANCARIO", "CODIGOBANCO, CODIGOAGENCIA, DVAGENCIA, CONTACORRENTE, DVCONTACORRENTE",
         "C.BANCO, C.AGENCIA, C.DVAGENCIA, C.CONTA_XML, C.DVCONTA_XML", "",
         [](const std::vector<Value>& k) {
             // A row without a bank is stored under bank "001".
             const std::string b = texto(k[0]);
             return std::vector<Value>{Value(b.empty() ? std::string("001") : b), naoVazio(k[1]), naoVazio(k[2]),
                                       naoVazio(k[3]), naoVazio(k[4])};
         }},
        {3, "ADP_CCR_FORNECEDOR", "TIPO, NUMERO", "C.FORN_TIPO, C.FORN_IDENT", "",
         [](const std::vector<Value>& k) { return std::vector<Value>{doisDigitos(k[0]), naoVazio(k[1])}; }},
        {10, "ADP_CCR_REFORCOEMPENHO", "ORGAO, UO, UE, NUMEROEMPENHO, ANOEMPENHO, DATAEMISSAOREFORCO",
         "E.CODREZERE, COALESCE(C.UO, O.CODREZERE), COALESCE(C.UE, U.CODREZERE), C.NDOC, C.ANO_DOC, C.DATA_XML",
         juncoesEmpenho,
         [](const std::vector<Value>& k) {
             // The event date is stored as ISO text.
             return std::vector<Value>{k[0], k[1], k[2], naoVazio(k[3]), naoVazio(k[4]),
                                       k[5].isNull() ? Value() : Value(k[5].asDate().toIso())};
         }},
        {11, "ADP_CCR_ANULACAOEMPENHO", "ORGAO, UO, UE, NUMEROEMPENHO, ANOEMPENHO, DATAEMISSAOANULACAO",
         "E.CODREZERE, COALESCE(C.UO, O.CODREZERE), COALESCE(C.UE, U.CODREZERE), C.NDOC, C.ANO_DOC, C.DATA_XML",
         juncoesEmpenho,
         [](const std::vector<Value>& k) {
             return std::vector<Value>{k[0], k[1], k[2], naoVazio(k[3]), naoVazio(k[4]),
                                       k[5].isNull() ? Value() : Value(k[5].asDate().toIso())};
         }},
    };
    int64_t escritas = 0;
    for (const Tipo& t : tipos) {
        // The key column count is the commas plus one: "TIPO, NUMERO" gives 2, and the select and
        // the insert are both sized by it.
        size_t nk = 1;
        for (char c : t.colunas) nk += c == ',';
        // Columns come back as UG, entity code, account, the nk keys, then the balance at index 3
        // + nk. Only IE < 32 is read here, while the repairs reached IE < 34.
        const plat::ResultSet rs = db.select(
            "SELECT C.UG, E.CODREZERE, C.BALCO, " + t.selecao +
                ", SUM(C.DEBIT) - SUM(C.CREDI) FROM CONDIA_TCE C INNER JOIN TABEMPRESA E ON E.EMPRESA = C.UG " +
                t.juncoes + "WHERE " + contas + marca(t.numero) + ") AND C.DATAE < ? AND C.IE < 32 GROUP BY C.UG, "
                "E.CODREZERE, C.BALCO, " + t.selecao,
            {inicio}, &tx);
        std::string marcas;
        for (size_t i = 0; i < nk; ++i) marcas += ", ?";
        // Rows are written as month 14 of the previous exercise with no movement, so the initial
        // and final balances are the same.
        plat::Statement ins = db.prepare("INSERT INTO " + t.tabela +
                                         " (CODIGO, ENTIDADE_ZORV, ENTIDADE_REZERE, MES, EXERC, " + t.colunas +
                                         ", CONTACONTABIL, SALDOINICIAL, NATINICIAL, MOVIMENTOCREDITO, "
                                         "MOVIMENTODEBITO, SALDOFINAL, NATFINAL) VALUES (0, ?, ?, '14', ?" + marcas +
                                         ", ?, ?, ?, 0, 0, ?, ?)");
        for (const auto& l : rs.rows) {
            // A null sum counts as zero, and zero balances are skipped. For example, a debit of
            // 500 against a credit of 800 gives -300, stored as 300 with nature C.
            const Money saldo = l[3 + nk].isNull() ? Money() : l[3 + nk].asMoney();
            if (saldo.isZero()) continue;
            const std::vector<Value> chave(l.begin() + 3, l.begin() + 3 + long(nk));
            const std::string balco = texto(l[2]);
            Params p{l[0], l[1], anterior};
            for (const Value& v : t.converte(chave)) p.push_back(v);
            p.insert(p.end(), {Value(balco), saldo.abs(), Value(natureza(balco, saldo)), saldo.abs(),
                               Value(natureza(balco, saldo))});
            ins.execute(p, &tx);
            ++escritas;
        }
    }
    // Nothing is committed until every kind has been written.
    tx.commit();
    return escritas;
}

}  // namespace demo
