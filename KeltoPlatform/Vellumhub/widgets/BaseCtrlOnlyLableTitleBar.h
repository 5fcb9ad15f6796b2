#pragma once
#include "widgets/ViewBlankTitleBar.h"

class QLabel;

// A caption with one title label; it takes its look from its window's style sheet.
class BaseCtrlOnlyLableTitleBar : public ViewBlankTitleBar {
    Q_OBJECT

public:
    explicit BaseCtrlOnlyLableTitleBar(QWidget* parent = nullptr);

    void setTitle(const QString& title);

private:
    QLabel* mLabel;
};
