#pragma once

namespace tarvel {

class FormRegistry;

// Registers every window of the program with the registry.
void registerProgramForms(FormRegistry &forms);

// Starts the program: loads and shows the start-up window. False when the
// program already ended inside that load (no window is left).
bool startProgram(FormRegistry &forms);

} // namespace tarvel
