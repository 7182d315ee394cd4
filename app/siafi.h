#pragma once
// The SIAFI list of the state's municipalities, shipped inside the program:
// 645 items of 33 characters (the name without accents padded to 29, then
// the four-digit code), in the order whose positions REZERE.INI stores.

#include <string>
#include <vector>

const std::vector<std::string>& LISTA_SIAFI();

// A stored "SIAFI_ITEM" as a list position: -1 for a value that is not an
// integer or lies outside the list.
int ITEM_SIAFI(const std::string& valor);
