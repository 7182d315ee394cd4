#pragma once
// The program's icon: the application's, and so every window's and every
// MDI child's, in place of the toolkit's own logo.

#include <QIcon>

const QIcon& ICONE_PROGRAMA();
