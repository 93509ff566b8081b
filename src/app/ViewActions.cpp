/*
 * Both commands return without a dialog when no canvas is active or the active one has no image;
 * otherwise the dialog lives on the stack and is destroyed when the function returns, after exec()
 * has ended.
 */
#include "ViewActions.h"

#include "MainWindow.h"
#include "QtDialog3DView.h"
#include "QtDialogHistogram.h"
#include "QtWidgetImage.h"

namespace ViewActions {

void openHistogram(MainWindow &window, QAction *)
{
    QtWidgetImage *canvas = window.activeCanvas();
    if (!canvas || !canvas->hasImage())
        return;
    QtDialogHistogram dialog(canvas, &window);
    dialog.exec();
}

void open3DView(MainWindow &window, QAction *)
{
    QtWidgetImage *canvas = window.activeCanvas();
    if (!canvas || !canvas->hasImage())
        return;
    QtDialog3DView dialog(canvas, &window);
    dialog.exec();
    // A cut changed the document: Undo and the format-dependent actions follow it.
    window.updateActions();
}

}
