// Creates a demo installation: a municipality with a year of accounting,
// ready for the program in local mode.
//
//   gera_demo [--dir DIR] [--journal-rows N] [--seed S]

#include <cstdlib>
#include <iostream>
#include <string>

#include "tools/demo/gerador.h"

namespace {

void uso(std::ostream& out) {
    out << "Usage: gera_demo [--dir DIR] [--journal-rows N] [--seed S]\n"
           "  --dir DIR          folder of the demo installation (default ./demo)\n"
           "  --journal-rows N   about N rows in the journal CONDIA_TCE (default 20000)\n"
           "  --seed S           seed of the data; the same seed gives the same data (default 2013)\n";
}

// Accepts only a decimal number with no trailing text and no sign below zero: "12x" fails because
// fim stops at 'x', and "-5" fails on out >= 0. Empty text is rejected first, since strtoll would
// read it as 0 with fim already at the end.
bool numero(const std::string& texto, long long& out) {
    if (texto.empty()) return false;
    char* fim = nullptr;
    out = std::strtoll(texto.c_str(), &fim, 10);
    return *fim == '\0' && out >= 0;
}

}  // namespace

int main(int argc, char** argv) {
    demo::Opcoes op;
    // Database scripts and test schemas are taken from folders under REZERE_SOURCE_DIR, not from
    // the command line.
    op.scripts = std::filesystem::path(REZERE_SOURCE_DIR) / "db";
    op.schemas = std::filesystem::path(REZERE_SOURCE_DIR) / "tests";
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the argument after the option and advances i, so the loop does not read the value
        // again as an option. A missing value ends the program with status 2, the status of every
        // other usage error.
        auto valor = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << a << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        long long n = 0;
        if (a == "--dir") {
            op.dir = valor();
        } else if (a == "--journal-rows") {
            if (!numero(valor(), n)) {
                std::cerr << "--journal-rows needs a whole number\n";
                return 2;
            }
            op.linhasDiario = n;
        } else if (a == "--seed") {
            if (!numero(valor(), n)) {
                std::cerr << "--seed needs a whole number\n";
                return 2;
            }
            // The seed goes through numero, so it is never negative, and the largest seed that can
            // be given is the largest long long.
            op.semente = uint64_t(n);
        } else if (a == "-h" || a == "--help") {
            // Help goes to standard output with status 0. An unknown argument prints the same text
            // to standard error with status 2.
            uso(std::cout);
            return 0;
        } else {
            std::cerr << "unknown argument: " << a << "\n";
            uso(std::cerr);
            return 2;
        }
    }

    // Any exception from gerar is reported with status 1, which keeps a failed generation apart
    // from a usage error (2).
    try {
        demo::Resumo r = demo::gerar(op, std::cout);
        std::cout << "\nDemo installation in " << r.raiz.string() << " (" << r.segundos << " s)\n"
                  << "  configuration      " << r.zorvIni.string() << "\n"
                  << "  settings           " << r.rezereIni.string() << "\n"
                  << "  entity database    " << r.base.string() << "\n"
                  << "  court's database   " << r.basePcasp.string() << "\n"
                  << "  XML output folder  " << r.pastaXml.string() << "\n"
                  << "  collector          " << r.coletor.string() << "\n"
                  << "Rows:\n";
        for (const auto& [tabela, n] : r.linhas) std::cout << "  " << tabela << ": " << n << "\n";
        std::cout << "Journal rows by entry type (IE):";
        // Counts of journal rows for each IE value, printed on one line as IE=count pairs.
        for (const auto& [ie, n] : r.linhasPorIe) std::cout << " " << ie << "=" << n;
        std::cout << "\nJournal totals: debit " << r.totalDebito.toString(2) << ", credit "
                  << r.totalCredito.toString(2) << " (balanced per entity)\n";
        std::cout << "XML files of January (in the viewer's recent list):\n";
        for (const auto& f : r.arquivosXml) std::cout << "  " << f.filename().string() << "\n";
        std::cout << "The program reads ZORV.INI and REZERE.INI from its own folder: run it from "
                  << r.raiz.string() << " (tools/run_demo.sh puts it there).\n";
    } catch (const std::exception& e) {
        std::cerr << "gera_demo: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
