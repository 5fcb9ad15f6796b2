#pragma once
#include "foundation/BOMInfoNode.h"

#include <string>

namespace draftlink::test {

// What the client reads of the test drawings: the attribute mapping of
// their templates (material code and name in the title blocks MW_TITLE and
// QOX-TITLE, the name in the detail rows MW_BOM, the quantity as the EBOM's
// amount) and "name" as the relation between a row and a further drawing.
void useDrawingMappings();
// The client's EBOM tree of a reply to request 104, as CMyACADControler
// reads and grafts it (empty when it refuses the reply).
BOMInfoNode readWithClient(const std::string& reply, std::string* failure = nullptr);
QString valueOf(const BOMInfo& record, int kind, const QString& name);

} // namespace draftlink::test
