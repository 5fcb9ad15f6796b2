#pragma once
#include "widgets/ViewDownEditTreeWidget.h"

// The document tree of a chosen document on its download page: columns read the
// EBOM line first, then the document; single values go into the document.
class ViewDownEditDocTreeWidget : public ViewDownEditTreeWidget {
    Q_OBJECT

public:
    explicit ViewDownEditDocTreeWidget(QWidget* parent = nullptr);
};
