#pragma once
#include "shared/modal/ModalAnswerer.h"

// Answers the boxes that come up while Glancer ends on the system's request:
// No where a box has it (a save question loses the changes rather than
// holding the end up), else the box's rejection; any other dialog is
// rejected. Installed for its lifetime.
class EndingAnswerer : public ModalAnswerer {
public:
    EndingAnswerer();
    ~EndingAnswerer() override;

protected:
    int answer(QDialog& dialog) override;

private:
    ModalAnswerer* m_previous;
};
