// Builds conta-corrente documents of 50k, 100k and 200k items through the
// typed binding and serializes them to lines, each size in a process of its
// own so that the peak memory (ru_maxrss) is that size's alone. Time and
// memory per item should stay flat as the document grows.
//
//   bench_xml_items [items...]

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/monthly/UContasCorrentes.h"

using namespace UContasCorrentes;
using Clock = std::chrono::steady_clock;

namespace {

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

template <class Item>
void movimento(Item* item, int n) {
    auto* m = item->Get_MovimentoContabil();
    plat::Money inicial = plat::Money::fromRaw(int64_t(n) * 12345);
    m->Set_SaldoInicial(inicial);
    m->Set_NatInicial("D");
    m->Set_MovimentoCredito(plat::Money(n % 1000));
    m->Set_MovimentoDebito(plat::Money(n % 777));
    m->Set_SaldoFinal(inicial + plat::Money(n % 777) - plat::Money(n % 1000));
    m->Set_NatFinal("D");
}

// Items of four kinds of different shapes, in blocks as the generators
// append them.
void fill(TXMLListaContasCorrentes_t* cc, int items) {
    const int block = items / 4;
    for (int n = 0; n < block; ++n) {
        auto* i = cc->Get_DisponibilidadeFinanceira()->Add();
        i->Set_Entidade(7);
        i->Set_FonteRecursos("01");
        i->Set_CodigoAplicacao(std::to_string(11000 + n % 50));
        i->Set_ContaContabil("111110100");
        movimento(i, n);
    }
    for (int n = 0; n < block; ++n) {
        auto* i = cc->Get_CredorFornecedor()->Add();
        i->Set_Entidade(7);
        auto* cnpj = i->Get_Credor()->Get_CNPJ();
        cnpj->Set_Tipo("01");
        cnpj->Set_Numero(std::to_string(10000000000000LL + n));
        i->Set_ContaContabil("213110100");
        movimento(i, n);
    }
    for (int n = 0; n < block; ++n) {
        auto* i = cc->Get_DotacaoOrcamentaria()->Add();
        auto* eo = i->Get_EntidadeOrcamentaria();
        eo->Set_Orgao(2);
        eo->Set_UO(n % 30);
        eo->Set_UE(n % 7);
        i->Set_Funcao("04");
        i->Set_SubFuncao("122");
        i->Set_Programa("0001");
        i->Set_Acao("2001");
        i->Set_ClassificacaoEconomicaDespesa("33903000");
        i->Set_FonteRecursos("01");
        i->Set_CodigoAplicacao("11000");
        i->Set_ContaContabil("522110000");
        movimento(i, n);
    }
    for (int n = 0; n < items - 3 * block; ++n) {
        auto* i = cc->Get_LiquidacaoEmpenho()->Add();
        auto* eo = i->Get_EntidadeOrcamentaria();
        eo->Set_Orgao(2);
        eo->Set_UO(3);
        eo->Set_UE(4);
        auto* ne = i->Get_NumeroEmpenho();
        ne->Set_Numero(std::to_string(n));
        ne->Set_Ano("2013");
        i->Set_DataLiquidacao(plat::Date{2013, 5, 1 + n % 28});
        i->Set_ContaContabil("622130300");
        movimento(i, n);
    }
}

void run(int items) {
    auto t0 = Clock::now();
    TXMLDocument doc;
    auto* root = NewDetalheMovimentoMensal(doc, SchemaBaseName("2013", 5));
    auto* d = root->Get_Descritor();
    d->Set_AnoExercicio("2013");
    d->Set_TipoDocumento("Movimento");
    d->Set_Entidade(7);
    d->Set_Municipio("3550308");
    d->Set_DataCriacaoXML(plat::Date{2013, 6, 3});
    d->Set_MesExercicio(5);
    auto* cc = root->Get_ContasCorrentes()->Add();
    fill(cc, items);
    auto t1 = Clock::now();
    rusage built{};
    getrusage(RUSAGE_SELF, &built);
    // Reading every item back by index: constant time each.
    long long check = 0;
    auto* liq = cc->Get_LiquidacaoEmpenho();
    for (int i = 0; i < liq->Count(); ++i) check += liq->Get_Item(i)->Get_EntidadeOrcamentaria()->Get_UE();
    auto t2 = Clock::now();
    std::vector<std::string> lines = doc.XML();
    auto t3 = Clock::now();
    size_t bytes = 0;
    for (const auto& l : lines) bytes += l.size() + 2;

    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    const double peakMiB = double(ru.ru_maxrss) / 1024.0;
    const double treeMiB = double(built.ru_maxrss) / 1024.0;
    std::printf("%7d items | build %5.2f s, index %4.2f s, lines %5.2f s | %8zu lines, %6.1f MiB text | "
                "peak: tree %6.1f MiB, with lines %6.1f MiB | per item %5.2f us, %4.2f KiB%s\n",
                items, seconds(t0, t1), seconds(t1, t2), seconds(t2, t3), lines.size(), double(bytes) / 1048576.0,
                treeMiB, peakMiB, seconds(t0, t3) * 1e6 / items, peakMiB * 1024.0 / items, check < 0 ? "?" : "");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {50000, 100000, 200000};
    for (int items : sizes) {
        pid_t pid = fork();
        if (pid < 0) return 1;
        if (pid == 0) {
            run(items);
            std::_Exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return 1;
    }
    return 0;
}
