#pragma once
#include <QString>

// Character references in XML text: decimal and hexadecimal references, the
// five XML entities and the named entities of HTML 4.0. A reference that does
// not resolve stays in the text as written.
namespace XmlEntities {

QString decode(const QString& text);

} // namespace XmlEntities
