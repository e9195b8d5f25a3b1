#pragma once

#include <QIcon>

// The program's icon in every size it is drawn in, for the title bars of its windows and the
// task bar. Set it on the application before the first window is made.
QIcon programIcon();
