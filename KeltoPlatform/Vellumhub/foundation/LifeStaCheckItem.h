#pragma once
#include <QString>

// One object of a batch lifecycle check.
struct LifeStaCheckItem {
    QString label;       // heads the object's failure line (the save dialog passes its tree position)
    QString templateId;  // the object's lifecycle template
    QString stateId;     // its current state
};
