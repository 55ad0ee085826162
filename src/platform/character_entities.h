#pragma once

#include <QString>

namespace tarvel {

// The text that a piece of markup stands for: each character entity
// ("&amp;", "&lt;", "&gt;", "&quot;", "&apos;", "&nbsp;", "&#233;", "&#xE9;")
// becomes its character, in one pass, so "&amp;lt;" reads "&lt;". A numeric
// reference to 128 .. 159 stands for the Windows-1252 character of that byte
// ("&#146;" reads "’"), as browsers read it. Anything else stays as it is,
// tags included: the result is plain text, never to be read as markup again.
// An "&" that starts no known entity is kept.
QString decodeCharacterEntities(const QString &markup);

} // namespace tarvel
