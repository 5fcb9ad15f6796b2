/*
 * Adds no document check of its own: checkCustom returns without throwing.
 */
#include "foundation/CBizDocValidator.h"

void CBizDocValidator::checkCustom()
{
}
