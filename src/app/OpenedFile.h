#pragma once
// A file the desktop asked the program to open ("Otevřít v aplikaci"): an
// order in CSV, shown in the import's preview as if the user had chosen it
// on the import page and pressed "Import objednávky".

#include <QString>

namespace tonvel {

class MainWindow;

// Runs the window's start sequence first (the profile and its goods
// database), unless a command-line job already ended the program.
void OpenFileInImport(MainWindow& window, const QString& file);

} // namespace tonvel
