#include "loading/CarregaXML.h"

#include "app/dm.h"

struct TCarregaXML::Impl {
    TDM& dm;
    TParametrosCargaXml p;
    plat::Progress& progresso;
    std::function<void()> aposPrimeira;
    int64_t gravados = 0;
};

const std::vector<std::string>& TIPOS_ARQUIVO_XML() {
    static const std::vector<std::string> t{"CADASTROS CONTÁBEIS", "CONTAS CONTÁBEIS", "CONTAS CORRENTES"};
    return t;
}

const std::vector<std::string>& MESES_CARGA_XML() {
    static const std::vector<std::string> m{"JANEIRO",  "FEVEREIRO", "MARÇO",    "ABRIL",
                                            "MAIO",     "JUNHO",     "JULHO",    "AGOSTO",
                                            "SETEMBRO", "OUTUBRO",   "NOVEMBRO", "DEZEMBRO",
                                            "13º ENCERRAMENTO PARCIAL", "14º ENCERRAMENTO FINAL"};
    return m;
}

std::string TIPO_DESCRITOR(TTipoArquivoXml tipo) {
    switch (tipo) {
    case TTipoArquivoXml::CadastrosContabeis: return "CADASTRO";
    case TTipoArquivoXml::ContasContabeis: return "CONTABIL";
    case TTipoArquivoXml::ContasCorrentes: return "CORRENTE";
    }
    return "";
}

TCarregaXML::TCarregaXML(TDM& dm, const TParametrosCargaXml& parametros, plat::Progress& progresso)
    : d_(new Impl{dm, parametros, progresso, {}, 0}) {}
TCarregaXML::~TCarregaXML() = default;

bool TCarregaXML::LE_CONVERSAO_DIARIO_CONJUNTO(TDM&) { return false; }
TResultadoCargaXml TCarregaXML::INSERE(const std::string&) { return TResultadoCargaXml::Recusado; }
TResultadoCargaXml TCarregaXML::EXCLUI() { return TResultadoCargaXml::Recusado; }
bool TCarregaXML::Valida_xml(const std::string&) { return false; }
std::string TCarregaXML::NAME(const std::string&) { return ""; }
std::string TCarregaXML::RETORNA_CAMINHO_REZERE() const { return ""; }
std::string TCarregaXML::CAMINHO_SCHEMA_CARGA(const std::string&, const std::string&) const { return ""; }
void TCarregaXML::APAGA_TABELA() {}
std::array<bool, 14> TCarregaXML::StatusXML(const std::string& Entidade) const {
    return StatusXML(d_->dm, d_->p.modo, d_->p.tipo, Entidade);
}
std::array<bool, 14> TCarregaXML::StatusXML(TDM&, int, TTipoArquivoXml, const std::string&) { return {}; }
std::string TCarregaXML::AJUSTA_VALOR(const std::string& texto) { return texto; }
std::string TCarregaXML::RETORNA_APLICACAO(const std::string& CODIGO) { return CODIGO; }
bool TCarregaXML::IsNumeric(const std::string&) { return false; }
std::string TCarregaXML::exercicio() const { return ""; }
int64_t TCarregaXML::registrosGravados() const { return d_->gravados; }
void TCarregaXML::aposPrimeiraPassagem(std::function<void()> f) { d_->aposPrimeira = std::move(f); }
