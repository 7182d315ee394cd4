/*
 * Reads the municipality list from the program's embedded resource on first use and keeps it for
 * the whole run; ITEM_SIAFI turns a stored text into a checked position in that list.
 */
#include "app/siafi.h"

#include <QFile>
#include <stdexcept>

#include "app/configuracao.h"

const std::vector<std::string>& LISTA_SIAFI() {
    static const std::vector<std::string> lista = [] {
        QFile f(":/app/siafi-sp.txt");
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("A lista de municípios do SIAFI não está no programa.");
        std::vector<std::string> itens;
        for (const QByteArray& linha : f.readAll().split('\n')) {
            std::string item = linha.toStdString();
            // Drops the carriage return of Windows line ends, and skips blank lines such as the
            // one after a final line feed.
            if (!item.empty() && item.back() == '\r') item.pop_back();
            if (!item.empty()) itens.push_back(item);
        }
        return itens;
    }();
    return lista;
}

int ITEM_SIAFI(const std::string& valor) {
    int n;
    try {
        n = STR_TO_INT(valor);
    } catch (const std::invalid_argument&) {
        return -1;
    }
    // Any number below zero, or equal to the list's size or above, gives -1 just as a text that is
    // not an integer does.
    return n >= 0 && n < int(LISTA_SIAFI().size()) ? n : -1;
}
