#pragma once
#include "foundation/CBizValidator.h"

// The business check of a material before it is submitted.
class CBizMatValidator : public CBizValidator {
public:
    using CBizValidator::CBizValidator;

    void checkCustom() override;
};
