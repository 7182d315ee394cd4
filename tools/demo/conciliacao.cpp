#include "tools/demo/conciliacao.h"

#include <string>
#include <vector>

#include "platform/money.h"

namespace demo {

namespace {

using plat::Date;
using plat::Money;

// The account that does not reconcile.
const char* const kContaComDiferenca = "10";

// A small generator of its own, so that the rest of the demo's data does
// not change with this part.
struct Sorteio {
    uint64_t s;
    uint64_t proximo() {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return s >> 33;
    }
    int entre(int a, int b) { return a + int(proximo() % uint64_t(b - a + 1)); }
};

Money centavos(int64_t c) { return Money::fromScaled(c, -2); }

}  // namespace

int64_t conciliacaoBancaria(plat::Database& db, plat::Transaction& tx, int ano) {
    int64_t linhas = 0;

    // Accounts whose bank numbers come from their own codes: "60078-4" is
    // account 60078, digit 4; agency "0311-0" gives 00311 and digit 0, and
    // "027014" gives 00270 and its sixth digit 4.
    plat::Statement novaConta = db.prepare(
        "INSERT INTO DESCON (CONTA, EMPRESA, NOME, NOME_COMPLETO, TIPO, BALCO, BALCO_TCE, BANCO, AGENCIA, RECUR, "
        "FONGRUPO, VINGRUPO, VINCODIGO, DTLAN, SALDOINICIAL, SALDOBANCO) VALUES (?,?,?,?,'B',?,?,?,?,?,?,?,?,?,?,?)");
    linhas += novaConta.execute({"60078-4", 1, "CEF - MERENDA ESCOLAR", "CAIXA ECONÔMICA FEDERAL - MERENDA ESCOLAR",
                                 "111110201", "111110201", "104", "0311-0", "01", "01", "110", "000", Date{ano, 2, 1},
                                 Money(), Money()},
                                &tx);
    linhas += novaConta.execute({"7014-X", 2, "BB - CÂMARA SUPRIMENTOS", "BANCO DO BRASIL - CÂMARA SUPRIMENTOS",
                                 "111110201", "111110201", "001", "027014", "01", "01", "110", "000", Date{ano, 1, 1},
                                 centavos(150000), centavos(150000)},
                                &tx);
    // The statements start where the books do.
    db.execute("UPDATE DESCON SET SALDOBANCO = COALESCE(SALDOINICIAL, 0)", {}, &tx);

    std::vector<std::string> contas;
    for (const auto& r : db.select("SELECT CONTA FROM DESCON ORDER BY CONTA", {}, &tx).rows)
        contas.push_back(r[0].asString());

    plat::Statement lancamento = db.prepare(
        "INSERT INTO ORDCAI (REG, CONTA, DTLAN, CREDI, DEBIT, CHEQN, NOME, NTRANSF, ORDPG) VALUES (?,?,?,?,?,?,?,0,0)");
    plat::Statement linha = db.prepare(
        "INSERT INTO ORDCAIBANCO (CODIGO, CONTA, DTCONCILIA, DTCONTABILIZADO, REG, DOCUMENTO, HISTORICO, CREDI, DEBIT) "
        "VALUES (?,?,?,?,?,?,?,?,?)");
    int reg = 0, codigo = 0;
    Sorteio sorteio{uint64_t(ano) * 7919};
    const char* entradas[] = {"REPASSE DE COTA-PARTE", "RECEITA DE IMPOSTOS", "TRANSFERÊNCIA RECEBIDA",
                              "RESGATE D'APLICAÇÃO"};
    const char* saidas[] = {"PAGAMENTO A FORNECEDOR", "FOLHA DE PAGAMENTO", "RECOLHIMENTO DE ENCARGOS",
                            "PAGAMENTO DE SERVIÇOS"};

    for (const std::string& conta : contas) {
        const Date abertura = conta == "60078-4" ? Date{ano, 2, 1} : Date{ano, 1, 1};
        for (int mes = abertura.month; mes <= 12; ++mes) {
            const int ultimo = Date::daysInMonth(ano, mes);
            // Deposits and payments; the bank takes 0 to 3 days, so the last
            // ones of the month are still open at its end.
            for (int k = 0; k < 6; ++k) {
                const bool entrada = k % 2 == 0;
                const int dia = k == 5 ? ultimo : sorteio.entre(2, ultimo - 3);
                const Date d{ano, mes, dia};
                const int64_t valor = entrada ? sorteio.entre(50000, 900000) : sorteio.entre(10000, 400000);
                const std::string doc = std::to_string(100000 + reg + 1);
                ++reg;
                linhas += lancamento.execute({reg, conta, d, entrada ? centavos(valor) : Money(),
                                              entrada ? Money() : centavos(valor), doc,
                                              entrada ? entradas[k / 2 % 4] : saidas[k / 2 % 4]},
                                             &tx);
                const Date noBanco = d.addDays(k == 5 ? sorteio.entre(1, 3) : sorteio.entre(0, 3));
                linhas += linha.execute({++codigo, conta, noBanco, d, reg, doc, entrada ? "DEPOSITO" : "DEBITO",
                                         entrada ? centavos(valor) : Money(), entrada ? Money() : centavos(valor)},
                                        &tx);
            }
            // The month's fee is on the statement on its last day and booked
            // on the fifth of the next month.
            const Date fimMes{ano, mes, ultimo};
            if (mes < 12) {
                const Date lancado{ano, mes + 1, 5};
                ++reg;
                linhas += lancamento.execute(
                    {reg, conta, lancado, Money(), centavos(1250), "TAR" + std::to_string(mes), "TARIFA BANCÁRIA"}, &tx);
                linhas += linha.execute({++codigo, conta, fimMes, lancado, reg, "TAR" + std::to_string(mes),
                                         "TARIFA BANCÁRIA", Money(), centavos(1250)},
                                        &tx);
            } else {
                linhas += linha.execute({++codigo, conta, fimMes, plat::Value(), plat::Value(), "TAR12",
                                         "TARIFA BANCÁRIA", Money(), centavos(1250)},
                                        &tx);
            }
            // Interest credited on the last day, not yet booked.
            linhas += linha.execute({++codigo, conta, fimMes, plat::Value(), plat::Value(), "REND" + std::to_string(mes),
                                     "RENDIMENTO", centavos(sorteio.entre(100, 5000)), Money()},
                                    &tx);
        }
    }

    // Ticked as booked, but no entry stands for it.
    linhas += linha.execute({++codigo, kContaComDiferenca, Date{ano, 2, 10}, Date{ano, 2, 10}, plat::Value(),
                             "AJ0210", "AJUSTE DE TARIFA", Money(), centavos(730)},
                            &tx);

    plat::Statement escolha = db.prepare("INSERT INTO DESCON_CONCILIA (CONTA, MES, SIT) VALUES (?, ?, 'S')");
    for (const std::string& conta : contas)
        for (const char* mes : {"01", "02"})
            if (conta != "60078-4" || std::string(mes) != "01") linhas += escolha.execute({conta, mes}, &tx);
    return linhas;
}

}  // namespace demo
