// Renders the main window, with the child windows open in it, to a PNG file. The
// image's text chunks name the window ("Title") and its open child windows
// ("Windows", one title a line), so a script can tell what the picture shows.
#pragma once

#include <QString>

namespace host {

class MainWindow;

bool SaveScreenshot(MainWindow& window, const QString& file, QString& error);

}  // namespace host
