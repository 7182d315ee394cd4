/*
 * Builds REZERE XML documents as text and a fixture that writes them to files and loads them
 * through TCarregaXML. The builders nest: cadastros, balancete and contasCorrentes wrap
 * caller-supplied records around a Descritor carrying year, entity and an optional month, under
 * namespaces derived from kNs. arquivo saves a document under the temporary folder, by default
 * converted from UTF-8 to Windows-1252 and prefixed with an XML declaration. carrega hands that
 * path and the load parameters to a new engine. SetUp creates the 2013 client and entities 1, 3
 * and 4 (codes 10, 30 and 40), and valor, conta and retrato read results back.
 */
#pragma once
// An installation with three entities and small REZERE files of the three
// kinds, loaded through the engine with scripted answers.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/dm.h"
#include "loading/CarregaXML.h"
#include "platform/database.h"
#include "platform/win1252.h"
#include "support/instalacao.h"
#include "support/scripted_progress.h"
#include "support/scripted_prompts.h"
#include "support/testdb.h"

namespace carga {

namespace fs = std::filesystem;
using testsupport::ScriptedProgress;
using testsupport::ScriptedPrompts;

inline const std::string kNs = "http://www.rezere.example/rezere/xml/";

// The encoding only fills the declaration's attribute; arquivo does the byte conversion
// separately.
inline std::string declaracao(const std::string& codificacao = "ISO-8859-1") {
    return "<?xml version=\"1.0\" encoding=\"" + codificacao + "\"?>\n";
}

inline std::string descritor(const std::string& exerc, const std::string& entidade, const std::string& mes) {
    // TipoDocumento and Municipio are fixed, and only the year, entity and month vary.
    std::string d = "  <Descritor>\n    <gen:AnoExercicio>" + exerc +
                    "</gen:AnoExercicio>\n    <gen:TipoDocumento>X</gen:TipoDocumento>\n    <gen:Entidade>" + entidade +
                    "</gen:Entidade>\n    <gen:Municipio>3550308</gen:Municipio>\n";
    // An empty month omits MesExercicio; cadastros always passes "", so a registers document takes
    // its month from its file path.
    if (!mes.empty()) d += "    <gen:MesExercicio>" + mes + "</gen:MesExercicio>\n";
    return d + "  </Descritor>\n";
}

// The registers document around its records (UTF-8 text; see emBytes).
inline std::string cadastros(const std::string& registros, const std::string& exerc = "2013",
                             const std::string& entidade = "30") {
    // The default namespace is kNs + "cadastroscontabeis", with the gen and aux prefixes declared
    // beside it.
    return "<CadastrosContabeis xmlns=\"" + kNs + "cadastroscontabeis\" xmlns:gen=\"" + kNs +
           "generico\" xmlns:aux=\"" + kNs + "auxiliar\">\n" + descritor(exerc, entidade, "") + "  <ListaCadastros>\n" +
           registros + "  </ListaCadastros>\n</CadastrosContabeis>\n";
}

// raiz lets a test try another root element. The default month "3" matches carrega's default mes.
inline std::string balancete(const std::string& movimentos, const std::string& mes = "3",
                             const std::string& exerc = "2013", const std::string& entidade = "30",
                             const std::string& raiz = "BalanceteContabilGeral") {
    return "<" + raiz + " xmlns=\"" + kNs + "dadoscontabeis\" xmlns:gen=\"" + kNs + "generico\">\n" +
           descritor(exerc, entidade, mes) + movimentos + "</" + raiz + ">\n";
}

// The arguments are in document order: account, initial balance and nature, credit, debit, final
// balance and nature. EntidadeCtb is always 30, whatever the Descritor says.
inline std::string movimento(const std::string& conta, const std::string& si, const std::string& ni,
                             const std::string& cr, const std::string& db, const std::string& sf,
                             const std::string& nf) {
    return "  <MovimentoMensal>\n    <CodigoContabil><ContaContabil>" + conta +
           "</ContaContabil><EntidadeCtb>30</EntidadeCtb></CodigoContabil>\n    <MovimentoContabil><SaldoInicial>" +
           si + "</SaldoInicial><NatInicial>" + ni + "</NatInicial><MovimentoCredito>" + cr +
           "</MovimentoCredito><MovimentoDebito>" + db + "</MovimentoDebito><SaldoFinal>" + sf +
           "</SaldoFinal><NatFinal>" + nf + "</NatFinal></MovimentoContabil>\n  </MovimentoMensal>\n";
}

inline std::string contasCorrentes(const std::string& itens, const std::string& mes = "3",
                                   const std::string& exerc = "2013", const std::string& entidade = "30",
                                   const std::string& raiz = "DetalheMovimentoMensal",
                                   const std::string& lista = "ContasCorrentes") {
    return "<" + raiz + " xmlns=\"" + kNs + "dadoscontabeis\" xmlns:gen=\"" + kNs + "generico\" xmlns:aux=\"" + kNs +
           "auxiliar\">\n" + descritor(exerc, entidade, mes) + "  <" + lista + ">\n" + itens + "  </" + lista +
           ">\n</" + raiz + ">\n";
}

// The movement part every conta-corrente item ends with.
inline std::string movimentoContabil(const std::string& si = "100.00", const std::string& cr = "20.00") {
    // Debit is fixed at 10.00 and the final balance at 90.00, whatever si and cr are; with the
    // defaults, 100.00 - 20.00 + 10.00 = 90.00 D.
    return "<ContaContabil>111110100</ContaContabil><MovimentoContabil><SaldoInicial>" + si +
           "</SaldoInicial><NatInicial>D</NatInicial><MovimentoCredito>" + cr +
           "</MovimentoCredito><MovimentoDebito>10.00</MovimentoDebito><SaldoFinal>90.00</SaldoFinal><NatFinal>D</"
           "NatFinal></MovimentoContabil>";
}

struct CargaFixture : ::testing::Test {
    ScriptedPrompts prompts;
    ScriptedProgress progresso;
    testsupport::Instalacao inst;
    // Temporary folder that holds every file the tests write.
    testsupport::TempDir pasta;

    void SetUp() override {
        inst.cliente("2013");
        // Called after the 2013 client is created, with the same year.
        DEFINE_NOMES_XSD("2013");
        db().execute("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODREZERE, TIPO) VALUES (1, 'PREFEITURA', 10, 1)");
        db().execute(
            "INSERT INTO TABEMPRESA (EMPRESA, NOME, CODREZERE, TIPO, GERA_REZERE) VALUES (3, 'INSTITUTO', 30, 3, 'N')");
        db().execute("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODREZERE, TIPO) VALUES (4, 'CAMARA', 40, 2)");
    }

    plat::Database& db() { return inst.db(); }

    // A file under the month's folder (the registers file's month is in its path).
    std::string arquivo(const std::string& conteudo, const std::string& nome = "MARCO/arquivo.xml", bool iso = true) {
        const fs::path p = pasta / nome;
        // Creates the month folders in nested names such as "MARCO/arquivo.xml".
        fs::create_directories(p.parent_path());
        // With iso false, the text is written unchanged and without a declaration.
        testsupport::writeFile(p, iso ? declaracao() + plat::win1252::fromUtf8(conteudo) : conteudo);
        return p.string();
    }

    TResultadoCargaXml carrega(TTipoArquivoXml tipo, const std::string& caminho, int mes = 3, int modo = 0,
                               bool cdc = false, const std::string& entidade = "3") {
        TParametrosCargaXml p;
        p.modo = modo;
        p.tipo = tipo;
        p.mes = mes;
        p.entidade = entidade;
        p.conversaoDiarioConjunto = cdc;
        // A new engine is built for each call, while the fixture's progresso is shared across
        // calls.
        TCarregaXML motor(inst.dm(), p, progresso);
        return motor.INSERE(caminho);
    }
    TResultadoCargaXml cadastro(const std::string& registros, int modo = 0) {
        return carrega(TTipoArquivoXml::CadastrosContabeis, arquivo(cadastros(registros)), 3, modo);
    }
    TResultadoCargaXml corrente(const std::string& itens, int modo = 0, bool cdc = false) {
        // Mode 2 writes exercise 2012 into the document, and every other mode writes 2013.
        const std::string exerc = modo == 2 ? "2012" : "2013";
        return carrega(TTipoArquivoXml::ContasCorrentes, arquivo(contasCorrentes(itens, "3", exerc)), 3, modo, cdc);
    }

    // One value of the only row of a query, as text ("<null>" for null).
    std::string valor(const std::string& sql) {
        const plat::ResultSet rs = db().select(sql);
        // Any other row count comes back as text such as "<0 linhas>", so a failed comparison
        // shows the count.
        if (rs.rows.size() != 1) return "<" + std::to_string(rs.rows.size()) + " linhas>";
        const plat::Value& v = rs.rows[0][0];
        return v.isNull() ? "<null>" : v.asString();
    }
    int64_t conta(const std::string& tabela) {
        // The table name is pasted into the SQL text, so it must be a plain identifier.
        return db().select("SELECT COUNT(*) FROM " + tabela).rows[0][0].asInt();
    }

    // Every row of the tables a load writes, as text: equal before and after
    // means nothing changed.
    std::string retrato() {
        std::string r;
        // Reads the user tables starting with ADP_, plus CONPLA_TCE_MES and DESCRITOR, ordered by
        // name so the snapshot order is stable.
        const plat::ResultSet tabelas = db().select(
            "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE (RDB$RELATION_NAME STARTING WITH 'ADP_' OR "
            "RDB$RELATION_NAME IN ('CONPLA_TCE_MES', 'DESCRITOR')) AND RDB$SYSTEM_FLAG = 0 ORDER BY 1");
        for (const auto& t : tabelas.rows) {
            // Rows are sorted on the first three columns so that storage order cannot change the
            // text; this assumes each table has at least three columns.
            const plat::ResultSet rs = db().select("SELECT * FROM " + t[0].asString() + " ORDER BY 1, 2, 3");
            r += t[0].asString() + ":";
            for (const auto& row : rs.rows) {
                // A row (1, NULL, 'X') becomes "1|~|X|" followed by a newline, and an empty table
                // contributes only "NAME:".
                for (const auto& v : row) r += (v.isNull() ? std::string("~") : v.asString()) + "|";
                r += "\n";
            }
        }
        return r;
    }
};

}  // namespace carga
