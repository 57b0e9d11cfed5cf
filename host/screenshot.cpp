/*
 * Draws the main window into a PNG and stores its title and open screens as text inside the image,
 * so a run's result can be read without looking at the picture.
 */
#include "host/screenshot.h"

#include <QImage>
#include <QImageWriter>
#include <QPixmap>

#include "host/main_window.h"

namespace host {

bool SaveScreenshot(MainWindow& window, const QString& file, QString& error) {
    // grab() renders the widget itself, so other windows covering it do not appear.
    QImage image = window.grab().toImage();
    if (image.isNull()) {
        error = "Não foi possível desenhar a janela principal.";
        return false;
    }
    image.setText("Title", window.windowTitle());
    image.setText("Windows", window.OpenWindowTitles().join('\n'));
    image.setText("Software", "retorno-host");
    QImageWriter writer(file, "png");
    if (!writer.write(image)) {
        error = QString("Não foi possível gravar a imagem %1: %2").arg(file, writer.errorString());
        return false;
    }
    return true;
}

}  // namespace host
