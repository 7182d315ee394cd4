#pragma once
// Qt's own texts that its Brazilian Portuguese translation lacks (the file
// dialogs' kinds of entry, named under a context that Qt 6 renamed), given
// by a translator installed after Qt's: it answers only these, every other
// text goes on to Qt's translation.

namespace plat {

// Installs the translator of the missing texts once; true when installed.
bool instalaTextosQtFaltantes();

}  // namespace plat
