/*
 * Adds no material check of its own: checkCustom returns without throwing.
 */
#include "foundation/CBizMatValidator.h"

void CBizMatValidator::checkCustom()
{
}
