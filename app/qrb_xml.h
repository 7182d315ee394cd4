#pragma once
// The walk of a REZERE file into the data module's report set Qrb: what the
// walk reads of one record, the fields of Qrb and the error of a value its
// field cannot take. The routines themselves are TDM's (app/dm.h).

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Qrb's fields, in the order they are defined.
enum CampoQrb {
    QRB_TAG,
    QRB_CAMPOS,
    QRB_MES,
    QRB_CONTA,
    QRB_ENTIDADE,
    QRB_CORRENTE,
    QRB_NATINICIAL,
    QRB_SALDOINICIAL,
    QRB_CREDI,
    QRB_DEBIT,
    QRB_SALDOATUAL,
    QRB_NATFINAL,
};

// Whether elements under an element so named (in any case) are records.
bool PAI_DE_REGISTRO_QRB(std::string_view nome);

// One record of the file, expanded on its own while the rest of the file
// streams past: its elements in document order, the record first. An
// element's subtree is the elements from it up to its `fim`.
struct ArvoreRegistroQrb {
    struct Elemento {
        std::string nome;       // qualified, as the file writes it
        std::string atributos;  // ' [nome = "valor"]' for each attribute, in order
        std::string texto;      // its text, when it has no element inside
        int linha = 0;
        int fim = 0;            // one past its last descendant
        bool temFilhos = false; // holds elements: never "text content only"
    };
    std::vector<Elemento> elementos;  // reused from one record to the next
    int usados = 0;
    // The file's schema reference holds "CONTASCONTABEIS".
    bool contasContabeis = false;

    const Elemento& operator[](int i) const { return elementos[size_t(i)]; }
};

// A value its field of Qrb cannot take: the dataset's conversion text, then
// the line, the element and the value on lines of their own.
class ErroValorQrb : public std::invalid_argument {
public:
    ErroValorQrb(const std::string& conversao, int linha, const std::string& elemento, const std::string& valor);

    std::string conversao;  // "'7a' não é um número inteiro válido (...)"
    int linha;
    std::string elemento;
    std::string valor;
};
