#pragma once

namespace tarvel {

// The program's windows; each exists at most once.
enum class FormId { Identif, gab, Droits, echu, Telecharge };

} // namespace tarvel
