#pragma once
#include "workflows/ViewOpenFromCloud.h"

// The open dialog's page of the server's documents.
class ViewOpenDocFromCloud : public ViewOpenFromCloud {
    Q_OBJECT

public:
    explicit ViewOpenDocFromCloud(QWidget* parent);

    int recordKind() const override;
};
