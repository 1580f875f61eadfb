#pragma once
// What every window of the program expects of the application: Qt's own
// texts (file dialog, context menus, standard buttons) in Czech from the
// distribution's Qt translations, Enter pressing the focused button as
// Space does (Qt's buttons outside a dialog's default take only Space), and
// names for the screen reader on the controls of each window it shows.
//
// Throws: nothing but std::bad_alloc.

namespace tonvel {

// Call once, after the QApplication exists. Returns false when Qt's Czech
// translation is not installed (its texts then stay English).
bool SetUpApplication();

// The client program's application as its windows run: its name, desktop
// entry and icon, the Fusion style, SetUpApplication, and messages shown
// as the program's own dialogs. Call once, after the QApplication exists.
void SetUpClientApplication();

} // namespace tonvel
