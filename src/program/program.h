#pragma once

class QApplication;

namespace tarvel {

class FormRegistry;

// The application's own settings: its name, its window icon, and that it ends
// when its last window is unloaded, not when the last visible one closes
// (windows may be loaded hidden).
void prepareApplication(QApplication &app);

// Registers every window of the program with the registry.
void registerProgramForms(FormRegistry &forms);

// Starts the program: loads and shows the start-up window. False when the
// program already ended inside that load (no window is left).
bool startProgram(FormRegistry &forms);

} // namespace tarvel
