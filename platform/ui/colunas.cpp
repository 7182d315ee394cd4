/*
 * Keeps a table or tree view's column widths fitted to what its titles and visible values need,
 * and follows the view as it changes. colunasInteiras attaches one Ajuste object to the view as
 * its child, replacing any earlier one. Ajuste measures at once when the view is shown or its
 * viewport resized. Model change signals instead restart a zero-interval single-shot timer, so a
 * burst of changes is measured once, when control returns to the event loop. Each measurement
 * recomputes every visible column's need, then either takes the shortfall from one column or gives
 * the spare room to the last visible column.
 */
#include "platform/ui/colunas.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QHeaderView>
#include <QPointer>
#include <QTableView>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <utility>
#include <vector>

namespace plat {

// Table and tree views reach their column header through different accessors. Callers treat null
// as nothing to adjust.
QHeaderView* cabecalho(QAbstractItemView* lista) {
    if (auto* t = qobject_cast<QTableView*>(lista)) return t->horizontalHeader();
    if (auto* t = qobject_cast<QTreeView*>(lista)) return t->header();
    return nullptr;
}

namespace {

class Ajuste : public QObject {
public:
    Ajuste(QAbstractItemView* lista, int cede, std::vector<int> minimas, bool preenche)
        : QObject(lista), lista_(lista), cede_(cede), minimas_(std::move(minimas)), preenche_(preenche) {
        // With a zero interval and a single shot, several model signals sent in one pass of the
        // event loop collapse into one call of ajusta, made after the model's change has finished.
        adiado_.setSingleShot(true);
        adiado_.setInterval(0);
        connect(&adiado_, &QTimer::timeout, this, [this] { ajusta(); });
        lista->installEventFilter(this);
        // The viewport's width is the room being shared out, and it changes when a scroll bar
        // comes or goes even if the view keeps its size.
        lista->viewport()->installEventFilter(this);
        // A stretching last section would override the widths set here, so the spare room is
        // handed out explicitly in ajusta instead.
        if (QHeaderView* h = cabecalho(lista)) h->setStretchLastSection(false);
        liga();
    }

    bool eventFilter(QObject* o, QEvent* e) override {
        // Returning false lets every event reach its target unchanged.
        if (e->type() == QEvent::Show || (e->type() == QEvent::Resize && o == lista_->viewport())) ajusta();
        return false;
    }

private:
    // The model may be replaced; its changes are heard from whichever is set.
    void liga() {
        QAbstractItemModel* m = lista_->model();
        // liga runs again at each ajusta, so a model set or replaced after construction is picked
        // up at the next measurement. The same model keeps its connections.
        if (m == modelo_) return;
        // The old model's connections are dropped first, so a replaced model no longer starts the
        // timer.
        for (auto& c : ligacoes_) disconnect(c);
        ligacoes_.clear();
        modelo_ = m;
        if (!m) return;
        auto depois = [this] { adiado_.start(); };
        ligacoes_ = {connect(m, &QAbstractItemModel::modelReset, this, depois),
                     connect(m, &QAbstractItemModel::layoutChanged, this, depois),
                     connect(m, &QAbstractItemModel::rowsInserted, this, depois),
                     connect(m, &QAbstractItemModel::rowsRemoved, this, depois),
                     connect(m, &QAbstractItemModel::columnsInserted, this, depois),
                     connect(m, &QAbstractItemModel::dataChanged, this, depois),
                     connect(m, &QAbstractItemModel::headerDataChanged, this, depois)};
    }

    void ajusta() {
        liga();
        QHeaderView* h = cabecalho(lista_);
        if (!h || !lista_->model() || !lista_->isVisible()) return;
        const int n = h->count();
        std::vector<int> precisa(size_t(n), 0), titulo(size_t(n), 0);
        int soma = 0;
        for (int c = 0; c < n; ++c) {
            if (h->isSectionHidden(c)) continue;
            titulo[size_t(c)] = h->sectionSizeHint(c);
            // The values in sight, as the view measures them.
            precisa[size_t(c)] = std::max(titulo[size_t(c)], lista_->sizeHintForColumn(c));
            // A column whose index lies beyond the end of minimas has no minimum of its own.
            if (size_t(c) < minimas_.size()) precisa[size_t(c)] = std::max(precisa[size_t(c)], minimas_[size_t(c)]);
            soma += precisa[size_t(c)];
        }
        // Every column is hidden or measures zero, so there is nothing to share out.
        if (soma == 0) return;
        // A scroll bar that comes or goes resizes the viewport: measured again then.
        const int livre = lista_->viewport()->width();
        std::vector<int> largura = precisa;
        if (soma > livre) {
            // Example: needs 80, 200 and 60 give soma 340, with a viewport of 300 (short by 40).
            // The widest column, 200, is picked. If its title needs 90, then 110 >= 40 and it
            // shrinks to 160. If its title needs 180, then 20 < 40 and nothing yields. Hidden
            // columns hold 0 in precisa, and max_element takes the first of equal widths.
            int c = cede_;
            if (c < 0 || c >= n || h->isSectionHidden(c))
                c = int(std::max_element(precisa.begin(), precisa.end()) - precisa.begin());
            // Only when that brings every column into sight: otherwise the
            // list scrolls sideways anyway, and the column keeps its values whole.
            if (precisa[size_t(c)] - titulo[size_t(c)] >= soma - livre)
                largura[size_t(c)] = precisa[size_t(c)] - (soma - livre);
        } else if (preenche_) {
            // The room left over goes to the last column in sight.
            for (int v = n - 1; v >= 0; --v) {
                // Walks visual positions from the right and maps each to its logical column, so
                // the room goes to the column shown last even after sections were moved.
                const int c = h->logicalIndex(v);
                if (c < 0 || h->isSectionHidden(c)) continue;
                largura[size_t(c)] += livre - soma;
                break;
            }
        }
        // Sections whose size already matches are left untouched.
        for (int c = 0; c < n; ++c)
            if (!h->isSectionHidden(c) && h->sectionSize(c) != largura[size_t(c)]) h->resizeSection(c, largura[size_t(c)]);
    }

    QAbstractItemView* lista_;
    int cede_;
    std::vector<int> minimas_;
    bool preenche_;
    QTimer adiado_;
    QPointer<QAbstractItemModel> modelo_;
    std::vector<QMetaObject::Connection> ligacoes_;
};

}  // namespace

// Deleting any Ajuste already attached makes a second call replace the settings rather than adding
// a second adjuster. The new one is owned by the view as its QObject parent.
void colunasInteiras(QAbstractItemView* lista, int cede, std::vector<int> minimas, bool preenche) {
    if (!lista) return;
    for (QObject* f : lista->children())
        if (auto* a = dynamic_cast<Ajuste*>(f)) delete a;
    new Ajuste(lista, cede, std::move(minimas), preenche);
}

}  // namespace plat
