#pragma once
#include <QIcon>

// The icon of Glancer's window and about box: a drawing sheet under a lens.
QIcon glancerIcon();
