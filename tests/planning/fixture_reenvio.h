#pragma once
// A small register for the re-send marks and the planning lookups: two
// programs of the PPA (one with two PPA rows) and one outside it, whose
// name has a quote; two actions of the PPA and one outside; three laws, two
// of which differ only in type; three indicators of two programs.

#include <string>
#include <vector>

#include "app/dm.h"
#include "support/instalacao.h"
#include "support/scripted_prompts.h"

namespace reenvio_teste {

using plat::Date;
using plat::Value;

struct Ambiente {
    testsupport::ScriptedPrompts prompts;
    testsupport::Instalacao inst;

    Ambiente() {
        inst.cliente();
        auto& db = inst.db();
        db.execute("INSERT INTO TABPROGRAMA (PROGRAMA, NOME) VALUES ('0001', 'GESTÃO ADMINISTRATIVA')");
        db.execute("INSERT INTO TABPROGRAMA (PROGRAMA, NOME) VALUES ('0002', 'SANEAMENTO D''ÁGUA')");
        db.execute("INSERT INTO TABPROGRAMA (PROGRAMA, NOME) VALUES ('0009', 'FORA DO PPA')");
        db.execute("INSERT INTO PPA_PROGRAMA (CODPROG, PROGRAMA) VALUES (1, '0001')");
        db.execute("INSERT INTO PPA_PROGRAMA (CODPROG, PROGRAMA) VALUES (2, '0002')");
        db.execute("INSERT INTO PPA_PROGRAMA (CODPROG, PROGRAMA) VALUES (3, '0001')");
        db.execute("INSERT INTO TABPROJATIV (PROJATIV, NOME) VALUES ('2001', 'MANUTENÇÃO DA SECRETARIA')");
        db.execute("INSERT INTO TABPROJATIV (PROJATIV, NOME) VALUES ('1001', 'CONSTRUÇÃO DE CRECHE')");
        db.execute("INSERT INTO TABPROJATIV (PROJATIV, NOME) VALUES ('2999', 'FORA DO PPA')");
        db.execute("INSERT INTO PPA_ACOES (CODACAO, CODPROG, EMPRESA, PROJATIV) VALUES (1, 1, 1, '2001')");
        db.execute("INSERT INTO PPA_ACOES (CODACAO, CODPROG, EMPRESA, PROJATIV) VALUES (2, 2, 1, '1001')");
        db.execute("INSERT INTO PPA_ACOES (CODACAO, CODPROG, EMPRESA, PROJATIV) VALUES (3, 3, 1, '2001')");
        lei("10", "2013", "03 - LEI", "Lei dez");
        lei("10", "2013", "06 - DECRETO", "Decreto dez");
        lei("5", "2012", "03 - LEI", "Lei cinco");
        const char* meta = "INSERT INTO PPA_METAS (CODMETA, CODPROG, DESCRICAO, UNIDADE) VALUES (?,?,?,?)";
        db.execute(meta, {1, 1, "TAXA DE COBERTURA", "%"});
        db.execute(meta, {2, 2, "LIGAÇÕES D'ÁGUA", "UN"});
        db.execute(meta, {3, 1, "ATENDIMENTOS", "UN"});
    }
    void lei(const char* numero, const char* ano, const char* tipo, const char* descricao) {
        inst.db().execute(
            "INSERT INTO LEGIS_REZERE (NUMERO, ANO, TIPO, DTPUBL, DTVIGE, DESCRICAO) VALUES (?,?,?,?,?,?)",
            {numero, ano, tipo, Date{2013, 2, 1}, Date{2013, 2, 2}, descricao});
    }
    plat::Database& db() { return inst.db(); }
    TDM& dm() { return inst.dm(); }

    // "key:REENVIO:TIPOREENVIO" of every row of a table, by key; what the
    // database holds, read on a connection of its own.
    std::vector<std::string> marcas(const std::string& tabela) {
        std::string chave = tabela == "TABPROGRAMA"   ? "PROGRAMA"
                            : tabela == "TABPROJATIV" ? "PROJATIV"
                            : tabela == "PPA_METAS"   ? "CODMETA"
                                                      : "NUMERO||'/'||ANO||'/'||TIPO";
        std::string status = tabela == "PPA_METAS" ? "''" : "COALESCE(TIPOREENVIO, '')";
        plat::ResultSet r = db().select("SELECT " + chave + " || ':' || COALESCE(REENVIO, '') || ':' || " + status +
                                        " FROM " + tabela + " ORDER BY 1");
        std::vector<std::string> v;
        for (auto& linha : r.rows) v.push_back(linha[0].asString());
        return v;
    }
};

}  // namespace reenvio_teste
