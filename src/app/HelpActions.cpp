/*
 * Runs each Help dialog as a local object, so a call returns only once its dialog is closed.
 */
#include "HelpActions.h"

#include "MainWindow.h"
#include "QtDialogAbout.h"
#include "QtDialogHints.h"

namespace HelpActions {

void showHints(MainWindow &window, QAction *)
{
    QtDialogHints dialog(&window);
    dialog.exec();
}

void showAbout(MainWindow &window, QAction *)
{
    QtDialogAbout dialog(&window);
    dialog.exec();
}

}
