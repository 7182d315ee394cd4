#pragma once
// The work behind "Acerto do Cadastro de Planejamento", without a screen:
// the re-send marks of programs, actions, laws and indicators that the
// planning register's re-send takes, and the list of the marked rows of the
// chosen register type. Each mark or removal is one statement committed by
// itself; a database error leaves the caller (the application's handler)
// with the list reread, so it shows the marks as the database has them.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/clientdataset.h"
#include "platform/prompts.h"

class TDM;

class TCadPlanej {
public:
    explicit TCadPlanej(TDM& dm, plat::Prompts* prompts = nullptr);
    TCadPlanej(const TCadPlanej&) = delete;
    TCadPlanej& operator=(const TCadPlanej&) = delete;

    enum Tipo { PROGRAMAS = 0, ACOES = 1, LEGISLACAO = 2, INDICADORES = 3 };
    static const char* const TIPOS[4];         // COMBOTIPO
    static const char* const STATUS[2];        // cbTipo: "INCLUSÃO", "ALTERAÇÃO"
    static const char* const LISTAS[4];        // list statement of each type
    int COMBOTIPO = -1;                        // -1: no type chosen
    int cbTipo = 0;                            // the status; every type change sets "INCLUSÃO"
    bool CkAdiciona = false;                   // "Adicionar todos os Registros do Tipo de Cadastro"

    plat::ClientDataSet cdsQuery{"cdsQuery"};
    plat::ClientDataSet qrUpdate{"qrUpdate"};
    std::string StatusBar1;

    // The key of the row a picker chose: PROGRAMA, PROJATIV, CODMETA, or
    // NUMERO, ANO and TIPO of a law. None: the picker was cancelled.
    using Chave = std::vector<plat::Value>;
    using Seletor = std::function<std::optional<Chave>(int tipo)>;

    void COMBOTIPOChange(int indice);
    // "Adicionar": all rows after the question, or the row the picker gives.
    // False when refused (no type chosen); the caller focuses the type list.
    bool Adicionar(const Seletor& escolhe);
    // "Remover": selection, all, or nothing, as the user answers.
    bool Remover();
    // The list of the chosen type opened again.
    void AbreLista();
    // "I" or "A".
    std::string letraStatus() const { return cbTipo == 1 ? "A" : "I"; }

    static std::string TEXTO_STATUS(int registros);
    static const char* const MSG_SEM_TIPO_ADICIONAR;
    static const char* const MSG_SEM_TIPO_REMOVER;
    static const char* const CAPTION_REMOVER;
    static const std::string TEXTO_REMOVER;  // the text, then 56 blanks
    static const plat::NamedButtons& BOTOES_REMOVER();
    static std::string PERGUNTA_TODOS(int tipo, const std::string& status);

private:
    plat::Prompts& prompts() { return prompts_ ? *prompts_ : plat::prompts(); }
    void executa(const std::string& comando, const plat::Params& params);
    void marcaTodos();
    void marcaUm(const Chave& chave);
    void removeTodos();
    void removeUm();

    TDM& dm_;
    plat::Prompts* prompts_;
};
