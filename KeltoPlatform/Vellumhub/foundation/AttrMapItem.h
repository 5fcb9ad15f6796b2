#pragma once
#include <QMap>
#include <QString>

// How one business property of a template maps to a property of the CAD file.
struct AttrMapItem {
    QString fileProperty;     // the property's name in the CAD file
    bool syncToCAD = false;   // written to the CAD program
    bool syncFromCAD = false; // read from the CAD program
};

// Areas of a template in an attribute map.
enum AttrMapArea { AttrMapArea_Title = 0, AttrMapArea_Detail = 1, AttrMapArea_Other = 2 };

// Template name -> area -> business property name -> mapping.
using AttrMap = QMap<QString, QMap<int, QMap<QString, AttrMapItem>>>;
