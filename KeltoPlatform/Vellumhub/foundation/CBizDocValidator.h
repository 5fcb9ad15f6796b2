#pragma once
#include "foundation/CBizValidator.h"

// The business check of a document before it is submitted.
class CBizDocValidator : public CBizValidator {
public:
    using CBizValidator::CBizValidator;

    void checkCustom() override;
};
