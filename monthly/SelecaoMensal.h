#pragma once
// How the "Movimentos Contábeis" window leads the user to a selection the
// driver can run, without a screen: which of the four documents can be
// ticked for the month and package type chosen, the month-14 pairing of the
// trial balance with the conta-corrente detail, which side panels show, and
// the entity of the package. The window shows these states and passes the
// user's changes in; the selections themselves (month, type, ticks, marcado)
// and the unit's values are the TGeracaoMensal's.

#include <array>
#include <optional>
#include <string>

class TDM;
class TGeracaoMensal;

struct TEntidadeMensal {
    std::string EMPRESA;
    std::string NOME;
    friend bool operator==(const TEntidadeMensal&, const TEntidadeMensal&) = default;
};

class TSelecaoMensal {
public:
    TSelecaoMensal(TGeracaoMensal& geracao, TDM& dm);

    // The items of RzCheckList1 that can be ticked; the ticks are
    // TGeracaoMensal::Documentos.
    std::array<bool, 4> itemHabilitado{true, true, true, true};

    // Side panels: "Conciliação Bancária", "Reenvio de Cadastros" (its Tag
    // chooses the re-send window: 0 the municipality's own registers) and
    // "Carrega XML Entidades".
    bool pbtnConciliaVisivel = false;
    bool pbtnreenvioVisivel = false;
    bool pbtnreenvioHabilitado = false;
    int pbtnreenvioTag = 0;
    // The button inside pbtnreenvio, hidden for the rest of the window's
    // life once a type is chosen with a closing month.
    bool RzBitBtn3Visivel = true;
    bool pbtnxmlVisivel = false;
    bool pbtnxmlHabilitado = false;

    // The entity: the display (pnlNENTIDADE) and the field (PnEntidade).
    bool pnlNENTIDADEVisivel = false;
    std::string NENTIDADE;
    bool PnEntidadeVisivel = false;
    std::string editempresa;
    std::string labelempresa;

    // COMBOTIPO: 0 "BALANCETE-ISOLADO", 1 "BALANCETE-CONJUNTO", -1 none.
    void COMBOTIPOChange(int tipo);
    // RzMes: 1 to 14, 0 for none.
    void RzMesChange(int mes);
    // An item's box changed to `marcado` by the user. False when refused
    // because no package type is chosen: every item is then unticked and the
    // caller shows MSG_TIPO_PRIMEIRO.
    bool RzCheckList1Change(int item, bool marcado);
    // After a change: whether the month-14 pair is ticked.
    void RzCheckList1Click();

    // Leaving the entity field with `texto`.
    enum class SaidaEntidade { Encontrada, Desconhecida, Vazia };
    SaidaEntidade editempresaExit(const std::string& texto);
    // An entity confirmed in the lookup.
    void escolheEntidade(const TEntidadeMensal& e);
    // An entity of this module by its number: one that generates files or
    // the parameter row's own.
    std::optional<TEntidadeMensal> PROCURA_ENTIDADE(const std::string& numero);

    static const char* const MSG_TIPO_PRIMEIRO;

private:
    void ticaItem(int item, bool marcado);
    void limpaEntidade();
    std::optional<TEntidadeMensal> entidadePropria();

    TGeracaoMensal& g_;
    TDM& dm_;
};
