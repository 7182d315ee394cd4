/*
 * Seeds the demo database, in one transaction, with the register data that monthly files report
 * and check. It adds suppliers whose documents cover many lengths and shapes. It then spreads
 * them, with contracts and agreements, over the year's commitments of EMPRESA 1 and copies them
 * into the journal. It also adds contracts, agreements, application codes and bank accounts, each
 * first used after January, plus repeated-number advances with annulments, re-send marks, and
 * month-by-month loaded registers of the other entities. registrosMensais returns the rows touched
 * per table label. estadosDoPrimeiroMes afterwards resets the bad states of suppliers the journal
 * uses before February.
 */
#include "tools/demo/cadastros.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/database.h"
#include "platform/money.h"

namespace demo {

namespace {

using plat::Date;
using plat::Params;
using plat::Value;

// Pads with zeros to `largura`, for example zeros(4, 7) is "0007" and zeros(2, 13) is "13".
std::string zeros(int largura, int64_t n) {
    char b[32];
    std::snprintf(b, sizeof b, "%0*lld", largura, static_cast<long long>(n));
    return b;
}

// Deterministic digits of a given length from a number.
std::string digitos(size_t n, uint64_t semente) {
    std::string s;
    // A linear congruential step scrambles the seed once before any digit is taken; the same seed
    // always yields the same digits.
    uint64_t x = semente * 6364136223846793005ULL + 1442695040888963407ULL;
    while (s.size() < n) {
        x = x * 6364136223846793005ULL + 1442695040888963407ULL;
        // Each digit comes from the upper bits of the state. A shorter call with the same seed
        // gives a prefix of a longer one, so d11 equals the first eleven digits of d14.
        s += char('0' + (x >> 33) % 10);
    }
    // The first digit is never zero, so no document starts with a leading zero. n = 0 gives an
    // empty string.
    if (n && s[0] == '0') s[0] = '1';
    return s;
}

std::string iso(Date d) { return d.toIso(); }

// Runs a statement inside the shared transaction and adds its affected-row count under a label; a
// label may group several tables, as "REENVIO" does.
struct Comandos {
    plat::Database& db;
    plat::Transaction& tx;
    std::map<std::string, int64_t>& linhas;
    void operator()(const std::string& tabela, const std::string& sql, const Params& p = {}) {
        linhas[tabela] += db.execute(sql, p, &tx);
    }
};

}  // namespace

std::map<std::string, int64_t> registrosMensais(plat::Database& db, int64_t linhasDiario, uint64_t semente) {
    std::map<std::string, int64_t> linhas;
    plat::Transaction tx = db.startTransaction();
    Comandos exec{db, tx, linhas};
    // MEXER holds the exercise year as text. Example: 2013 gives aa "13", the suffix of contract
    // numbers and legislation numbers.
    const int ano = std::stoi(db.scalar("SELECT MEXER FROM CADCLI", {}, &tx).asString());
    const std::string aa = zeros(2, ano % 100);
    // Volumes grow with the journal's size: 50000 journal rows give escala 2 and 125 suppliers.
    // The minimums keep small journals covering every case.
    const int64_t escala = std::max<int64_t>(1, linhasDiario / 20000);

    // ---- suppliers: every document length the rules tell apart ----
    const int64_t nFornecedores = std::max<int64_t>(40, linhasDiario / 400);
    // New suppliers take codes after the highest existing CODIF, so they never collide with loaded
    // ones.
    const int64_t primeiroNovo = db.scalar("SELECT MAX(CODIF) FROM DESFOR", {}, &tx).asInt() + 1;
    const char* ramos[] = {"PAPELARIA",   "CONSTRUTORA", "AUTO PEÇAS",  "DISTRIBUIDORA DE ALIMENTOS",
                           "INFORMÁTICA", "FARMÁCIA",    "TRANSPORTES", "GRÁFICA"};
    const char* sobrenomes[] = {"SOUZA", "D'ÁVILA", "PEREIRA", "ALMEIDA", "GONÇALVES", "MARTINS"};
    plat::Statement insFor = db.prepare(
        "INSERT INTO DESFOR (CODIF, NOME, INSMF, CODTIP, ENDER, NUMERO, COMPL, CEPCI, UF, DOC_TIPO_XML, DOC_XML) "
        "VALUES (?,?,?,?,?,?,?,?,?,?,?)");
    std::vector<std::pair<std::string, std::string>> docs;  // the journal's type and document of each new supplier
    for (int64_t k = 0; k < nFornecedores; ++k) {
        std::string doc, tipo = "1";
        // Both strings share the seed, so the 11-digit one is the start of the 14-digit one.
        const std::string d14 = digitos(14, semente + uint64_t(k)), d11 = digitos(11, semente + uint64_t(k));
        // The remainder cycles through ten document shapes: punctuated CPF, punctuated CNPJ, bare
        // 14 and 11 digits, 10, 12, 13, 15 and 9 digits, and none. Type "1" is kept only for cases
        // 1, 2, 7 and the empty case.
        switch (k % 10) {
            case 0:
                doc = d11.substr(0, 3) + "." + d11.substr(3, 3) + "." + d11.substr(6, 3) + "-" + d11.substr(9);
                tipo = "2";
                break;
            case 1:
                doc = d14.substr(0, 2) + "." + d14.substr(2, 3) + "." + d14.substr(5, 3) + "/" + d14.substr(8, 4) +
                      "-" + d14.substr(12);
                break;
            case 2:
                doc = d14;
                break;
            case 3:
                doc = d11;
                tipo = "2";
                break;
            case 4:
                doc = d11.substr(0, 10);
                tipo = "2";
                break;  // ten digits: a CPF filled to eleven
            case 5:
                doc = d14.substr(0, 12);
                tipo = "2";
                break;  // twelve
            case 6:
                doc = d14.substr(0, 13);
                tipo = "2";
                break;  // thirteen
            case 7:
                doc = d14 + "7";
                break;  // fifteen
            case 8:
                doc = d11.substr(0, 9);
                tipo = "2";
                break;  // nine: a special identification
            default:
                break;  // none
        }
        // Companies are named from a trade and a surname and persons from two surnames; the " k+1"
        // added on insert makes every name distinct.
        const std::string nome = tipo == "1" ? std::string(ramos[k % 8]) + " " + sobrenomes[(k / 8) % 6] + " LTDA"
                                             : std::string("JOSÉ ") + sobrenomes[k % 6] + " " + sobrenomes[(k / 6) % 6];
        // A bad state only where the first use falls after January, whose
        // file the demo writes on its own.
        const bool tardio = k >= nFornecedores / 6;
        // Example with 40 suppliers (late from k = 6): k = 16 gets "X" and k = 7 gets an empty
        // state. k = 11 gets "ZZ" because the "ZZ" rule does not look at tardio.
        const std::string uf = tardio && k % 29 == 16 ? "X" : tardio && k % 31 == 7 ? "" : k % 43 == 11 ? "ZZ" : "SP";
        // INSMF and DOC_XML hold the same document, or null when there is none, and DOC_TIPO_XML
        // is the type as two digits ("01" or "02"). One supplier in 29 has no street.
        insFor.execute(
            {primeiroNovo + k, nome + " " + std::to_string(k + 1), doc.empty() ? Value() : Value(doc), tipo,
             k % 29 == 3 ? Value() : Value(std::string("RUA DOS EXPEDICIONÁRIOS")), std::to_string(10 + k % 900),
             "CENTRO", "TUPÃ", uf, zeros(2, std::stoi(tipo)), doc.empty() ? Value() : Value(doc)},
            &tx);
        docs.emplace_back(tipo, doc);
    }
    linhas["DESFOR"] += nFornecedores;
    // Nameless suppliers nothing refers to: the registers file offers to delete them.
    for (int64_t k = 0; k < 3; ++k)
        insFor.execute({primeiroNovo + nFornecedores + k, Value(), Value(), "1", Value(), Value(), Value(), Value(),
                        "SP", Value(), Value()},
                       &tx);
    linhas["DESFOR"] += 3;
    // The state government's code comes right after the numbered and nameless suppliers;
    // agreements below use it as the granting party.
    const int64_t estado = primeiroNovo + nFornecedores + 3;  // the granting party of the agreements
    insFor.execute({estado, "GOVERNO DO ESTADO DE SÃO PAULO", "46.379.400/0001-50", "1", "AVENIDA MORUMBI", "4500",
                    "MORUMBI", "SÃO PAULO", "SP", "01", "46379400000150"},
                   &tx);
    linhas["DESFOR"] += 1;

    // ---- the commitments, by date: new suppliers, contracts and agreements ----
    struct Empenho {
        int64_t pkemp, codif, empresa;
        Date data;
    };
    std::vector<Empenho> empenhos;
    {
        const plat::ResultSet r = db.select(
            "SELECT PKEMP, CODIF, EMPRESA, DATAE FROM DESPES WHERE EMPRESA = 1 ORDER BY DATAE, PKEMP", {}, &tx);
        // Commitments of EMPRESA 1 in date order, so an index j stands for a point in the year.
        for (const auto& l : r.rows) empenhos.push_back({l[0].asInt(), l[1].asInt(), l[2].asInt(), l[3].asDate()});
    }
    const int64_t total = int64_t(empenhos.size());
    // At least 8 contracts and 4 agreements; 50000 journal rows give 20 and 5.
    const int64_t nContratos = std::max<int64_t>(8, linhasDiario / 2500);
    const int64_t nConvenios = std::max<int64_t>(4, linhasDiario / 10000);
    // contratoDe keeps the supplier of each contract's first commitment; -1 marks a contract or
    // agreement not yet used.
    std::vector<int64_t> contratoDe(size_t(nContratos), 0), primeiroDoContrato(size_t(nContratos), -1);
    std::vector<int64_t> primeiroDoConvenio(size_t(nConvenios), -1);
    plat::Statement updFor = db.prepare("UPDATE DESPES SET CODIF = ? WHERE PKEMP = ?");
    plat::Statement updCon = db.prepare("UPDATE DESPES SET CONTRATO = ? WHERE PKEMP = ?");
    plat::Statement updConv = db.prepare("UPDATE DESPES SET CONVENIO = ? WHERE PKEMP = ?");
    for (int64_t j = 0; j < total; ++j) {
        Empenho& e = empenhos[size_t(j)];
        // Commitments with CODIF 3 or less keep their supplier. Every fourth of the others moves
        // to a new supplier.
        if (e.codif > 3 && j % 4 == 0) {
            // Each new supplier first appears in its own stretch of the year.
            e.codif = primeiroNovo + (j * nFornecedores) / std::max<int64_t>(1, total);
            updFor.execute({e.codif, e.pkemp}, &tx);
        }
        if (e.codif > 3 && j % 10 == 1) {
            // j % 10 == 1 is odd and j % 4 == 0 is even, so a contract commitment is never one
            // just moved to a new supplier above. contratoDe therefore records the commitment's
            // existing supplier.
            const int64_t c = (j * nContratos) / std::max<int64_t>(1, total);
            if (primeiroDoContrato[size_t(c)] < 0) {
                primeiroDoContrato[size_t(c)] = j;
                contratoDe[size_t(c)] = e.codif;
            }
            // The contract number is the index plus one and the year's suffix, for example
            // "0003/13".
            updCon.execute({zeros(4, c + 1) + "/" + aa, e.pkemp}, &tx);
        }
        if (j % 25 == 3) {
            // Agreements split the year the same way, and every 25th commitment from j = 3 names
            // one.
            const int64_t v = (j * nConvenios) / std::max<int64_t>(1, total);
            if (primeiroDoConvenio[size_t(v)] < 0) primeiroDoConvenio[size_t(v)] = j;
            updConv.execute({v + 1, e.pkemp}, &tx);
        }
    }
    // The journal follows its commitments: supplier and contract of every row
    // that names the commitment.
    exec("CONDIA_TCE",
         "UPDATE CONDIA_TCE C SET C.CODIF = (SELECT D.CODIF FROM DESPES D WHERE D.PKEMP = C.PKEMP), "
         "C.FORN_TIPO = (SELECT F.CODTIP FROM DESPES D JOIN DESFOR F ON F.CODIF = D.CODIF WHERE D.PKEMP = C.PKEMP), "
         "C.FORN_IDENT = (SELECT F.INSMF FROM DESPES D JOIN DESFOR F ON F.CODIF = D.CODIF WHERE D.PKEMP = C.PKEMP) "
         "WHERE C.UG = 1 AND C.PKEMP IS NOT NULL AND C.CODIF IS NOT NULL AND EXISTS (SELECT 1 FROM DESPES D WHERE "
         "D.PKEMP = C.PKEMP AND D.CODIF >= ?)",
         {primeiroNovo});
    // Runs after the commitments are updated, so each journal row naming a commitment takes that
    // commitment's contract; the statement before it copied supplier, type and document only for
    // commitments of new suppliers.
    exec("CONDIA_TCE",
         "UPDATE CONDIA_TCE C SET C.CONTRATO = (SELECT D.CONTRATO FROM DESPES D WHERE D.PKEMP = C.PKEMP) "
         "WHERE C.PKEMP IS NOT NULL AND C.UG = 1 AND EXISTS (SELECT 1 FROM DESPES D WHERE D.PKEMP = C.PKEMP AND "
         "D.CONTRATO IS NOT NULL)");

    // ---- contracts and their amendments ----
    const char* objetos[] = {"AQUISIÇÃO DE MATERIAL DE EXPEDIENTE", "PRESTAÇÃO DE SERVIÇOS DE LIMPEZA",
                             "FORNECIMENTO DE MERENDA ESCOLAR", "LOCAÇÃO DE VEÍCULOS", "MANUTENÇÃO DE EQUIPAMENTOS"};
    for (int64_t c = 0; c < nContratos; ++c) {
        const int64_t j = primeiroDoContrato[size_t(c)];
        // An unused contract is dated from 1 June instead.
        const Date usado = j >= 0 ? empenhos[size_t(j)].data : Date{ano, 6, 1};
        // Signed ten days before first use, but not before 1 January. Example: first use on 5
        // January is clamped to 1 January, and the amendment below falls on 3 March.
        const Date assinatura = usado.addDays(-10) < Date{ano, 1, 1} ? Date{ano, 1, 1} : usado.addDays(-10);
        const std::string codigo = zeros(4, c + 1) + "/" + aa;
        exec("CONTRATOS",
             "INSERT INTO CONTRATOS (CODIGO, ANO, CONTRATO_XML, TIPOCO, CODIF, DTASSI, VIGENF, OBJETO, EMPRESA) "
             "VALUES (?,?,?,?,?,?,?,?,1)",
             {codigo, std::to_string(ano), zeros(4, c + 1), std::to_string(1 + c % 5),
              contratoDe[size_t(c)] ? contratoDe[size_t(c)] : primeiroNovo + 1, assinatura, Date{ano, 12, 31},
              objetos[c % 5]});
        const Date aditivo = assinatura.addDays(61);
        // Every third contract gets an amendment 61 days after signing, but only when that date
        // stays within the exercise.
        if (c % 3 == 0 && aditivo.year == ano)
            exec("CONTRATOSADITAMENTO",
                 "INSERT INTO CONTRATOSADITAMENTO (CONTRATO, DTLAN, TERMO, DESCRICAO) VALUES (?,?,?,?)",
                 {codigo, aditivo, "01", "PRORROGAÇÃO DO PRAZO DE VIGÊNCIA POR DOZE MESES"});
    }

    // ---- agreements and their amendments ----
    for (int64_t v = 0; v < nConvenios; ++v) {
        const int64_t j = primeiroDoConvenio[size_t(v)];
        const Date usado = j >= 0 ? empenhos[size_t(j)].data : Date{ano, 7, 1};
        // Signed twenty days before first use, and not before 1 December of the previous year; an
        // unused agreement is dated from 1 July.
        const Date assinatura = usado.addDays(-20) < Date{ano - 1, 12, 1} ? Date{ano - 1, 12, 1} : usado.addDays(-20);
        // Even agreements take application group "220", odd ones "001"; all name the state as the
        // granting party (CODIF_CONC) and supplier 1.
        const bool fundeb = v % 2 == 0;
        exec("CADCONV",
             "INSERT INTO CADCONV (CONVENIO, NUMCONV, ANO, TIPO, DATA, DTVENC, VINGRUPO, VINCODIGO, FONGRUPO, CODIF, "
             "CODIF_CONC, LEGISLACAOTIPO, LEGISLACAONUM, PROCESSO, ESPECIF, EMPRESA) VALUES "
             "(?,?,?,?,?,?,?,?,?,1,?,?,?,?,?,1)",
             {v + 1, "CV-" + zeros(3, v + 1), std::to_string(ano), std::to_string(1 + v % 7), assinatura,
              Date{ano + 1, 12, 31}, fundeb ? "220" : "001", "001", "02", estado, "1",
              std::to_string(1000 + v) + "/" + std::to_string(ano - 1), std::to_string(10 + v) + "/" + aa,
              fundeb ? "CONVÊNIO PARA TRANSPORTE DE ALUNOS DA REDE ESTADUAL" : "CONVÊNIO PARA PAVIMENTAÇÃO DE VIAS"});
        // Odd agreements get an amendment 90 days after signing when it falls in the exercise.
        const Date aditivo = assinatura.addDays(90);
        if (v % 2 == 1 && aditivo.year == ano)
            exec("CADCONVADITAMENTO",
                 "INSERT INTO CADCONVADITAMENTO (CONVENIO, DTLAN, TERMO, DESCRICAO) VALUES (?,?,?,?)",
                 {v + 1, aditivo, "01", "ACRÉSCIMO DE VALOR AO CONVÊNIO"});
    }

    // ---- application codes with splits, used first in the months that follow ----
    const char* grupos[][2] = {{"264", "FUNDEB - MAGISTÉRIO"},
                               {"265", "FUNDEB - OUTRAS DESPESAS"},
                               {"001", "RECURSOS GERAIS"},
                               {"200", "SAÚDE"}};
    // Only four groups are inserted here, while the codes below also name group "220".
    for (const auto& g : grupos)
        exec("VINGRUPO", "INSERT INTO VINGRUPO (VINGRUPO, VINGRUPONOME) VALUES (?,?)", {g[0], g[1]});
    struct Vinculo {
        const char *grupo, *codigo, *nome;
    };
    const Vinculo vinculos[] = {
        {"220", "001", "FUNDEB - REMUNERAÇÃO DO MAGISTÉRIO 60%"},
        {"220", "002", "FUNDEB - DEMAIS DESPESAS 40%"},
        {"264", "001", "FUNDEB - MAGISTÉRIO DO ENSINO FUNDAMENTAL"},
        {"265", "001", "FUNDEB - OUTRAS DESPESAS DA EDUCAÇÃO"},
        {"001", "001", "RECURSOS GERAIS"},
        {"001", "003", "RECURSOS GERAIS - DESDOBRAMENTO"},  // the split the rules refuse
        {"200", "010", "SAÚDE - ATENÇÃO BÁSICA"},
        {"200", "011", "SUS"},  // a name too short
    };
    // New journal rows continue after the highest existing SEQUENCIA.
    const int64_t sequencia = db.scalar("SELECT MAX(SEQUENCIA) FROM CONDIA_TCE", {}, &tx).asInt();
    int64_t seq = sequencia;
    plat::Statement insDia = db.prepare(
        "INSERT INTO CONDIA_TCE (UG, BALCO, DATAE, IE, DEBIT, CREDI, EVENTO, GRUPO, SEQUENCIA, DISCRI, MES, FONGRUPO, "
        "VINGRUPO, VINCODIGO, CONTA, BANCO, AGENCIA, CONTA_XML, DVCONTA_XML) VALUES "
        "(?,?,?,4,?,?,'4.9.9.9',1,?,?,?,?,?,?,?,?,?,?,?)");
    // A transfer within one account: its debit and credit leave every
    // balance as it was, but the register is used on that day.
    auto usa = [&](Date d, const std::string& balco, const std::string& discri, const Value& fonte, const Value& grupo,
                   const Value& codigo, const Value& conta, const Value& banco, const Value& agencia,
                   const Value& contaXml, const Value& dv) {
        // One sequence number per pair, so the debit row and the credit row share it.
        ++seq;
        const plat::Money um(1);
        // The first row debits 1 and the second credits 1; MES is the month as two digits.
        for (int lado = 0; lado < 2; ++lado)
            insDia.execute({1, balco, d, lado == 0 ? um : plat::Money(), lado == 0 ? plat::Money() : um, seq, discri,
                            zeros(2, d.month), fonte, grupo, codigo, conta, banco, agencia, contaXml, dv},
                           &tx);
        linhas["CONDIA_TCE"] += 2;
    };
    for (size_t k = 0; k < std::size(vinculos); ++k) {
        const Vinculo& v = vinculos[k];
        exec("VINCODIGO", "INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME) VALUES (?,?,?)",
             {v.grupo, v.codigo, v.nome});
        // Month 2 + k % 11 and day 5 + k, so the eight codes are first used from 5 February to 12
        // September, never in January.
        const Date d{ano, int(2 + k % 11), int(5 + k)};
        usa(d, "821110100", "RECLASSIFICAÇÃO DE CÓDIGO DE APLICAÇÃO", "02", v.grupo, v.codigo, Value(), Value(),
            Value(), Value(), Value());
    }

    // ---- bank accounts first moved in later months; two banks share an agency code ----
    exec("AGENCIA", "INSERT INTO AGENCIA (BANCO, AGENCIA, DVAGENCIA, NOMEAGENCIA) VALUES ('104', '0270', '5', ?)",
         {"AGÊNCIA CENTRO - CAIXA"});
    struct Conta {
        const char *conta, *banco, *agencia, *balco, *nome, *contaXml, *dv, *grupo, *codigo;
    };
    // Banks 001 and 104 both use agency "0270". The third account has no XML account or digit, and
    // the fourth names an agency and group that nothing here inserts.
    const Conta contas[] = {
        {"9101", "001", "0270", "111110201", "BB - MERENDA", "7788990", "1", "220", "001"},
        {"9102", "104", "0270", "111110501", "CEF - SUS", "6001122", "4", "200", "010"},
        {"9103", "001", "0270", "111110301", "BB - CONV.", nullptr, nullptr, "001", "001"},
        {"9104", "104", "0311", "111115001", "CEF - APLIC", "6009988", "0", "110", "000"},
    };
    for (size_t k = 0; k < std::size(contas); ++k) {
        const Conta& c = contas[k];
        // An account without an XML number leaves CONTA_XML and DV_CONTA_XML null; DVAGENCIA_XML
        // is "1" for bank 001 and "5" otherwise.
        const bool semXml = !c.contaXml;
        exec("DESCON",
             "INSERT INTO DESCON (CONTA, EMPRESA, NOME, NOME_COMPLETO, TIPO, BALCO, BALCO_TCE, BANCO, AGENCIA, RECUR, "
             "CONTA_XML, DV_CONTA_XML, AGENCIA_XML, DVAGENCIA_XML, FONGRUPO, VINGRUPO, VINCODIGO, DTLAN, SALDOINICIAL) "
             "VALUES (?,1,?,?,'B',?,?,?,?,?,?,?,?,?,'01',?,?,?,0)",
             {c.conta, c.nome, c.nome, c.balco, c.balco, c.banco, c.agencia, std::string(c.nome).substr(0, 5),
              semXml ? Value() : Value(c.contaXml), semXml ? Value() : Value(c.dv), c.agencia,
              std::string(c.banco) == "001" ? "1" : "5", c.grupo, c.codigo, Date{ano, 1, 1}});
        // Accounts are first used on day 12 of March, May, July and September.
        const Date d{ano, int(3 + 2 * k), 12};
        usa(d, c.balco, "TRANSFERÊNCIA ENTRE APLICAÇÕES DA CONTA", "01", c.grupo, c.codigo, c.conta, c.banco, c.agencia,
            semXml ? Value() : Value(c.contaXml), semXml ? Value() : Value(c.dv));
    }

    // ---- "DA" commitments of a repeated number and "AN" annulments ----
    {
        // New commitments take keys after the highest existing PKEMP, and all use the lowest
        // non-extra FICHA of EMPRESA 1.
        int64_t pkemp = db.scalar("SELECT MAX(PKEMP) FROM DESPES", {}, &tx).asInt();
        const int64_t ficha =
            db.scalar("SELECT MIN(FICHA) FROM DESDIS WHERE EMPRESA = 1 AND EXTRA = 'N'", {}, &tx).asInt();
        plat::Statement insDes = db.prepare(
            "INSERT INTO DESPES (PKEMP, PKEMPA, NEMPG, TPEM, EMPRESA, DATAE, FICHA, CODIF, VADEM, PRODU, RESTOS) "
            "VALUES (?,?,?,?,1,?,?,?,?,?,'N')");
        for (int mes = 1; mes <= 12; ++mes)
            for (int64_t k = 0; k < escala; ++k) {
                // One number per month and scale step, for example month 3 and k = 0 give 90300.
                const int64_t numero = 90000 + mes * 100 + k;
                // Three advances of one number in three months: DV1, DV2 and DV3.
                for (int m = mes; m < mes + 3 && m <= 12; ++m) {
                    // The advances fall in mes, mes+1 and mes+2 but not past December, so November
                    // numbers get two advances and December numbers one.
                    insDes.execute({++pkemp, Value(), numero, "DA", Date{ano, m, int(3 + k % 20)}, ficha,
                                    primeiroNovo + (k % nFornecedores), plat::Money(300),
                                    "ADIANTAMENTO PARA DESPESAS DE VIAGEM A SERVIÇO"},
                                   &tx);
                    linhas["DESPES"] += 1;
                }
                // The annulment points at the last advance of the number, through PKEMPA, for 50
                // of its 300.
                const int64_t anulado = pkemp;
                // Dated in the number's first month, on day 25 - k % 20.
                insDes.execute({++pkemp, anulado, numero, "AN", Date{ano, mes, int(25 - k % 20)}, ficha,
                                primeiroNovo + (k % nFornecedores), plat::Money(50),
                                "ANULAÇÃO PARCIAL DO ADIANTAMENTO NÃO UTILIZADO"},
                               &tx);
                linhas["DESPES"] += 1;
            }
    }

    // ---- re-send marks of June ----
    exec("REENVIO",
         "UPDATE VINCODIGO SET REENVIO = 6, TIPOREENVIO = 'ALTERACAO' WHERE VINGRUPO = '220' AND VINCODIGO = '001'");
    exec("REENVIO", "UPDATE DESFOR SET REENVIO = 6, TIPOREENVIO = 'ALTERACAO' WHERE CODIF IN (?, ?)",
         {primeiroNovo, primeiroNovo + 1});
    exec("REENVIO", "UPDATE DESCON SET REENVIO = 6, TIPOREENVIO = 'INCLUSAO' WHERE CONTA = '9101'");
    exec("REENVIO", "UPDATE CONTRATOS SET REENVIO = 6, TIPOREENVIO = 'INCLUSAO' WHERE CODIGO = ?", {"0001/" + aa});
    exec("REENVIO", "UPDATE CADCONV SET REENVIO = 6, TIPOREENVIO = 'ALTERACAO' WHERE CONVENIO = 1");
    // The first commitment in date order is marked only when there is at least one.
    if (!empenhos.empty())
        exec("REENVIO", "UPDATE DESPES SET REENVIO = 6, TIPOREENVIO = 'ALTERACAO' WHERE PKEMP = ?",
             {empenhos.front().pkemp});

    // ---- the institute's registers, as its loaded files leave them ----
    const plat::ResultSet inst = db.select(
        "SELECT EMPRESA, CODREZERE FROM TABEMPRESA WHERE EMPRESA <> (SELECT EMPRESA FROM CADCLI) AND "
        "TIPO <> 1 AND (GERA_REZERE IS NULL OR GERA_REZERE <> 'S') ORDER BY EMPRESA",
        {}, &tx);
    // Other entities that are not of TIPO 1 and whose GERA_REZERE is not 'S'; their registers come
    // only from these loaded rows.
    for (const auto& e : inst.rows) {
        const int64_t empresa = e[0].asInt();
        const Value rezere = e[1];
        // Every loaded row is keyed by entity, its own entity number, the two-digit month and the
        // year.
        auto chave = [&](int mes) { return Params{empresa, rezere, zeros(2, mes), std::to_string(ano)}; };
        // Puts the key in front of the values and adds one placeholder per value; CODIGO is always
        // 0.
        auto insere = [&](const std::string& tabela, const std::string& colunas, int mes, const Params& valores) {
            Params p = chave(mes);
            p.insert(p.end(), valores.begin(), valores.end());
            std::string marcas;
            for (size_t i = 0; i < valores.size(); ++i) marcas += ",?";
            exec(tabela,
                 "INSERT INTO " + tabela + " (CODIGO, ENTIDADE_ZORV, ENTIDADE_REZERE, MES, EXERC, " + colunas +
                     ") VALUES (0,?,?,?,?" + marcas + ")",
                 p);
        };
        // Each month gets escala suppliers and histories and one CADASTRO descriptor. January adds
        // an application code and a bank account, March a contract and an agreement, April a type
        // "09" supplier and September an amendment to each.
        for (int mes = 1; mes <= 12; ++mes) {
            if (mes == 1) {
                insere("ADP_CAD_APLICACAO", "FIXO, VARIAVEL, FUNDEB, NOME, OPERACAO", mes,
                       {"802", "1", "N", "REGIME PRÓPRIO DE PREVIDÊNCIA - CIVIS", "INCLUSAO"});
                insere("ADP_CAD_BANCARIO",
                       "CODIGOBANCO, CODIGOAGENCIA, DVCODIGOAGENCIA, NOMEAGENCIA, CONTACORRENTE, DVCONTACORRENTE, "
                       "TIPOCONTACORRENTE, NOMECONTACORRENTE, CODFONTEREC, CODIGOAPLICACAO, OPERACAO",
                       mes,
                       {"001", "00270", "1", "AGENCIA CENTRO", "309551", "0", "1", "RPPS", "01", "802001", "INCLUSAO"});
            }
            if (mes == 2)  // the prefeitura writes this code itself: its copy is left out
                insere("ADP_CAD_APLICACAO", "FIXO, VARIAVEL, FUNDEB, NOME, OPERACAO", mes,
                       {"220", "1", "N", "FUNDEB - REMUNERACAO DO MAGISTERIO 60%", "INCLUSAO"});
            // Documents are seeded from the month and step, so each month's suppliers differ from
            // those of other months and from the entity's own suppliers.
            for (int64_t k = 0; k < escala; ++k) {
                const std::string doc = digitos(14, semente * 31 + uint64_t(mes * 1000 + k));
                insere("ADP_CAD_FORNECEDOR",
                       "TIPO, NUMERO, NOME, LOGRADOURO, BAIRRO, CIDADE, UF, CEP, FORNECIMENTO, OPERACAO", mes,
                       {"01", doc, "PRESTADORA DE SERVICOS DO RPPS " + std::to_string(mes * 100 + k), "RUA BRASIL 1000",
                        "CENTRO", "TUPA", "SP", "17800-000", "SERVICOS ATUARIAIS", "INCLUSAO"});
                insere("ADP_CAD_HISTORICO", "NUMERO, ANO, UO, UE, NUMEROCONTRATO, ANOCONTRATO, HISTORICO, OPERACAO",
                       mes,
                       {std::to_string(mes * 1000 + k), std::to_string(ano), "9", "901", "", "",
                        "PAGAMENTO DE APOSENTADORIAS E PENSOES DO MES", "INCLUSAO"});
            }
            if (mes == 4)
                insere("ADP_CAD_FORNECEDOR", "TIPO, NUMERO, NOME, OPERACAO", mes,
                       {"09", "12345678901", "SEGURADO COM INSCRICAO GENERICA", "INCLUSAO"});
            if (mes == 3) {
                insere(
                    "ADP_CAD_CONTRATOINICIAL",
                    "NUMEROCONTRATO, ANOCONTRATO, TIPOCONTRATACAO, TIPODOCUMENTO, NUMERODOCUMENTO, "
                    "NUMEROPROCESSOORGAO, OBJETO, DATAASSINATURA, DATATERMINO, OPERACAO",
                    mes,
                    {"0001", std::to_string(ano), "1", "01", digitos(14, semente + 77), "0001/" + std::to_string(ano),
                     "CONSULTORIA ATUARIAL", iso({ano, 3, 1}), iso({ano, 12, 31}), "INCLUSAO"});
                insere("ADP_CAD_CONVENIOINICIAL",
                       "NUMEROCONVENIO, ANOCONVENIO, TIPOCONVENIO, ORGAOCONCEDENTE, FONTERECURSO, CODIGOAPLICACAO, "
                       "TIPODOCUMENTO, NUMERODOCUMENTO, TIPOLEGISLACAO, NUMEROLEGISLACAO, NUMEROPROCESSOORGAO, "
                       "DATAASSINATURA, DATATERMINIO, OBJETO, OPERACAO",
                       mes,
                       {"7", std::to_string(ano), "2", "MINISTERIO DA PREVIDENCIA", "05", "802001", "01",
                        digitos(14, semente + 78), "1", "321/" + std::to_string(ano - 1), "7/" + std::to_string(ano),
                        iso({ano, 3, 5}), iso({ano + 1, 3, 5}), "MODERNIZACAO DA GESTAO PREVIDENCIARIA", "INCLUSAO"});
            }
            if (mes == 9) {
                const std::string ad =
                    "NUMEROTERMO, ANOEMISSAO, NUMEROCONVENIO, ANOCONVENIO, DESCRICAOALTERACAO, "
                    "DATAASSINATURA, OPERACAO";
                insere("ADP_CAD_ADCONVENIO", ad, mes,
                       {"01", std::to_string(ano), "7", std::to_string(ano), "PRORROGACAO DE PRAZO", iso({ano, 9, 2}),
                        "INCLUSAO"});
                insere("ADP_CAD_ADCONTRATO", ad, mes,
                       {"01", std::to_string(ano), "0001", std::to_string(ano), "ACRESCIMO DE VALOR", iso({ano, 9, 3}),
                        "INCLUSAO"});
            }
            exec("DESCRITOR", "INSERT INTO DESCRITOR (ENTIDADE_ZORV, MES, EXERC, TIPO) VALUES (?,?,?,'CADASTRO')",
                 {empresa, zeros(2, mes), std::to_string(ano)});
        }
    }
    // February's registers always list a supplier problem, whatever the
    // journal's size: the first supplier the journal first uses in February
    // has a bad state.
    exec("DESFOR",
         "UPDATE DESFOR SET UF = 'X' WHERE CODIF = (SELECT FIRST 1 C.CODIF FROM CONDIA_TCE C WHERE C.CODIF IS NOT "
         "NULL GROUP BY C.CODIF HAVING MIN(C.DATAE) BETWEEN ? AND ? ORDER BY MIN(C.DATAE), C.CODIF)",
         {Date{ano, 2, 1}, Date{ano, 2, 28}});
    // Nothing is committed until every step above has run.
    tx.commit();
    return linhas;
}

// Resets to "SP" the empty or "X" states of suppliers with any journal entry before 1 February. A
// supplier the journal first uses in February has no such entry, so its bad state stays. Returns
// the number of suppliers changed.
int64_t estadosDoPrimeiroMes(plat::Database& db) {
    plat::Transaction tx = db.startTransaction();
    const int ano = std::stoi(db.scalar("SELECT MEXER FROM CADCLI", {}, &tx).asString());
    const int64_t n = db.execute(
        "UPDATE DESFOR SET UF = 'SP' WHERE (UF = 'X' OR UF = '') AND EXISTS (SELECT 1 FROM "
        "CONDIA_TCE WHERE CONDIA_TCE.CODIF = DESFOR.CODIF AND CONDIA_TCE.DATAE < ?)",
        {plat::Date{ano, 2, 1}}, &tx);
    tx.commit();
    return n;
}

}  // namespace demo
