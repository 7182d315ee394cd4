#pragma once
// What a yearly generation window shows: the annual accounts' window and the
// planning documents' window both follow the run of their work through it.

#include <string>

// The log rows and buttons of the window. Every operation does nothing by
// default, so the work also runs without a screen. The step text, the two
// positions and "Cancelar" travel through plat::Progress.
class TTelaAnual {
public:
    virtual ~TTelaAnual() = default;
    // Start of a run: BtnImp hidden, the log and the error memo cleared, the
    // tab "Log Arquivos" shown.
    virtual void inicioExecucao() {}
    // The log list emptied (again) before the writer runs.
    virtual void limpaLog() {}
    // A new log row (caption, "Regs.", description) in progress; its index.
    virtual int insereLinha(const std::string& nome, const std::string& regs, const std::string& descricao) {
        return 0;
    }
    virtual void imagemLinha(int linha, int imagem) {}
    // btngerar shown (and the choices enabled) or hidden while the writer works.
    virtual void mostraGerar(bool visivel) {}
    virtual void mostraImpressao(bool visivel) {}  // BtnImp
    // A line appended to the error memo (Memo1).
    virtual void acrescentaErro(const std::string& linha) {}
};

// State images of the log rows.
inline constexpr int IMAGEM_DADOS_INCORRETOS = 0;
inline constexpr int IMAGEM_GERADO = 1;
inline constexpr int IMAGEM_PREENCHENDO = 2;
inline constexpr int IMAGEM_PROBLEMAS = 3;
