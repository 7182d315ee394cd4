/*
 * Builds on the monthly writers' fixture to seed a database for the conta-corrente engine, then
 * offers helpers that add journal rows and stored rows and read the results back. SetUp must run
 * first: it sets the lock date and validation flags and inserts two entities, one body, one unit
 * and four accounts. A test adds rows with lanca, empenho or guardado, calls prepara for a month
 * and then gera for each kind. Generated output is read from doc through xml, from the window's
 * log through memo and memoTem, and from the tables through linhas.
 */
#pragma once
// The monthly writers' start (support/geracao_mensal.h) with TRAVA at the
// year's end, two entities with budget data, a budget unit and an executing
// unit with REZERE codes, the accounts of the detail kinds and a journal to
// fill, for the conta-corrente engine and driver.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/dm.h"
#include "monthly/contas_correntes/UContasCorrentesGeracao.h"
#include "support/geracao_mensal.h"

namespace cc_teste {

namespace fs = std::filesystem;
using plat::Date;
using plat::Money;

// Amounts are written as decimal text and parsed here, so "10" becomes a Money of 10 in every
// insert below.
inline Money m(const char* t) { return Money::parse(t); }

struct Base : testsupport::GeracaoMensalTeste {
    TContextoContasCorrentes ctx;
    UContasCorrentes::TXMLDocument doc;
    // Raised once per lanca call, so journal rows get SEQUENCIA 1, 2, 3 and so on, plus matching
    // history text, for as long as the fixture lives.
    int sequencia = 0;

    void SetUp() override {
        GeracaoMensalTeste::SetUp();
        // Sets TRAVA on every CADCLI row, not on a single client.
        db().execute("UPDATE CADCLI SET TRAVA = ?", {Date{2013, 12, 31}});
        TGeracaoMensal::VALIDA_LANCAMENTOS = true;
        g->gravatabela = true;
        empresa(1, 10);
        empresa(2, 20);
        db().execute("INSERT INTO TABORGAO (PODER, ORGAO, NOME, CODREZERE) VALUES ('01', '01', 'ORGAO', 5)");
        db().execute("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODREZERE) "
                     "VALUES ('01', '01', '01', '010101', 'UNIDADE', 7)");
        // ESPECIFIC lists kind numbers in parentheses, so one account can serve several kinds;
        // 111110100 serves both (1) and (2).
        conta("111110100", "(1)(2)");
        conta("213110100", "(3)");
        conta("522920101", "(10)");
        conta("522920102", "(11)");
    }

    // An entity with budget data, so that its REZERE code is the one written.
    void empresa(int numero, int codrezere) {
        db().execute("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODREZERE, TIPO) VALUES (?, ?, ?, 0)",
                     {numero, "ENTIDADE " + std::to_string(numero), codrezere});
        db().execute("INSERT INTO DESORC (CODIGO, EMPRESA) VALUES (?, ?)", {numero, numero});
    }
    void conta(const std::string& balco, const std::string& especific) {
        db().execute("INSERT INTO CONPLA_TCE (BALCO, TITCO, TIPO, ESPECIFIC) VALUES (?, ?, 'A', ?)",
                     {balco, "CONTA " + balco, especific});
    }
    // A journal entry; `detalhe` names further columns and their values.
    void lanca(int ug, const std::string& balco, Date data, int ie, const char* debito, const char* credito,
               const std::map<std::string, plat::Value>& detalhe = {}) {
        // These ten columns are always written; EVENTO and GRUPO get the same constants on every
        // row.
        std::string cols = "UG, BALCO, DATAE, IE, DEBIT, CREDI, SEQUENCIA, EVENTO, GRUPO, DISCRI";
        std::string vals = "?, ?, ?, ?, ?, ?, ?, ?, ?, ?";
        ++sequencia;
        plat::Params p{ug, balco, data, ie, m(debito), m(credito), sequencia, "1.1.1", 1,
                       "HISTORICO " + std::to_string(sequencia)};
        // std::map iterates in key order, so the extra columns follow alphabetically. Each key is
        // pasted into the SQL text with its own placeholder, and a null Value inserts NULL.
        for (const auto& [c, v] : detalhe) {
            cols += ", " + c;
            vals += ", ?";
            p.push_back(v);
        }
        db().execute("INSERT INTO CONDIA_TCE (" + cols + ") VALUES (" + vals + ")", p);
    }
    // A commitment entry of kind (10) or (11).
    void empenho(int ug, const std::string& balco, Date data, const char* debito, const char* credito,
                 const std::string& ndoc, Date dataXml = Date{2013, 2, 10}) {
        // IE 4, year 2013 and CODLO 010101, the unit inserted in SetUp; only the number, dates and
        // amounts vary.
        lanca(ug, balco, data, 4, debito, credito,
              {{"NDOC", ndoc}, {"ANO_DOC", "2013"}, {"DATA_XML", dataXml}, {"CODLO", "010101"}});
    }
    // A stored row of a kind's table (as sent before, or loaded).
    void guardado(const std::string& tabela, int entidade, const char* mes, const char* exerc, const char* conta,
                  const char* saldoFinal, const std::map<std::string, plat::Value>& chave) {
        std::string cols = "CODIGO, ENTIDADE_ZORV, ENTIDADE_REZERE, MES, EXERC, CONTACONTABIL, SALDOINICIAL, "
                           "NATINICIAL, MOVIMENTOCREDITO, MOVIMENTODEBITO, SALDOFINAL, NATFINAL";
        std::string vals = "0, ?, ?, ?, ?, ?, 0, 'D', 0, ?, ?, 'D'";
        // ENTIDADE_REZERE is the entity number times 10, matching empresa(1, 10) and empresa(2,
        // 20). The opening is 0 and the credit 0, and the same amount is both the debit and the
        // final balance, so the row balances: "5.00" gives 0 + 5.00 − 0 = 5.00 D.
        plat::Params p{entidade, entidade * 10, mes, exerc, conta, m(saldoFinal), m(saldoFinal)};
        for (const auto& [c, v] : chave) {
            cols += ", " + c;
            vals += ", ?";
            p.push_back(v);
        }
        db().execute("INSERT INTO " + tabela + " (" + cols + ") VALUES (" + vals + ")", p);
    }

    // The context of a month as the driver leaves it before the kinds.
    void prepara(int mes) {
        g->Mes = mes;
        // Resets the context so that filters from an earlier prepara in the same test do not carry
        // into this month.
        ctx = TContextoContasCorrentes{};
        ctx.janela = &*g;
        ctx.EXERCICIO = "2013";
        ctx.mes = mes;
        // On failure, gtest's ASSERT leaves only this helper; the calling test keeps running.
        ASSERT_TRUE(contas_correntes::MONTA_PERIODO(ctx, *g, db()));
        auto* raiz = UContasCorrentes::NewDetalheMovimentoMensal(doc, "REZERE_CONTASCORRENTES_2013_A");
        // The kinds write beneath this new ContasCorrentes item of the root node.
        ctx.NO_CONTAS_CORRENTES = raiz->Get_ContasCorrentes()->Add();
    }
    // Looks the kind up by number and runs it against the current ctx, so prepara must come first.
    void gera(int numero) { contas_correntes::GERA_TIPO(ctx, *contas_correntes::TIPO(numero)); }

    std::string xml() const {
        std::string t;
        // Every line of the document is followed by a newline, the last one included.
        for (const std::string& l : doc.XML()) t += l + "\n";
        return t;
    }
    std::vector<std::string> memo() const { return g->Memo1.Lines(); }
    bool memoTem(const std::string& parte) const {
        for (const std::string& l : g->Memo1.Lines())
            if (l.find(parte) != std::string::npos) return true;
        return false;
    }
    // The month's rows of a table: "KEY|SALDOINICIAL NATINICIAL|MC|MD|SALDOFINAL NATFINAL".
    std::vector<std::string> linhas(const std::string& tabela, const std::string& chave, const char* mes = "03",
                                    int entidade = 1) {
        std::vector<std::string> r;
        // chave is a raw SQL expression aliased K. Rows are filtered by the month text and
        // ENTIDADE_ZORV and ordered by CODIGO.
        const plat::ResultSet rs = db().select(
            "SELECT " + chave +
                " AS K, SALDOINICIAL, NATINICIAL, MOVIMENTOCREDITO, MOVIMENTODEBITO, SALDOFINAL, NATFINAL FROM " +
                tabela + " WHERE MES = ? AND ENTIDADE_ZORV = ? ORDER BY CODIGO",
            {mes, entidade});
        // A null key prints as "<null>". A typical row reads "01|181.00 D|1.00|72.00|252.00 D".
        for (const auto& l : rs.rows)
            r.push_back((l[0].isNull() ? std::string("<null>") : l[0].asString()) + "|" +
                        l[1].asMoney().toString(2) + " " + l[2].asString() + "|" + l[3].asMoney().toString(2) + "|" +
                        l[4].asMoney().toString(2) + "|" + l[5].asMoney().toString(2) + " " + l[6].asString());
        return r;
    }
};

}  // namespace cc_teste
