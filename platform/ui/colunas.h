#pragma once
// Columns that read whole. Each column of a list or grid takes the width its
// title and the values in sight need; the room left over goes to the last
// column. When the window has less room than that, the column that yields
// (the widest, unless one is named) gives up what is missing, never below
// its title's width, so that every column stays in sight; when even that
// cannot bring them all into sight, no column yields and the list scrolls
// sideways with every value whole. The widths follow the list's contents and
// size from then on.

#include <vector>

class QAbstractItemView;
class QHeaderView;

namespace plat {

// Keeps `lista`'s columns whole; `cede` names the column that yields when
// the room is short (-1: the widest). `minimas` gives columns a width of
// their own design below which they never go; `preenche` false leaves the
// room left over empty instead of widening the last column.
void colunasInteiras(QAbstractItemView* lista, int cede = -1, std::vector<int> minimas = {}, bool preenche = true);

// The horizontal header of a table or tree view; null for other views.
QHeaderView* cabecalho(QAbstractItemView* lista);

}  // namespace plat
