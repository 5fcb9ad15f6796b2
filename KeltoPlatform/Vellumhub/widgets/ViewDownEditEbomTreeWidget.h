#pragma once
#include "widgets/ViewDownEditTreeWidget.h"

// The EBOM of a chosen material on its download page: columns read the
// EBOM line first, then the material; single values go into the material.
class ViewDownEditEbomTreeWidget : public ViewDownEditTreeWidget {
    Q_OBJECT

public:
    explicit ViewDownEditEbomTreeWidget(QWidget* parent = nullptr);
};
